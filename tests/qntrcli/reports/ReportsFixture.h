#pragma once

#include "qntrcli/datamodules/uMDR.h"
#include "qntrcli/persons/PersonDialogsFixture.h"

#include <memory>

// The person windows' modules with the report module; what the report
// routines show is handed to the test's output instead of the preview.
class ReportsFixture : public PersonDialogsFixture
{
protected:
    void SetUp() override
    {
        PersonDialogsFixture::SetUp();
        if (HasFatalFailure())
            return;
        mdr.reset(CreateDataModule<TMDR>(nullptr));
        md->SetSessionOnModules();
    }
    void TearDown() override
    {
        mdr.reset();
        PersonDialogsFixture::TearDown();
    }

    std::unique_ptr<TMDR> mdr;
};
