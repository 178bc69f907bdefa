/*
 * Drives the main window of the program against an in-process server and checks what a user would
 * see: menus, tool bars, status bar, child windows, idle lock and a lost connection. The base
 * fixture opens the data modules, builds the window over the server's menu rows and replaces the
 * login, termination and restart hooks with lambdas that use or count in fixture fields. A test
 * then logs in, works the window through its actions, timers or key events, and reads back the
 * visible state. Two derived fixtures narrow this down: one puts a connection that can be cut
 * under the modules, the other moves the input clock by hand. Teardown undoes the global clock and
 * main form before the window and then its datasets go.
 */
#include "qntrcli/core/uMainForm.h"

#include "vcl/Actions.h"
#include "qntrcli/core/DMIImages.h"
#include "vcl/Application.h"
#include "common/Exceptions.h"
#include "midas/FBSnap.h"
#include "vcl/InputClock.h"
#include "vcl/MessageDialogs.h"
#include "qntrcli/core/MainMenuBuilder.h"
#include "qntrcli/core/MainStatusBar.h"
#include "qntrcli/core/MainToolBars.h"
#include "qntrcli/core/PrinterSetupDialog.h"
#include "vcl/grid/GridPrinter.h"
#include "qntrcli/core/LocalServerConnection.h"
#include "midas/ConnectionErrors.h"
#include "midas/RemoteConnection.h"
#include "qntrcli/core/RdmMainInterface.h"
#include "SessionFixture.h"
#include "vcl/ShortcutDispatcher.h"
#include "midas/SharedConnection.h"
#include "common/SysToolBox.h"
#include "vcl/TextEdits.h"
#include "qntrcli/core/uCustomDM.h"
#include "qntrcli/core/uCustomWinForm.h"
#include "qntrcli/core/uDMI.h"
#include "qntrcli/core/uLockSession.h"
#include "qntrcli/core/uParamSys.h"

#include <QAction>
#include <QApplication>
#include <QButtonGroup>
#include <QSet>
#include <QPageLayout>
#include <QPrinter>
#include <QPushButton>
#include <QScreen>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QKeyEvent>
#include <QShowEvent>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QTest>
#include <QTimer>
#include <QToolBar>

#include <gtest/gtest.h>

namespace MainFormTest {

// The menu and permission rows of the server's users module, as the users
// data module reads them.
class MenuModule : public TCustomDM
{
public:
    // The shared connection starts with a null parent, because the parent comes from the main data
    // module and is fetched in DataModuleCreate. Both datasets point at this one connection, so
    // attaching it once serves the two providers.
    explicit MenuModule(QObject* owner)
        : TCustomDM(owner)
        , tbMenu(CreateComponent<TFBClientDataSet>(QStringLiteral("tbMenu")))
        , tbBzoPermMenu(CreateComponent<TFBClientDataSet>(QStringLiteral("tbBzoPermMenu")))
        , m_shcMDU(nullptr, SharedConnectionChildName(QStringLiteral("shcMDU")))
    {
        tbMenu->SetRemoteServer(&m_shcMDU);
        tbMenu->SetProviderName(QStringLiteral("prMenu"));
        tbBzoPermMenu->SetRemoteServer(&m_shcMDU);
        tbBzoPermMenu->SetProviderName(QStringLiteral("prBzoPermMenu"));
    }
    // The parent is set before the base class runs its own creation step, so whatever that step
    // does with the datasets finds the connection attached.
    void DataModuleCreate() override
    {
        m_shcMDU.SetParentConnection(MD().SharedConnectionParent());
        TCustomDM::DataModuleCreate();
    }

    TFBClientDataSet* const tbMenu;
    TFBClientDataSet* const tbBzoPermMenu;

private:
    TSharedConnection m_shcMDU;
};

// The captions a clerk sees on a menu, "|" where Qt draws a line (it draws
// none at an end or next to another).
QStringList shownEntries(const QWidget& menu)
{
    // A separator is not written when it is met but only noted in lineDue, and the next visible
    // action writes it. So for A, separator, hidden B, separator, C the result is A, "|", C: the
    // hidden entry leaves lineDue standing, and the second separator adds nothing. A leading
    // separator is dropped because texts is still empty, a trailing one because no visible action
    // follows it.
    QStringList texts;
    bool lineDue = false;
    for (QAction* action : menu.actions()) {
        if (action->isSeparator()) {
            lineDue = !texts.isEmpty();
            continue;
        }
        if (!action->isVisible())
            continue;
        if (lineDue)
            texts.append(QStringLiteral("|"));
        lineDue = false;
        texts.append(action->text());
    }
    return texts;
}

// A browser-like child: closing it frees it.
class ChildWindow : public TForm
{
public:
    using TForm::TForm;

protected:
    // The frame and form are released through deferred deletion, so tests that list the children
    // after closing one flush the DeferredDelete events first.
    void FormClose(TCloseAction& action) override { action = TCloseAction::caFree; }
};

// A child holding data its clerk has not saved: closing it asks, and No keeps it open.
class UnsavedChild : public ChildWindow
{
public:
    using ChildWindow::ChildWindow;

protected:
    // An answer other than Yes counts as a refusal and sets caNone. Tests supply the answer
    // beforehand in boxes.answers.
    void FormClose(TCloseAction& action) override
    {
        if (AskConfirm(QStringLiteral("¿Descarta los cambios?")) == mrYes)
            ChildWindow::FormClose(action);
        else
            action = TCloseAction::caNone;
    }
};

// Titles are compared without their mnemonic marker, so "Cuentas" finds "C&uentas". Entries of the
// bar that open no menu are skipped, and the result is null when no title matches.
QMenu* submenu(const QMenuBar& bar, const QString& title)
{
    for (QAction* action : bar.actions()) {
        if (action->menu() && QString(action->text()).remove(u'&') == title)
            return action->menu();
    }
    return nullptr;
}

// The main window over the in-process server; its dialogs and the program's
// end are replaced: the login logs in the user the test names.
class MainWindow : public SessionFixture
{
protected:
    // beforeModules runs between the base set-up and the menu module. A derived fixture can thus
    // exchange the connection before MenuModule takes its parent from the main data module and
    // before the window is built.
    void SetUp() override
    {
        SessionFixture::SetUp();
        beforeModules();
        menus.reset(CreateDataModule<MenuModule>(nullptr));
        window = newWindow();
    }
    // The clock goes first because tests install lambdas that refer to fixture or local variables.
    // The application's main form is cleared before that form is destroyed, and the window goes
    // before the menu module whose datasets it was created over.
    void TearDown() override
    {
        TInputClock::Instance().SetClock(nullptr);
        TApplication::Instance()->SetMainForm(nullptr);
        window.reset();
        menus.reset();
        SessionFixture::TearDown();
    }

