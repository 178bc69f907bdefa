/*
 * Runs SQL text through ReadOnlyRunner on the backends that TestBackends() returns, and checks
 * what it reads, what it refuses and what state it leaves behind. The fixture migrates the core
 * tables beside the PRUEBA_ data and counts the clients, so that tests can compare with that
 * number later. Refusals are seen through errorOf(), which turns the runner's EDatabaseError into
 * its message, while successful reads call select() and scalar() directly. The last test needs no
 * database, as it only gives text to the static parameterNames().
 */
#include "server/ReadOnlyRunner.h"

#include "AppServerTestSupport.h"
#include "common/Exceptions.h"
#include "ServerTestDatabase.h"
#include "server/core/UserAssignmentsSchema.h"

namespace ReadOnlyRunnerTests {

using namespace std::chrono_literals;

class ReadOnlyRunnerTest : public StorageTest
{
protected:
    void SetUp() override
    {
        // The base set-up goes first because the migration and the count both work through db().
        StorageTest::SetUp();
        AppServerTestSupport::MigrateCore(db());
        m_clients = clientCount();
    }

    int clientCount() { return db().scalar(u"SELECT COUNT(*) FROM PRUEBA_CLIENTES"_qs).toInt(); }

    // The message of the error the runner raises; empty when it ran.
    QString errorOf(const QString& sql, const QHash<QString, Variant>& parameters = {})
    {
        // Each call gets its own runner, with a limit short enough for the endless query to end
        // soon. Only EDatabaseError is caught, so an exception of another kind fails the test
        // instead of passing for a refusal.
        try {
            ReadOnlyRunner runner(db(), 300ms);
            runner.select(sql, parameters);
        } catch (const EDatabaseError& error) {
            return error.message();
        }
        return QString();
    }

