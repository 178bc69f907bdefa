#include "server/MenuDemo.h"

#include "AppServerTestSupport.h"
#include "ServerTestDatabase.h"
#include "common/qnBitsMngr.h"
#include "server/CoreSchema.h"
#include "server/Migrations.h"
#include "server/core/MenuActionRights.h"

#include <QMap>
#include <QSqlQuery>

namespace MenuDemoTests {

using namespace AppServerTestSupport;

class MenuDemoTest : public StorageTest
{
protected:
    void SetUp() override
    {
        StorageTest::SetUp();
        MigrateCore(db());
    }

    QByteArray menuGroups(const QString& objectName)
    {
        return db().scalar(u"SELECT USR_GRUPO FROM BZO_PERM WHERE OBJ_NAME = ?"_qs, {objectName}).toByteArray();
    }

    QString caption(const QString& action)
    {
        return db().scalar(u"SELECT CAPTION FROM MENU WHERE ACTION_NAME = ?"_qs, {action}).toString();
    }
};

// The returns credit notes have keyboard letters of their own in new
// databases and in those made while the caption column held 30 letters,
// unless the administrator renamed the entry.
TEST_P(MenuDemoTest, TheReturnsCreditNotesHaveTheirKeyboardLetters)
{
    EXPECT_EQ(caption(u"acCliNotaCredDevol"_qs), u"Nota de crédito por &devolución"_qs);
    EXPECT_EQ(caption(u"acProvNotaCredDevol"_qs), u"Nota de crédito por de&volución"_qs);

    // A database of the narrow column, one entry renamed by its administrator.
    db().exec(u"UPDATE MENU SET CAPTION = 'Nota de crédito por devolución' WHERE ACTION_NAME = 'acCliNotaCredDevol'"_qs);
    db().exec(u"UPDATE MENU SET CAPTION = 'NC por devolución' WHERE ACTION_NAME = 'acProvNotaCredDevol'"_qs);
    if (isPostgres())
        db().exec(u"ALTER TABLE MENU ALTER COLUMN CAPTION TYPE VARCHAR(30)"_qs);
    db().exec(u"UPDATE schema_version SET VERSION = 3 WHERE MODULE = 'users'"_qs);
    MigrateCore(db());

    EXPECT_EQ(caption(u"acCliNotaCredDevol"_qs), u"Nota de crédito por &devolución"_qs);
    EXPECT_EQ(caption(u"acProvNotaCredDevol"_qs), u"NC por devolución"_qs);
    EXPECT_GE(Migrations::currentVersion(db(), u"users"_qs), 4);
}

// Alt and a letter must reach one entry only: a letter shared inside one
// menu opens the first of them and never the other. The General menu's daily
// windows have theirs, in new databases and in those made before they took
// them, where an entry the administrator renamed keeps its caption.
TEST_P(MenuDemoTest, NoTwoEntriesOfAMenuShareTheirKeyboardLetter)
{
    const auto checkLetters = [&] {
        QMap<int, QMap<QChar, QString>> lettersByMenu;
        db().select(u"SELECT PARENT_ID, CAPTION FROM MENU"_qs, {}, [&](const QSqlQuery& row) {
            const QString caption = row.value(1).toString();
            const qsizetype mark = caption.indexOf(u'&');
            if (mark < 0 || mark + 1 >= caption.size())
                return;
            const QChar letter = caption.at(mark + 1).toLower();
            QMap<QChar, QString>& letters = lettersByMenu[row.value(0).toInt()];
            EXPECT_FALSE(letters.contains(letter))
                << caption.toStdString() << " / " << letters.value(letter).toStdString();
            letters.insert(letter, caption);
        });
        EXPECT_FALSE(lettersByMenu.isEmpty());
        for (const char16_t* daily :
             {u"acPersonas", u"acPersonasImport", u"acEmpresas", u"acPersonal", u"acMonedasCotiz", u"acRegCompras"})
            EXPECT_TRUE(caption(QString::fromUtf16(daily)).contains(u'&')) << caption(QString::fromUtf16(daily)).toStdString();
    };
    {
        SCOPED_TRACE("a new database");
        checkLetters();
    }

    for (const MenuCaptionChange& change : DemoMenuGeneralLetterChanges() + DemoMenuAccountingLetterChanges())
        db().exec(u"UPDATE MENU SET CAPTION = ? WHERE ACTION_NAME = ?"_qs, {change.before, change.action});
    db().exec(u"UPDATE MENU SET CAPTION = 'Cotizaciones del día' WHERE ACTION_NAME = 'acMonedasCotiz'"_qs);
    db().exec(u"UPDATE schema_version SET VERSION = 4 WHERE MODULE = 'users'"_qs);
    MigrateCore(db());
    EXPECT_EQ(caption(u"acPersonas"_qs), u"&Personas"_qs);
    EXPECT_EQ(caption(u"acRechazoClasif"_qs), u"Motivos de rec&hazo"_qs);
    EXPECT_EQ(caption(u"acRegCompras"_qs), u"R&egistro de compras"_qs);
    EXPECT_EQ(caption(u"acMonedasCotiz"_qs), u"Cotizaciones del día"_qs);
    db().exec(u"UPDATE MENU SET CAPTION = 'Coti&zaciones' WHERE ACTION_NAME = 'acMonedasCotiz'"_qs);
    {
        SCOPED_TRACE("a database made before");
        checkLetters();
    }
}

// The demo's supervisor, of the annulment group, reaches the approval trays
// where loan requests and vouchers are rejected and the cheque books where
// unused cheques are annulled, in new databases and in those made before; a right the administrator changed stays, and the
// cashiers and the administrator's own groups reach what they reached.
TEST_P(MenuDemoTest, TheAnnulmentGroupReachesTheApprovalTrays)
{
    const QByteArray annulment = StoredGroupSet({8});
    const QByteArray cashier = StoredGroupSet({3});
    const auto checkReach = [&](const QStringList& trays) {
        for (const QString& tray : trays) {
            EXPECT_TRUE(MenuActionRights::ReachesMenuAction(db(), annulment, tray)) << tray.toStdString();
            EXPECT_FALSE(MenuActionRights::ReachesMenuAction(db(), cashier, tray)) << tray.toStdString();
            EXPECT_TRUE(MenuActionRights::ReachesMenuAction(db(), StoredGroupSet({1, 2}), tray)) << tray.toStdString();
        }
        EXPECT_FALSE(MenuActionRights::ReachesMenuAction(db(), annulment, u"acCliAyudasOrd"_qs));
        EXPECT_TRUE(FlagsIntersect(StrToFlags(menuGroups(u"Cuentas"_qs)), StrToFlags(annulment)));
    };
    {
        SCOPED_TRACE("a new database");
        checkReach({u"acAdminCbtesSolic"_qs, u"acTesoreria"_qs, u"acChequeras"_qs});
    }

    for (const MenuPermissionChange& change : DemoMenuAnnulmentReachChanges())
        db().exec(u"UPDATE BZO_PERM SET USR_GRUPO = ? WHERE ID = ?"_qs, {change.before, change.menuId});
    ASSERT_FALSE(MenuActionRights::ReachesMenuAction(db(), annulment, u"acAdminCbtesSolic"_qs));
    const QByteArray chosen = StoredGroupSet({1, 2, 4});
    const QVariant treasuryTray = db().scalar(u"SELECT MENU_ID FROM MENU WHERE ACTION_NAME = 'acTesoreria'"_qs);
    db().exec(u"UPDATE BZO_PERM SET USR_GRUPO = ? WHERE ID = ?"_qs, {chosen, treasuryTray});
    db().exec(u"UPDATE schema_version SET VERSION = 6 WHERE MODULE = 'users'"_qs);
    MigrateCore(db());
    {
        SCOPED_TRACE("a database made before");
        checkReach({u"acAdminCbtesSolic"_qs, u"acChequeras"_qs});
    }
    EXPECT_EQ(db().scalar(u"SELECT USR_GRUPO FROM BZO_PERM WHERE ID = ?"_qs, {treasuryTray}).toByteArray(), chosen);
}

INSTANTIATE_TEST_SUITE_P(Backends, MenuDemoTest, testing::ValuesIn(TestBackends()), BackendName);

} // namespace MenuDemoTests
