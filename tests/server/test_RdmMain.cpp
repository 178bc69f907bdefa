/*
 * Drives the server's main module by call number, the way a dispatcher would, and checks what it
 * answers or refuses. A test normally logs in with call 1, which opens the fixture's connection
 * session, then passes that session's id as the first argument of later calls. Session, modules
 * and database are shared by the calls of one test, so their order matters: a call made before
 * login or after logout is expected to be refused. The whole suite is repeated for each storage
 * backend.
 */
#include "server/RdmMain.h"

#include "server/AppServerModules.h"
#include "AppServerTestSupport.h"
#include "common/DateTime.h"
#include "common/Exceptions.h"
#include "packet/PacketCodec.h"
#include "server/ServerModules.h"
#include "ServerTestDatabase.h"
#include "server/Session.h"
#include "common/qnBitsMngr.h"

#include <QSqlQuery>

namespace RdmMainTests {

using namespace AppServerTestSupport;

// GoogleTest builds a new fixture per test, so the session starts closed each time, while a login
// stays in effect for the later calls of the same test.
class RdmMainTest : public StorageTest
{
protected:
    void SetUp() override
    {
        // The base set-up comes first because the migration works on the connection that db()
        // returns.
        StorageTest::SetUp();
        MigrateCore(db());
    }

    // Builds a new context for each call around the same session. The arguments are moved into a
    // member first, so they stay alive until the next call replaces them.
    Variant call(int number, VariantArray arguments)
    {
        m_arguments = std::move(arguments);
        CallContext context{db(), m_session, *m_modules, m_arguments};
        return m_modules->find(u"rdmMain"_qs).call(number, context);
    }

    // Turns a refusal into its message so that tests can compare the text. A call that succeeds
    // yields "(sin error)", which matches no expected message; anything thrown that is not an
    // Exception escapes and fails the test.
    QString refusal(int number, VariantArray arguments)
    {
        try {
            call(number, std::move(arguments));
        } catch (const Exception& error) {
            return error.message();
        }
        return u"(sin error)"_qs;
    }

    Variant login(const QString& user, const QString& password) { return call(1, LoginArguments(user, password)); }
    // Ids are looked up by name, so no test depends on the numbers a backend assigned.
    int userId(const QString& name)
    {
        return db().scalar(u"SELECT USR_ID FROM USUARIOS WHERE USR_NAME = ?"_qs, {name}).toInt();
    }