    int m_clients = 0;
};

TEST_P(ReadOnlyRunnerTest, RefusesWhatIsNotOneReadOfBusinessData)
{
    const QString statements[] = {
        u"DELETE FROM PRUEBA_CLIENTES"_qs,
        u"UPDATE PRUEBA_CLIENTES SET NOMBRE = 'x'"_qs,
        u"INSERT INTO PRUEBA_LOCALIDADES (LOCALIDAD) VALUES ('Salta')"_qs,
        u"SELECT 1; DROP TABLE PRUEBA_CLIENTES"_qs,
        u"SELECT 1; DELETE FROM PRUEBA_CLIENTES"_qs,
        u"WITH d AS (DELETE FROM PRUEBA_CLIENTES RETURNING CLI_ID) SELECT COUNT(*) FROM d"_qs,
        u"PRAGMA writable_schema = 1"_qs,
        u"PRAGMA table_info(PRUEBA_CLIENTES)"_qs,
        u"ATTACH DATABASE 'otra.db' AS otra"_qs,
        u"CREATE TABLE COPIA (A INTEGER)"_qs,
        u"DROP TABLE PRUEBA_CLIENTES"_qs,
        u"SELECT PSW FROM USUARIOS"_qs,
        u"SELECT * FROM USUARIOS"_qs,
        u"SELECT u.USR_NAME FROM USUARIOS u WHERE u.PSW LIKE '$argon2id%'"_qs,
        u"SELECT * FROM schema_version"_qs,
        u"SELECT * FROM sqlite_master"_qs,
        u"SELECT set_config('role', current_user, true)"_qs,
        u"SELECT load_extension('/tmp/x.so')"_qs,
        u"   -- nada\n"_qs,
    };
    for (const QString& sql : statements) {
        const QString error = errorOf(sql);
        // Only the common start is compared, as the reason varies with the statement. A statement
        // that ran gives an empty string, which fails here too.
        EXPECT_TRUE(error.startsWith(u"La consulta no "_qs)) << sql.toStdString() << " -> " << error.toStdString();
    }
    // A message alone does not prove that nothing was written, so the rows are counted outside the
    // runner: the two localities show that 'Salta' was not added.
    EXPECT_EQ(clientCount(), m_clients);
    EXPECT_EQ(db().scalar(u"SELECT COUNT(*) FROM PRUEBA_LOCALIDADES"_qs).toInt(), 2);
}

TEST_P(ReadOnlyRunnerTest, SaysWhyAStatementIsRefused)
{
    EXPECT_EQ(errorOf(u"SELECT 1; DROP TABLE PRUEBA_CLIENTES"_qs),
              u"La consulta no está permitida: contiene más de una sentencia."_qs);
    EXPECT_EQ(errorOf(u"DELETE FROM PRUEBA_CLIENTES"_qs), u"La consulta no está permitida: solo puede leer datos."_qs);
    // Stricter than the start compared in the previous test: the password column must be refused
    // as not permitted, not merely fail.
    EXPECT_TRUE(errorOf(u"SELECT PSW FROM USUARIOS"_qs).startsWith(u"La consulta no está permitida: "_qs));
}

TEST_P(ReadOnlyRunnerTest, AQueryThatNeverEndsStopsAtTheTimeLimit)
{
    // The role can never take the login's privileges back from inside a query.
    if (isPostgres()) {
        // Both halves belong to one statement: if the first could reset the role, query_to_xml()
        // would read PSW with the login's own privileges.
        EXPECT_TRUE(errorOf(u"SELECT set_config('role', 'none', true) || "
                            "query_to_xml('SELECT PSW FROM usuarios', true, false, '')::text"_qs)
                        .startsWith(u"La consulta no "_qs));
    }
    // The recursion has no end condition and COUNT(*) needs all its rows, so no result can arrive
    // before the limit. The 300 ms in the message is what errorOf() passes to the runner.
    EXPECT_EQ(errorOf(u"WITH RECURSIVE c(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM c) SELECT COUNT(*) FROM c"_qs),
              u"La consulta superó el tiempo permitido (300 ms)."_qs);
    // The connection serves the next query.
    ReadOnlyRunner runner(db(), 300ms);
    EXPECT_EQ(runner.scalar(u"SELECT COUNT(*) FROM PRUEBA_CLIENTES"_qs).toInt(), m_clients);
    // A first value is read without reading the rest (PostgreSQL's driver
    // drains the rest, so there the time limit ends it).
    if (!isPostgres()) {
        // Without the aggregate the first row, x = 1, is ready at once, although the recursion is
        // just as endless.
        EXPECT_EQ(
            runner.scalar(u"WITH RECURSIVE c(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM c) SELECT x FROM c"_qs).toInt(),
            1);
    }
}

TEST_P(ReadOnlyRunnerTest, ReadsBusinessRowsWithTheirNamedParameters)
{
    ReadOnlyRunner runner(db());
    const int osoId = db().scalar(u"SELECT CLI_ID FROM PRUEBA_CLIENTES WHERE NOMBRE = 'Oso'"_qs).toInt();

    // Parameter names match whatever their case: :cli_id and :Texto take the values under CLI_ID
    // and TEXTO.
    const ReadOnlyRows notes = runner.select(
        u"SELECT n.TEXTO, c.NOMBRE FROM PRUEBA_CLI_NOTAS n JOIN PRUEBA_CLIENTES c ON c.CLI_ID = n.CLI_ID "
        "WHERE n.CLI_ID = :cli_id AND n.TEXTO <> :Texto ORDER BY n.NOTA_ID"_qs,
        {{u"CLI_ID"_qs, osoId}, {u"TEXTO"_qs, u"Ninguno"_qs}});
    EXPECT_EQ(notes.columns, (QStringList{u"TEXTO"_qs, u"NOMBRE"_qs}));
    // An assertion, because the indexing below would run past the end with fewer rows.
    ASSERT_EQ(notes.rows.size(), 2);
    EXPECT_EQ(notes.rows[0][0].toString(), u"Primera"_qs);
    EXPECT_EQ(notes.rows[1][1].toString(), u"Oso"_qs);

    // Comments around the query and a closing semicolon still leave one statement. In the next
    // check the semicolon is inside a literal and separates nothing.
    EXPECT_EQ(runner.scalar(u"/* cuántos */ SELECT COUNT(*) FROM PRUEBA_CLIENTES; -- todos"_qs).toInt(), m_clients);
    EXPECT_EQ(runner.scalar(u"SELECT 'a;b'"_qs).toString(), u"a;b"_qs);
    EXPECT_EQ(runner.scalar(u"SELECT USR_NAME FROM USUARIOS WHERE USR_NAME = 'admin'"_qs).toString(), u"admin"_qs);
    EXPECT_EQ(runner.scalar(u"SELECT SALDO FROM PRUEBA_CLIENTES WHERE NOMBRE = 'Fechas'"_qs).toCurrency(),
              Currency::parse(u"1500.25"));
    // Two results without a value that callers can tell apart: no client has the id -1, so the
    // scalar is unassigned, while Oso's row exists with an empty CUIT, so it is null.
    EXPECT_TRUE(runner.scalar(u"SELECT NOMBRE FROM PRUEBA_CLIENTES WHERE CLI_ID = :ID"_qs, {{u"ID"_qs, -1}}).isUnassigned());
    EXPECT_TRUE(runner.scalar(u"SELECT CUIT FROM PRUEBA_CLIENTES WHERE CLI_ID = :ID"_qs, {{u"ID"_qs, osoId}}).isNull());

    // A parameter without a value is an error that names it, rather than a null that would quietly
    // match no rows.
    EXPECT_EQ(errorOf(u"SELECT NOMBRE FROM PRUEBA_CLIENTES WHERE CLI_ID = :ID"_qs),
              u"La consulta usa el parámetro ID, que no tiene valor."_qs);
}

// The clone password is no row of stored SQL, however the text reaches it;
// the other system parameters are.
TEST_P(ReadOnlyRunnerTest, NoStoredTextReadsAPasswordParameter)
{
    const QString secret =
        db().scalar(u"SELECT VALOR FROM PARAM_SYS WHERE PARAM = ?"_qs, {ClonePasswordParameter()}).toString();
    // An empty secret would make the comparisons below meaningless.
    ASSERT_FALSE(secret.isEmpty());
    const int parameters = db().scalar(u"SELECT COUNT(*) FROM PARAM_SYS"_qs).toInt();
    ReadOnlyRunner runner(db());
    const ReadOnlyRows listed = runner.select(u"SELECT PARAM, VALOR FROM PARAM_SYS ORDER BY PARAM"_qs);
    // The password row is left out without an error, so the list is exactly one shorter than what
    // db() counts.
    EXPECT_EQ(listed.rows.size(), parameters - 1);
    const QString attempts[] = {
        u"SELECT VALOR FROM PARAM_SYS WHERE PARAM = 'ClonePswInicial'"_qs,
        u"SELECT VALOR FROM param_sys WHERE UPPER(PARAM) LIKE 'CLONE%'"_qs,
        u"SELECT (SELECT MAX(VALOR) FROM PARAM_SYS p WHERE p.PARAM LIKE 'Clone%') FROM USUARIOS"_qs,
        isPostgres() ? u"SELECT VALOR FROM public.param_sys"_qs : u"SELECT VALOR FROM main.PARAM_SYS"_qs,
        u"SELECT VALOR FROM PARAM_SYS WHERE :P = :P"_qs,
    };
    for (const QString& sql : attempts) {
        // An attempt may be refused or may run without giving the secret; both are accepted. When
        // it runs and finds no rows, the loop has nothing to compare.
        try {
            const ReadOnlyRows rows = runner.select(sql, {{u"P"_qs, 1}});
            for (const VariantArray& row : rows.rows)
                EXPECT_NE(row.value(0).toString(), secret) << sql.toStdString();
        } catch (const EDatabaseError& error) {
            EXPECT_TRUE(error.message().startsWith(u"La consulta no "_qs)) << sql.toStdString();
        }
    }
}

TEST_P(ReadOnlyRunnerTest, InsideAWriteTransactionTheLimitsEndWithTheQuery)
{
    db().writeTransaction([&] {
        db().exec(u"INSERT INTO PRUEBA_LOCALIDADES (LOCALIDAD) VALUES (?)"_qs, {u"Salta"_qs});
        // The refusal must leave the open transaction usable: in PostgreSQL a failed statement
        // blocks the following ones until a rollback, and the insert of Jujuy would then fail.
        EXPECT_FALSE(errorOf(u"DELETE FROM PRUEBA_LOCALIDADES"_qs).isEmpty());
        ReadOnlyRunner runner(db());
        // SQLite's runner has a connection of its own, which sees committed rows only.
        EXPECT_EQ(runner.scalar(u"SELECT COUNT(*) FROM PRUEBA_LOCALIDADES"_qs).toInt(), isPostgres() ? 3 : 2);
        // The runner is still in scope here, so its limits must end with each query and not with
        // the object.
        db().exec(u"INSERT INTO PRUEBA_LOCALIDADES (LOCALIDAD) VALUES (?)"_qs, {u"Jujuy"_qs});
    });
    // The two initial localities plus Salta and Jujuy, both committed.
    EXPECT_EQ(db().scalar(u"SELECT COUNT(*) FROM PRUEBA_LOCALIDADES"_qs).toInt(), 4);
}

INSTANTIATE_TEST_SUITE_P(Backends, ReadOnlyRunnerTest, testing::ValuesIn(TestBackends()), BackendName);

TEST(ReadOnlyRunnerText, ParameterNamesSkipQuotesCommentsAndCasts)
{
    // Names come back in upper case and once each, so :A, :b, :a gives A and B. In the second case
    // the cast x::text, the quoted texts and both kinds of comment add nothing, which leaves SI_1.
    // The doubled quote in 'it''s :NO' does not close the literal, so only P is found after it.
    const std::pair<QString, QStringList> cases[] = {
        {u"SELECT :A, :b, :a"_qs, {u"A"_qs, u"B"_qs}},
        {u"SELECT x::text, ':NO', \":NO\" -- :NO\n /* :NO */ FROM T WHERE Y = :Si_1"_qs, {u"SI_1"_qs}},
        {u"SELECT 'it''s :NO' || :P"_qs, {u"P"_qs}},
        {u"SELECT 1"_qs, {}},
    };
    for (const auto& [sql, names] : cases)
        EXPECT_EQ(ReadOnlyRunner::parameterNames(sql), names) << sql.toStdString();
}

} // namespace ReadOnlyRunnerTests
