#pragma once

#include "qntrcli/accounting/AccountingMenuActions.h"
#include "qntrcli/datamodules/uMDB.h"
#include "qntrcli/persons/PersonsFixture.h"
#include "qntrcli/datamodules/uMDR.h"

// The persons fixture with the accounting data module and the accounting
// windows bound to their menu actions.
class AccountingFixture : public PersonsFixture
{
protected:
    void SetUp() override
    {
        PersonsFixture::SetUp();
        if (HasFatalFailure())
            return;
        mdb.reset(CreateDataModule<TMDB>(nullptr));
        md->SetSessionOnModules();
        RegisterAccountingMenuActions();
    }
    void TearDown() override
    {
        mainForm.reset();
        mdb.reset();
        PersonsFixture::TearDown();
    }

    int account(const QString& code, int chart = 1) const
    {
        return stored(QStringLiteral("SELECT CBL_ID FROM CBLS WHERE CBL_PLAN_ID = ? AND CBL_CODCTA = ?"), {chart, code})
            .toInt();
    }

    std::unique_ptr<TMDB> mdb;
};

// The accounting fixture with the reports module, whose lists the
// accounting windows print from.
class AccountingReportsFixture : public AccountingFixture
{
protected:
    void SetUp() override
    {
        AccountingFixture::SetUp();
        if (HasFatalFailure())
            return;
        mdr.reset(CreateDataModule<TMDR>(nullptr));
        md->SetSessionOnModules();
    }
    void TearDown() override
    {
        mainForm.reset();
        mdr.reset();
        AccountingFixture::TearDown();
    }

    std::unique_ptr<TMDR> mdr;
};
