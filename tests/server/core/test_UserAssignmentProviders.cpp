/*
 * Checks how a user is saved, read and cloned together with everything assigned to him.
 * newUserWithAssignments() builds a delta of nested levels, apply() writes it through a
 * ProviderEngine, and records() reads a user back by USR_ID. Cloning and the proposed password go
 * through numbered calls of rdmMDU instead, which need a session id from login(). The clone test
 * uses a user saved by the first route as its model.
 */
#include "server/core/UserAssignmentProviders.h"

#include "AppServerTestSupport.h"
#include "ProviderTestSupport.h"
#include "ServerTestDatabase.h"
#include "common/Exceptions.h"
#include "server/AppServerModules.h"
#include "server/ProviderEngine.h"
#include "server/ServerModules.h"
#include "server/Session.h"

namespace UserAssignmentProvidersTests {

using namespace AppServerTestSupport;

// The levels of prUsuario's packets, depth first.
enum Level { User, Branches, Accounts, Books, BookReports, Deposits, Alerts };

class UserAssignmentProvidersTest : public StorageTest
{
protected:
    void SetUp() override
    {
        StorageTest::SetUp();
        MigrateCore(db());
    }

    const ProviderDecl& provider(const QString& module, const QString& name) const
    {
        return m_modules->find(module).providers().find(name);
    }
    const ProviderDecl& user() const { return provider(u"rdmMDU"_qs, u"prUsuario"_qs); }
    QVariant first(const QString& sql) { return db().scalar(sql); }
    // Works for tables that carry USR_ID themselves; the reports of a book do not and need a join
    // instead.
    int count(const QString& table, int userId)
    {
        return db().scalar(u"SELECT COUNT(*) FROM %1 WHERE USR_ID = ?"_qs.arg(table), {userId}).toInt();
    }

    // Shares m_arguments with login(). Nesting them, as in call(15, {login(...)}), works because
    // the login has finished and returned its text before this body starts.
    Variant call(int number, VariantArray arguments)
    {
        m_arguments = std::move(arguments);
        CallContext context{db(), m_session, *m_modules, m_arguments};
        return m_modules->find(u"rdmMDU"_qs).call(number, context);
    }
    QString login(const QString& name, const QString& password)
    {
        m_arguments = LoginArguments(name, password);
        CallContext context{db(), m_session, *m_modules, m_arguments};
        return m_modules->find(u"rdmMain"_qs).call(1, context)[0].toString();
    }

