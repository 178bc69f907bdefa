#include "server/MenuDemo.h"

#include "AppServerTestSupport.h"
#include "ServerTestDatabase.h"
#include "server/Migrations.h"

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
    EXPECT_EQ(Migrations::currentVersion(db(), u"users"_qs), 4);
}

// Alt and a letter must reach one entry only: a letter shared inside one
// menu opens the first of them and never the other.
TEST_P(MenuDemoTest, NoTwoEntriesOfAMenuShareTheirKeyboardLetter)
{
    QMap<int, QMap<QChar, QString>> lettersByMenu;
    db().select(u"SELECT PARENT_ID, CAPTION FROM MENU"_qs, {}, [&](const QSqlQuery& row) {
        const QString caption = row.value(1).toString();
        const qsizetype mark = caption.indexOf(u'&');
        if (mark < 0 || mark + 1 >= caption.size())
            return;
        const QChar letter = caption.at(mark + 1).toLower();
        QMap<QChar, QString>& letters = lettersByMenu[row.value(0).toInt()];
        EXPECT_FALSE(letters.contains(letter)) << caption.toStdString() << " / " << letters.value(letter).toStdString();
        letters.insert(letter, caption);
    });
    EXPECT_FALSE(lettersByMenu.isEmpty());
}

INSTANTIATE_TEST_SUITE_P(Backends, MenuDemoTest, testing::ValuesIn(TestBackends()), BackendName);

} // namespace MenuDemoTests
