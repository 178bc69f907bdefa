#pragma once

#include "vcl/Application.h"
#include "qntrcli/core/BrowserDefaults.h"
#include "BrowserTestServer.h"
#include "vcl/Form.h"
#include "vcl/ShortcutDispatcher.h"
#include "TestMainForm.h"
#include "vcl/WidgetTestSupport.h"

#include <QKeyEvent>
#include <QKeySequence>

#include <gtest/gtest.h>

#include <memory>
#include <optional>

// A main window with an MDI area where browsers open, the in-process server
// with the admin logged in, recorded message boxes and the clerk's grids
// folder in a temporary folder.
class BrowserFixture : public testing::Test
{
protected:
    void SetUp() override
    {
        server = std::make_unique<BrowserTestServer>();
        mainForm = CreateTestMainForm();
        mainForm->SetName(QStringLiteral("frmMain"));
        grids.emplace();
        m_savedPacketRecords = BrowserPacketRecords();
        BrowserPacketRecords() = 20;
    }

    void TearDown() override
    {
        // Open browsers go first: they save their layouts into the folder.
        mainForm.reset();
        TApplication::Instance()->SetMainForm(nullptr);
        grids.reset();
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
    std::optional<TemporaryGridsFolder> grids;
    RecordingMessageBoxes boxes;

private:
    int m_savedPacketRecords = 20;
};
