#pragma once

#include "PersonDialogsFixture.h"
#include "common/Variables.h"
#include "qntrcli/datamodules/uMDR.h"

#include <vector>

// The person windows' fixture with the report module, and a runner of
// system reports that records what it was asked to run.
class ListingsFixture : public PersonDialogsFixture
{
protected:
    struct Run
    {
        int report = 0;
        QHash<QString, Variant> variables;
    };

    void SetUp() override
    {
        PersonDialogsFixture::SetUp();
        if (HasFatalFailure())
            return;
        mdr.reset(CreateDataModule<TMDR>(nullptr));
        md->SetSessionOnModules();
        TMDR::SetSysReportRunner([this](int report, const TVariables& variables) {
            Run run{report, {}};
            for (int i = 0; i < variables.Count(); ++i)
                run.variables.insert(variables.GetItem(i).Name, variables.GetItem(i).Value);
            runs.push_back(run);
        });
    }
    void TearDown() override
    {
        TMDR::SetSysReportRunner({});
        mdr.reset();
        PersonDialogsFixture::TearDown();
    }

    std::unique_ptr<TMDR> mdr;
    std::vector<Run> runs;
};
