/*
 * Tests the users browser: the text that sums up a user's groups, the listing, the striking out of
 * withdrawn users, the actions offered and the grid layout kept between windows. UsuariosFixture
 * points the window's datasets straight at a test server, while UsuariosSessionTest logs in and
 * lets the window make its own connection. In both, rows appear in the grid only after acSearch
 * runs, so tests that add or change users do it before searching.
 */
#include "BrowserFixture.h"
#include "SessionFixture.h"

#include "vcl/Actions.h"
#include "vcl/ComboBoxes.h"
#include "server/Database.h"
#include "common/DateTime.h"
#include "midas/FBSnap.h"
#include "vcl/NavBar.h"
#include "server/SqlDialect.h"
#include "TestMainForm.h"
#include "vcl/grid/GridTableView.h"
#include "common/qnBitsMngr.h"
#include "qntrcli/core/uUsuarios.h"

#include <QCoreApplication>
#include <QDate>
#include <QFile>
#include <QFont>
#include <QToolButton>

#include <gtest/gtest.h>

#include <optional>

namespace UsuariosTest {

// Each group sets its own bit, so the order given and repeated groups make no difference.
TGroupSet groupSet(std::initializer_list<int> groups)
{
    TGroupSet set{};
    for (int group : groups)
        ActivateBit(group, set);
    return set;
}

TEST(UsuarioGruposText, NamesThatFitAreListedAndTheRestCountedAfterDots)
{
    const QMap<int, QString> names{
        {1, u"Sistema"_qs},
        {2, u"Usuarios"_qs},
        {3, u"Cajeros"_qs},
        {4, u"Tesorería"_qs},
        {5, u"Una denominación de grupo demasiado larga para caber"_qs},
        {6, u"Compras"_qs},
        {7, u"Asientos contables"_qs},
        {8, u"Anulaciones"_qs},
        {9, u"Caja chica"_qs},
        {10, u"Caja"_qs},
    };
    struct Case
    {
        std::initializer_list<int> groups;
        QString text;
    };
    // The names and dots fill 46 characters and the count takes the other 4. "Sistema,Compras" is
    // 15 long, so 31 dots and " (1)" make 50. The five names up to Compras take 42, which leaves 4
    // dots; adding ",Caja" would make 47, so Caja is dropped and counted with group 5 as " (2)".
    const Case cases[] = {
        {{}, QString()},
        {{2, 1}, u"Sistema,Usuarios"_qs},
        // A position without a group row adds nothing.
        {{1, 40}, u"Sistema"_qs},
        // A name too long for what is left is skipped; a shorter one after it still fits.
        {{1, 5, 6}, u"Sistema,Compras"_qs + QString(31, QLatin1Char('.')) + u" (1)"_qs},
        {{1, 2, 3, 4, 6, 7, 8, 9}, u"Sistema,Usuarios,Cajeros,Tesorería,Compras.... (3)"_qs},
        // Over 46 characters listed: the last name goes too.
        {{1, 2, 3, 4, 5, 6, 10}, u"Sistema,Usuarios,Cajeros,Tesorería,Compras.... (2)"_qs},
    };
    for (const Case& c : cases) {
        const QString text = UsuarioGruposText(groupSet(c.groups), names);
        EXPECT_EQ(text, c.text);
        EXPECT_LE(text.size(), 50);
    }
}

TEST(UsuarioGruposText, TenOrMoreLeftOutStillFitTheField)
{
    // Each name is 15 characters, so two and a comma take 31, and a third would reach 47, over the
    // 46 allowed.
    QMap<int, QString> names;
    for (int position = 1; position <= 20; ++position)
        names.insert(position, u"Grupo número %1"_qs.arg(position, 2, 10, QLatin1Char('0')));
    TGroupSet all{};
    for (int position = 1; position <= 20; ++position)
        ActivateBit(position, all);
    const QString text = UsuarioGruposText(all, names);
    // 31 characters, 15 dots and " (18" make exactly 50; with a two-digit count, the closing
    // bracket no longer fits.
    EXPECT_EQ(text.size(), 50);
    EXPECT_TRUE(text.startsWith(u"Grupo número 01,Grupo número 02."_qs)) << text.toStdString();
    EXPECT_TRUE(text.endsWith(u". (18"_qs)) << text.toStdString();
}

// The users browser on the test server's users module, whose connection
// the browser fixture holds instead of a main data module.
class TestWndUsuarios : public TwndUsuarios
{
public:
    TestWndUsuarios(QWidget* owner, BrowserTestServer& server)
        : TwndUsuarios(owner)
    {
        // Set after the base constructor, which has created the datasets, and before the window is
        // shown.
        tbUsuarios->SetRemoteServer(&server.usersModule());
        tbGrupos->SetRemoteServer(&server.usersModule());
    }
};

class UsuariosFixture : public BrowserFixture
{
protected:
    TwndUsuarios* open()
    {
        // The main form owns the window, so tests hold a plain pointer and never delete it.
        auto* window = CreateForm<TestWndUsuarios>(mainForm.get(), *server);
        window->ShowAsMDIChild(mainForm.get());
        return window;
    }

