/*
 * Records date control periods through call 9 of rdmMDC and checks who may record them, what is
 * refused, and which voucher dates they then allow. typeList packs the marked voucher types into
 * the encoded packet the call takes, generate sends it under the administrator's session, and
 * periodOf reads the outcome back through the provider prCbteCtrlFec. SetUp has to log the
 * administrator in first, because the call carries that session's id. It also empties
 * CBTE_CTRLFEC, so periods() counts just what the test itself recorded.
 */
#include "server/vouchers/DateControlPeriods.h"
#include "server/vouchers/VoucherSaveChecks.h"

#include "AppServerTestSupport.h"
#include "ClerkSessionTest.h"
#include "ProviderTestSupport.h"
#include "ServerTestDatabase.h"
#include "common/Exceptions.h"
#include "packet/PacketCodec.h"
#include "server/AppServerModules.h"
#include "server/ProviderEngine.h"
#include "server/ServerModules.h"
#include "server/Session.h"

#include <initializer_list>
#include <tuple>

namespace DateControlPeriodsTests {

using namespace AppServerTestSupport;

// These are definition ids, as periodOf takes them, while typeList takes type ids. The two
// coincide for the invoice and the receipt but not for definition 8, which is of type 1.
constexpr int ClientInvoice = 1;   // client business object, type 1
constexpr int MiPymeInvoice = 8;   // the same type
constexpr int ClientReceipt = 4;   // type 4

FieldDesc field(const QString& name, TFieldType type)
{
    FieldDesc desc;
    desc.name = name;
    desc.type = type;
    // Only text fields carry a length; the numeric ones are declared with 0.
    desc.size = type == ftString ? 50 : 0;
    return desc;
}

// The voucher-type list of the period dialog: [BZO_ID, CBTETIPO_ID, SELEC] per row.
Variant typeList(std::initializer_list<std::tuple<int, int, const char*>> rows)
{
    DataPacket packet;
    packet.levels.append(PacketLevel{RecordStore({field(u"BZO_ID"_qs, ftSmallint), field(u"CBTETIPO_ID"_qs, ftSmallint),
                                                  field(u"CBTE_DSCR"_qs, ftString), field(u"SELEC"_qs, ftString)}),
                                     -1, -1, {}});
    RecordStore& store = packet.levels[0].store;
    for (const auto& [bzo, type, mark] : rows) {
        const auto row = store.appendRow();
        // The cells are set by position, so these indexes must follow the field order declared
        // above: {1, 4, "N"} becomes 1, 4, Tipo, N.
        store.setInt(row, 0, bzo);
        store.setInt(row, 1, type);
        store.setString(row, 2, u"Tipo");
        store.setString(row, 3, QString::fromLatin1(mark));
    }
    return Variant(encodePacket(packet));
}

Variant date(int year, int month, int day) { return Variant(TDateTime::encodeDate(year, month, day)); }

// Works with two sessions on the same database: the clerk's, inherited and used through call(),
// and the administrator's, used through callAs().
class DateControlPeriodsTest : public ClerkSessionTest
{
protected:
    // Periods are recorded by an administrator; the clerk's session stays at hand.
    void SetUp() override
    {
        ClerkSessionTest::SetUp();
        // The first element of the login's reply is the session id, which generate passes as the
        // first argument of call 9.
        m_adminSessionId = callAs(m_admin, u"rdmMain"_qs, 1, LoginArguments(u"admin"_qs, AdminPassword))[0].toString();
        // Demo periods aside, each test counts its own.
        db().exec(u"DELETE FROM CBTE_CTRLFEC"_qs);
    }

    // Builds the call context by hand so that the test chooses the session, where call() uses the
    // inherited one.
    Variant callAs(ConnectionSession& session, const QString& module, int number, VariantArray arguments)
    {
        CallContext context{db(), session, *m_modules, arguments};
        return m_modules->find(module).call(number, context);
    }

    // A refusal leaves here as an Exception; the tests that expect one catch it and compare its
    // message.
    void generate(const Variant& from, const Variant& to, const Variant& types)
    {
        callAs(m_admin, u"rdmMDC"_qs, 9, {m_adminSessionId, from, to, types});
    }

