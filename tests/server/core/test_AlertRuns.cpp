/*
 * Exercises alerts from their evaluation at login to the user's inbox, along with who may see,
 * mark or save them, and the size limit on documents. An alert pairs an indicator statement with a
 * detail statement: evaluation runs for one user, and an indicator above zero leaves the detail's
 * rows as a text execution. Most tests create alerts with the fixture's helper, trigger the
 * evaluation through the clerk's session and read the stored executions back. Rules on saving and
 * marking are tested by calling the providers' update hook directly. The document limit needs no
 * database and is a plain test.
 */
#include "server/core/AlertRuns.h"

#include "ClerkSessionTest.h"
#include "ProviderTestSupport.h"
#include "common/CompresionFunciones.h"
#include "common/Exceptions.h"
#include "packet/PacketCodec.h"
#include "server/ProviderEngine.h"
#include "server/core/DocumentSizeLimit.h"

#include <QSqlQuery>

namespace AlertRunsTests {

using namespace AppServerTestSupport;

class AlertRunsTest : public ClerkSessionTest
{
protected:
    // The base fixture goes first because the lines after it need the database with its users. Ids
    // are looked up by name so that no test depends on their numbers.
    void SetUp() override
    {
        ClerkSessionTest::SetUp();
        m_clerk = db().scalar(u"SELECT USR_ID FROM USUARIOS WHERE USR_NAME = 'cajero'"_qs).toInt();
        m_admin = db().scalar(u"SELECT USR_ID FROM USUARIOS WHERE USR_NAME = 'admin'"_qs).toInt();
        // Only the alerts of each test.
        db().exec(u"UPDATE PC_USR_ALERT SET ENABLED = 'N'"_qs);
    }

    // Creates an active alert and assigns it, enabled, to one user only. The assignment is what
    // puts it back in play after SetUp has disabled the existing ones, so it has to be inserted
    // after SetUp.
    int alert(const QString& indicator, const QString& detail, int user)
    {
        const int id = db().insertReturning(u"INSERT INTO ALERTAS (DESCRIPCION, SQL_INDICADOR, SQL_DETALLE, ACTIVO) "
                                            "VALUES ('Prueba', ?, ?, 'S')"_qs,
                                            {indicator, detail}, u"ALERTA_ID"_qs)
                           .toInt();
        db().exec(u"INSERT INTO PC_USR_ALERT (USR_ID, ALERTA_ID, ALERT_PRI_ID, ENABLED) VALUES (?, ?, 1, 'S')"_qs,
                  {user, id});
        return id;
    }

    // Gives an alert's executions in the order they were written. The read mark is appended to the
    // text, so one comparison covers the number of executions, their content and whether each was
    // read.
    QStringList executions(int alertId)
    {
        QStringList rows;
        db().select(u"SELECT RESULT, FEC_LEIDO FROM ALERTAS_DET WHERE ALERTA_ID = ? ORDER BY ALERTA_DET_ID"_qs,
                    {alertId}, [&](const QSqlQuery& row) {
                        rows << row.value(0).toString() + (row.value(1).isNull() ? u""_qs : u" (leída)"_qs);
                    });
        return rows;
    }

    // The clerk's client asks once logged in.
    void checkAlerts() { callInSession(u"rdmMain"_qs, 18, {m_clerk, TDateTime::today()}); }

    // Runs the work and returns the message of the Exception it throws, or an empty string when it
    // completes, which is how the tests express "accepted". Exceptions of other types are not
    // caught here and fail the test.
    QString refusal(const std::function<void()>& work)
    {
        try {
            work();
        } catch (const Exception& error) {
            return error.message();
        }
        return QString();
    }

