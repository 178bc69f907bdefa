/*
 * Adds the treasury's data module, its registered services and the currency settings to the person
 * dialogs' fixture, as the base for the bank and values fixtures.
 */
#pragma once

#include "qntrcli/core/uBzoCtaServices.h"
#include "qntrcli/datamodules/uMDC.h"
#include "qntrcli/persons/RoleDialogsFixture.h"
#include "qntrcli/treasury/TreasuryServices.h"

// The person dialogs with the treasury's frames registered.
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
        RegisterValorViews();
        ParamSys().MonedaBase = 1;
        ParamSys().CurrencyString = u"$"_qs;
    }

    void TearDown() override
    {
        // The services are set globally, so they are withdrawn before the module is released and
        // do not carry over into the next test.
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
