#pragma once

#include "WithholdingsFixture.h"
#include "common/Variables.h"
#include "qntrcli/core/qnSessions.h"
#include "qntrcli/datamodules/uMDQ.h"
#include "qntrcli/datamodules/uMDR.h"
#include "report/uDBReport.h"

#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QHash>
#include <QTemporaryDir>

#include <vector>

// The government lists' windows on the in-process demo server: the system
// reports they ask for are recorded with their bag, files go to a
// temporary folder.
class GovernmentReportsFixture : public WithholdingsFixture
{
protected:
    struct Run
    {
        int report = 0;
        QHash<QString, Variant> variables;
    };

    void SetUp() override
    {
        WithholdingsFixture::SetUp();
        if (HasFatalFailure())
            return;
        mdq.reset(CreateDataModule<TMDQ>(nullptr));
        mdr.reset(CreateDataModule<TMDR>(nullptr));
        md->SetSessionOnModules();
        mdr->OnRunSysReport = [this](int report, const TVariables& variables) {
            Run run{report, {}};
            for (int i = 0; i < variables.Count(); ++i)
                run.variables.insert(variables.GetItem(i).Name, variables.GetItem(i).Value);
            runs.push_back(run);
        };
        mdr->ReportOutput = [](TDBReport&) {};
        UserSession().ProfileDir = files.path();
    }
    void TearDown() override
    {
        mdr.reset();
        mdq.reset();
        WithholdingsFixture::TearDown();
    }

    // Runs run(), which shows the save dialog, and saves where it proposes;
    // the file's bytes, the file then removed.
    QByteArray saveThrough(const std::function<void()>& run, QString* proposed = nullptr)
    {
        QString target;
        DriveModal(run, [](QWidget* window) { return qobject_cast<QFileDialog*>(window) != nullptr; },
                   [&](QWidget* window) {
                       auto* dialog = qobject_cast<QFileDialog*>(window);
                       target = dialog->selectedFiles().value(0);
                       static_cast<QDialog*>(dialog)->accept();
                   });
        if (proposed)
            *proposed = QFileInfo(target).completeBaseName();
        QFile file(target);
        const QByteArray bytes = file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
        file.remove();
        return bytes;
    }

    std::unique_ptr<TMDQ> mdq;
    std::unique_ptr<TMDR> mdr;
    std::vector<Run> runs;
    QTemporaryDir files;
};
