#pragma once

#include "qntrcli/core/uBzoCtaServices.h"
#include "qntrcli/datamodules/uMDC.h"
#include "qntrcli/persons/RoleDialogsFixture.h"
#include "qntrcli/treasury/TreasuryServices.h"

// The person dialogs with the treasury's frames registered, and the users'
// account assignments the permission check reads.
class TreasuryFixture : public RoleDialogsFixture
{
protected:
    void SetUp() override
    {
        RoleDialogsFixture::SetUp();
        if (HasFatalFailure())
            return;
        mdc.reset(CreateDataModule<TMDC>(nullptr));
        md->SetSessionOnModules();
        RegisterTreasuryServices();
        exec(u"CREATE TABLE IF NOT EXISTS PC_USR_CTA (PC_USR_CTA_ID INTEGER PRIMARY KEY, PC_ID INTEGER, "
             "USR_ID INTEGER NOT NULL, CTA_ID INTEGER NOT NULL, DEFECTO VARCHAR(1))"_qs);
        ParamSys().MonedaBase = 1;
        ParamSys().CurrencyString = u"$"_qs;
    }

    void TearDown() override
    {
        SetBzoCtaServices(nullptr);
        mdc.reset();
        RoleDialogsFixture::TearDown();
    }

    int cashBox(const QString& number) const
    {
        return scalar(u"SELECT CTA_ID FROM CUENTAS WHERE BZO_ID = 5 AND NRO_CTA = ?"_qs, {number}).toInt();
    }

    std::unique_ptr<TMDC> mdc;
};