    // Hook for derived fixtures; it runs when md exists but neither the menu module nor the window
    // does.
    virtual void beforeModules() {}
    // The login lambda reads userName and password when it runs, not when it is installed, so a
    // test can change the user on an existing window. Ending and restarting the program only raise
    // counters, which keeps the test process alive.
    TFormPtr<TwndMainForm> newWindow()
    {
        auto created = CreateUnownedForm<TwndMainForm>(*menus->tbMenu, *menus->tbBzoPermMenu);
        created->RunLoginDialog = [this] { return md->Login(userName, password) ? mrOk : mrCancel; };
        created->TerminateApplication = [this] { ++terminations; };
        created->StartNewInstance = [this] { ++restarts; };
        TApplication::Instance()->SetMainForm(created.get());
        return created;
    }
    // OpenSession is called directly, so the window need not be shown or active. The ASSERT leaves
    // only this helper, not the calling test; a caller that must stop on failure wraps the call in
    // ASSERT_NO_FATAL_FAILURE. A test that has replaced RunLoginDialog decides the login itself,
    // and these two values then matter only if its lambda reads them.
    void logIn(const QString& user, const QString& secret)
    {
        userName = user;
        password = secret;
        window->OpenSession();
        ASSERT_TRUE(window->SessionOpen());
    }
    QStringList barTitles() const { return shownEntries(*window->MenuBar()); }
    // The action is looked up anew on each call, since a change of user rebuilds the menu. The
    // check is an EXPECT because ASSERT macros cannot be used in a function that returns a value.
    TAction* action(const char* name) const
    {
        TAction* found = FindAction(*window->MenuActions(), QLatin1String(name));
        EXPECT_NE(found, nullptr) << name;
        return found;
    }
    // Child picks how the window answers a close request: the default frees itself, UnsavedChild
    // asks first. After ShowAsMDIChild the form's parent widget is its QMdiSubWindow, which the
    // tests rely on to reach the frame.
    template <class Child = ChildWindow>
    TForm* addChild(const QString& caption)
    {
        auto* child = CreateForm<Child>(window.get());
        child->SetCaption(caption);
        child->ShowAsMDIChild(window.get());
        return child;
    }
    // Three children shown maximized, as browsers open.
    QList<QMdiSubWindow*> maximizedBrowsers()
    {
        // Frames come back in creation order, so index 0 is the oldest, "Clientes", and index 2
        // the newest, "Proveedores".
        QList<QMdiSubWindow*> frames;
        for (const QString& caption : {u"Clientes"_qs, u"Afiliados"_qs, u"Proveedores"_qs}) {
            frames << qobject_cast<QMdiSubWindow*>(addChild(caption)->parentWidget());
            frames.last()->showMaximized();
        }
        return frames;
    }
    // The folder is that of the user admin, so this path fits only sessions opened by that user.
    QString toolBarFile() const { return profileRoot() + QStringLiteral("/admin/ToolBar.ini"); }

