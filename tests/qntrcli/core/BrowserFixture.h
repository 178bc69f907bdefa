#pragma once

#include "Application.h"
#include "BrowserDefaults.h"
#include "BrowserTestServer.h"
#include "Form.h"
#include "ShortcutDispatcher.h"
#include "vcl/WidgetTestSupport.h"

#include <QKeyEvent>
#include <QKeySequence>
#include <QMdiArea>
#include <QTemporaryDir>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <memory>

// A main window with an MDI area where browsers open, the in-process server
// with the admin logged in, recorded message boxes and the clerk's grids
// folder in a temporary folder.
class BrowserFixture : public testing::Test
{
protected:
    void SetUp() override
    {
        server = std::make_unique<BrowserTestServer>();
        mainForm = CreateUnownedForm<TForm>();
        mainForm->SetName(QStringLiteral("frmMain"));
        auto* area = new QMdiArea(mainForm.get());
        (new QVBoxLayout(mainForm.get()))->addWidget(area);
        mainForm->SetMdiArea(area);
        TApplication::Instance()->SetMainForm(mainForm.get());
        mainForm->resize(1000, 700);
        mainForm->show();
        m_savedGridsFolder = GridsFolder();
        GridsFolder() = grids.path() + QLatin1Char('/');
        m_savedPacketRecords = BrowserPacketRecords();
        BrowserPacketRecords() = 20;
    }

    void TearDown() override
    {
        // Open browsers go first: they save their layouts into the folder.
        mainForm.reset();
        TApplication::Instance()->SetMainForm(nullptr);
        GridsFolder() = m_savedGridsFolder;
        BrowserPacketRecords() = m_savedPacketRecords;
        server.reset();
    }

    // What the shortcut dispatcher does with keys for the form.
    static bool pressKeys(TForm& form, const QKeySequence& keys)
    {
        const QKeyCombination combination = keys[0];
        QKeyEvent event(QEvent::KeyPress, combination.key(), combination.keyboardModifiers());
        return FormHandlesShortCut(form, event);
    }

    std::unique_ptr<BrowserTestServer> server;
    TFormPtr<TForm> mainForm;
    QTemporaryDir grids;
    RecordingMessageBoxes boxes;

private:
    QString m_savedGridsFolder;
    int m_savedPacketRecords = 20;
};