    int m_clerk = 0;
    int m_admin = 0;
};

// The text a user's inbox decodes, written with the program's settings: a
// decimal comma, "#" inside a value blanked, empty for NULL.
TEST_P(AlertRunsTest, TheLoginEvaluationWritesTheDaysExecutionOnceAndKeepsItRead)
{
    // Both statements filter by :USR_ID, so the count is 1 and the detail has its row only if the
    // user's id reaches each of them.
    const int id = alert(u"SELECT COUNT(*) FROM USUARIOS WHERE USR_ID = :USR_ID"_qs,
                         u"SELECT 5 AS ID, 'Norte' AS NOMBRE, CAST(12.5 AS REAL) AS IMPORTE, NULL AS VACIO, "
                         "'a#b' AS TEXTO FROM USUARIOS WHERE USR_ID = :USR_ID"_qs,
                         m_clerk);
    // An indicator of 0 must leave no execution, even though this detail would return a row.
    const int idle = alert(u"SELECT 0"_qs, u"SELECT 1 AS NADA"_qs, m_clerk);
    checkAlerts();
    // The header gives name, type and size per column, then a line break and the values. Sizes
    // follow the data: 'Norte' has 5 characters and 'a#b' has 3, while the NULL column gets 255.
    // The two "#" together after 12,5 enclose that NULL.
    const QString expected = u"ID;Integer;0#NOMBRE;String;5#IMPORTE;Float;0#VACIO;String;255#TEXTO;String;3\r\n"
                             "5#Norte#12,5##a b"_qs;
    EXPECT_EQ(executions(id), QStringList{expected});
    EXPECT_TRUE(executions(idle).isEmpty());
    EXPECT_EQ(db().scalar(u"SELECT VALOR FROM PC_USR_ALERT WHERE ALERTA_ID = ?"_qs, {id}).toString(), u"1"_qs);
    // The answer is 1 while the clerk has an unread execution and 0 once it is read, as the last
    // line checks.
    EXPECT_EQ(callInSession(u"rdmMain"_qs, 17, {m_clerk}).toInt(), 1);

    // A second evaluation on the same day must not add another row.
    checkAlerts();
    EXPECT_EQ(executions(id), QStringList{expected});
    // The stored text is replaced by one the evaluation could not produce, so if the next check
    // rewrote or duplicated a read execution, the comparison would show it.
    db().exec(u"UPDATE ALERTAS_DET SET FEC_LEIDO = FEC_INI, RESULT = 'leída' WHERE ALERTA_ID = ?"_qs, {id});
    checkAlerts();
    EXPECT_EQ(executions(id), QStringList{u"leída (leída)"_qs});
    EXPECT_EQ(callInSession(u"rdmMain"_qs, 17, {m_clerk}).toInt(), 0);
}

TEST_P(AlertRunsTest, AnAlertThatFailsIsSkippedAndTheOthersStillRun)
{
    const int broken = alert(u"SELECT NO_EXISTE FROM TABLA_INEXISTENTE"_qs, u"SELECT 1 AS X"_qs, m_clerk);
    // A statement that writes must be skipped like one that fails; the count at the end shows that
    // the three alerts created here were not deleted.
    const int writing = alert(u"DELETE FROM ALERTAS"_qs, u"SELECT 1 AS X"_qs, m_clerk);
    const int working = alert(u"SELECT 1"_qs, u"SELECT 'ok' AS X"_qs, m_clerk);
    EXPECT_NO_THROW(checkAlerts());
    EXPECT_TRUE(executions(broken).isEmpty());
    EXPECT_TRUE(executions(writing).isEmpty());
    EXPECT_EQ(executions(working), QStringList{u"X;String;2\r\nok"_qs});
    EXPECT_EQ(db().scalar(u"SELECT COUNT(*) FROM ALERTAS"_qs).toInt() >= 3, true);
}

TEST_P(AlertRunsTest, OnlyAnAlertsUsersAndAdministratorsSeeItsDetail)
{
    const int mine = alert(u"SELECT 1"_qs, u"SELECT 'x' AS X"_qs, m_clerk);
    // Assigned to the administrator, so the clerk's session must be refused it by name.
    const int others = alert(u"SELECT 1"_qs, u"SELECT 'x' AS X"_qs, m_admin);
    EXPECT_NO_THROW(callInSession(u"rdmMDG"_qs, 3, {mine}));
    EXPECT_EQ(refusal([&] { callInSession(u"rdmMDG"_qs, 3, {others}); }),
              u"La alerta %1 no está asignada al usuario."_qs.arg(others));
    // The administrator has no assignment to this alert, so access here can come only from the
    // role.
    logInAs(u"admin"_qs, AdminPassword);
    EXPECT_NO_THROW(callInSession(u"rdmMDG"_qs, 3, {mine}));
}

// Executions: only their user writes them, once read they stay read; the
// inbox lists the session's user's alerts whatever user the client asks for.
TEST_P(AlertRunsTest, AnExecutionIsItsUsersAndStaysRead)
{
    const int id = alert(u"SELECT 1"_qs, u"SELECT 'x' AS X"_qs, m_clerk);
    // The administrator's own alert is there to be left out: it would appear in the inbox below if
    // the user sent by the client were obeyed.
    alert(u"SELECT 1"_qs, u"SELECT 'x' AS X"_qs, m_admin);
    checkAlerts();
    const int execution = db().scalar(u"SELECT ALERTA_DET_ID FROM ALERTAS_DET WHERE ALERTA_ID = ?"_qs, {id}).toInt();
    const ProviderDecl& provider = m_modules->find(u"rdmMDG"_qs).providers().find(u"prAlertaDet"_qs);
    // Calls only the provider's hook with the new read date and the execution's key, and returns
    // its refusal. The engine's own update is not run, which is why the read date is stored with
    // SQL before trying to clear it.
    const auto edit = [&](int user, const Variant& readOn) {
        ApplyRequest request;
        request.userId = user;
        ApplyRow row{ApplyKind::Modify, provider, db(), {{u"ALERTA_DET_ID"_qs, execution}, {u"FEC_LEIDO"_qs, readOn}},
                     {{u"ALERTA_DET_ID"_qs, execution}}, request, {}, {}};
        return refusal([&] { provider.beforeUpdateRecord(row); });
    };
    EXPECT_EQ(edit(m_admin, TDateTime::today()), u"La ejecución de la alerta pertenece a otro usuario."_qs);
    EXPECT_EQ(edit(m_clerk, TDateTime::today()), QString());
    // The rule on unread applies to an execution already read, so one has to be in that state
    // first.
    db().exec(u"UPDATE ALERTAS_DET SET FEC_LEIDO = FEC_INI WHERE ALERTA_DET_ID = ?"_qs, {execution});
    EXPECT_EQ(edit(m_clerk, Variant::null()), u"Una alerta leída no puede volver a marcarse como no leída."_qs);

    SessionUser clerk;
    clerk.userId = m_clerk;
    // The engine gets the clerk as session user while the request asks for the administrator's
    // USR_ID. The session has to win: only the clerk's alert may come back.
    ProviderEngine engine(db(), nullptr, &clerk);
    const DataPacket inbox = decodePacket(
        engine
            .getRecords(m_modules->find(u"rdmMDU"_qs).providers().find(u"prUsrAlertas"_qs), -1,
                        Variant::arrayOf({Variant::arrayOf({u"USR_ID"_qs, m_admin})}), RequestEnvelope(Variant()))
            .packet);
    EXPECT_EQ(ColumnTexts(inbox, u"ALERTA_ID"_qs), QStringList{QString::number(id)});
    // The statements stay with the administrators who keep them.
    EXPECT_EQ(ColumnTexts(inbox, u"SQL_DETALLE"_qs), QStringList{QString()});
}

TEST_P(AlertRunsTest, AnAlertIsSavedByAnAdministratorWithOneSelectInEachStatement)
{
    const ProviderDecl& provider = m_modules->find(u"rdmMDG"_qs).providers().find(u"prAlerta"_qs);
    // An empty refusal means the alert is accepted. Blanks alone count as not filled in, and the
    // prefix of the message tells which of the two statements was rejected.
    const struct
    {
        const char16_t* indicator;
        const char16_t* detail;
        QString refusal;
    } cases[] = {
        {u"SELECT COUNT(*) FROM CLIENTES", u"SELECT CLI_ID FROM CLIENTES", QString()},
        {u"  ", u"SELECT 1", u"Debe completar el indicador SQL."_qs},
        {u"SELECT 1", u"", u"Debe completar el detalle SQL."_qs},
        {u"DELETE FROM CLIENTES", u"SELECT 1",
         u"Indicador SQL: La consulta no está permitida: debe ser una sola sentencia SELECT."_qs},
        {u"SELECT 1", u"SELECT 1; SELECT 2",
         u"Detalle SQL: La consulta no está permitida: contiene más de una sentencia."_qs},
    };
    for (const auto& test : cases) {
        const ApplyRequest request;
        ApplyRow row{ApplyKind::Insert, provider, db(),
                     {{u"DESCRIPCION"_qs, u"x"_qs}, {u"SQL_INDICADOR"_qs, QString::fromUtf16(test.indicator)},
                      {u"SQL_DETALLE"_qs, QString::fromUtf16(test.detail)}},
                     {}, request, {}, {}};
        EXPECT_EQ(refusal([&] { provider.beforeUpdateRecord(row); }), test.refusal)
            << QString::fromUtf16(test.indicator).toStdString();
    }
    // The clerk may not save one at all.
    ProviderDelta delta(provider);
    // Unlike the cases above, this attempt travels through the whole update call with the clerk's
    // session, as a client would send it. Its statements are valid, so they give no reason for a
    // refusal.
    delta.add(0, rsInserted, {{u"ALERTA_ID"_qs, -1}, {u"DESCRIPCION"_qs, u"Mía"_qs},
                              {u"SQL_INDICADOR"_qs, u"SELECT 1"_qs}, {u"SQL_DETALLE"_qs, u"SELECT 1"_qs}});
    VariantArray arguments{Variant::arrayOf({Variant(encodePacket(delta.packet))}),
                           Variant::arrayOf({Variant::arrayOf({u"rdmMDG"_qs, u"prAlerta"_qs})}),
                           SessionEnvelope(m_sessionId)};
    // The message is not compared; what matters is that no row was stored.
    refusal([&] { call(u"rdmMDG"_qs, ApplyUpdatesMultiCall, arguments); });
    EXPECT_EQ(db().scalar(u"SELECT COUNT(*) FROM ALERTAS WHERE DESCRIPCION = 'Mía'"_qs).toInt(), 0);
}

TEST(DocumentSizeLimit, ADocumentLargerThanTheLimitIsRefusedNamingIt)
{
    // The limit is shared state, set here to 1 MB (1048576 bytes) and put back at the end. The
    // samples lie on either side of it: 2 MB and 512 KB.
    DocumentSizeLimit::SetMaxBytes(qint64(1) << 20);
    const QByteArray large(qsizetype(1) << 21, 'a');
    const QByteArray small(qsizetype(1) << 19, 'a');
    const QString tooLarge = u"El documento supera el tamaño máximo permitido (1 MB)."_qs;
    // Two megabytes of one repeated letter compress to far less than the limit, so refusing them
    // with "S" shows that the size once decompressed is what counts. The last sample has a bzip2
    // signature followed by invalid data and must give a message of its own, not the one about
    // size.
    const struct
    {
        QByteArray content;
        const char16_t* compressed;
        QString refusal;
    } cases[] = {
        {TCompresionFunciones::Comprimir(large), u"S", tooLarge},
        {large, u"N", tooLarge},
        {TCompresionFunciones::Comprimir(small), u"S", QString()},
        {small, u"N", QString()},
        {QByteArray("BZh9 dañado"), u"S", u"El documento no es un archivo comprimido válido o está dañado."_qs},
    };
    for (const auto& test : cases) {
        QString message;
        try {
            DocumentSizeLimit::Check(Variant(test.content), QString::fromUtf16(test.compressed));
        } catch (const Exception& error) {
            message = error.message();
        }
        EXPECT_EQ(message, test.refusal) << test.content.size();
    }
    // Without this, tests run later in the same process would keep the 1 MB limit.
    DocumentSizeLimit::SetMaxBytes(DocumentSizeLimit::DefaultMaxBytes);
}

// Repeats the fixture's tests for each backend; the size limit test is outside the fixture and
// runs once.
INSTANTIATE_TEST_SUITE_P(Backends, AlertRunsTest, testing::ValuesIn(TestBackends()), BackendName);

} // namespace AlertRunsTests