    std::unique_ptr<MenuModule> menus;
    TFormPtr<TwndMainForm> window;
    // Credentials for the next login; the lambda set in newWindow reads them at the moment the
    // window asks for a login.
    QString userName;
    QString password;
    // Counts requests to end the program. It adds up over all the sessions of a test unless the
    // test sets it back to zero.
    int terminations = 0;
    int restarts = 0;
};

// Two users with opposite traits that the tests build on: admin sees all the menus, has two alerts
// and no idle time-out, while the clerk sees fewer menus, has no alerts and is locked after 900
// idle seconds.
const QString Admin = QStringLiteral("admin");
const QString Clerk = QStringLiteral("cajero");

TEST_F(MainWindow, AdministratorAndClerkSeeTheMenusTheirGroupsAllow)
{
    logIn(Admin, AdminPassword);
    // The comparison is of the whole ordered list, so an extra, missing or moved top menu fails
    // here. The markers are part of the captions.
    EXPECT_EQ(barTitles(), (QStringList{u"&Sistema"_qs, u"&General"_qs, u"&Clientes"_qs, u"&Artículos"_qs,
                                        u"C&uentas"_qs, u"&Proveedores"_qs, u"C&ontabilidad"_qs, u"&Informes"_qs,
                                        u"&Ventas"_qs, u"&Herramientas"_qs, u"Ve&ntanas"_qs}));
    EXPECT_TRUE(action("acUsuarios")->isVisible());
    EXPECT_EQ(window->Caption(), u"Quentar"_qs);
    EXPECT_EQ(window->StatusBar()->PanelText(1), GetComputerNameStr());
    EXPECT_EQ(window->StatusBar()->PanelText(2), Admin);
    EXPECT_EQ(window->StatusBar()->PanelText(3), UserSession().LoginInfo.AppVersion);

    // The change of user rebuilds the menu for the clerk.
    logIn(Clerk, ClerkPassword);
    // The second login ran on the same window without an explicit close of the first session, so
    // the admin's menus must have been replaced, not added to.
    EXPECT_EQ(barTitles(), (QStringList{u"&Sistema"_qs, u"&Clientes"_qs, u"C&uentas"_qs, u"&Ventas"_qs, u"Ve&ntanas"_qs}));
    EXPECT_EQ(shownEntries(*submenu(*window->MenuBar(), u"Sistema"_qs)),
              (QStringList{u"&Cambiar contraseña"_qs, u"|"_qs, u"Configurar &impresora"_qs, u"Cierre &X"_qs,
                           u"Cierre &Z"_qs, u"|"_qs, u"Cambiar &usuario"_qs}));
    EXPECT_FALSE(action("acUsuarios")->isVisible());
    EXPECT_EQ(window->StatusBar()->PanelText(2), Clerk);
    // An action hidden by the menu is hidden on the tool bars too.
    EXPECT_FALSE(action("acProvFact")->isVisible());
    // The bar still lists the item although its action is hidden. Permissions act on the action's
    // visibility and leave the layout's list of names unchanged.
    EXPECT_TRUE(window->ToolBars().Items(*window->ToolBars().Bar(u"Proveedores"_qs)).contains(u"acProvFact"_qs));
    EXPECT_EQ(terminations, 0);
}

TEST_F(MainWindow, AltWithAMenusLetterOpensIt)
{
    logIn(Admin, AdminPassword);
    window->show();
    QApplication::setActiveWindow(window.get());
    // Alt shortcuts reach only an active window, so the test stops here if the platform does not
    // activate it.
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    // Each top menu answers a letter of its own.
    QSet<QChar> letters;
    // The letter is the character after the marker, compared in lower case: in "Ve&ntanas" the
    // marker is at 2 and the letter is n at 3. Two menus sharing a letter would make Alt with that
    // letter ambiguous.
    for (const QString& title : barTitles()) {
        const qsizetype marker = title.indexOf(u'&');
        ASSERT_GE(marker, 0) << title.toStdString();
        EXPECT_FALSE(letters.contains(title.at(marker + 1).toLower())) << title.toStdString();
        letters.insert(title.at(marker + 1).toLower());
    }
    // These menus share their first letters with others: "Cuentas" with "Clientes", and "Ventas"
    // with "Ventanas". They show that the marked letter counts and not the first one.
    const struct
    {
        Qt::Key key;
        QString menu;
    } cases[] = {{Qt::Key_U, u"Cuentas"_qs}, {Qt::Key_V, u"Ventas"_qs}, {Qt::Key_N, u"Ventanas"_qs}};
    for (const auto& [key, menu] : cases) {
        QTest::keyClick(window.get(), key, Qt::AltModifier);
        auto* shown = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        ASSERT_NE(shown, nullptr) << menu.toStdString();
        EXPECT_EQ(shown, submenu(*window->MenuBar(), menu)) << menu.toStdString();
        // An open popup grabs the keyboard, so it has to be closed before the next Alt key can
        // reach the main window.
        shown->close();
    }
}

TEST_F(MainWindow, AMenuLongerThanTheRoomBelowTheBarScrollsThere)
{
    logIn(Admin, AdminPassword);
    window->show();
    QApplication::setActiveWindow(window.get());
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    QMenu* accounts = submenu(*window->MenuBar(), u"Cuentas"_qs);
    ASSERT_NE(accounts, nullptr);
    // Precondition of the test: the menu must want more height than the whole work area, or the
    // limits checked below would hold without any scrolling.
    ASSERT_GT(accounts->sizeHint().height(), accounts->screen()->availableGeometry().height());
    // Activating the entry opens the menu below the bar, in the position it takes when a user
    // opens it.
    window->MenuBar()->setActiveAction(accounts->menuAction());
    ASSERT_TRUE(QTest::qWaitForWindowExposed(accounts));
    const QRect bar(window->MenuBar()->mapToGlobal(QPoint(0, 0)), window->MenuBar()->size());
    // QRect::bottom is top plus height minus one, so for a bar from 0 with height 20 it is 19. The
    // menu may touch the last row of the bar but may not cover it.
    EXPECT_GE(accounts->geometry().top(), bar.bottom());
    EXPECT_LE(accounts->geometry().bottom(), accounts->screen()->availableGeometry().bottom());
    accounts->close();
}

TEST_F(MainWindow, ToolBarsShowOnlyOnceTheLoginGivesTheirButtonsTheirRows)
{
    // The window is shown while no session is open, so the bars' state before the login can be
    // observed.
    window->show();
    for (QToolBar* bar : window->ToolBars().Bars())
        EXPECT_FALSE(bar->isVisible()) << bar->objectName().toStdString();
    logIn(Admin, AdminPassword);
    for (QToolBar* bar : window->ToolBars().Bars()) {
        EXPECT_TRUE(bar->isVisible()) << bar->objectName().toStdString();
        // A button whose text equals its object name has received no caption. After the login each
        // one must carry the text of its menu row.
        for (QAction* button : bar->actions())
            EXPECT_NE(button->text(), button->objectName());
    }
}

// It starts maximized: where no window manager maximizes it, it still
// shows over the screen's whole work area.
TEST_F(MainWindow, ItFillsTheScreensWorkAreaWithNothingToMaximizeIt)
{
    // The maximized flag is set before the window is shown. The normal geometry is what remains in
    // use when nothing acts on that flag, so it has to cover the work area by itself.
    EXPECT_TRUE(window->windowState() & Qt::WindowMaximized);
    EXPECT_EQ(window->normalGeometry(), QGuiApplication::primaryScreen()->availableGeometry());
}

TEST_F(MainWindow, ItsWindowsCarryTheProgramsIcon)
{
    logIn(Admin, AdminPassword);
    TForm* child = addChild(u"Clientes"_qs);
    // QIcon has no comparison of its own, so both icons are rendered at 32 by 32 and compared
    // pixel by pixel.
    const QImage expected = DMI().ProgramIcon.pixmap(32, 32).toImage();
    // Two null images compare equal, so without this check missing icons would pass.
    ASSERT_FALSE(expected.isNull());
    EXPECT_EQ(window->windowIcon().pixmap(32, 32).toImage(), expected);
    // The frame the MDI area draws around a child.
    EXPECT_EQ(child->parentWidget()->windowIcon().pixmap(32, 32).toImage(), expected);
}

TEST_F(MainWindow, PrinterSetUpChoosesThePrinterWithoutPrinting)
{
    logIn(Admin, AdminPassword);
    QString title;
    QStringList buttons;
    // The first lambda opens the dialog and blocks until it closes, the second recognises it among
    // the windows shown, and the third works it. An ASSERT inside a lambda leaves only that
    // lambda.
    DriveModal([&] { ASSERT_TRUE(action("acPrnSetup")->Execute()); },
               [](QWidget* shown) { return qobject_cast<TPrinterSetupDialog*>(shown) != nullptr; },
               [&](QWidget* shown) {
                   auto* setup = qobject_cast<TPrinterSetupDialog*>(shown);
                   title = setup->windowTitle();
                   setup->Orientation()->button(QPageLayout::Landscape)->setChecked(true);
                   QPushButton* accept = nullptr;
                   // All the button captions are collected, not just the one clicked, to show that
                   // the dialog offers accept and cancel and no button that prints.
                   for (QPushButton* button : setup->findChildren<QPushButton*>()) {
                       buttons << button->text();
                       if (button->text() == u"Aceptar"_qs)
                           accept = button;
                   }
                   ASSERT_NE(accept, nullptr);
                   accept->click();
               });
    EXPECT_EQ(title, u"Configurar impresora"_qs);
    // Sorting frees the comparison from the order in which the buttons were created.
    buttons.sort();
    EXPECT_EQ(buttons, (QStringList{u"Aceptar"_qs, u"Cancelar"_qs}));
    EXPECT_EQ(window->Printer().pageLayout().orientation(), QPageLayout::Landscape);
    // Grids print on the printer chosen, with its orientation.
    QPrinter grid;
    // The grid's printer is a fresh QPrinter, so landscape can reach it only through the choice
    // just accepted.
    ApplyGridChosenPrinter(grid);
    EXPECT_EQ(grid.pageLayout().orientation(), QPageLayout::Landscape);
    EXPECT_EQ(grid.printerName(), window->Printer().printerName());
    // The chosen printer is kept outside the window, so it is reset here to keep it from reaching
    // later tests.
    SetGridChosenPrinter({});
}

TEST_F(MainWindow, ToolBarButtonsAndSystemEntriesShowTheirRowsPictures)
{
    logIn(Admin, AdminPassword);
    // Each button of the four bars must have a picture; the name in the message tells which one
    // lacks it.
    for (const QString& name : {u"General"_qs, u"Comprobantes"_qs, u"Caja"_qs, u"Proveedores"_qs}) {
        for (QAction* button : window->ToolBars().Bar(name)->actions())
            EXPECT_FALSE(button->icon().isNull()) << button->objectName().toStdString();
    }
    // The rows' numbers name the pictures of the menu catalogue.
    EXPECT_EQ(action("acUsuarios")->ImageIndex(), DMIImages::giUsers);
    EXPECT_EQ(action("acPrnSetup")->ImageIndex(), DMIImages::giPrinter);
    EXPECT_EQ(action("acProvFact")->ImageIndex(), DMIImages::miInvoice);
    EXPECT_EQ(action("acProvRemito")->ImageIndex(), DMIImages::miDeliveryNote);
    EXPECT_EQ(action("acEmpCajaEgreso")->ImageIndex(), DMIImages::miCashOut);
}

TEST_F(MainWindow, ChangingUserFromItsMenuEntryRebuildsTheMenu)
{
    logIn(Admin, AdminPassword);
    window->show();
    QMenu* system = submenu(*window->MenuBar(), u"Sistema"_qs);
    ASSERT_NE(system, nullptr);
    // The menu is really popped up and clicked, because triggering the action directly would not
    // have the menu on the call stack when it is replaced.
    system->popup(QPoint(0, 0));
    QAction* change = action("acCloseSession");
    ASSERT_TRUE(QTest::qWaitForWindowExposed(system));
    // The credentials are set without calling logIn, so the session change comes from the click
    // alone.
    userName = Clerk;
    password = ClerkPassword;
    // The menu the click came from is replaced while it handles the click.
    QTest::mouseClick(system, Qt::LeftButton, {}, system->actionGeometry(change).center());
    // No event loop runs here to carry out deferred deletions, so they are forced. The old menu is
    // thus gone before the new one is examined.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(UserSession().UsrName, Clerk);
    EXPECT_EQ(barTitles(), (QStringList{u"&Sistema"_qs, u"&Clientes"_qs, u"C&uentas"_qs, u"&Ventas"_qs, u"Ve&ntanas"_qs}));
}

TEST_F(MainWindow, AlertCountShowsForUsersWithAlerts)
{
    QString shownAlerts;
    // Instead of opening the alerts, the hook records whose they are; an empty string means it was
    // not called.
    window->ShowUserAlerts = [&] { shownAlerts = UserSession().UsrName; };

    logIn(Admin, AdminPassword);
    EXPECT_EQ(window->StatusBar()->PanelText(TMainStatusBar::AlertPanel), u"2"_qs);
    EXPECT_TRUE(window->StatusBar()->AlertPanelRed());
    EXPECT_EQ(window->LastAlertCount(), 2);
    EXPECT_TRUE(window->tTimerNotif()->isActive());
    // The interval is in milliseconds: 60000 is one count a minute.
    EXPECT_EQ(window->tTimerNotif()->interval(), 60000);
    window->StatusBarPanels4Click();
    EXPECT_EQ(shownAlerts, Admin);

    // Each tick of the notification timer counts again.
    {
        // The inner scope closes this database connection before the server counts again. The
        // statement copies one of the user's own alert rows, so the count goes from 2 to 3.
        Database database(DatabaseSettings::sqlite(databaseFile()));
        database.exec(u"INSERT INTO ALERTAS_DET (ALERTA_ID, USR_ID, FEC_INI, RESULT) "
                      "SELECT ALERTA_ID, USR_ID, FEC_INI, RESULT FROM ALERTAS_DET WHERE USR_ID = ? LIMIT 1"_qs,
                      {UserSession().UsrID});
    }
    window->tTimerNotifTimer();
    EXPECT_EQ(window->StatusBar()->PanelText(TMainStatusBar::AlertPanel), u"3"_qs);

    // Cleared so that a call made in the clerk's session could not be mistaken for the admin's
    // earlier one.
    shownAlerts.clear();
    logIn(Clerk, ClerkPassword);
    // A count of zero leaves the panel empty instead of showing "0", and a click on it does
    // nothing.
    EXPECT_EQ(window->StatusBar()->PanelText(TMainStatusBar::AlertPanel), QString());
    EXPECT_FALSE(window->StatusBar()->AlertPanelRed());
    EXPECT_FALSE(window->tTimerNotif()->isActive());
    window->StatusBarPanels4Click();
    EXPECT_TRUE(shownAlerts.isEmpty());
}

TEST_F(MainWindow, ALoginThatIsNotAcceptedEndsTheProgram)
{
    // The cast gives the lambda the plain int that the hook returns.
    window->RunLoginDialog = [] { return int(mrCancel); };
    window->OpenSession();
    EXPECT_EQ(terminations, 1);
    EXPECT_FALSE(window->SessionOpen());
    // Without a session the bar has no visible entries at all, not even the system menu.
    EXPECT_TRUE(barTitles().isEmpty());
}

TEST_F(MainWindow, TheFirstActivationLogsInOnceAndLaterOnesDoNot)
{
    int logins = 0;
    // The dialog runs its own events, so a second activation arrives while the first login is
    // still in progress. If the window did not guard against that, this lambda would be entered
    // again and logins would exceed 1.
    window->RunLoginDialog = [&] {
        ++logins;
        // The window loses and regains the activation while the dialog runs.
        QApplication::setActiveWindow(nullptr);
        QApplication::setActiveWindow(window.get());
        QCoreApplication::processEvents();
        return md->Login(Admin, AdminPassword) ? int(mrOk) : int(mrCancel);
    };
    window->show();
    QApplication::setActiveWindow(window.get());
    QCoreApplication::processEvents();
    EXPECT_EQ(logins, 1);
    EXPECT_TRUE(window->SessionOpen());

    // Now the session is open, and losing and regaining the activation must not ask for a login
    // again.
    QApplication::setActiveWindow(nullptr);
    QApplication::setActiveWindow(window.get());
    QCoreApplication::processEvents();
    EXPECT_EQ(logins, 1);
}

TEST_F(MainWindow, WindowListNumbersTheChildrenNewestFirstAndBringsOneForward)
{
    logIn(Admin, AdminPassword);
    TForm* first = addChild(u"Clientes"_qs);
    TForm* second = addChild(u"Afiliados"_qs);
    addChild(u"Proveedores"_qs);
    // The middle child is made active so that the check mark cannot be right merely by falling on
    // the newest or the oldest entry.
    window->MdiArea()->setActiveSubWindow(qobject_cast<QMdiSubWindow*>(second->parentWidget()));

    QMenu* list = window->WindowsMenu();
    ASSERT_NE(list, nullptr);
    // The list is filled when the menu is about to show, so the signal is emitted by hand instead
    // of opening the menu.
    emit list->aboutToShow();
    const QStringList expected{u"&Cascada"_qs,       u"Mozaico &Horizontal"_qs, u"Mozaico &Vertical"_qs,
                               u"&Minimizar Todo"_qs, u"&Organizar"_qs,          u"Cerrar todo"_qs,
                               u"Cerrar"_qs,          u"|"_qs,                   u"&3 Proveedores"_qs,
                               u"&2 Afiliados"_qs,    u"&1 Clientes"_qs};
    // Numbers follow age, not position: the oldest child is 1 and stands last, the newest is 3 and
    // comes first, after the fixed commands and a line.
    EXPECT_EQ(shownEntries(*list), expected);
    QStringList marked;
    for (QAction* item : list->actions()) {
        if (item->isChecked())
            marked.append(item->text());
    }
    EXPECT_EQ(marked, QStringList{u"&2 Afiliados"_qs});

    // The last entry is "&1 Clientes", so triggering it must activate the first child created.
    list->actions().last()->trigger();
    EXPECT_EQ(window->ActiveMDIChild(), first);
    emit list->aboutToHide();
    // The entries must be gone once the menu has hidden and the pending events have run; the next
    // opening fills the list anew.
    QCoreApplication::processEvents();
    EXPECT_TRUE(list->actions().isEmpty());

    TAction* closeAll = action("acWndCloseAll");
    ASSERT_TRUE(closeAll->Execute());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(window->MDIChildren().isEmpty());
    // Update makes the action work out its enabled state again; with no children left it must be
    // disabled.
    closeAll->Update();
    EXPECT_FALSE(closeAll->isEnabled());
}

// "Cerrar todo", the change of user and closing the program all stop at a
// window whose clerk keeps its data: it and the older ones stay, and so does
// the session.
TEST_F(MainWindow, AWindowThatRefusesToCloseStopsTheSweepAndKeepsTheSession)
{
    logIn(Admin, AdminPassword);
    window->show();
    int logins = 0;
    // This login refuses and counts, so a session change that went past the unsaved window would
    // show in logins.
    window->RunLoginDialog = [&] {
        ++logins;
        return int(mrCancel);
    };
    // Creation order matters because the sweep goes from newest to oldest: "Proveedores" closes,
    // "Recibo" refuses, and "Clientes" is not reached.
    addChild(u"Clientes"_qs);
    addChild<UnsavedChild>(u"Recibo"_qs);
    addChild(u"Proveedores"_qs);
    // Closed children are removed by deferred deletion, so that is flushed before the captions are
    // read; otherwise a closed window might still be listed.
    const auto openTitles = [&] {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QStringList titles;
        for (TForm* child : window->MDIChildren())
            titles << child->Caption();
        return titles;
    };
    const QStringList kept{u"Clientes"_qs, u"Recibo"_qs};

    // One answer for one question. The boxes themselves are not cleared between the rounds, so
    // their number grows through the whole test.
    boxes.answers = {mrNo};
    ASSERT_TRUE(action("acWndCloseAll")->Execute());
    EXPECT_EQ(openTitles(), kept);
    ASSERT_EQ(boxes.boxes.size(), 1);

    boxes.answers = {mrNo};
    // "Proveedores" is gone already, so the sweep meets "Recibo" first. Its refusal must stop the
    // user change before the login is asked for.
    ASSERT_TRUE(action("acCloseSession")->Execute());
    EXPECT_EQ(openTitles(), kept);
    EXPECT_EQ(logins, 0);
    EXPECT_TRUE(window->SessionOpen());

    boxes.answers = {mrNo};
    EXPECT_FALSE(window->close());
    EXPECT_TRUE(window->isVisible());
    EXPECT_TRUE(window->SessionOpen());
    EXPECT_EQ(openTitles(), kept);
    // The layout file is written when a session ends, so its absence confirms that the refused
    // close did not start ending the session.
    EXPECT_FALSE(QFile::exists(toolBarFile()));
    EXPECT_EQ(terminations, 0);

    // Answered Yes, the sweep goes on to the oldest and the session ends.
    boxes.answers = {mrYes};
    EXPECT_TRUE(window->close());
    EXPECT_TRUE(openTitles().isEmpty());
    EXPECT_FALSE(window->SessionOpen());
    // Three refusals and one Yes make four questions in all.
    EXPECT_EQ(boxes.boxes.size(), 4);
}

// Browsers open maximized: minimizing them all must not maximize the next
// one each time the active one goes.
TEST_F(MainWindow, MinimizeAllMinimizesMaximizedWindowsToo)
{
    logIn(Admin, AdminPassword);
    window->show();
    const QList<QMdiSubWindow*> frames = maximizedBrowsers();
    ASSERT_TRUE(action("acWndMinimizeAll")->Execute());
    for (QMdiSubWindow* frame : frames)
        EXPECT_TRUE(frame->isMinimized()) << frame->windowTitle().toStdString();
}

// Cascading maximized browsers leaves each one large enough to work in, a
// step below and right of the one before, and the active one in front.
TEST_F(MainWindow, CascadeStepsTheWindowsAtAWorkingSizeWithTheActiveInFront)
{
    logIn(Admin, AdminPassword);
    window->show();
    const QList<QMdiSubWindow*> frames = maximizedBrowsers();
    // The active frame is deliberately neither the first nor the last created, so that plain
    // creation order cannot pass for the right result.
    window->MdiArea()->setActiveSubWindow(frames[1]);
    ASSERT_TRUE(action("acWndCascade")->Execute());

    const QRect area = window->MdiArea()->viewport()->rect();
    // Expected steps from back to front: the inactive frames in creation order, then the active
    // one, which thus lies lowest and in front.
    const QList<QMdiSubWindow*> stepped{frames[0], frames[2], frames[1]};
    for (int index = 0; index < stepped.size(); ++index) {
        const QRect frame = stepped[index]->geometry();
        EXPECT_FALSE(stepped[index]->isMaximized());
        // Two thirds is the least accepted in each direction: in an area of 900 by 600 a frame
        // must be at least 600 by 400, and must still lie wholly inside the area.
        EXPECT_GE(frame.width(), area.width() * 2 / 3);
        EXPECT_GE(frame.height(), area.height() * 2 / 3);
        EXPECT_TRUE(area.contains(frame));
        if (index > 0) {
            EXPECT_GT(frame.top(), stepped[index - 1]->geometry().top());
        }
    }
    EXPECT_EQ(window->MdiArea()->activeSubWindow(), frames[1]);
}

TEST_F(MainWindow, TilingSharesTheAreaAndEscClosesTheActiveChild)
{
    logIn(Admin, AdminPassword);
    window->show();
    TForm* first = addChild(u"Clientes"_qs);
    TForm* second = addChild(u"Afiliados"_qs);
    const QRect area = window->MdiArea()->viewport()->rect();
    // A child's parent widget is its frame, whose geometry is relative to the area's viewport, so
    // it compares directly with the viewport's rectangle.
    const auto frameOf = [](TForm* child) { return child->parentWidget()->geometry(); };

    ASSERT_TRUE(action("acWndTileHorizontal")->Execute());
    // Horizontal tiling stacks full-width frames. With a height of 601 the integer half is 300, so
    // the first frame covers rows 0 to 299 and the second begins at 300.
    EXPECT_EQ(frameOf(first), QRect(0, 0, area.width(), area.height() / 2));
    EXPECT_EQ(frameOf(second).top(), area.height() / 2);
    EXPECT_EQ(frameOf(second).width(), area.width());

    ASSERT_TRUE(action("acWndTileVertical")->Execute());
    // Vertical tiling puts them side by side, each with the full height and the split at half the
    // width.
    EXPECT_EQ(frameOf(first), QRect(0, 0, area.width() / 2, area.height()));
    EXPECT_EQ(frameOf(second).left(), area.width() / 2);
    EXPECT_EQ(frameOf(second).height(), area.height());

    window->MdiArea()->setActiveSubWindow(qobject_cast<QMdiSubWindow*>(second->parentWidget()));
    // The key event is passed straight to the form's shortcut handling, so the test does not
    // depend on which widget has the focus.
    QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    EXPECT_TRUE(FormHandlesShortCut(*window, escape));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // Only the active child goes; the other stays open and the main window is not affected.
    EXPECT_EQ(window->MDIChildren(), QList<TForm*>{first});
}

TEST_F(MainWindow, ToolBarLayoutIsWrittenOnCloseAndReadAtTheNextLogin)
{
    logIn(Admin, AdminPassword);
    window->show();
    TMainToolBars& bars = window->ToolBars();
    // Three separate parts of the layout change: a bar's visibility, a bar's area, and the choice
    // and order of a bar's items. Each is checked again after the restart.
    bars.Bar(u"Caja"_qs)->hide();
    bars.Window().addToolBar(Qt::BottomToolBarArea, bars.Bar(u"Proveedores"_qs));
    bars.SetItems(*bars.Bar(u"General"_qs), {u"acProveedores"_qs, u"acClientes"_qs, u"acCliCbtes"_qs});
    window->close();
    EXPECT_FALSE(window->SessionOpen());
    ASSERT_TRUE(QFile::exists(toolBarFile()));

    // The new window is built and made the main form before the assignment destroys the old one.
    // From here on the reference bars belongs to a destroyed window and must not be used.
    window = newWindow();
    logIn(Admin, AdminPassword);
    window->show();
    TMainToolBars& restored = window->ToolBars();
    EXPECT_TRUE(restored.Bar(u"Caja"_qs)->isHidden());
    EXPECT_FALSE(restored.Bar(u"General"_qs)->isHidden());
    EXPECT_EQ(restored.Window().toolBarArea(restored.Bar(u"Proveedores"_qs)), Qt::BottomToolBarArea);
    EXPECT_EQ(restored.Items(*restored.Bar(u"General"_qs)),
              (QStringList{u"acProveedores"_qs, u"acClientes"_qs, u"acCliCbtes"_qs}));
    // A layout that failed to load would raise a message box, so an empty list confirms that the
    // file was read without error.
    EXPECT_TRUE(boxes.boxes.isEmpty());
}

TEST_F(MainWindow, ABrokenLayoutFileIsReportedAndTheDesignStays)
{
    // The file has to exist before the login reads it, so its folder is made here instead of by an
    // earlier session.
    ASSERT_TRUE(QDir().mkpath(profileRoot() + u"/admin"_qs));
    QFile broken(toolBarFile());
    ASSERT_TRUE(broken.open(QIODevice::WriteOnly));
    // The items line is readable by itself and only the state is not. The design's items are
    // expected below, so a broken file must not be applied in part.
    broken.write("[General]\r\nItems=acCajero\r\n[Layout]\r\nState=esto no es un estado\r\n");
    broken.close();

    logIn(Admin, AdminPassword);
    ASSERT_EQ(boxes.boxes.size(), 1);
    EXPECT_EQ(boxes.boxes[0].caption, u"Error"_qs);
    // Only the start and end of the text are fixed; the error's own wording stands between them.
    // The unusual line breaks belong to the expected text.
    EXPECT_TRUE(boxes.boxes[0].text.startsWith(u"Se produjo un error al cargar la configuración del usuario.\r\n"_qs));
    EXPECT_TRUE(boxes.boxes[0].text.endsWith(u"\r\r\nAlgunas opciones no funcionarán correctamente."_qs));
    EXPECT_EQ(window->ToolBars().Items(*window->ToolBars().Bar(u"General"_qs)),
              (QStringList{u"acClientes"_qs, u"acAfiliados"_qs, u"acProveedores"_qs}));
    // The session goes on with its menu.
    EXPECT_TRUE(barTitles().contains(u"Ve&ntanas"_qs));
}

TEST_F(MainWindow, ALayoutThatCannotBeSavedIsReportedAndTheSessionStillCloses)
{
    logIn(Admin, AdminPassword);
    // The profile is pointed at a folder that does not exist, so writing the layout fails when the
    // session closes.
    UserSession().ProfileDir = root.filePath(u"no/existe/"_qs);
    window->CloseSession(true);
    ASSERT_EQ(boxes.boxes.size(), 1);
    EXPECT_EQ(boxes.boxes[0].caption, u"Advertencia"_qs);
    EXPECT_TRUE(boxes.boxes[0].text.startsWith(
        u"Se produjo un error al guardar información de configuración de usuario.\n\r"_qs));
    EXPECT_FALSE(window->SessionOpen());
}

TEST_F(MainWindow, ALogoutTheServerCannotTakeIsReportedAndClosingGoesOn)
{
    logIn(Admin, AdminPassword);
    // The connection drops: the session on the server is gone with it, and
    // there is nothing left to log out of.
    md->SharedConnectionParent()->Close();
    window->CloseSession(true);
    // The streamed text is evaluated only when the expectation fails, that is when the list has an
    // element, so first() is not called on an empty list.
    EXPECT_TRUE(boxes.boxes.isEmpty()) << boxes.boxes.first().text.toStdString();
    EXPECT_FALSE(window->SessionOpen());
    // The next part needs a session; the wrapper stops the test if the login helper fails.
    ASSERT_NO_FATAL_FAILURE(logIn(Admin, AdminPassword));

    // The server refuses the logout of a session it holds.
    UserSession().SID = u"0"_qs;
    // With a session number the server refuses, the logout fails while the connection is alive.
    // Unlike the dropped connection, this is reported.
    window->CloseSession(true);
    ASSERT_EQ(boxes.boxes.size(), 1);
    EXPECT_EQ(boxes.boxes[0].caption, u"Error"_qs);
    EXPECT_TRUE(boxes.boxes[0].text.startsWith(u"Se produjo un error al desconectarse del servidor.\n\r"_qs))
        << boxes.boxes[0].text.toStdString();
    EXPECT_FALSE(window->SessionOpen());
    // The layout is saved even though the logout failed.
    EXPECT_TRUE(QFile::exists(toolBarFile()));
}

// The in-process server's stream with a switch that cuts it as a dead network
// would: nothing more goes through, and the server's end of the session is gone.
class CuttableLine : public QIODevice
{
public:
    // Unbuffered keeps QIODevice from holding bytes of its own, so after a cut nothing read
    // earlier is still handed out, and bytesAvailable can report the inner stream's count alone.
    // The inner stream's signals are not passed on, so a user of this device has to poll it or use
    // the waiting calls.
    explicit CuttableLine(std::unique_ptr<QIODevice> inner)
        : m_inner(std::move(inner))
    {
        QIODevice::open(QIODevice::ReadWrite | QIODevice::Unbuffered);
    }
    // The inner stream is closed but this device stays open. The client therefore learns of the
    // loss when it next reads, writes or waits, not through a close.
    void Cut()
    {
        m_cut = true;
        m_inner->close();
    }
    bool isSequential() const override { return true; }
    qint64 bytesAvailable() const override { return m_cut ? 0 : m_inner->bytesAvailable(); }
    qint64 bytesToWrite() const override { return m_cut ? 0 : m_inner->bytesToWrite(); }
    // After a cut the wait fails at once instead of running to its time limit.
    bool waitForReadyRead(int msecs) override { return !m_cut && m_inner->waitForReadyRead(msecs); }
    bool waitForBytesWritten(int msecs) override { return !m_cut && m_inner->waitForBytesWritten(msecs); }
    // After a cut the inner stream is closed already, so only this device is closed then.
    void close() override
    {
        if (!m_cut)
            m_inner->close();
        QIODevice::close();
    }

protected:
    // After a cut both directions return -1, the QIODevice sign of an error, rather than 0, which
    // would mean that no data is there yet.
    qint64 readData(char* data, qint64 maxSize) override { return m_cut ? -1 : m_inner->read(data, maxSize); }
    qint64 writeData(const char* data, qint64 size) override { return m_cut ? -1 : m_inner->write(data, size); }

private:
    std::unique_ptr<QIODevice> m_inner;
    bool m_cut = false;
};

class CuttableConnection : public TLocalServerConnection
{
public:
    using TLocalServerConnection::TLocalServerConnection;
    // Does nothing while no device is connected.
    void Cut()
    {
        if (m_line)
            m_line->Cut();
    }

protected:
    // Each connection gets a new, uncut line, which is why a login after Cut succeeds. The caller
    // owns the device; only a plain pointer is kept here for Cut.
    std::unique_ptr<QIODevice> connectDevice(QDeadlineTimer deadline) override
    {
        auto line = std::make_unique<CuttableLine>(TLocalServerConnection::connectDevice(deadline));
        m_line = line.get();
        return line;
    }
    // The pointer is dropped before the base class goes on, so a later Cut cannot reach a device
    // that is gone.
    void deviceClosed() override
    {
        m_line = nullptr;
        TLocalServerConnection::deviceClosed();
    }

private:
    CuttableLine* m_line = nullptr;
};

// A dialog that reads from the server while it is created.
class ServerDateDialog : public TCustomWinForm
{
public:
    using TCustomWinForm::TCustomWinForm;
    // Shared by all instances, so a test sets it to zero before counting.
    static inline int shown = 0;

protected:
    // On a lost connection the fetch throws, so creation fails and the dialog does not get as far
    // as being shown.
    void FormCreate() override
    {
        SetUsePermissions(false);
        TCustomWinForm::FormCreate();
        MD().FetchServerDate();
    }
    // The cancel result is queued so that it arrives once the dialog's modal loop is running, and
    // the dialog then closes by itself.
    void showEvent(QShowEvent* event) override
    {
        ++shown;
        TCustomWinForm::showEvent(event);
        QMetaObject::invokeMethod(this, [this] { SetModalResult(mrCancel); }, Qt::QueuedConnection);
    }
};

// The main window on a connection the test can cut.
class LostConnection : public MainWindow
{
protected:
    // The connection is exchanged before the menu module and the window exist, so both work over
    // the line that can be cut.
    void beforeModules() override { md->bkConn().SetConnection(&line); }
    // What a clerk or a timer does next, run as the event loop runs it.
    void later(std::function<void()> step)
    {
        QMetaObject::invokeMethod(window.get(), std::move(step), Qt::QueuedConnection);
    }
    // A call only an open session may make.
    static void askForAlerts() { MD().CallGetUsrAlertasCount(UserSession().SID, UserSession().UsrID); }
    // Several passes give a turn to work that earlier ones only queued, such as the handling of
    // the lost connection and the login after it.
    void settle()
    {
        for (int pass = 0; pass < 3; ++pass)
            QCoreApplication::processEvents();
    }

