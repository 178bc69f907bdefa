/*
 * Exercises the simulated electronic authorisation of vouchers: granting a CAE, refusing one,
 * answering queries about what was authorised, and reading the refused points of sale from the
 * settings. The fixture logs a clerk in, writes vouchers straight into CBTES and sends numbered
 * calls to the module "rdmMDC", then checks both the reply and the stored row. In those calls 65
 * asks for an authorisation, 66 tests the connection, 67 gives the last authorised number and 68
 * looks one voucher up. Each reply starts with a flag that is true on refusal. The list of refused
 * points of sale outlives a test, so the fixture empties it at the end.
 */
#include "server/fiscal/SimulatedTaxAuthority.h"

#include "AppServerTestSupport.h"
#include "ServerTestDatabase.h"
#include "server/AppServerModules.h"
#include "server/ServerModules.h"
#include "server/ServerSettings.h"
#include "server/Session.h"
#include "common/Exceptions.h"

#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>

namespace SimulatedTaxAuthorityTests {

using namespace AppServerTestSupport;

// The demo's electronic invoices: definition 8 on the books of point of sale
// 8, letters A and B, of web service 1, which authorises for the mutual's
// own CUIT (30-71000111-8); tax-agency type 1 is "Factura A".
constexpr int WebService = 1;
// This is the voucher definition; the literal 8 passed to calls 67 and 68 is the point of sale,
// which happens to have the same number.
constexpr int ElectronicInvoice = 8;
constexpr int FacturaA = 1;

class SimulatedTaxAuthorityTest : public StorageTest
{
protected:
    void SetUp() override
    {
        StorageTest::SetUp();
        MigrateCore(db());
        // The login has to come after the migration, which prepares the users, and before any call
        // to "rdmMDC", which needs the session id the login returns first in its reply.
        m_sessionId = call(1, LoginArguments(u"cajero"_qs, ClerkPassword), u"rdmMain"_qs)[0].toString();
        m_clerk = db().scalar(u"SELECT USR_ID FROM USUARIOS WHERE USR_NAME = 'cajero'"_qs).toInt();
        m_bookA = book(u"A"_qs);
    }
    void TearDown() override
    {
        // The list is set through the class and not through the fixture, so without this a refusal
        // of point 8 would carry over into the next test.
        SimulatedTaxAuthority::SetRefusedPointsOfSale({});
        StorageTest::TearDown();
    }

    int book(const QString& letter)
    {
        return db()
            .scalar(u"SELECT TAL_ID FROM TALONARIOS WHERE WEB_SERV_ID = ? AND LETRA_CBTE = ? AND PTO_VTA = 8"_qs,
                    {WebService, letter})
            .toInt();
    }

    // A saved voucher of a book, as the entry dialog leaves it.
    int voucher(int talId, const QString& letter, int number, const QString& issued = u"2026-05-04"_qs,
                int pointOfSale = 8)
    {
        // Letter, number and book are stored as given, with no check that they agree, so a test
        // can put a letter X or a repeated number in the book of letter A.
        return db()
            .insertReturning(u"INSERT INTO CBTES (CBTEDEF_ID, CBTE_EST_ID, CBTETIPO_ID, ID, FEC_EMISION, CBTE_PTOVTA, "
                             "CBTE_NRO, CBTE_LETRA, TAL_ID, IMPORTE, SALDO, USR_ID) "
                             "VALUES (?, 1, 1, 17, ?, ?, ?, ?, ?, 100, 100, ?)"_qs,
                             {ElectronicInvoice, issued, pointOfSale, number, letter, talId, m_clerk}, u"CBTE_ID"_qs)
            .toInt();
    }

    Variant call(int number, VariantArray arguments, const QString& module = u"rdmMDC"_qs)
    {
        // Tests write only the arguments after the session id: call(65, {1, first}) reaches the
        // module as {session id, 1, first}. The login goes to "rdmMain" and gets none, as there is
        // no session yet.
        if (module == u"rdmMDC")
            arguments.prepend(m_sessionId);
        CallContext context{db(), m_session, *m_modules, arguments};
        return m_modules->find(module).call(number, context);
    }

    QString stored(int cbteId, const QString& column)
    {
        // A column name cannot be bound as a parameter, so it is put into the text of the query;
        // only the voucher's id is bound.
        return db().scalar(u"SELECT %1 FROM CBTES WHERE CBTE_ID = ?"_qs.arg(column), {cbteId}).toString();
    }