    std::unique_ptr<ServerModules> m_modules = MakeAppServerModules();
    ConnectionSession m_session;
    VariantArray m_arguments;
};

TEST_P(RdmMainTest, LoginOpensTheSessionAndAnswersItsNineItems)
{
    const Variant reply = login(u"ADMIN"_qs, AdminPassword); // the name is matched ignoring case
    ASSERT_TRUE(reply.isArray());
    // ASSERT rather than EXPECT: the indexing below needs all nine items.
    ASSERT_EQ(reply.count(), 9);
    EXPECT_TRUE(m_session.isOpen());
    EXPECT_EQ(reply[0].toString(), m_session.id());
    EXPECT_EQ(reply[0].toString().size(), 64);
    EXPECT_EQ(reply[1].toInt(), userId(u"admin"_qs));
    // The reply carries the stored spelling, not the typed one: "ADMIN" went in, "admin" comes
    // back.
    EXPECT_EQ(reply[2].toString(), u"admin"_qs);
    EXPECT_EQ(reply[3].toDateTime(), TDateTime::today());
    // The groups travel as text of at most 32 characters, which StrToFlags unpacks into bits. For
    // admin, bits 1 and 2 are set and bit 3 is not.
    const QByteArray groups = reply[4].toString().toLatin1();
    EXPECT_LE(groups.size(), 32);
    EXPECT_TRUE(BitIsActive(StrToFlags(groups), 1));
    EXPECT_TRUE(BitIsActive(StrToFlags(groups), 2));
    EXPECT_FALSE(BitIsActive(StrToFlags(groups), 3));
    EXPECT_FALSE(reply[5].toString().isEmpty());
    EXPECT_EQ(reply[6].type(), VarType::DateTime);
    EXPECT_EQ(reply[7].type(), VarType::Boolean);
    EXPECT_TRUE(reply[7].toBool());
    EXPECT_EQ(reply[8].toInt(), 0);

    // A second login on the same session needs no logout and must produce a different id. Items 7
    // and 8 vary with the user: true and 0 for admin, false and 900 for the clerk.
    const Variant clerk = login(u"cajero"_qs, ClerkPassword);
    EXPECT_FALSE(clerk[7].toBool());
    EXPECT_EQ(clerk[8].toInt(), 900);
    EXPECT_NE(clerk[0].toString(), reply[0].toString());
}

TEST_P(RdmMainTest, EveryRefusedLoginSaysTheSameAndOpensNothing)
{
    // The row copies admin's hash, so AdminPassword is correct for it and only the past withdrawal
    // date can cause the refusal.
    db().exec(u"INSERT INTO USUARIOS (USR_NAME, PSW, FEC_ANULADO) SELECT 'anulado', PSW, '2024-01-01' FROM USUARIOS "
              "WHERE USR_NAME = 'admin'"_qs);
    // Unknown name, another user's password, empty password, withdrawn user, both empty, and a
    // name that would match every row if it were pasted into the SQL text. One shared message
    // keeps the caller from learning which check failed.
    const std::pair<QString, QString> attempts[] = {
        {u"nadie"_qs, AdminPassword},   {u"admin"_qs, ClerkPassword}, {u"admin"_qs, QString()},
        {u"anulado"_qs, AdminPassword}, {QString(), QString()},       {u"admin' OR '1'='1"_qs, AdminPassword},
    };
    for (const auto& [user, password] : attempts) {
        EXPECT_EQ(refusal(1, LoginArguments(user, password)), RdmMain::LoginRefusedMessage()) << user.toStdString();
        EXPECT_FALSE(m_session.isOpen());
    }
    // Name and password are right here, so the refusal comes from the two-element third argument
    // alone, and it has its own message.
    EXPECT_EQ(refusal(1, {u"admin"_qs, AdminPassword, Variant::arrayOf({1, 2})}),
              u"La información de inicio de sesión no tiene la forma esperada."_qs);
}

// "Activo hasta": a user withdrawn from a later day still logs in until then.
TEST_P(RdmMainTest, AUserWithdrawnFromALaterDayLogsInUntilThen)
{
    db().exec(u"INSERT INTO USUARIOS (USR_NAME, PSW, FEC_ANULADO) SELECT 'hasta2099', PSW, '2099-12-31' FROM USUARIOS "
              "WHERE USR_NAME = 'admin'"_qs);
    const Variant reply = login(u"hasta2099"_qs, AdminPassword);
    EXPECT_FALSE(reply[0].toString().isEmpty());
}

TEST_P(RdmMainTest, TheDatabaseHoldsOnlyArgon2idHashes)
{
    QStringList stored;
    db().select(u"SELECT PSW FROM USUARIOS"_qs, {}, [&](const QSqlQuery& row) { stored << row.value(0).toString(); });
    // Without this count an empty table would let the loop below pass with nothing checked.
    ASSERT_EQ(stored.size(), 4); // the four demo users
    for (const QString& hash : stored) {
        EXPECT_TRUE(hash.startsWith(u"$argon2id$"_qs));
        EXPECT_FALSE(hash.contains(AdminPassword) || hash.contains(ClerkPassword));
    }
}

TEST_P(RdmMainTest, UserNamesDifferingOnlyInCaseCannotBothExist)
{
    // Login matches names ignoring case: a second "ADMIN" would make it ambiguous.
    EXPECT_THROW(db().exec(u"INSERT INTO USUARIOS (USR_NAME) VALUES ('ADMIN')"_qs), EDatabaseError);
}

TEST_P(RdmMainTest, GetParamsSysAnswersEverySystemParameter)
{
    const QStringList expected{
        u"AppVersion"_qs, u"PacketRecords"_qs, u"DecimalSeparator"_qs, u"ThousandSeparator"_qs, u"CurrencyString"_qs,
        u"CurrencyDecimals"_qs, u"MonedaBase"_qs, u"UnidMedBase"_qs, u"PaisBase"_qs, u"StkMetodo"_qs, u"LocBase"_qs,
        u"CblEnabled"_qs, u"IIBB_PercepEnabled"_qs, u"AlertRefreshInterval"_qs, u"StyleGridBackground"_qs,
        u"StyleGridContent"_qs, u"TimeOutRefreshInterval"_qs, u"ArtSerialUniqueCtrl"_qs, u"AgenteRetEnabled"_qs,
        u"UsaCbteAprobacion"_qs, u"CbtesMailSvrID"_qs, u"UsaLiqServIVAManual"_qs, u"ImptoNoGravID"_qs,
        u"SabadoEnabled"_qs, u"ApiPagoDigitalID"_qs, u"SyncEnabled"_qs, u"CodCliAuto"_qs, u"CodCliLong"_qs,
        u"CodCliEdit"_qs, u"CliPlanID"_qs, u"CliPlanTalID"_qs, u"CliGenID"_qs, u"CliCtaCteTabActive"_qs,
        u"CliEstIDBase"_qs, u"CliCtaCteAuto"_qs, u"CliNotaClasifID"_qs, u"CliEstSyncID"_qs, u"CliTipoSyncID"_qs,
        u"CliPlanSyncID"_qs, u"CodAfiAuto"_qs, u"CodAfiLong"_qs, u"CodAfiEdit"_qs, u"AfiPlanTalID"_qs,
        u"AfiPlanID"_qs, u"AfiShowGrpFliar"_qs, u"AfiCtaCteAuto"_qs, u"CodProvAuto"_qs, u"CodProvLong"_qs,
        u"CodProvEdit"_qs, u"ProvGenID"_qs, u"ProvCtaCteAuto"_qs, u"CodEmpAuto"_qs, u"CodEmpLong"_qs,
        u"CodEmpEdit"_qs, u"CtaChqID"_qs, u"CA_OperaDescubierto"_qs, u"CtrlMatrizRiesgo"_qs, u"CtasTipoSyncID"_qs,
        u"ArtCapitalID"_qs, u"ArtTasaServID"_qs, u"PunitLastPago"_qs, u"AEC_GteNotaRequired"_qs,
        u"RecImputAutomatic"_qs, u"CalcRgosByFecEmision"_qs, u"CuotaSocCredVigCtrl"_qs,
        u"CancelVencFilterActive"_qs, u"CredUpdCuotaNroIni"_qs, u"ClonePswInicial"_qs, u"IIBB_PercepPorc"_qs,
        u"IIBB_PercepImptoID"_qs};
    login(u"admin"_qs, AdminPassword);
    const DataPacket packet = decodePacket(call(3, {m_session.id()}).toBytes());
    const RecordStore& rows = packet.levels[0].store;
    ASSERT_EQ(rows.fieldCount(), 2);
    EXPECT_EQ(rows.field(0).name, u"PARAM"_qs);
    EXPECT_EQ(rows.field(1).name, u"VALOR"_qs);
    // A repeated name would overwrite its earlier entry here, leaving fewer map entries than rows.
    QMap<QString, QString> values;
    for (int row = 0; row < rows.rowCount(); ++row)
        values.insert(rows.stringValue(RecordStore::RowId(row), 0), rows.stringValue(RecordStore::RowId(row), 1));
    // The row count and the lookups work together: with as many rows as expected names and every
    // name found, there can be no extra or duplicated parameter.
    EXPECT_EQ(rows.rowCount(), expected.size());
    for (const QString& name : expected)
        EXPECT_TRUE(values.contains(name)) << name.toStdString();
    EXPECT_EQ(values.value(u"PacketRecords"_qs), u"20"_qs);
    EXPECT_EQ(values.value(u"DecimalSeparator"_qs), u","_qs);
    EXPECT_EQ(values.value(u"ThousandSeparator"_qs), u"."_qs);
    EXPECT_EQ(values.value(u"CurrencyString"_qs), u"$"_qs);
    EXPECT_EQ(values.value(u"CurrencyDecimals"_qs), u"2"_qs);
}

TEST_P(RdmMainTest, UnlockChecksThePasswordOfTheSessionsOwnUser)
{
    login(u"cajero"_qs, ClerkPassword);
    const int admin = userId(u"admin"_qs);
    const int clerk = userId(u"cajero"_qs);
    EXPECT_TRUE(call(19, {m_session.id(), clerk, ClerkPassword}).toBool());
    EXPECT_FALSE(call(19, {m_session.id(), clerk, AdminPassword}).toBool());
    // Naming the administrator does not make the administrator's password open the clerk's session.
    EXPECT_FALSE(call(19, {m_session.id(), admin, AdminPassword}).toBool());
    // The reverse case: admin's id with the clerk's password is accepted, so the result follows
    // the session's user and not the id passed in.
    EXPECT_TRUE(call(19, {m_session.id(), admin, ClerkPassword}).toBool());
}

TEST_P(RdmMainTest, LogoutEndsTheSession)
{
    login(u"admin"_qs, AdminPassword);
    // Copied before the logout so the later calls present the id that had been valid.
    const QString id = m_session.id();
    call(2, {id});
    EXPECT_FALSE(m_session.isOpen());
    EXPECT_EQ(refusal(3, {id}), u"No hay una sesión abierta en esta conexión. Inicie sesión nuevamente."_qs);
    // A second logout is refused too; only the refusal is checked, not its wording.
    EXPECT_NE(refusal(2, {id}), u"(sin error)"_qs);
}

TEST_P(RdmMainTest, AlertsAreCountedForTheSessionsUserOnly)
{
    login(u"admin"_qs, AdminPassword);
    const int admin = userId(u"admin"_qs);
    EXPECT_EQ(call(17, {m_session.id(), admin}).toInt(), 2);
    // Call 18 succeeds without a value, so its answer is an unassigned Variant.
    EXPECT_TRUE(call(18, {m_session.id(), admin, TDateTime::today()}).isUnassigned());
    const QString otherUser = u"Las alertas de otro usuario no pueden consultarse desde esta sesión."_qs;
    EXPECT_EQ(refusal(17, {m_session.id(), userId(u"cajero"_qs)}), otherUser);
    EXPECT_EQ(refusal(18, {m_session.id(), userId(u"cajero"_qs), TDateTime::today()}), otherUser);
}

TEST_P(RdmMainTest, TheServerDateNeedsNoSessionAndThePropertiesNameTheChildModules)
{
    // Taken before the call so that a run crossing midnight still passes: the server's date may
    // equal the day before or after it.
    const TDateTime before = TDateTime::today();
    const TDateTime serverDate = call(15, {}).toDateTime();
    EXPECT_TRUE(serverDate == before || serverDate == TDateTime::today());
    // Call 4 takes no session id, yet still requires the connection's session to be open.
    EXPECT_EQ(refusal(4, {}), u"No hay una sesión abierta en esta conexión. Inicie sesión nuevamente."_qs);

    login(u"cajero"_qs, ClerkPassword);
    // Numbers 5 and 15 are absent: 15 is the server date, and 5 must not be registered at all, as
    // checked at the end.
    const std::pair<int, QString> properties[] = {{4, u"rdmMDU"_qs},  {6, u"rdmMDG"_qs},  {7, u"rdmMDP"_qs},
                                                  {8, u"rdmMDA"_qs},  {9, u"rdmMDC"_qs},  {10, u"rdmMDR"_qs},
                                                  {11, u"rdmMDO"_qs}, {12, u"rdmMDQ"_qs}, {13, u"rdmMDS"_qs},
                                                  {14, u"rdmMDB"_qs}, {16, u"rdmMDN"_qs}};
    for (const auto& [number, name] : properties) {
        EXPECT_EQ(call(number, {}).toString(), name);
        // The name answered must also be one the module registry can resolve.
        EXPECT_NE(m_modules->tryFind(name), nullptr) << name.toStdString();
    }
    EXPECT_NE(m_modules->tryFind(u"rdmMDL"_qs), nullptr);
    EXPECT_EQ(m_modules->find(u"rdmMain"_qs).findCall(5), nullptr);
}

// TEST_P cases run only once instantiated; BackendName labels each run with its backend.
INSTANTIATE_TEST_SUITE_P(Backends, RdmMainTest, testing::ValuesIn(TestBackends()), BackendName);

} // namespace RdmMainTests
