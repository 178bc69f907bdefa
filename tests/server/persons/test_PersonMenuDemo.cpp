/*
 * Checks the page trees that the provider and bank dialogs read from PER_MENU, first as a new
 * database holds them and then after repair. The test spoils the rows by SQL to match the earlier
 * demo, calls MendPersonMenuDemo and compares the trees again. In the table, a row without
 * TAB_NAME is a group and a row with one is a page, tied to its group by PARENT_ID.
 */
#include "server/persons/PersonMenuDemo.h"

#include "AppServerTestSupport.h"
#include "ServerTestDatabase.h"

#include <QSqlQuery>

namespace PersonMenuDemoTests {

using namespace AppServerTestSupport;

class PersonMenuDemoTest : public StorageTest
{
protected:
    void SetUp() override
    {
        StorageTest::SetUp();
        MigrateCore(db());
    }

    // The tabs of a dialog's tree in the order the tree shows them.
    QStringList tabs(const QString& form)
    {
        QStringList result;
        // Pages sort by their group's order first and then by their own. The inner join leaves out
        // a page whose group does not exist.
        db().select(u"SELECT ITEM.TAB_NAME FROM PER_MENU ITEM JOIN PER_MENU ROOT ON ROOT.PER_MENU_ID = ITEM.PARENT_ID "
                    "WHERE ITEM.FRM_NAME = ? AND ITEM.TAB_NAME IS NOT NULL ORDER BY ROOT.NRO_ORDEN, ITEM.NRO_ORDEN"_qs,
                    {form}, [&](const QSqlQuery& row) { result.append(row.value(0).toString()); });
        return result;
    }
    // Counting groups apart from pages catches an empty group, which tabs() cannot show.
    int groups(const QString& form)
    {
        return db().scalar(u"SELECT COUNT(*) FROM PER_MENU WHERE FRM_NAME = ? AND TAB_NAME IS NULL"_qs, {form}).toInt();
    }
};

// The order is part of the expectation: tsCuentas stands between tsProvDatos and tsProvRet.
const QStringList ProviderTabs{u"tsGeneral"_qs,      u"tsFiscal"_qs,     u"tsProvDatos"_qs, u"tsCuentas"_qs,
                               u"tsProvRet"_qs,      u"tsDomicilios"_qs, u"tsTelefonos"_qs, u"tsMails"_qs,
                               u"tsHobbys"_qs,       u"tsPersonas"_qs,   u"tsLaborales"_qs, u"tsDiscapacidades"_qs,
                               u"tsEstudios"_qs,     u"tsProfesiones"_qs, u"tsObSociales"_qs, u"tsBancos"_qs};
const QStringList BankTabs{u"tsGeneral"_qs,   u"tsFiscal"_qs,      u"tsSucursales"_qs, u"tsCuentas"_qs,
                           u"tsLaborales"_qs, u"tsDiscapacidades"_qs, u"tsEstudios"_qs, u"tsProfesiones"_qs,
                           u"tsObSociales"_qs, u"tsBancos"_qs};

// The provider's tree reaches its accounts page and the bank's tree leaves
// out the contact and personal pages its dialog hides, in a new database
// and in one made before, where mending twice changes nothing more.
TEST_P(PersonMenuDemoTest, TheProviderTreeReachesItsAccountsAndTheBankTreeOnlyItsPages)
{
    EXPECT_EQ(tabs(u"dlgProveedor"_qs), ProviderTabs);
    EXPECT_EQ(tabs(u"dlgBanco"_qs), BankTabs);
    EXPECT_EQ(groups(u"dlgBanco"_qs), 3);

    // The trees as the earlier demo made them.
    db().exec(u"DELETE FROM PER_MENU WHERE FRM_NAME = 'dlgProveedor' AND TAB_NAME = 'tsCuentas'"_qs);
    // tsProvRet moves into the place the deleted page left, so mending has to shift it back as
    // well as add the page.
    db().exec(u"UPDATE PER_MENU SET NRO_ORDEN = 4 WHERE FRM_NAME = 'dlgProveedor' AND TAB_NAME = 'tsProvRet'"_qs);
    const QVariant contact = db().insertReturning(
        u"INSERT INTO PER_MENU (PARENT_ID, NRO_ORDEN, FRM_NAME, CAPTION, VISIBLE) VALUES (0, 9, 'dlgBanco', "
        "'Contacto', 'S')"_qs,
        {}, u"PER_MENU_ID"_qs);
    // A group is its own parent, and its key is known only once the row exists, hence the 0 above
    // and this second step.
    db().exec(u"UPDATE PER_MENU SET PARENT_ID = PER_MENU_ID WHERE PER_MENU_ID = ?"_qs, {contact});
    db().exec(u"INSERT INTO PER_MENU (PARENT_ID, NRO_ORDEN, FRM_NAME, TAB_NAME, CAPTION, VISIBLE) "
              "VALUES (?, 1, 'dlgBanco', 'tsDomicilios', 'Domicilios', 'S')"_qs,
              {contact});
    // The parent is copied from tsEstudios, which puts the extra page in that same group, near its
    // end.
    db().exec(u"INSERT INTO PER_MENU (PARENT_ID, NRO_ORDEN, FRM_NAME, TAB_NAME, CAPTION, VISIBLE) SELECT PARENT_ID, 9, "
              "'dlgBanco', 'tsHobbys', 'Hobbys', 'S' FROM PER_MENU WHERE FRM_NAME = 'dlgBanco' AND TAB_NAME = "
              "'tsEstudios'"_qs);
    // This proves that the damage took effect; otherwise the checks below would pass with nothing
    // mended.
    ASSERT_NE(tabs(u"dlgProveedor"_qs), ProviderTabs);

    // The second pass starts from a mended tree, so a repair that adds or shifts rows blindly
    // would fail there.
    for (int pass = 0; pass < 2; ++pass) {
        MendPersonMenuDemo(db());
        EXPECT_EQ(tabs(u"dlgProveedor"_qs), ProviderTabs) << pass;
        EXPECT_EQ(tabs(u"dlgBanco"_qs), BankTabs) << pass;
        // The added Contacto group makes four, so getting back to three means that the group goes
        // along with its page.
        EXPECT_EQ(groups(u"dlgBanco"_qs), 3) << pass;
    }
}

INSTANTIATE_TEST_SUITE_P(Backends, PersonMenuDemoTest, testing::ValuesIn(TestBackends()), BackendName);

} // namespace PersonMenuDemoTests
