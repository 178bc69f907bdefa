#include "qntrcli/core/uMainForm.h"

#include "vcl/Actions.h"
#include "vcl/Application.h"
#include "midas/ConnectionErrors.h"
#include "midas/FBSnap.h"
#include "vcl/ExceptionHandler.h"
#include "vcl/InputClock.h"
#include "qntrcli/core/MainMenuBar.h"
#include "qntrcli/core/MainMenuBuilder.h"
#include "qntrcli/core/MainMenuWindowList.h"
#include "qntrcli/core/MainStatusBar.h"
#include "qntrcli/core/MainToolBarLayout.h"
#include "qntrcli/core/MainToolBars.h"
#include "qntrcli/core/PrinterSetupDialog.h"
#include "vcl/MessageDialogs.h"
#include "vcl/ModalResult.h"
#include "midas/RemoteConnection.h"
#include "common/SysToolBox.h"
#include "qntrcli/core/qnSessions.h"
#include "qntrcli/core/uCustomWinForm.h"
#include "qntrcli/core/uDMI.h"
#include "qntrcli/core/uLockSession.h"
#include "qntrcli/core/uLogin.h"
#include "qntrcli/core/uMD.h"
#include "qntrcli/core/uMainFormWindowActions.h"
#include "qntrcli/core/uParamSys.h"
#include "report/ReportOutput.h"
#include "vcl/grid/GridPrinter.h"

#include <QApplication>
#include <QDir>
#include <QEvent>
#include <QMainWindow>
#include <QMdiArea>
#include <QMenu>
#include <QMenuBar>
#include <QPrinter>
#include <QProcess>
#include <QScreen>
#include <QScopeGuard>
#include <QTimer>
#include <QToolBar>
#include <QVBoxLayout>

#include <climits>

namespace MainFormUnit {

const QString MainCaption = QStringLiteral("Quentar");
const QString WindowsMenuName = QStringLiteral("Ventanas");
// "Ventas" holds Alt+V, so the window list opens with Alt+N.
const QString WindowsMenuCaption = QStringLiteral("Ve&ntanas");
constexpr int DesignTimerInterval = 10000;

// The window whose filter the exception handler runs: the newest main window.
const TwndMainForm* filteringWindow = nullptr;

// Seconds from the parameters as a timer interval; periods beyond what a
// timer holds (about 24 days) are cut to that.
int intervalOf(int seconds)
{
    return seconds > INT_MAX / 1000 ? INT_MAX : seconds * 1000;
}

QString messageOf(const std::exception& failure)
{
    if (const auto* known = dynamic_cast<const Exception*>(&failure))
        return known->message();
    return QString::fromUtf8(failure.what());
}


// The windows a lost connection left open read and save on under the new
// session; datasets without a session id use the connection's anyway.
void renewOpenWindowsSession(const QString& sid)
{
    for (QWidget* window : QApplication::topLevelWidgets()) {
        for (auto* dataSet : window->findChildren<TFBCustomClientDataSet*>()) {
            if (!dataSet->SID().isEmpty())
                dataSet->SetSID(sid);
        }
    }
}

// A window that was saving when the connection dropped learns the session
// is back, and finds out from the server what became of its save.
void tellOpenWindowsTheSessionIsBack()
{
    for (QWidget* window : QApplication::topLevelWidgets())
        if (window->metaObject()->indexOfMethod("SessionRenewed()") >= 0)
            QMetaObject::invokeMethod(window, "SessionRenewed", Qt::QueuedConnection);
}

} // namespace MainFormUnit

