#pragma once

#include "vcl/Form.h"
#include "qntrcli/core/uMenuActions.h"

#include <QString>

#include <exception>
#include <functional>
#include <memory>

class QEvent;
class QMainWindow;
class QMdiArea;
class QMenu;
class QMenuBar;
class QPrinter;
class QTimer;
class TActionList;
class TClientDataSet;
class TMainMenuBar;
class TMainMenuWindowList;
class TMainStatusBar;
class TMainToolBars;

// The program's MDI frame and main form. Its first activation opens the
// session; it builds the menu from the server's rows under the user's groups,
// keeps the user's tool-bar layout, shows the session and the unread alerts
// in its status bar, locks the session after the user's idle time-out, lists
// the open windows under "Ventanas", and closes the session when it closes.
class TwndMainForm : public TForm, public IMenuActionHost
{
    Q_OBJECT

public:
    // The menu comes from the users module's menu rows and their permission rows.
    TwndMainForm(QWidget* owner, TClientDataSet& MenuRows, TClientDataSet& MenuPermissions);
    ~TwndMainForm() override;

    TActionList* MenuActions() const { return m_menuActions; }
    QMenuBar* MenuBar() const;
    TMainToolBars& ToolBars() const { return *m_toolBars; }
    TMainStatusBar* StatusBar() const { return m_statusBar; }
    QMenu* WindowsMenu() const { return m_windowsMenu; }
    QTimer* tTimerNotif() const { return m_tTimerNotif; }
    QTimer* tTimerOut() const { return m_tTimerOut; }
    bool SessionOpen() const { return m_sessionOpen; }
    // The connection dropped and no new login has happened yet.
    bool SessionLost() const { return m_sessionLost; }
    int LastAlertCount() const { return m_lastAlertCount; }

    // Logs in through the login dialog (closing the open session first); any
    // result but OK ends the program. Also the change of user.
    void OpenSession() override;
    // Closes the child windows when asked, saves the tool-bar layout, stops
    // the timers and logs out. False, with the session still open, when a
    // child window refused to close.
    bool CloseSession(bool CloseChildren);
    void PrinterSetup() override;
    // What the printer set-up chose.
    QPrinter& Printer();

    void UpdateStatusBar();
    void UpdateAlertCount();
    void StartNotifTimer();
    void StartIdleTimer();
    // Locks the session when no input came for longer than the user's time-out.
    void CheckIdle();
    void LockSession();
    void RestartApplication();
    void LoadToolbarLayout(const QString& Dir);
    void SaveToolbarLayout(const QString& Dir);
    void BuildMenu();

    void tTimerNotifTimer();
    void tTimerOutTimer();
    void StatusBarPanels4Click();

    // What the window runs outside itself; tests put their own in place.
    std::function<int()> RunLoginDialog;
    std::function<int()> RunLockDialog;
    std::function<void()> TerminateApplication;
    // Starts the program again, for the next user.
    std::function<void()> StartNewInstance;
    // The user's unread alerts; the alerts browser puts itself here.
    std::function<void()> ShowUserAlerts;

protected:
    void FormCreate() override;
    void FormDestroy() override;
    void FormClose(TCloseAction& action) override;
    void changeEvent(QEvent* event) override;

private:
    void FormActivate();
    // The application's exception filter: a lost connection ends the session
    // once and leads to the login; what fails for lack of it meanwhile is not
    // shown again.
    bool connectionFailure(std::exception_ptr failure);
    void sessionLost(const QString& message);
    void endStrangersSession();
    // A call to the server is running further down the stack (a nested event loop).
    static bool serverCallInFlight();
    static QString toolBarFile(const QString& Dir);

    TClientDataSet& m_menuRows;
    TClientDataSet& m_menuPermissions;
    TActionList* m_menuActions = nullptr;
    QMainWindow* m_frame = nullptr;
    QMdiArea* m_mdiArea = nullptr;
    TMainMenuBar* m_menuBar = nullptr;
    std::unique_ptr<TMainToolBars> m_toolBars;
    TMainStatusBar* m_statusBar = nullptr;
    QMenu* m_windowsMenu = nullptr;
    TMainMenuWindowList* m_windowList = nullptr;
    QTimer* m_tTimerNotif = nullptr;
    QTimer* m_tTimerOut = nullptr;
    std::unique_ptr<QPrinter> m_printer;
    bool m_sessionOpen = false;
    bool m_sessionLost = false;
    // How many times the connection dropped under an open session.
    int m_sessionLosses = 0;
    // Whose windows wait for the login after a lost connection.
    int m_lostUserID = 0;
    QString m_lostUserName;
    int m_lastAlertCount = 0;
    bool m_openingSession = false;
    bool m_terminating = false;
};