    // A new user with one row of every assignment, his book printing one report.
    ProviderDelta newUserWithAssignments(const QString& name)
    {
        // Every new row has the provisional key -1, and children repeat it for their parent.
        // Passing the parent's row to add() is what ties them together in the packet. After the
        // apply, the rows must be found under the user's real key, which the tests check by
        // counting.
        ProviderDelta delta(user());
        const auto row = delta.add(User, rsInserted, {{u"USR_ID"_qs, -1}, {u"USR_NAME"_qs, name},
                                                      {u"PSW"_qs, u"Clave 7"_qs}});
        delta.add(Branches, rsInserted, {{u"USR_SUC_ID"_qs, -1}, {u"USR_ID"_qs, -1},
                                         {u"SUC_ID"_qs, first(u"SELECT MIN(SUC_ID) FROM SUCURSALES"_qs).toInt()},
                                         {u"DEFECTO"_qs, u"S"_qs}}, row);
        // Root type 1 is saved as a number and read back as "Cajas". No PC is given, which the
        // reading test relies on.
        delta.add(Accounts, rsInserted, {{u"PC_USR_CTA_ID"_qs, -1}, {u"USR_ID"_qs, -1},
                                         {u"CTA_ID"_qs, first(u"SELECT MIN(CTA_ID) FROM CUENTAS"_qs).toInt()},
                                         {u"DEFECTO"_qs, u"S"_qs}, {u"CTA_TIPO_RAIZ_ID"_qs, 1}}, row);
        // The user needs a book and a voucher definition that exist, so both are borrowed from
        // rows already in PC_USR_TAL. The row is kept because the report below hangs from it.
        const auto book = delta.add(
            Books, rsInserted,
            {{u"PC_USR_TAL_ID"_qs, -1}, {u"USR_ID"_qs, -1},
             {u"PC_ID"_qs, first(u"SELECT MIN(PC_ID) FROM PCS"_qs).toInt()},
             {u"TAL_ID"_qs, first(u"SELECT MIN(TAL_ID) FROM PC_USR_TAL"_qs).toInt()},
             {u"CBTEDEF_ID"_qs, first(u"SELECT MIN(CBTEDEF_ID) FROM PC_USR_TAL"_qs).toInt()}},
            row);
        // The report belongs to the book, one level deeper than the other assignments. Mail option
        // 1 means not sending, so no template is needed.
        delta.add(BookReports, rsInserted,
                  {{u"PCUSRTAL_REPSYS_ID"_qs, -1}, {u"PC_USR_TAL_ID"_qs, -1},
                   {u"REP_SYS_ID"_qs, first(u"SELECT MIN(REP_SYS_ID) FROM REP_SYS"_qs).toInt()},
                   {u"NRO_ORDEN"_qs, 1}, {u"OPC_IMP_ID"_qs, 2}, {u"CANT_COPIAS"_qs, 2}, {u"MAIL_OPC_ID"_qs, 1}},
                  book);
        delta.add(Deposits, rsInserted, {{u"PC_USR_DEP_ID"_qs, -1}, {u"USR_ID"_qs, -1},
                                         {u"DEP_ID"_qs, first(u"SELECT MIN(DEP_ID) FROM DEPOSITOS"_qs).toInt()}},
                  row);
        delta.add(Alerts, rsInserted, {{u"PC_USR_ALERT_ID"_qs, -1}, {u"USR_ID"_qs, -1},
                                       {u"ALERTA_ID"_qs, first(u"SELECT MIN(ALERTA_ID) FROM ALERTAS"_qs).toInt()},
                                       {u"ALERT_PRI_ID"_qs, 1}}, row);
        return delta;
    }

    // Returns the result without checking it, since some tests expect errors; the caller must look
    // at errors.
    ApplyResult apply(const ProviderDecl& target, const ProviderDelta& delta)
    {
        ProviderEngine engine(db());
        return engine.applyUpdates(target, delta.packet, -1, ApplyRequest{1, Variant()});
    }
    DataPacket records(const ProviderDecl& source, int userId)
    {
        ProviderEngine engine(db());
        const Variant params = Variant::arrayOf({Variant::arrayOf({u"USR_ID"_qs, userId})});
        return decodePacket(engine.getRecords(source, -1, params, RequestEnvelope(Variant())).packet);
    }

