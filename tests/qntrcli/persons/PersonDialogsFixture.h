#pragma once

#include "midas/ClientDataSet.h"
#include "qntrcli/core/qnSessions.h"
#include "qntrcli/core/uMD.h"
#include "qntrcli/core/uParamSys.h"
#include "qntrcli/datamodules/uMDG.h"
#include "qntrcli/datamodules/uMDL.h"
#include "qntrcli/datamodules/uMDO.h"
#include "qntrcli/datamodules/uMDP.h"
#include "qntrcli/datamodules/uMDU.h"
#include "qntrcli/persons/PersonsMenuActions.h"
#include "qntrcli/datamodules/InProcessServerFixture.h"
#include "server/Database.h"
#include "server/ServerMigrations.h"
#include "vcl/WidgetTestSupport.h"

#include <QApplication>
#include <QFile>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

// The data modules the person windows read through, against the in-process
// server on a copy of the migrated demo database, logged in as the demo
// administrator; message boxes are recorded.
class PersonDialogsFixture : public InProcessServerFixture
{
protected:
    void SetUp() override
    {
        InProcessServerFixture::SetUp();
        if (HasFatalFailure())
            return;
        mdg.reset(CreateDataModule<TMDG>(nullptr));
        mdl.reset(CreateDataModule<TMDL>(nullptr));
        mdo.reset(CreateDataModule<TMDO>(nullptr));
        mdp.reset(CreateDataModule<TMDP>(nullptr));
        mdu.reset(CreateDataModule<TMDU>(nullptr));
        md->SetSessionOnModules();
        RegisterPersonsServices();
        m_savedParams = ParamSys();
        // New addresses start in the demo's first locality.
        ParamSys().LocBase = 1;
    }

    void TearDown() override
    {
        ParamSys() = m_savedParams;
        mdu.reset();
        mdp.reset();
        mdo.reset();
        mdl.reset();
        mdg.reset();
        InProcessServerFixture::TearDown();
    }

    // Runs run(), which opens a modal window of class T; drive acts on it.
    template <class T>
    static void driveModal(const std::function<void()>& run, const std::function<void(T&)>& drive)
    {
        DriveModal(run, [](QWidget* window) { return qobject_cast<T*>(window) != nullptr; },
                   [&](QWidget* window) { drive(*qobject_cast<T*>(window)); });
    }

    // Types text over the editor's contents, key by key as a clerk does
    // (QTest's key clicks know only ASCII).
    static void typeInto(QLineEdit* edit, const QString& text)
    {
        edit->setFocus();
        edit->selectAll();
        for (QChar character : text) {
            QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(character));
            QApplication::sendEvent(edit, &press);
        }
    }

    QStringList boxTexts() const
    {
        QStringList texts;
        for (const auto& box : boxes.boxes)
            texts.append(box.text);
        return texts;
    }

    std::unique_ptr<TMDG> mdg;
    std::unique_ptr<TMDL> mdl;
    std::unique_ptr<TMDO> mdo;
    std::unique_ptr<TMDP> mdp;
    std::unique_ptr<TMDU> mdu;
    RecordingMessageBoxes boxes;

private:
    TParamSys m_savedParams;
};