TwndMainForm::TwndMainForm(QWidget* owner, TClientDataSet& MenuRows, TClientDataSet& MenuPermissions)
    : TForm(owner)
    , m_menuRows(MenuRows)
    , m_menuPermissions(MenuPermissions)
{
    using namespace MainFormUnit;
    SetName(QStringLiteral("wndMainForm"));
    SetCaption(MainCaption);
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinMaxButtonsHint
                   | Qt::WindowCloseButtonHint);
    // Maximized by a window manager, and the size it shows at without one:
    // the screen's work area either way.
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        setGeometry(screen->availableGeometry());
    setWindowState(Qt::WindowMaximized);

    m_menuActions = CreateComponent<TActionList>(QStringLiteral("MenuActions"), this);
    m_menuActions->SetImages(DMI().ilMenu);
    AddWindowActions(*this, *m_menuActions);
    AddMenuActions(*m_menuActions, *this);

    // The bars, the MDI area and the status bar live in a main-window frame
    // inside the form, which docks and remembers the tool bars.
    m_frame = new QMainWindow(this);
    // QMainWindow makes itself a top-level window whatever its flags say.
    m_frame->setWindowFlags(Qt::Widget);
    m_frame->setObjectName(QStringLiteral("dxBarManager"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_frame);

    auto* menuBar = new QMenuBar(m_frame);
    menuBar->setObjectName(QStringLiteral("Menu"));
    m_frame->setMenuBar(menuBar);
    m_menuBar = new TMainMenuBar(*menuBar, m_menuActions->Images());
    m_toolBars = std::make_unique<TMainToolBars>(*m_frame, *m_menuActions);
    // Their buttons get text, picture and rights from the menu rows: until a
    // login brings them (and the user's layout shows the bars) there is
    // nothing to offer.
    for (QToolBar* bar : m_toolBars->Bars())
        bar->hide();

    m_mdiArea = new QMdiArea(m_frame);
    m_mdiArea->setObjectName(QStringLiteral("ClientArea"));
    m_mdiArea->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    m_mdiArea->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    m_frame->setCentralWidget(m_mdiArea);
    SetMdiArea(m_mdiArea);

    m_statusBar = CreateComponent<TMainStatusBar>(QStringLiteral("StatusBar"), m_frame);
    m_frame->setStatusBar(m_statusBar);
    m_statusBar->OnAlertPanelClick = [this] { StatusBarPanels4Click(); };

    m_tTimerNotif = CreateComponent<QTimer>(QStringLiteral("tTimerNotif"), this);
    m_tTimerOut = CreateComponent<QTimer>(QStringLiteral("tTimerOut"), this);
    for (QTimer* timer : {m_tTimerNotif, m_tTimerOut})
        timer->setInterval(DesignTimerInterval);
    connect(m_tTimerNotif, &QTimer::timeout, this, [this] { tTimerNotifTimer(); });
    connect(m_tTimerOut, &QTimer::timeout, this, [this] { tTimerOutTimer(); });

    RunLoginDialog = [] { return ExecuteNoParams<TdlgLogin>(); };
    RunLockDialog = [] { return ExecuteNoParams<TdlgLockSession>(); };
    TerminateApplication = [] {
        // Queued, so that the caller's handler returns before the loop ends.
        QMetaObject::invokeMethod(qApp, &QCoreApplication::quit, Qt::QueuedConnection);
    };
    StartNewInstance = [] {
        QProcess::startDetached(QCoreApplication::applicationFilePath(), {}, QDir::currentPath());
    };
}

TwndMainForm::~TwndMainForm() = default;

QMenuBar* TwndMainForm::MenuBar() const
{
    return &m_menuBar->Bar();
}

void TwndMainForm::FormCreate()
{
    TForm::FormCreate();
    m_sessionOpen = false;
    m_lastAlertCount = 0;
    m_tTimerNotif->stop();
    m_tTimerOut->stop();
    QGuiApplication::setApplicationDisplayName(MainFormUnit::MainCaption);
    // Every window of the program shows it, MDI children's frames included.
    QApplication::setWindowIcon(DMI().ProgramIcon);
    m_statusBar->SetPanelText(3, GetAppVersionInfoValue(QStringLiteral("FileVersion")));
    SetExceptionFilter([this](std::exception_ptr failure) { return connectionFailure(failure); });
    MainFormUnit::filteringWindow = this;
}

void TwndMainForm::FormDestroy()
{
    if (MainFormUnit::filteringWindow == this) {
        SetExceptionFilter(nullptr);
        MainFormUnit::filteringWindow = nullptr;
    }
    TForm::FormDestroy();
}

bool TwndMainForm::connectionFailure(std::exception_ptr failure)
{
    try {
        std::rethrow_exception(failure);
    } catch (const EConnectionLost& lost) {
        if (m_sessionLost)
            return true;
        if (!m_sessionOpen)
            return false;
        sessionLost(lost.message());
        return true;
    } catch (const EConnectionError&) {
        return m_sessionLost;
    } catch (const EAppServerError&) {
        // Until the new login every call finds no session on the server.
        return m_sessionLost;
    } catch (...) {
        return false;
    }
}

void TwndMainForm::sessionLost(const QString& message)
{
    m_sessionLost = true;
    ++m_sessionLosses;
    m_lostUserID = UserSession().UsrID;
    m_lostUserName = UserSession().UsrName;
    m_tTimerNotif->stop();
    m_tTimerOut->stop();
    // Nobody is left to log out; the open windows stay, so the clerk loses
    // nothing and goes on after the new login.
    SaveToolbarLayout(UserSession().ProfileDir);
    m_sessionOpen = false;
    MsgError(message);
    // After the failing handler has unwound.
    QMetaObject::invokeMethod(
        this,
        [this] {
            if (m_sessionLost && !m_openingSession && !m_terminating)
                OpenSession();
        },
        Qt::QueuedConnection);
}

