#pragma once

#include "PersonDialogsFixture.h"
#include "common/Variables.h"
#include "qntrcli/datamodules/uMDR.h"
#include "report/uDBReport.h"

#include <vector>

// The person windows' fixture with the report module: every system report
// the windows ask for is recorded with its variables, and what the report
// routines show goes nowhere instead of the preview.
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
        mdr->OnRunSysReport = [this](int report, const TVariables& variables) {
            Run run{report, {}};
            for (int i = 0; i < variables.Count(); ++i)
                run.variables.insert(variables.GetItem(i).Name, variables.GetItem(i).Value);
            runs.push_back(run);
        };
        mdr->ReportOutput = [this](TDBReport& report) { shown.push_back(report.ReportID()); };
    }
    void TearDown() override
    {
        mdr.reset();
        PersonDialogsFixture::TearDown();
    }

    std::unique_ptr<TMDR> mdr;
    std::vector<Run> runs;
    std::vector<int> shown;
};
