#pragma once

#include "PersonDialogsFixture.h"
#include "qntrcli/core/TestMainForm.h"
#include "common/Variables.h"
#include "qntrcli/datamodules/uMDR.h"
#include "report/uDBReport.h"

#include <optional>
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
        mainForm = CreateTestMainForm();
        grids.emplace();
    }
    void TearDown() override
    {
        // Open browsers save their layouts into the grids folder as they close.
        mainForm.reset();
        TApplication::Instance()->SetMainForm(nullptr);
        grids.reset();
        mdr.reset();
        PersonDialogsFixture::TearDown();
    }

    std::unique_ptr<TMDR> mdr;
    // The browsers that take keys open in its MDI area.
    TFormPtr<TForm> mainForm;
    std::optional<TemporaryGridsFolder> grids;
    std::vector<Run> runs;
    std::vector<int> shown;
};