    // Adds a user without groups whose withdrawal date lies the given number of days from today; a
    // negative number is in the past.
    void addUser(const QString& name, int daysFromToday)
    {
        const QString date = SqlDialect::dateText(TDateTime::fromQDate(QDate::currentDate().addDays(daysFromToday)));
        server->exec(u"INSERT INTO USUARIOS (USR_NAME, APELLIDO, FEC_ANULADO, GRUPOS) VALUES ('%1', 'Prueba', '%2', "
                     "NULL)"_qs.arg(name, date));
    }

    // The grid row showing the user.
    static int rowOf(TwndUsuarios& window, const QString& userName)
    {
        const QAbstractItemModel* model = window.grdBrowser()->model();
        for (int row = 0; row < model->rowCount(); ++row) {
            // Column 1 is USR_NAME, in the column order the first test fixes. A user who is not
            // listed gives -1.
            if (model->index(row, 1).data().toString() == userName)
                return row;
        }
        return -1;
    }
};

TEST_F(UsuariosFixture, ListsTheUsersWithTheirColumnsAndGroups)
{
    TwndUsuarios* window = open();
    EXPECT_EQ(window->Caption(), u"Usuarios"_qs);
    EXPECT_EQ(window->Name(), u"wndUsuarios"_qs);
    EXPECT_EQ(window->GroupCount(), 8);
    QStringList columns;
    for (const GridColumn& column : window->grdBrowser()->Columns())
        columns << column.fieldName;
    // The order matters as well as the names: other tests read the grid by column number.
    EXPECT_EQ(columns, (QStringList{u"USR_ID"_qs, u"USR_NAME"_qs, u"APELLIDO"_qs, u"NOMBRE"_qs, u"MAIL"_qs,
                                    u"FEC_ANULADO"_qs}));
    EXPECT_EQ(window->cbSearch()->itemText(0), u"Usuario"_qs);

    window->acSearch()->Execute();
    ASSERT_TRUE(window->tbUsuarios->Locate(u"USR_NAME"_qs, u"admin"_qs));
    EXPECT_EQ(window->tbUsuarios->FieldByName(u"sGrupos"_qs)->AsString(), u"Sistema,Usuarios"_qs);
    EXPECT_EQ(window->grdBrowser()->model()->headerData(0, Qt::Horizontal).toString(), u"Id."_qs);
}

TEST_F(UsuariosFixture, UsersWithdrawnByTheWorkingDateAreStruckOut)
{
    // The limits of the rule: a date of yesterday or today strikes the user out, one ten days
    // ahead does not yet.
    addUser(u"baja"_qs, -1);
    addUser(u"hoy"_qs, 0);
    addUser(u"futuro"_qs, 10);
    TwndUsuarios* window = open();
    window->acSearch()->Execute();
    struct Case
    {
        QString user;
        bool struckOut;
    };
    for (const Case& c : {Case{u"admin"_qs, false}, Case{u"baja"_qs, true}, Case{u"hoy"_qs, true},
                          Case{u"futuro"_qs, false}}) {
        const int row = rowOf(*window, c.user);
        ASSERT_GE(row, 0) << c.user.toStdString();
        // Read from the surname's column, not the user name's, so the strike-out is shown to reach
        // beyond one cell. A cell without a font of its own counts as not struck out.
        const QVariant font = window->grdBrowser()->model()->index(row, 2).data(Qt::FontRole);
        EXPECT_EQ(font.isValid() && font.value<QFont>().strikeOut(), c.struckOut) << c.user.toStdString();
    }
}

TEST_F(UsuariosFixture, OptionsGroupHoldsThePasswordAndCloneActionsAndNoUserIsDeleted)
{
    TwndUsuarios* window = open();
    ASSERT_EQ(window->nbOpciones()->Caption(), u"Opciones"_qs);
    ASSERT_EQ(window->nbOpciones()->LinkCount(), 2);
    EXPECT_EQ(window->nbOpciones()->Link(0)->defaultAction(), window->acPswChange);
    EXPECT_EQ(window->acCloneUsr->Hint(), u"Copiar configuración del usuario seleccionado..."_qs);
    window->acSearch()->Execute();
    // The actions are refreshed by hand, after the search has given them a current user.
    window->UpdateActions();
    EXPECT_TRUE(window->acPswChange->isEnabled());
    // Compared with the session's own answer, so the test holds whether or not its user is an
    // administrator.
    EXPECT_EQ(window->acCloneUsr->isEnabled(), UserSession().IsUserAdmin());
    // The users list takes no changes: Eliminar is not offered.
    EXPECT_FALSE(window->acDelete()->Visible());
}

TEST_F(UsuariosFixture, ClosingTheWindowClosesTheGroupRowsAndKeepsTheClerksLayout)
{
    TwndUsuarios* window = open();
    ASSERT_TRUE(window->tbGrupos->Active());
    TFBClientDataSet* groups = window->tbGrupos;
    window->close();
    // Checked before the deferred delete below, which destroys the closed window; the pointer must
    // not be used after that.
    EXPECT_FALSE(groups->Active());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    QFile layout(GridsFolder() + u"wndUsuarios-grdBrowser.gcf"_qs);
    ASSERT_TRUE(layout.open(QIODevice::ReadOnly));
    EXPECT_TRUE(layout.readAll().startsWith("[wndUsuarios.tvBrowser: TcxGridDBTableView]\r\nIndicator="));
}

TEST_F(UsuariosFixture, TheSortOfTheClerksLayoutOrdersTheNextWindowsSearch)
{
    TwndUsuarios* window = open();
    window->acSearch()->Execute();
    window->grdBrowser()->SortByColumn(1, Qt::DescendingOrder);
    window->close();
    // Carries out the pending deletion now, so the first window is gone before the next one opens
    // and reads the layout.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    TwndUsuarios* again = open();
    again->acSearch()->Execute();
    const QAbstractItemModel* model = again->grdBrowser()->model();
    ASSERT_EQ(model->rowCount(), 4);
    // Only the first window was sorted. The descending order here, from supervisor down to admin,
    // can only come from the saved layout.
    EXPECT_EQ(model->index(0, 1).data().toString(), u"supervisor"_qs);
    EXPECT_EQ(model->index(3, 1).data().toString(), u"admin"_qs);
}

// The window as the main menu opens it: its own connection to rdmMDU through
// the main data module, logged in on the in-process demo server.
class UsuariosSessionTest : public SessionFixture
{
protected:
    void SetUp() override
    {
        SessionFixture::SetUp();
        ASSERT_TRUE(md->Login(QString::fromUtf16(DemoAdminUser), AdminPassword));
        mainForm = CreateTestMainForm();
        // Created after the login and held in an optional, so its life runs from here to the reset
        // in TearDown.
        grids.emplace();
    }
    void TearDown() override
    {
        // The main form goes first, with the windows it owns, while the grids folder and the
        // session still exist. The application's pointer to it is then cleared so that it does not
        // dangle.
        mainForm.reset();
        TApplication::Instance()->SetMainForm(nullptr);
        grids.reset();
        SessionFixture::TearDown();
    }