    // The period the entry dialogs read, sent as the client sends it: the
    // definition under both of its parameters' name, the second left empty.
    QStringList periodOf(int definition)
    {
        const VariantArray params{Variant::arrayOf({u"CBTEDEF_ID"_qs, definition}),
                                  Variant::arrayOf({u"CBTEDEF_ID"_qs, Variant::null()})};
        ProviderEngine engine(db());
        const DataPacket packet = decodePacket(
            engine.getRecords(m_modules->find(u"rdmMDC"_qs).providers().find(u"prCbteCtrlFec"_qs), -1, Variant(params),
                              RequestEnvelope(Variant()))
                .packet);
        // One text per row, such as 01/02/2026..28/02/2026. A definition without a period gives an
        // empty list, not an empty text.
        QStringList rows;
        for (int row = 0; row < packet.levels[0].store.rowCount(); ++row)
            rows.append(ColumnTexts(packet, u"FEC_INI"_qs)[row] + u".."_qs
                        + ColumnTexts(packet, u"FEC_FIN"_qs)[row]);
        return rows;
    }

    // Counts a row per type and period, so a single generate with two marked types can add 2.
    int periods() { return db().scalar(u"SELECT COUNT(*) FROM CBTE_CTRLFEC"_qs).toInt(); }

    // The login and the later calls must share this one object, since the id below was handed out
    // to it.
    ConnectionSession m_admin;
    QString m_adminSessionId;

};

// Only the marked types get the period; every definition of a type reads
// its latest period, and a type without one reads none.
TEST_P(DateControlPeriodsTest, MarkedTypesGetThePeriodAndTheLatestIsTheOneInForce)
{
    // January marks type 1 and leaves type 4 unmarked, so after February type 1 has two periods
    // and type 4 has none.
    generate(date(2026, 1, 1), date(2026, 1, 31), typeList({{1, 1, "S"}, {1, 4, "N"}}));
    generate(date(2026, 2, 1), date(2026, 2, 28), typeList({{1, 1, "S"}}));

    EXPECT_EQ(periodOf(ClientInvoice), QStringList{u"01/02/2026..28/02/2026"_qs});
    // Definition 8 is named in neither call; it reads February because the period belongs to its
    // type.
    EXPECT_EQ(periodOf(MiPymeInvoice), QStringList{u"01/02/2026..28/02/2026"_qs});
    EXPECT_EQ(periodOf(ClientReceipt), QStringList{});
    const int admin = db().scalar(u"SELECT USR_ID FROM USUARIOS WHERE USR_NAME = 'admin'"_qs).toInt();
    // Both rows are type 1's: January stays stored although February is the one read. Each carries
    // the administrator's id and an entry date.
    EXPECT_EQ(db().scalar(u"SELECT COUNT(*) FROM CBTE_CTRLFEC WHERE USR_ID = ? AND FEC_ALTA IS NOT NULL"_qs, {admin})
                  .toInt(),
              2);
}

// One day is a period; a refusal records nothing, not even the types that
// were fine.
TEST_P(DateControlPeriodsTest, RefusalsRecordNothing)
{
    // This accepted period stays in the table as the baseline for the refusals below, which must
    // leave the count at 1.
    generate(date(2026, 3, 5), date(2026, 3, 5), typeList({{1, 1, "S"}}));
    EXPECT_EQ(periodOf(ClientInvoice), QStringList{u"05/03/2026..05/03/2026"_qs});

    const struct
    {
        const char* what;
        Variant from, to, types;
        QString message;
    } cases[] = {
        {"start after end", date(2026, 4, 2), date(2026, 4, 1), typeList({{1, 1, "S"}}),
         u"La fecha de inicio debe ser menor a la fecha de fin del período"_qs},
        {"no date", Variant::null(), date(2026, 4, 1), typeList({{1, 1, "S"}}), u"Falta la fecha."_qs},
        {"nothing marked", date(2026, 4, 1), date(2026, 4, 30), typeList({{1, 1, "N"}, {1, 4, ""}}),
         u"Debe seleccionar al menos un comprobante."_qs},
        {"a type the entity has no voucher of", date(2026, 4, 1), date(2026, 4, 30),
         typeList({{1, 1, "S"}, {1, 99, "S"}}), u"La entidad 1 no tiene comprobantes del tipo 99."_qs},
        {"no packet", date(2026, 4, 1), date(2026, 4, 30), Variant(u"1,4"_qs),
         u"La lista de comprobantes enviada no es un paquete de datos."_qs},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        try {
            generate(c.from, c.to, c.types);
            // Reached only if nothing was thrown. It marks the failure without leaving the loop,
            // so the remaining cases still run.
            ADD_FAILURE() << "accepted";
        } catch (const Exception& e) {
            EXPECT_EQ(e.message(), c.message);
        }
        // Checked after each case. With types 1 and 99 marked, a row kept for type 1 before 99 was
        // refused would make this 2.
        EXPECT_EQ(periods(), 1);
    }
}

// The periods' browser lists every period with its entity and type names.
TEST_P(DateControlPeriodsTest, TheQueryModuleListsEveryPeriodWithItsNames)
{
    // One call with two marked types records two rows, which is why the entity's name is expected
    // twice below.
    generate(date(2026, 1, 1), date(2026, 1, 31), typeList({{1, 1, "S"}, {1, 4, "S"}}));
    ProviderEngine engine(db());
    // This is the query module's provider of the same name. It is read without parameters, where
    // periodOf names a definition.
    const DataPacket packet = decodePacket(
        engine.getRecords(m_modules->find(u"rdmMDQ"_qs).providers().find(u"prCbteCtrlFec"_qs), -1, Variant(),
                          RequestEnvelope(Variant()))
            .packet);
    const QString entity = db().scalar(u"SELECT BZO_DSCR FROM BIZ_OBJ WHERE BZO_ID = 1"_qs).toString();
    EXPECT_EQ(ColumnTexts(packet, u"OBJ_NAME"_qs), (QStringList{entity, entity}));
    // The expected names come from the type table itself, type 1 before type 4, so the order of
    // the rows is checked as well.
    EXPECT_EQ(ColumnTexts(packet, u"CBTE_DSCR"_qs),
              (QStringList{db().scalar(u"SELECT CBTE_TIPO FROM CBTE_TIPOS WHERE CBTETIPO_ID = 1"_qs).toString(),
                           db().scalar(u"SELECT CBTE_TIPO FROM CBTE_TIPOS WHERE CBTETIPO_ID = 4"_qs).toString()}));
}

// Only an administrator records periods, and the period in force is not
// recorded again.
TEST_P(DateControlPeriodsTest, AnAdministratorRecordsAPeriodOnce)
{
    try {
        // The clerk sends its own valid session id and the same kind of arguments that the
        // administrator's call below gets accepted, so only the user's rights can cause the
        // refusal.
        call(u"rdmMDC"_qs, 9, {m_sessionId, date(2026, 5, 1), date(2026, 5, 31), typeList({{1, 1, "S"}})});
        ADD_FAILURE() << "a clerk generated periods";
    } catch (const Exception& e) {
        EXPECT_EQ(e.message(), u"No tiene permiso para efectuar esta operación."_qs);
    }
    EXPECT_EQ(periods(), 0);
    generate(date(2026, 5, 1), date(2026, 5, 31), typeList({{1, 1, "S"}}));
    // Type 1 already has this period and is passed over without an error, while type 4 is new. The
    // count is therefore 2, not 3.
    generate(date(2026, 5, 1), date(2026, 5, 31), typeList({{1, 1, "S"}, {1, 4, "S"}}));
    EXPECT_EQ(periods(), 2);
}

// A definition checked against its periods takes, once a period is
// generated, only vouchers dated inside it.
TEST_P(DateControlPeriodsTest, AGeneratedPeriodBoundsTheDatesOfItsVouchers)
{
    // Looked up by its description, since the id is not fixed here; the assertion stops the test
    // if no definition is found.
    const int definition = db().scalar(u"SELECT MAX(CBTEDEF_ID) FROM CBTE_DEF WHERE CBTE_DSCR = 'Nota de Débito interna'"_qs)
                               .toInt();
    ASSERT_GT(definition, 0);
    // Periods are recorded by type, so the definition above has to be of type 2 for this one to
    // bound it.
    generate(date(2026, 6, 1), date(2026, 6, 30), typeList({{1, 2, "S"}}));
    // Declared outside the lambda so that it outlives the rows built with it.
    const ApplyRequest request;
    // Makes an insert row with just the definition and the issue date and hands it straight to the
    // check, without saving a voucher through the engine.
    const auto voucher = [&](const Variant& issued) {
        ApplyRow row{ApplyKind::Insert,
                     m_modules->find(u"rdmMDC"_qs).providers().find(u"prCbte"_qs),
                     db(),
                     {{u"CBTEDEF_ID"_qs, definition}, {u"FEC_EMISION"_qs, issued}},
                     {},
                     request,
                     {},
                     {}};
        return row;
    };
    // The last day still belongs to the period: 30 June passes and 1 July, one day later, is
    // refused.
    EXPECT_NO_THROW(CheckDateControl(voucher(date(2026, 6, 30))));
    try {
        CheckDateControl(voucher(date(2026, 7, 1)));
        ADD_FAILURE() << "a date outside the period was taken";
    } catch (const Exception& e) {
        EXPECT_EQ(e.message(), u"El comprobante no se encuentra dentro de un período válido."_qs);
    }
}

INSTANTIATE_TEST_SUITE_P(Backends, DateControlPeriodsTest, testing::ValuesIn(TestBackends()), BackendName);

} // namespace DateControlPeriodsTests