    std::unique_ptr<ServerModules> m_modules = MakeAppServerModules();
    // One connection's state is shared by the login and by the calls that follow it.
    ConnectionSession m_session;
    QString m_sessionId;
    int m_clerk = 0;
    int m_bookA = 0;
};

// An authorised voucher carries a CAE of its own, the expiry ten days after
// its issue, the authority's remark and the bar code; the queries answer from
// what was authorised, and a second request is refused.
TEST_P(SimulatedTaxAuthorityTest, AuthorisesAVoucherOnceWithItsCaeExpiryAndBarcode)
{
    // After what the demo's book has already had authorised.
    const int last = call(67, {WebService, FacturaA, 8})[1].toInt();
    // Numbers count on from the last one authorised, so the test does not depend on how many the
    // demo's book already holds.
    const int first = voucher(m_bookA, u"A"_qs, last + 1);
    const int second = voucher(m_bookA, u"A"_qs, last + 2, u"2026-12-28"_qs);
    // Due the day it is issued is no refusal.
    db().exec(u"UPDATE CBTES SET FEC_VENC = FEC_EMISION WHERE CBTE_ID = ?"_qs, {second});
    const Variant one = call(65, {WebService, first});
    const Variant two = call(65, {WebService, second});
    // Reply layout: [0] the refusal flag, [1] the CAE, [2] the text for the user.
    for (const Variant& reply : {one, two}) {
        EXPECT_FALSE(reply[0].toBool()) << reply[2].toString().toStdString();
        // Fourteen digits, the first of them not zero.
        EXPECT_TRUE(QRegularExpression(u"^[1-9][0-9]{13}$"_qs).match(reply[1].toString()).hasMatch())
            << reply[1].toString().toStdString();
        EXPECT_TRUE(reply[2].toString().contains(u"simulada"_qs));
        EXPECT_TRUE(reply[2].toString().section(u'\n', 0, 0).contains(reply[1].toString()))
            << "the C.A.E. on the first line";
    }
    EXPECT_NE(one[1].toString(), two[1].toString());
    EXPECT_EQ(stored(first, u"CAE"_qs), one[1].toString());
    // left(10) keeps the date and drops any time after it. Ten days from 2026-05-04 is 2026-05-14,
    // and from 2026-12-28 it is 2027-01-07.
    EXPECT_EQ(stored(first, u"CAE_FEC_VENC"_qs).left(10), u"2026-05-14"_qs);
    EXPECT_EQ(stored(second, u"CAE_FEC_VENC"_qs).left(10), u"2027-01-07"_qs) << "across the year";
    EXPECT_TRUE(stored(first, u"CAE_OBS"_qs).contains(u"simulada"_qs));
    const QString barcode = stored(first, u"COD_BARRA"_qs);
    // The parts are the CUIT (11 digits), the type (3), the point of sale (5), the CAE (14) and
    // its expiry (8): 41 digits, with the check digit worked out over them as the 42nd.
    EXPECT_EQ(barcode, u"30710001118"_qs + u"001"_qs + u"00008"_qs + one[1].toString() + u"20260514"_qs
                           + QString::number(SimulatedTaxAuthority::BarcodeCheckDigit(barcode.left(41))));

    // The refusal leaves the CAE element empty but names the existing CAE in its text, and the
    // stored one must stay as it was.
    const Variant again = call(65, {WebService, first});
    EXPECT_TRUE(again[0].toBool());
    EXPECT_EQ(again[1].toString(), QString());
    EXPECT_TRUE(again[2].toString().contains(one[1].toString())) << again[2].toString().toStdString();
    EXPECT_EQ(stored(first, u"CAE"_qs), one[1].toString());

    // Both vouchers count now, so the last number has moved on by two.
    EXPECT_EQ(call(67, {WebService, FacturaA, 8})[1].toInt(), last + 2);
    EXPECT_EQ(call(67, {WebService, 6, 8})[1].toInt(), 0) << "nothing of letter B yet";
    const Variant found = call(68, {WebService, FacturaA, 8, last + 1});
    EXPECT_FALSE(found[0].toBool());
    EXPECT_EQ(found[1].toString(), one[1].toString());
    // One past the last authorised number: the lookup answers with the refusal flag and no CAE.
    const Variant missing = call(68, {WebService, FacturaA, 8, last + 3});
    EXPECT_TRUE(missing[0].toBool());
    EXPECT_EQ(missing[1].toString(), QString());
}

// Every refusal replies [true, "", reason] and leaves the voucher without CAE.
TEST_P(SimulatedTaxAuthorityTest, RefusesWhatItMayNotAuthorise)
{
    // A book outside the web service, for the case that must be refused for its book.
    const int invoicesA = db().scalar(u"SELECT MIN(TAL_ID) FROM TALONARIOS WHERE PTO_VTA = 3 AND LETRA_CBTE = 'A' "
                                           "AND WEB_SERV_ID IS NULL"_qs)
                              .toInt();
    // Number 5 has to be authorised first, since a later case sends another voucher with the same
    // number, type and point of sale and expects to be refused for it.
    const int authorised = voucher(m_bookA, u"A"_qs, 5);
    ASSERT_FALSE(call(65, {WebService, authorised})[0].toBool());
    const int letterX = voucher(m_bookA, u"X"_qs, 6);
    const int unassigned = voucher(book(u"B"_qs), u"B"_qs, 7);
    // These rows are found through PC_USR_TAL, so they must go before the clerk's rows there are
    // deleted; afterwards the subquery would find nothing.
    db().exec(u"DELETE FROM PCUSRTAL_REPSYS WHERE PC_USR_TAL_ID IN (SELECT PC_USR_TAL_ID FROM PC_USR_TAL "
              "WHERE TAL_ID = ? AND USR_ID = ?)"_qs,
              {book(u"B"_qs), m_clerk});
    db().exec(u"DELETE FROM PC_USR_TAL WHERE TAL_ID = ? AND USR_ID = ?"_qs, {book(u"B"_qs), m_clerk});
    const int refusedPoint = voucher(m_bookA, u"A"_qs, 8);
    const int annulled = voucher(m_bookA, u"A"_qs, 11);
    db().exec(u"UPDATE CBTES SET CBTE_EST_ID = 0 WHERE CBTE_ID = ?"_qs, {annulled});
    const int dueBefore = voucher(m_bookA, u"A"_qs, 12);
    // One day before the issue date of 2026-05-04; a due date equal to the issue date is accepted.
    db().exec(u"UPDATE CBTES SET FEC_VENC = '2026-05-03' WHERE CBTE_ID = ?"_qs, {dueBefore});
    // The vouchers created inside the table are inserted while it is initialised, so they all
    // exist before the first request of the loop.
    const struct
    {
        const char* what;
        int webService;
        int cbteId;
        QString reason;
    } cases[] = {
        {"unknown web service", 7, voucher(m_bookA, u"A"_qs, 10), u"El servicio web 7 no existe."_qs},
        {"unknown voucher", WebService, 999999, u"El comprobante 999999 no existe."_qs},
        {"a book of no web service", WebService, voucher(invoicesA, u"A"_qs, 9, u"2026-05-04"_qs, 3),
         u"El comprobante no es de un talonario del servicio web 1."_qs},
        {"a receipt's letter", WebService, letterX,
         u"Los comprobantes de letra \"X\" no se autorizan en forma electrónica: solo A, B y C."_qs},
        {"a number authorised before", WebService, voucher(m_bookA, u"A"_qs, 5),
         u"El comprobante 0008-00000005 de tipo 1 ya fue autorizado."_qs},
        {"a book the clerk does not have", WebService, unassigned,
         u"El usuario no tiene asignado el talonario del comprobante."_qs},
        {"an annulled voucher", WebService, annulled, u"El comprobante está anulado: no se autoriza."_qs},
        {"due before its issue", WebService, dueBefore,
         u"La fecha de vencimiento del pago (03/05/2026) es anterior a la de emisión del comprobante (04/05/2026): "
         "no se autoriza."_qs},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const Variant reply = call(65, {c.webService, c.cbteId});
        EXPECT_TRUE(reply[0].toBool());
        EXPECT_EQ(reply[1].toString(), QString());
        EXPECT_EQ(reply[2].toString(), c.reason);
        // Voucher 999999 has no row, so for that case an empty text is what the query gives when
        // it finds nothing.
        EXPECT_EQ(stored(c.cbteId, u"CAE"_qs), QString());
    }

    // Set only after the table of cases, whose vouchers are mostly of point of sale 8 and must be
    // refused for their own reasons.
    SimulatedTaxAuthority::SetRefusedPointsOfSale({8});
    const Variant refused = call(65, {WebService, refusedPoint});
    EXPECT_TRUE(refused[0].toBool());
    EXPECT_TRUE(refused[2].toString().contains(u"simulada"_qs)) << refused[2].toString().toStdString();
    // First, on its own line: the box that shows it does not wrap.
    EXPECT_EQ(refused[2].toString().section(u'\n', 0, 0), u"El punto de venta 8 no está habilitado para pedir C.A.E."_qs);
    EXPECT_EQ(stored(refusedPoint, u"CAE"_qs), QString());
    EXPECT_TRUE(call(67, {WebService, FacturaA, 8})[0].toBool()) << "the last number of a refused point of sale";
}

// A database made when the demo service carried another CUIT authorises for
// the company's once the server migrates it.
TEST_P(SimulatedTaxAuthorityTest, ADatabaseMadeBeforeAuthorisesForTheCompanysCuit)
{
    db().exec(u"UPDATE WEB_SERVICES SET CUIT = '30712345671' WHERE WEB_SERV_ID = ?"_qs, {WebService});
    // SetUp has already migrated this database; putting the version back is what gives the second
    // MigrateCore work to do on the changed CUIT.
    db().exec(u"UPDATE schema_version SET VERSION = 1 WHERE MODULE = 'einvoice'"_qs);
    MigrateCore(db());
    EXPECT_EQ(db().scalar(u"SELECT CUIT FROM WEB_SERVICES WHERE WEB_SERV_ID = ?"_qs, {WebService}).toString(),
              u"30710001118"_qs);
}

TEST_P(SimulatedTaxAuthorityTest, TheConnectionTestNamesTheSimulatedAuthority)
{
    // The reply has the same layout as that of an authorisation, and its text must name both the
    // authority and the CUIT it authorises for.
    const Variant known = call(66, {WebService});
    EXPECT_FALSE(known[0].toBool());
    EXPECT_TRUE(known[2].toString().contains(u"simulada"_qs));
    EXPECT_TRUE(known[2].toString().contains(u"30710001118"_qs));
    const Variant unknown = call(66, {99});
    EXPECT_TRUE(unknown[0].toBool());
    EXPECT_EQ(unknown[2].toString(), u"El servicio web 99 no existe."_qs);
}

// Only the TEST_P cases repeat for each backend; the plain tests below use no database and run
// once.
INSTANTIATE_TEST_SUITE_P(Backends, SimulatedTaxAuthorityTest, testing::ValuesIn(TestBackends()), BackendName);

// The tax agency's published example, and digits that bring the sum to a
// multiple of ten by themselves.
TEST(SimulatedTaxAuthority, TheBarcodeCheckDigitFollowsTheTaxAgencysRule)
{
    // The expected digits fit weights of 3 and 1 from the left: "01234567890" gives 20 * 3 + 25 =
    // 85, and 5 more reach 90. A sum already a multiple of ten gives 0, not 10.
    const struct
    {
        const char* digits;
        int check;
    } cases[] = {{"01234567890", 5}, {"0", 0}, {"1", 7}, {"11", 6}, {"00000000000", 0}};
    for (const auto& c : cases)
        EXPECT_EQ(SimulatedTaxAuthority::BarcodeCheckDigit(QString::fromLatin1(c.digits)), c.check) << c.digits;
    // Type 1 and point of sale 8 must be padded to three and five digits for the length to come to
    // 42.
    EXPECT_EQ(SimulatedTaxAuthority::Barcode(u"30712345671"_qs, 1, 8, u"12345678901234"_qs, u"20260514"_qs).size(), 42);
}

TEST(SimulatedTaxAuthority, TheSettingsListThePointsOfSaleItRefuses)
{
    QTemporaryDir folder;
    const QString ini = folder.filePath(u"qntrsvr.ini"_qs);
    // Opening for writing empties the file, so each call sees only its own text; closing it first
    // makes sure the text is on disk when the settings are read.
    const auto load = [&](const QByteArray& text) {
        QFile file(ini);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(text);
        file.close();
        return ServerSettings::load(ini);
    };
    EXPECT_EQ(load("[einvoice]\nrefused_points_of_sale=5, 7\n").einvoiceRefusedPointsOfSale, (QList<int>{5, 7}));
    EXPECT_EQ(load("[server]\nport=211\n").einvoiceRefusedPointsOfSale, QList<int>());
    EXPECT_EQ(load("[einvoice]\nrefused_points_of_sale=\n").einvoiceRefusedPointsOfSale, QList<int>())
        << "an empty list refuses none";
    // A trailing comma adds no entry, while a word that is not a number makes the load throw
    // instead of being skipped.
    EXPECT_EQ(load("[einvoice]\nrefused_points_of_sale=5,\n").einvoiceRefusedPointsOfSale, QList<int>{5});
    EXPECT_THROW(load("[einvoice]\nrefused_points_of_sale=cinco\n"), Exception);
}

} // namespace SimulatedTaxAuthorityTests