    TFormPtr<TForm> mainForm;
    std::optional<TemporaryGridsFolder> grids;
};

TEST_F(UsuariosSessionTest, ListsTheDemoUsersFromTheServerAndStrikesOutAWithdrawnOne)
{
    {
        // The inner scope closes this connection before the window asks the server for the users.
        Database database(DatabaseSettings::sqlite(databaseFile()));
        database.exec(u"UPDATE USUARIOS SET FEC_ANULADO = ? WHERE USR_NAME = 'cajero'"_qs,
                      {SqlDialect::dateText(TDateTime::fromQDate(QDate::currentDate().addDays(-1)))});
    }
    auto* window = CreateForm<TwndUsuarios>(mainForm.get());
    window->ShowAsMDIChild(mainForm.get());
    // The streamed text is evaluated only when the assertion fails, so first() is never called on
    // an empty list.
    ASSERT_TRUE(boxes.boxes.isEmpty()) << boxes.boxes.first().text.toStdString();
    EXPECT_EQ(window->GroupCount(), 8);
    ASSERT_EQ(window->cbSearch()->count(), 2);
    EXPECT_EQ(window->cbSearch()->itemText(1), u"Apellido"_qs);

    window->acSearch()->Execute();
    const QAbstractItemModel* model = window->grdBrowser()->model();
    ASSERT_EQ(model->rowCount(), 4);
    QStringList names;
    for (int row = 0; row < model->rowCount(); ++row) {
        names << model->index(row, 1).data().toString();
        // A cell without a font converts to a default QFont, which is not struck out, so no
        // validity check is needed.
        const QFont font = model->index(row, 1).data(Qt::FontRole).value<QFont>();
        EXPECT_EQ(font.strikeOut(), names.last() == u"cajero"_qs) << names.last().toStdString();
    }
    // The list is not alphabetical: supervisor comes before contador, as no sort has been applied.
    EXPECT_EQ(names, (QStringList{u"admin"_qs, u"cajero"_qs, u"supervisor"_qs, u"contador"_qs}));
}

} // namespace UsuariosTest
