#pragma once

// What every widget test binary shares: one application on the offscreen
// platform, Qt warnings as failures, recorded message boxes and a driver for
// modal dialogs that fails instead of hanging. Header-only so that the test
// binaries of the client can use it too.

#include "vcl/Application.h"
#include "vcl/MessageBoxes.h"
#include "vcl/ModalResult.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QList>
#include <QPointer>
#include <QSettings>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QWidget>

#include <gtest/gtest.h>

#include <functional>

#include <ostream>

// Readable QString values in failure messages.
inline void PrintTo(const QString& text, std::ostream* out)
{
    *out << '"' << text.toStdString() << '"';
}

namespace WidgetTestSupport {

// How long a wait for a window or a state lasts before the test fails
// instead of hanging. Only a failing test waits this long: the waits end on
// what they wait for, so a loaded machine is never taken for a fault.
inline constexpr int SafetyLimitMs = 60000;

inline QStringList& toleratedWarnings()
{
    // What the offscreen platform says about features it lacks, not faults of ours.
    static QStringList tolerated = {
        QStringLiteral("This plugin does not support"),
    };
    return tolerated;
}

inline void failOnWarnings(QtMsgType type, const QMessageLogContext&, const QString& message)
{
    if (type == QtDebugMsg || type == QtInfoMsg)
        return;
    for (const QString& tolerated : toleratedWarnings()) {
        if (message.contains(tolerated))
            return;
    }
    if (type == QtFatalMsg) {
        fprintf(stderr, "Qt fatal: %s\n", qPrintable(message));
        abort();
    }
    ADD_FAILURE() << "Qt warning: " << message.toStdString();
}

// The main() of a widget test binary.
inline int RunWidgetTests(int argc, char** argv)
{
    testing::InitGoogleTest(&argc, argv);
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // Qt's file dialogs keep their history in the user's settings: a test
    // run keeps its own, and never reads or writes the clerk's.
    QTemporaryDir settingsFolder;
    for (const auto format : {QSettings::NativeFormat, QSettings::IniFormat})
        QSettings::setPath(format, QSettings::UserScope, settingsFolder.path());
    TApplication application(argc, argv);
    qInstallMessageHandler(failOnWarnings);
    const int result = RUN_ALL_TESTS();
    qInstallMessageHandler(nullptr);
    return result;
}

} // namespace WidgetTestSupport

// Takes the place of the message boxes for its lifetime, records every box and
// answers with the queued results (mrOk, or mrYes for questions, when none is).
class RecordingMessageBoxes : public IMessageBoxes
{
public:
    struct Box
    {
        QString text;
        QString caption;
        TMsgDlgType type;
        TMsgDlgButtons buttons;
    };

    RecordingMessageBoxes() { m_previous = SetMessageBoxes(this); }
    ~RecordingMessageBoxes() override { SetMessageBoxes(m_previous); }

    int Show(const QString& text, const QString& caption, TMsgDlgType type,
             TMsgDlgButtons buttons) override
    {
        boxes.append({text, caption, type, buttons});
        if (runsEventLoop)
            QCoreApplication::processEvents();
        if (!answers.isEmpty())
            return answers.takeFirst();
        return buttons != TMsgDlgButtons::mbOK ? mrYes : mrOk;
    }

    QList<Box> boxes;
    QList<int> answers;
    // As a shown box does: what was posted before it runs while it is open.
    bool runsEventLoop = false;

private:
    IMessageBoxes* m_previous = nullptr;
};

// Runs run(), which is expected to open a modal window that isExpected
// recognises; drive() then acts on it and should close it. When no such window
// shows, or it is still open well after drive(), the test fails and every
// modal window is closed so that run() returns instead of hanging. The limits
// count from run() and from drive(), which may save, import or drive a window
// of their own on a busy machine: they only bound a test that fails.
inline void DriveModal(const std::function<void()>& run, const std::function<bool(QWidget*)>& isExpected,
                       const std::function<void(QWidget*)>& drive,
                       int timeoutMs = WidgetTestSupport::SafetyLimitMs)
{
    bool seen = false;
    QPointer<QWidget> driven;
    QElapsedTimer clock;
    clock.start();
    QTimer poll;
    poll.setInterval(10);
    auto closeModalWindows = [] {
        // A window that refuses to close is hidden: run() must return.
        for (int attempt = 0; attempt < 20 && QApplication::activeModalWidget(); ++attempt) {
            QWidget* open = QApplication::activeModalWidget();
            if (!open->close())
                open->hide();
        }
    };
    QObject::connect(&poll, &QTimer::timeout, [&] {
        QWidget* modal = QApplication::activeModalWidget();
        if (!seen) {
            if (modal && isExpected(modal)) {
                seen = true;
                driven = modal;
                // Keys go to the focused widget, which a window has only once active.
                modal->activateWindow();
                EXPECT_TRUE(QTest::qWaitForWindowActive(modal, WidgetTestSupport::SafetyLimitMs));
                clock.restart();
                drive(modal);
            } else if (clock.elapsed() > timeoutMs) {
                poll.stop();
                ADD_FAILURE() << "the expected modal window did not show";
                closeModalWindows();
            }
            return;
        }
        if (driven && driven->isVisible() && clock.elapsed() > timeoutMs) {
            poll.stop();
            ADD_FAILURE() << "the modal window was still open after it was driven";
            closeModalWindows();
        }
    });
    poll.start();
    run();
    poll.stop();
    EXPECT_TRUE(seen) << "the expected modal window did not show";
}