    std::unique_ptr<ServerModules> m_modules = MakeAppServerModules();
    ConnectionSession m_session;
    VariantArray m_arguments;
};

TEST_P(UserAssignmentProvidersTest, AUserIsSavedWithEveryAssignmentInOneApplyAndReadBackWithTheirTexts)
{
    const ApplyResult result = apply(user(), newUserWithAssignments(u"cajera2"_qs));
    // The fatal assertion shows the server's message and stops before the lookups by a user that
    // was not saved.
    ASSERT_TRUE(result.errors.isEmpty()) << result.errors.front().message.toStdString();
    const int id = db().scalar(u"SELECT USR_ID FROM USUARIOS WHERE USR_NAME = 'cajera2'"_qs).toInt();
    for (const char16_t* table : {u"USR_SUC", u"PC_USR_CTA", u"PC_USR_TAL", u"PC_USR_DEP", u"PC_USR_ALERT"})
        EXPECT_EQ(count(QString::fromUtf16(table), id), 1) << QString::fromUtf16(table).toStdString();

    const DataPacket read = records(user(), id);
    // The account's type, root and state by their names in the treasury's tables.
    EXPECT_EQ(ColumnTexts(read, u"CTA_TIPO_RAIZ_DSCR"_qs, Accounts), QStringList{u"Cajas"_qs});
    // A template filled in two steps: the first arg() puts the join in %1, the second puts the
    // user id in %2. The expected texts therefore come from the tables and not from fixed demo
    // values.
    const QString account = u"FROM PC_USR_CTA a JOIN CUENTAS c ON c.CTA_ID = a.CTA_ID %1 WHERE a.USR_ID = %2"_qs;
    EXPECT_EQ(ColumnTexts(read, u"CTA_TIPO"_qs, Accounts),
              QStringList{first(u"SELECT t.CTA_TIPO "_qs
                                + account.arg(u"JOIN CTAS_TIPOS t ON t.CTA_TIPO_ID = c.CTA_TIPO_ID"_qs).arg(id))
                              .toString()});
    EXPECT_EQ(ColumnTexts(read, u"CTA_ESTADO"_qs, Accounts),
              QStringList{first(u"SELECT e.CTA_ESTADO "_qs
                                + account.arg(u"JOIN CTAS_ESTADOS e ON e.CTA_EST_ID = c.CTA_EST_ID"_qs).arg(id))
                              .toString()});
    // The row must be listed although it names no PC: one row with an empty name, not an empty
    // list.
    EXPECT_EQ(ColumnTexts(read, u"PC_NOMBRE"_qs, Accounts), QStringList{QString()});
    // The first row by key is the report with the lowest REP_SYS_ID, the one the new user's book
    // was given.
    EXPECT_EQ(ColumnTexts(read, u"REP_SYS"_qs, BookReports),
              QStringList{first(u"SELECT REP_SYS FROM REP_SYS ORDER BY REP_SYS_ID"_qs).toString()});
    EXPECT_EQ(ColumnTexts(read, u"OPCION_MAIL"_qs, BookReports), QStringList{u"No enviar"_qs});
    EXPECT_EQ(ColumnTexts(read, u"DEP_PERFIL_ID"_qs, Deposits), QStringList{u"3"_qs});
    EXPECT_EQ(ColumnTexts(read, u"ENABLED"_qs, Alerts), QStringList{u"S"_qs});
    EXPECT_EQ(ColumnTexts(read, u"PRIORIDAD"_qs, Alerts), QStringList{u"Alta"_qs});
}

TEST_P(UserAssignmentProvidersTest, AReportMailedWithoutATemplateIsRefusedAndNothingIsSaved)
{
    ProviderDelta delta = newUserWithAssignments(u"cajera3"_qs);
    // A reference into the delta's own packet, so the change below alters what apply() sends.
    PacketLevel& reports = delta.packet.levels[BookReports];
    // Switches the only report from option 1 to option 2, which mails it, and leaves the template
    // unset.
    reports.store.setValue(RecordStore::RowId(0), reports.store.indexOf(u"MAIL_OPC_ID"_qs), Variant(2));
    const ApplyResult result = apply(user(), delta);
    ASSERT_FALSE(result.errors.isEmpty());
    EXPECT_EQ(result.errors.front().message, u"Debe seleccionar una plantilla de mail."_qs);
    // The faulty row is two levels below the user, yet the user must be missing too: the apply
    // succeeds or fails as a whole.
    EXPECT_EQ(db().scalar(u"SELECT COUNT(*) FROM USUARIOS WHERE USR_NAME = 'cajera3'"_qs).toInt(), 0);
}

TEST_P(UserAssignmentProvidersTest, CloneCopiesTheAssignmentsItsOptionsTick)
{
    ASSERT_TRUE(apply(user(), newUserWithAssignments(u"modelo"_qs)).errors.isEmpty());
    const int source = db().scalar(u"SELECT USR_ID FROM USUARIOS WHERE USR_NAME = 'modelo'"_qs).toInt();
    const QString sid = login(u"admin"_qs, AdminPassword);
    // Every clone starts from the same source user and differs only in its name and its seven
    // option flags. The call's result is the new user's id.
    const auto clone = [&](const QString& name, const VariantArray& options) {
        return call(4, {sid, source, name, u"5908.k"_qs, u""_qs, u""_qs, u""_qs, Variant(options)}).toInt();
    };
    // Reports carry only the key of their book, so the user is reached through PC_USR_TAL.
    const QString reportsOf = u"SELECT COUNT(*) FROM PCUSRTAL_REPSYS r JOIN PC_USR_TAL t "
                              "ON t.PC_USR_TAL_ID = r.PC_USR_TAL_ID WHERE t.USR_ID = ?"_qs;

    const int all = clone(u"copia1"_qs, {true, true, true, true, true, true, true});
    for (const char16_t* table : {u"USR_SUC", u"PC_USR_CTA", u"PC_USR_TAL", u"PC_USR_DEP", u"PC_USR_ALERT"})
        EXPECT_EQ(count(QString::fromUtf16(table), all), 1) << QString::fromUtf16(table).toStdString();
    // The copied report must hang from the clone's own book, since the join finds it by the
    // clone's USR_ID.
    EXPECT_EQ(db().scalar(reportsOf, {all}).toInt(), 1);

    // Books without their reports; accounts and alerts only.
    const int some = clone(u"copia2"_qs, {false, true, true, false, false, true, false});
    EXPECT_EQ(count(u"USR_SUC"_qs, some), 0);
    EXPECT_EQ(count(u"PC_USR_CTA"_qs, some), 1);
    EXPECT_EQ(count(u"PC_USR_TAL"_qs, some), 1);
    // The book was copied but its report was not, so copying reports is an option apart from
    // copying books.
    EXPECT_EQ(db().scalar(reportsOf, {some}).toInt(), 0);
    EXPECT_EQ(count(u"PC_USR_DEP"_qs, some), 0);
    EXPECT_EQ(count(u"PC_USR_ALERT"_qs, some), 1);
}

TEST_P(UserAssignmentProvidersTest, TheProposedClonePasswordIsASettingForUserAdministratorsOnly)
{
    EXPECT_EQ(call(15, {login(u"admin"_qs, AdminPassword)}).toString(), u"5908.k"_qs);
    // Changing the stored setting must alter the next answer, which shows that the value is not
    // fixed in the code.
    db().exec(u"UPDATE PARAM_SYS SET VALOR = 'Otra.1' WHERE PARAM = 'ClonePswInicial'"_qs);
    EXPECT_EQ(call(15, {login(u"admin"_qs, AdminPassword)}).toString(), u"Otra.1"_qs);
    // The cashier logs in outside EXPECT_THROW, so that a failed login is not mistaken for the
    // refusal being tested.
    const QString clerk = login(u"cajero"_qs, ClerkPassword);
    EXPECT_THROW(call(15, {clerk}), Exception);
}

TEST_P(UserAssignmentProvidersTest, AUsersPhotoIsReadByHisIdAsBusinessObjectEight)
{
    // Both images have ID 1 and differ only in BZO_ID, so a read that matched the ID alone would
    // return two rows.
    db().exec(u"INSERT INTO IMAGES (BZO_ID, ID, IMAGEN) VALUES (8, 1, ?), (7, 1, ?)"_qs,
              {QByteArray("foto"), QByteArray("persona")});
    // The user's id is passed as USR_ID although the table calls the column ID.
    const DataPacket read = records(provider(u"rdmMDU"_qs, u"prUsrImagen"_qs), 1);
    ASSERT_EQ(read.levels[0].store.rowCount(), 1);
    EXPECT_EQ(ColumnTexts(read, u"BZO_ID"_qs), QStringList{u"8"_qs});
}

INSTANTIATE_TEST_SUITE_P(Backends, UserAssignmentProvidersTest, testing::ValuesIn(TestBackends()), BackendName);

} // namespace UserAssignmentProvidersTests