    // Built with the fixture object, before SetUp, and destroyed after TearDown, so it outlives
    // the modules that use it.
    CuttableConnection line{databaseFile()};
};

TEST_F(LostConnection, EndsTheSessionWithOneMessageThenTheLoginKeepingTheOpenWindows)
{
    logIn(Admin, AdminPassword);
    TForm* open = addChild(u"Clientes"_qs);
    ASSERT_TRUE(window->tTimerNotif()->isActive());
    int logins = 0;
    // Starting values that cannot pass: -1 boxes and running timers would fail the checks below if
    // the login were not reached.
    qsizetype boxesAtLogin = -1;
    bool timersAtLogin = true;
    window->RunLoginDialog = [&] {
        ++logins;
        // Both values are taken at the moment of the login, to show that the message came first
        // and the timers were stopped by then.
        boxesAtLogin = boxes.boxes.size();
        timersAtLogin = window->tTimerNotif()->isActive() || window->tTimerOut()->isActive();
        return md->Login(Admin, AdminPassword) ? int(mrOk) : int(mrCancel);
    };

    line.Cut();
    // The alert timer ticks and a window asks the server before the clerk answers.
    later([this] { window->tTimerNotifTimer(); });
    later(askForAlerts);
    settle();

    // Two queued requests fail on the same cut line, yet only one message may appear.
    ASSERT_EQ(boxes.boxes.size(), 1);
    EXPECT_EQ(boxes.boxes[0].caption, u"Error"_qs);
    EXPECT_TRUE(boxes.boxes[0].text.startsWith(u"Se perdió la conexión con el servidor de aplicaciones."_qs))
        << boxes.boxes[0].text.toStdString();
    EXPECT_EQ(logins, 1);
    EXPECT_EQ(boxesAtLogin, 1);
    EXPECT_FALSE(timersAtLogin);
    // Logged in again: the session goes on with its windows and timers.
    EXPECT_TRUE(window->SessionOpen());
    EXPECT_FALSE(window->SessionLost());
    EXPECT_EQ(window->MDIChildren(), QList<TForm*>{open});
    EXPECT_TRUE(window->tTimerNotif()->isActive());
    EXPECT_EQ(terminations, 0);
}

// Another clerk at the desk may not take over the open windows and their
// unsaved data: only their own user logs back in to them.
TEST_F(LostConnection, OnlyTheUserWhoseWindowsAreOpenLogsBackIn)
{
    logIn(Admin, AdminPassword);
    TForm* open = addChild(u"Clientes"_qs);
    QStringList whoTried;
    window->RunLoginDialog = [&] {
        // The first attempt is the clerk's and succeeds on the server, so it is the window that
        // has to turn it down and ask again. The second attempt is the admin's.
        const bool stranger = whoTried.isEmpty();
        whoTried.append(stranger ? Clerk : Admin);
        return (stranger ? md->Login(Clerk, ClerkPassword) : md->Login(Admin, AdminPassword)) ? int(mrOk)
                                                                                            : int(mrCancel);
    };

    line.Cut();
    later([] { MD().FetchServerDate(); });
    settle();

    EXPECT_EQ(whoTried, (QStringList{Clerk, Admin}));
    // The first box reports the lost connection, the second names the user whose windows are open.
    ASSERT_EQ(boxes.boxes.size(), 2);
    EXPECT_EQ(boxes.boxes[1].text, u"Las ventanas abiertas son de admin: ingrese nuevamente con ese usuario."_qs);
    EXPECT_TRUE(window->SessionOpen());
    EXPECT_EQ(window->StatusBar()->PanelText(2), Admin);
    EXPECT_EQ(window->MDIChildren(), QList<TForm*>{open});
    EXPECT_EQ(terminations, 0);
}

// A window's own dataset, given the session when it opened, reads again
// after the new login without being closed and opened.
TEST_F(LostConnection, OpenWindowsTakeTheNewSession)
{
    logIn(Admin, AdminPassword);
    TForm* open = addChild(u"Menú"_qs);
    // The dataset has a shared connection of its own and belongs to the child form, so no data
    // module knows of it. The session must reach it by way of the open windows.
    TSharedConnection shcMDU(nullptr, SharedConnectionChildName(QStringLiteral("shcMDU")));
    shcMDU.SetParentConnection(MD().SharedConnectionParent());
    auto* rows = new TFBClientDataSet(open);
    rows->SetRemoteServer(&shcMDU);
    rows->SetProviderName(QStringLiteral("prMenu"));
    rows->SetSID(UserSession().SID);
    rows->Open();
    const QString before = UserSession().SID;
    window->RunLoginDialog = [this] { return md->Login(Admin, AdminPassword) ? int(mrOk) : int(mrCancel); };

    line.Cut();
    later([] { MD().FetchServerDate(); });
    settle();
    ASSERT_TRUE(window->SessionOpen());
    // The new login gave a different session number, so the one set on the dataset above no longer
    // holds.
    ASSERT_NE(UserSession().SID, before);

    // Closing and opening forces a new request to the server. The test does not set the session
    // number again, so the reading works only if the dataset received the new one.
    rows->Close();
    EXPECT_NO_THROW(rows->Open());
    EXPECT_FALSE(rows->IsEmpty());
    // The child form owns the dataset and would outlive the local shared connection, so the
    // dataset is deleted while that connection still exists.
    delete rows;
}

TEST_F(LostConnection, TimersStayStoppedAndSilentUntilTheNewLogin)
{
    // The clerk is used because this user has an idle time-out; for the admin the idle timer does
    // not run at all.
    logIn(Clerk, ClerkPassword);
    ASSERT_TRUE(window->tTimerOut()->isActive());
    // The login after the loss is refused, so no session comes back and the program is asked to
    // end once.
    window->RunLoginDialog = [] { return int(mrCancel); };
    line.Cut();
    later([] { MD().FetchServerDate(); });
    settle();
    ASSERT_EQ(boxes.boxes.size(), 1);
    EXPECT_EQ(terminations, 1);
    EXPECT_FALSE(window->tTimerNotif()->isActive());
    EXPECT_FALSE(window->tTimerOut()->isActive());

    // Whatever still asks the server meanwhile shows nothing more.
    later([this] { window->tTimerNotifTimer(); });
    later([this] { window->tTimerOutTimer(); });
    later(askForAlerts);
    settle();
    // Still the one message from the first failure; the ticks and the request made without a
    // session added none.
    EXPECT_EQ(boxes.boxes.size(), 1);
}

TEST_F(LostConnection, ADialogThatCannotReadItsDataDoesNotOpen)
{
    logIn(Admin, AdminPassword);
    window->RunLoginDialog = [this] { return md->Login(Admin, AdminPassword) ? int(mrOk) : int(mrCancel); };
    ServerDateDialog::shown = 0;
    line.Cut();
    // The dialog is the first to use the cut line, so its own creation discovers the loss.
    later([] { ExecuteNoParams<ServerDateDialog>(); });
    settle();
    EXPECT_EQ(ServerDateDialog::shown, 0);
    ASSERT_EQ(boxes.boxes.size(), 1);
    EXPECT_TRUE(window->SessionOpen());

    // With the session back the same dialog opens.
    ExecuteNoParams<ServerDateDialog>();
    EXPECT_EQ(ServerDateDialog::shown, 1);
}

// The connection drops while the session is locked: the clerk's password
// cannot unlock a session the server no longer has, so the lock gives way to
// the login, which keeps the open windows; nothing ends the program.
TEST_F(LostConnection, ALockedSessionWhoseConnectionDroppedGoesOnAfterTheLogin)
{
    // Stands for the input clock's time in milliseconds; the lambda reads it by reference, so
    // changing it moves the clock.
    qint64 now = 0;
    TInputClock::Instance().SetClock([&now] { return now; });
    logIn(Clerk, ClerkPassword);
    TForm* open = addChild(u"Clientes"_qs);
    int logins = 0;
    window->RunLoginDialog = [&] {
        ++logins;
        return md->Login(Clerk, ClerkPassword) ? int(mrOk) : int(mrCancel);
    };
    DriveModal(
        [&] {
            // 2000 seconds in milliseconds, beyond the clerk's 900, so this tick opens the lock
            // dialog and blocks in it.
            now = 2000 * 1000;
            window->tTimerOutTimer();
        },
        [](QWidget* shown) { return qobject_cast<TdlgLockSession*>(shown) != nullptr; },
        [&](QWidget* shown) {
            auto* lock = qobject_cast<TdlgLockSession*>(shown);
            // The line is cut after the dialog has opened but before the password is sent, so the
            // password is correct and only the connection fails.
            line.Cut();
            QTest::keyClicks(lock->edUsrPsw(), ClerkPassword);
            QTest::keyClick(lock->edUsrPsw(), Qt::Key_F10);
        });
    settle();

    ASSERT_EQ(boxes.boxes.size(), 1);
    EXPECT_TRUE(boxes.boxes[0].text.startsWith(u"Se perdió la conexión con el servidor de aplicaciones."_qs))
        << boxes.boxes[0].text.toStdString();
    EXPECT_EQ(logins, 1);
    EXPECT_TRUE(window->SessionOpen());
    EXPECT_EQ(terminations, 0);
    EXPECT_EQ(restarts, 0);
    EXPECT_EQ(window->MDIChildren(), QList<TForm*>{open});
    EXPECT_TRUE(window->tTimerOut()->isActive());
}

// The idle lock, with the input clock moved by hand.
class IdleLock : public MainWindow
{
protected:
    // The clock is installed once the window exists, and reads the fixture's own field, which
    // starts at zero.
    void SetUp() override
    {
        MainWindow::SetUp();
        TInputClock::Instance().SetClock([this] { return now; });
    }
    // Time passes without input; the idle timer's tick checks it.
    void idleFor(int seconds)
    {
        now = qint64(seconds) * 1000;
        window->tTimerOutTimer();
    }

