#include "server/MenuDemo.h"

#include "AppServerTestSupport.h"
#include "ServerTestDatabase.h"
#include "server/Migrations.h"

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

INSTANTIATE_TEST_SUITE_P(Backends, MenuDemoTest, testing::ValuesIn(TestBackends()), BackendName);

} // namespace MenuDemoTests