void TwndMainForm::changeEvent(QEvent* event)
{
    TForm::changeEvent(event);
    if (event->type() == QEvent::ActivationChange && isActiveWindow())
        FormActivate();
}

void TwndMainForm::FormActivate()
{
    if (m_sessionOpen || m_openingSession || m_terminating)
        return;
    // Not inside the activation itself: the login runs a modal loop.
    QMetaObject::invokeMethod(
        this,
        [this] {
            if (!m_sessionOpen && !m_openingSession && !m_terminating)
                OpenSession();
        },
        Qt::QueuedConnection);
}

void TwndMainForm::OpenSession()
{
    // A window that keeps unsaved data keeps the user too.
    if (m_sessionOpen && !CloseSession(true))
        return;
    m_openingSession = true;
    const auto opened = qScopeGuard([this] { m_openingSession = false; });
    for (;;) {
        if (RunLoginDialog() != mrOk) {
            m_terminating = true;
            TerminateApplication();
            return;
        }
        // The open windows, their unsaved data included, stay their user's.
        if (!m_sessionLost || UserSession().UsrID == m_lostUserID)
            break;
        endStrangersSession();
        MsgError(QStringLiteral("Las ventanas abiertas son de %1: ingrese nuevamente con ese usuario.")
                     .arg(m_lostUserName));
    }
    repaint();
    const bool renewed = m_sessionLost;
    if (renewed)
        MainFormUnit::renewOpenWindowsSession(UserSession().SID);
    m_sessionOpen = true;
    m_sessionLost = false;
    UpdateStatusBar();
    UpdateAlertCount();
    StartNotifTimer();
    SetCaption(UserSession().AppCaption);
    LoadToolbarLayout(UserSession().ProfileDir);
    BuildMenu();
    StartIdleTimer();
    if (renewed)
        MainFormUnit::tellOpenWindowsTheSessionIsBack();
}

void TwndMainForm::endStrangersSession()
{
    try {
        MD().Logout();
    } catch (const EConnectionError&) {
        // The server ends a session nobody uses.
    } catch (const EAppServerError&) {
    }
}

bool TwndMainForm::CloseSession(bool CloseChildren)
{
    if (CloseChildren && !CloseMDIChildren(*this))
        return false;
    m_tTimerNotif->stop();
    m_tTimerOut->stop();
    // Without a session there is no profile folder to save to and nobody to log out.
    if (!m_sessionOpen)
        return true;
    SaveToolbarLayout(UserSession().ProfileDir);
    m_sessionOpen = false;
    try {
        MD().Logout();
    } catch (const EConnectionLost&) {
        // The server no longer holds the session: nothing is left to end.
    } catch (const EConnectionError& failure) {
        MsgError(QStringLiteral("Se produjo un error al desconectarse del servidor.\n\r") + failure.message());
    } catch (const EAppServerError& failure) {
        MsgError(QStringLiteral("Se produjo un error al desconectarse del servidor.\n\r") + failure.message());
    }
    return true;
}

void TwndMainForm::FormClose(TCloseAction& action)
{
    if (!CloseSession(true))
        action = TCloseAction::caNone;
}

QPrinter& TwndMainForm::Printer()
{
    if (!m_printer)
        m_printer = std::make_unique<QPrinter>();
    return *m_printer;
}

void TwndMainForm::PrinterSetup()
{
    TPrinterSetupDialog dialog(Printer(), this);
    if (dialog.exec() == QDialog::Accepted) {
        // Reports printed without a printer of their own go to the one chosen here.
        const QString chosen = Printer().printerName();
        SetReportChosenPrinter([chosen] { return chosen; });
        // Grids print on it too, on its paper and orientation.
        SetGridChosenPrinter([chosen, layout = Printer().pageLayout()](QPrinter& printer) {
            printer.setPrinterName(chosen);
            printer.setPageLayout(layout);
        });
    }
}

void TwndMainForm::UpdateStatusBar()
{
    const TUserSession& session = UserSession();
    m_statusBar->SetPanelText(0, QString());
    m_statusBar->SetPanelText(1, session.LoginInfo.ComputerName);
    m_statusBar->SetPanelText(2, session.UsrName);
    m_statusBar->SetPanelText(3, session.LoginInfo.AppVersion);
}

void TwndMainForm::UpdateAlertCount()
{
    const TUserSession& session = UserSession();
    if (!session.AlertsEnabled) {
        m_statusBar->SetPanelText(TMainStatusBar::AlertPanel, QString());
        m_statusBar->SetAlertPanelRed(false);
        return;
    }
    const int count = MD().CallGetUsrAlertasCount(session.SID, session.UsrID);
    m_lastAlertCount = count;
    m_statusBar->SetPanelText(TMainStatusBar::AlertPanel, QString::number(count));
    m_statusBar->SetAlertPanelRed(count >= 1);
}