    qint64 now = 0;
};

TEST_F(IdleLock, LocksOnlyAfterTheUsersTimeOutWithTheTimerStoppedMeanwhile)
{
    int locks = 0;
    // Starts as true so that the check below passes only if the lock ran and found the timer
    // stopped.
    bool timerRanDuringLock = true;
    window->RunLockDialog = [&] {
        ++locks;
        timerRanDuringLock = window->tTimerOut()->isActive();
        return int(mrOk);
    };
    logIn(Clerk, ClerkPassword);
    ASSERT_EQ(UserSession().IdleSeconds, 900);
    ASSERT_TRUE(window->tTimerOut()->isActive());
    // The parameter is in seconds and the timer in milliseconds.
    EXPECT_EQ(window->tTimerOut()->interval(), ParamSys().TimeOutRefreshInterval * 1000);

    // The limit itself is still allowed: 900 idle seconds do not lock, 901 do.
    idleFor(900);
    EXPECT_EQ(locks, 0);
    idleFor(901);
    EXPECT_EQ(locks, 1);
    EXPECT_FALSE(timerRanDuringLock);
    // Unlocked: the watch goes on.
    EXPECT_TRUE(window->tTimerOut()->isActive());
    EXPECT_TRUE(window->SessionOpen());
    EXPECT_EQ(terminations, 0);
}

TEST_F(IdleLock, TheLockResultDecidesWhetherTheProgramEndsOrStartsAgain)
{
    const struct
    {
        // The result the lock dialog gives, whether the session is still open afterwards, and how
        // many new instances are started. Each of the three ends the program once; only mrAbort
        // leaves the session open.
        int result;
        bool sessionOpen;
        int restarts;
    } cases[] = {
        {mrCancel, false, 0},
        {mrRetry, false, 1},
        {mrAbort, true, 0},
    };
    for (const auto& c : cases) {
        // The counters belong to the fixture and would otherwise carry over from the case before.
        restarts = 0;
        terminations = 0;
        window->RunLockDialog = [&] { return c.result; };
        logIn(Clerk, ClerkPassword);
        // The previous case left the time at 1000 seconds, so it is rewound and the clock
        // installed again. Otherwise idleFor(1000) would bring no progress over that time.
        now = 0;
        TInputClock::Instance().SetClock([this] { return now; });
        idleFor(1000);
        EXPECT_EQ(window->SessionOpen(), c.sessionOpen) << c.result;
        EXPECT_EQ(restarts, c.restarts) << c.result;
        EXPECT_EQ(terminations, 1) << c.result;
        EXPECT_FALSE(window->tTimerOut()->isActive()) << c.result;
    }
}

TEST_F(IdleLock, ALockThatFailsToShowIsTriedAgainAtTheNextTick)
{
    // The return type is written out because a body that only throws would be deduced as returning
    // void.
    window->RunLockDialog = []() -> int { throw Exception(u"Sin conexión"_qs); };
    logIn(Clerk, ClerkPassword);
    // The error leaves the tick, but the timer must be running again afterwards, or the session
    // would stay unlocked with nothing watching it.
    EXPECT_THROW(idleFor(1000), Exception);
    EXPECT_TRUE(window->tTimerOut()->isActive());
}

TEST_F(IdleLock, UsersWithoutTimeOutAreNeverLocked)
{
    // This hook must not be reached, so it reports a failure by itself when it is called.
    window->RunLockDialog = [] {
        ADD_FAILURE() << "locked";
        return int(mrOk);
    };
    logIn(Admin, AdminPassword);
    ASSERT_EQ(UserSession().IdleSeconds, 0);
    EXPECT_FALSE(window->tTimerOut()->isActive());
    // The tick is forced although the timer is stopped: a time-out of 0 means no limit, not a
    // limit of no seconds.
    idleFor(100000);

    // A refresh interval of 0 turns the watch off even for the clerk, who does have a time-out.
    changeParameter(u"TimeOutRefreshInterval"_qs, u"0"_qs);
    logIn(Clerk, ClerkPassword);
    EXPECT_FALSE(window->tTimerOut()->isActive());
}

TEST_F(IdleLock, TheLockDialogUnlocksWithTheSessionUsersPassword)
{
    logIn(Clerk, ClerkPassword);
    // The lock hook is not replaced here, so the real dialog runs, and the tick returns only after
    // it has closed.
    DriveModal([&] { idleFor(2000); },
               [](QWidget* shown) { return qobject_cast<TdlgLockSession*>(shown) != nullptr; },
               [](QWidget* shown) {
                   auto* lock = qobject_cast<TdlgLockSession*>(shown);
                   lock->edUsrPsw()->setText(ClerkPassword);
                   lock->acOk()->Execute();
               });
    EXPECT_TRUE(window->tTimerOut()->isActive());
    EXPECT_TRUE(window->SessionOpen());
    EXPECT_EQ(terminations, 0);
}

} // namespace MainFormTest
