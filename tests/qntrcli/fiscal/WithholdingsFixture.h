#pragma once

#include "qntrcli/datamodules/uMDC.h"
#include "qntrcli/datamodules/uMDS.h"
#include "qntrcli/fiscal/FiscalMenuActions.h"
#include "qntrcli/persons/PersonsFixture.h"
#include "vcl/WidgetTestSupport.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>

#include <functional>
#include <memory>

// The administrator on the in-process server with the data modules the tax,
// withholding and script-function windows read, their menu windows bound.
class WithholdingsFixture : public PersonsFixture
{
protected:
    void SetUp() override
    {
        PersonsFixture::SetUp();
        if (HasFatalFailure())
            return;
        mds.reset(CreateDataModule<TMDS>(nullptr));
        mdc.reset(CreateDataModule<TMDC>(nullptr));
        md->SetSessionOnModules();
        RegisterFiscalMenuActions();
    }
    void TearDown() override
    {
        mdc.reset();
        mds.reset();
        PersonsFixture::TearDown();
    }

    // Runs run(), which opens a modal window of class T; drive acts on it.
    template <class T>
    static void driveModal(const std::function<void()>& run, const std::function<void(T&)>& drive)
    {
        DriveModal(run, [](QWidget* window) { return qobject_cast<T*>(window) != nullptr; },
                   [&](QWidget* window) { drive(*qobject_cast<T*>(window)); });
    }

    // Types text over the editor's contents key by key, as a clerk does.
    static void typeInto(QLineEdit* edit, const QString& text)
    {
        edit->setFocus();
        edit->selectAll();
        for (QChar character : text) {
            QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(character));
            QApplication::sendEvent(edit, &press);
        }
    }

    static void pressEnter(QWidget* widget)
    {
        QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
        QApplication::sendEvent(widget, &enter);
    }

    QStringList boxTexts() const
    {
        QStringList texts;
        for (const auto& box : boxes.boxes)
            texts.append(box.text);
        return texts;
    }

    std::unique_ptr<TMDS> mds;
    std::unique_ptr<TMDC> mdc;
};