void TwndMainForm::StartNotifTimer()
{
    m_tTimerNotif->stop();
    if (UserSession().AlertsEnabled && ParamSys().AlertRefreshInterval > 0) {
        m_tTimerNotif->setInterval(MainFormUnit::intervalOf(ParamSys().AlertRefreshInterval));
        m_tTimerNotif->start();
    }
}

void TwndMainForm::StartIdleTimer()
{
    m_tTimerOut->stop();
    if (ParamSys().TimeOutRefreshInterval > 0 && UserSession().IdleSeconds > 0) {
        m_tTimerOut->setInterval(MainFormUnit::intervalOf(ParamSys().TimeOutRefreshInterval));
        m_tTimerOut->start();
    }
}

void TwndMainForm::tTimerNotifTimer()
{
    if (m_sessionOpen && UserSession().AlertsEnabled && !serverCallInFlight())
        UpdateAlertCount();
}

void TwndMainForm::tTimerOutTimer()
{
    if (m_sessionOpen && UserSession().IdleSeconds > 0 && !serverCallInFlight())
        CheckIdle();
}

void TwndMainForm::CheckIdle()
{
    const int idleSeconds = UserSession().IdleSeconds;
    const qint64 elapsed = TInputClock::Instance().MillisecondsSinceInput() / 1000;
    if (idleSeconds < elapsed || idleSeconds < 0) {
        m_tTimerOut->stop();
        LockSession();
    }
}

void TwndMainForm::LockSession()
{
    const int lossesBefore = m_sessionLosses;
    int result = mrNone;
    try {
        result = RunLockDialog();
    } catch (...) {
        // A lock that could not show must not leave the session unwatched: the next tick tries again.
        m_tTimerOut->start();
        throw;
    }
    // The connection dropped while the lock showed: the login that follows
    // (or already came) stands for the unlock.
    if (m_sessionLosses != lossesBefore)
        return;
    switch (result) {
    case mrOk:
        m_tTimerOut->start();
        break;
    case mrCancel:
        CloseSession(false);
        m_terminating = true;
        TerminateApplication();
        break;
    case mrRetry:
        RestartApplication();
        break;
    default:
        m_terminating = true;
        TerminateApplication();
        break;
    }
}

void TwndMainForm::RestartApplication()
{
    CloseSession(false);
    StartNewInstance();
    m_terminating = true;
    TerminateApplication();
}

void TwndMainForm::StatusBarPanels4Click()
{
    if (UserSession().AlertsEnabled && ShowUserAlerts)
        ShowUserAlerts();
}

QString TwndMainForm::toolBarFile(const QString& Dir)
{
    return QDir::cleanPath(Dir + QStringLiteral("/ToolBar.ini"));
}

void TwndMainForm::LoadToolbarLayout(const QString& Dir)
{
    try {
        LoadMainToolBarLayout(*m_toolBars, toolBarFile(Dir));
    } catch (const std::exception& failure) {
        MsgError(QStringLiteral("Se produjo un error al cargar la configuración del usuario.\r\n")
                 + MainFormUnit::messageOf(failure)
                 + QStringLiteral("\r\r\nAlgunas opciones no funcionarán correctamente."));
    }
}

void TwndMainForm::SaveToolbarLayout(const QString& Dir)
{
    try {
        SaveMainToolBarLayout(*m_toolBars, toolBarFile(Dir));
    } catch (const EFCreateError& failure) {
        MsgWarning(QStringLiteral("Se produjo un error al guardar información de configuración de usuario.\n\r")
                   + failure.message());
    }
}

void TwndMainForm::BuildMenu()
{
    m_menuBar->Bar().setUpdatesEnabled(false);
    const auto updated = qScopeGuard([this] { m_menuBar->Bar().setUpdatesEnabled(true); });
    m_menuBar->Clear();
    m_windowsMenu = nullptr;
    m_windowList = nullptr;
    TMainMenuBuilder builder(m_menuRows, m_menuPermissions, UserSession().Grupos, *m_menuActions);
    m_menuBar->AddItems(builder.BuildMenu());
    m_windowsMenu = m_menuBar->AddSubMenu(MainFormUnit::WindowsMenuCaption, MainFormUnit::WindowsMenuName);
    m_windowList = new TMainMenuWindowList(*m_windowsMenu, *this, *m_menuActions);
}

bool TwndMainForm::serverCallInFlight()
{
    const RemoteConnection* connection = MD().SharedConnectionParent();
    return connection && connection->IsCallInFlight();
}

#include "moc_uMainForm.cpp"
