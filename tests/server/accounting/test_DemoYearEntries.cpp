#include "AppServerTestSupport.h"
#include "ServerTestDatabase.h"
#include "common/Exceptions.h"
#include "reports/ReportProvidersTest.h"
#include "packet/PacketCodec.h"
#include "server/AppServerModules.h"
#include "server/ServerModules.h"
#include "server/Session.h"
#include "server/accounting/AccountingDemo.h"

#include <QSet>

namespace DemoYearEntriesTests {

using namespace AppServerTestSupport;

// The demo's current year as the journal-entry wizard walks it: the
// candidates of each month (call 30), then one grouping entry per
// definition and month (call 31).
class DemoYearEntriesTest : public ReportProvidersTest
{
protected:
    void SetUp() override
    {
        ReportProvidersTest::SetUp();
        VariantArray login = LoginArguments(u"admin"_qs, AdminPassword);
        CallContext context{db(), m_session, *m_modules, login};
        m_sessionId = m_modules->find(u"rdmMain"_qs).call(1, context)[0].toString();
    }

    Variant mdb(int number, VariantArray arguments)
    {
        arguments.prepend(m_sessionId);
        CallContext context{db(), m_session, *m_modules, arguments};
        return m_modules->find(u"rdmMDB"_qs).call(number, context);
    }

    const TDateTime m_first = TDateTime::encodeDate(2026, 1, 1);
    const TDateTime m_last = TDateTime::encodeDate(2026, 12, 31);
    ConnectionSession m_session;
    QString m_sessionId;
};

// Every voucher definition the demo year uses, every value type its
// receipts take and every article its lines carry has its account: the
// journal book's simulation of the whole year shows, and no month's
// grouping entry is refused for an account missing.
TEST_P(DemoYearEntriesTest, NoVoucherOfTheYearLacksAnAccount)
{
    try {
        const DataPacket simulation = decodePacket(
            mdb(37, {DemoAccounting::EjercicioActual, Variant(m_first), Variant(m_last), 1, Variant()}).toBytes());
        EXPECT_GT(simulation.levels.front().store.rowCount(), 0);
    } catch (const Exception& error) {
        ADD_FAILURE() << error.message().toStdString();
    }

    const DataPacket candidates = decodePacket(
        mdb(30, {1, DemoAccounting::EjercicioActual, Variant(m_first), Variant(m_last), Variant()}).toBytes());
    const RecordStore& groups = candidates.levels.front().store;
    ASSERT_GT(groups.rowCount(), 10);
    // The members' invoices, notes and receipts, the bank's debits and the
    // aids paid out book their entries; a voucher with its counterpart's side
    // missing would leave them unbalanced.
    const QSet<int> booking{1, 2, 3, 4, 9001, 9371};
    QSet<int> definitions;
    for (int row = 0; row < groups.rowCount(); ++row) {
        const int definition = groups.value(row, groups.indexOf(u"CBTEDEF_ID")).toInt();
        const int month = groups.value(row, groups.indexOf(u"MES")).toInt();
        definitions.insert(definition);
        const Variant reply = mdb(31, {definition, DemoAccounting::EjercicioActual, 2026, month, Variant()});
        const QString refusal = reply[1].toString();
        EXPECT_FALSE(refusal.contains(u"no tiene cuenta contable asignada"_qs))
            << "definition " << definition << ", month " << month << ": " << refusal.toStdString();
        if (booking.contains(definition)) {
            EXPECT_GT(reply[0].toInt64(), 0) << "definition " << definition << ", month " << month << ": "
                                             << refusal.toStdString();
        }
    }
    // The groups walked include those the first demos left without accounts;
    // the withholding certificates are none, their payment orders booking the
    // withholdings. Receipts and payment orders book their entries as they
    // are saved, so the demo's have theirs already.
    for (const int definition : {30, 54, 213, 9001, 9371})
        EXPECT_TRUE(definitions.contains(definition)) << definition;
    EXPECT_FALSE(definitions.contains(74));

    // The year's trial balance, entries grouped, balances: its first level's
    // debits are its credits.
    const DataPacket balance = read(u"rdmMDR"_qs, u"prCblBalance"_qs,
                                    {{"CBL_EJER_ID", DemoAccounting::EjercicioActual},
                                     {"FEC_INI", Variant(m_first)},
                                     {"FEC_FIN", Variant(m_last)},
                                     {"NRO_NIVEL", 1}});
    const RecordStore& totals = balance.levels.front().store;
    Currency debits, credits;
    for (int row = 0; row < totals.rowCount(); ++row) {
        debits += totals.value(RecordStore::RowId(row), totals.indexOf(u"DEBE")).toCurrency();
        credits += totals.value(RecordStore::RowId(row), totals.indexOf(u"HABER")).toCurrency();
    }
    EXPECT_GT(debits, Currency::fromInt(500000));
    EXPECT_EQ(debits, credits);
}

// Every demo concept books to an account of what it is to the association,
// so no voucher's entry stops at a line without one.
TEST_P(DemoYearEntriesTest, EveryArticleBooksToTheAccountOfWhatItIs)
{
    EXPECT_EQ(db().scalar(u"SELECT COUNT(*) FROM ARTICULOS a WHERE NOT EXISTS (SELECT 1 FROM CBL_BZO b "
                          "JOIN CBLS c ON c.CBL_ID = b.CBL_ID WHERE b.BZO_ID = ? AND b.ID = a.ART_ID "
                          "AND c.CBL_PLAN_ID = ? AND c.RECIBE_ASIENTO = 'S')"_qs,
                          {DemoAccounting::ArticlesKind, DemoAccounting::PlanGeneral})
                  .toInt(),
              0);
    const std::pair<const char16_t*, const char16_t*> cases[] = {
        {u"CAPPERS", u"Préstamos a asociados"},          {u"DEPCA", u"Depósitos de ahorro de asociados"},
        {u"RIVA01", u"Retenciones a depositar"},          {u"CUOTASOC", u"Cuotas sociales y servicios de ayuda"},
        {u"INTPUNIT", u"Intereses, recargos y comisiones ganados"}, {u"COMBCO", u"Gastos e impuestos bancarios"},
        {u"REINTSEP", u"Subsidios y reintegros a asociados"},       {u"COBCHQ", u"Valores a depositar"},
        {u"REFINAN", u"Deudores por ventas"},
    };
    for (const auto& [article, account] : cases)
        EXPECT_EQ(db().scalar(u"SELECT MIN(c.CBL_DSCR) FROM ARTICULOS a JOIN CBL_BZO b ON b.BZO_ID = ? "
                              "AND b.ID = a.ART_ID JOIN CBLS c ON c.CBL_ID = b.CBL_ID WHERE a.COD_ART = ?"_qs,
                              {DemoAccounting::ArticlesKind, QString::fromUtf16(article)})
                      .toString(),
                  QString::fromUtf16(account))
            << QString::fromUtf16(article).toStdString();
}

// The entries wizard offers the definitions process 63 allows: the invoice.
TEST_P(DemoYearEntriesTest, TheEntriesWizardOffersTheInvoice)
{
    EXPECT_EQ(db().scalar(u"SELECT p.PROCESO || ':' || c.ITEM_ID FROM PROCESOS p JOIN PRC_CONFIG_IDS c ON c.PRC_ID = "
                          "p.PRC_ID AND c.LIST_KIND = 14 WHERE p.PRC_ID = 63"_qs)
                  .toString(),
              u"Generación de asientos:1"_qs);
}

// Credit notes, provider invoices and payment orders book as they are
// saved; a definition someone switched off stays off when the demo is
// brought up to date again.
TEST_P(DemoYearEntriesTest, NotesAndPaymentsBookAsTheyAreSaved)
{
    const auto flags = [&](int definition) {
        return db().scalar(u"SELECT COUNT(*) FROM BZO_PROP_DEF v JOIN BZO_PROPS p ON p.BZOPROP_ID = v.BZOPROP_ID "
                           "WHERE v.BZO_ID = 6 AND v.ID = ? AND v.VALOR = 'S' AND p.PROP_NAME IN "
                           "('GENERA_ASIENTO', 'GEN_ASI_ONLINE')"_qs,
                           {definition})
            .toInt();
    };
    for (const int definition : {3, 116, 134, 8201})
        EXPECT_EQ(flags(definition), 2) << definition;
    EXPECT_EQ(db().scalar(u"SELECT c.CBL_DSCR FROM ARTICULOS a JOIN CBL_BZO b ON b.BZO_ID = 3 AND b.ID = a.ART_ID "
                          "JOIN CBLS c ON c.CBL_ID = b.CBL_ID WHERE a.COD_ART = 'RGAN94'"_qs)
                  .toString(),
              u"Retenciones a depositar"_qs);

    db().exec(u"UPDATE BZO_PROP_DEF SET VALOR = 'N' WHERE BZO_ID = 6 AND ID = 3"_qs);
    BookNotesAndPaymentsOnline(db());
    EXPECT_EQ(flags(3), 0);
}

// The demo's sale vouchers that book as they are saved have their entries,
// so the ledger's VAT debit of the last quarter is the VAT of the vouchers
// booked; the notes and invoices that book only through the wizard stay
// its candidates.
TEST_P(DemoYearEntriesTest, TheSaleVouchersThatBookAsSavedHaveTheirEntries)
{
    for (const int voucher : {10, 11, 16, 17, 19})
        EXPECT_GT(db().scalar(u"SELECT COUNT(*) FROM CBL_ASI_CBTES WHERE CBTE_ID = ?"_qs, {voucher}).toInt(), 0)
            << voucher;
    const auto amount = [&](const QString& sql) {
        return Currency::parse(db().scalar(u"SELECT CAST(COALESCE((%1), 0) AS VARCHAR(30))"_qs.arg(sql)).toString());
    };
    const Currency ledger = amount(u"SELECT SUM(d.IMP_HABER - d.IMP_DEBE) FROM CBL_ASIENTOS_DET d JOIN CBL_ASIENTOS e "
                                   "ON e.CBL_ASI_ID = d.CBL_ASI_ID JOIN CBLS c ON c.CBL_ID = d.CBL_ID "
                                   "WHERE c.CBL_CODCTA = '2.1.01.001' AND e.FECHA BETWEEN '2026-10-01' AND '2026-12-31'"_qs);
    const Currency booked = amount(u"SELECT SUM(p.IMPORTE * t.SIGNO) FROM CBTE_PIE p JOIN CBTES c ON c.CBTE_ID = p.CBTE_ID "
                                   "JOIN CBTE_DEF d ON d.CBTEDEF_ID = c.CBTEDEF_ID JOIN CBTE_TIPOS t ON t.CBTETIPO_ID = "
                                   "COALESCE(c.CBTETIPO_ID, d.CBTETIPO_ID) WHERE p.BZO_ID = 17 AND d.BZO_ID = 1 "
                                   "AND c.FEC_EMISION BETWEEN '2026-10-01' AND '2026-12-31' AND EXISTS "
                                   "(SELECT 1 FROM CBL_ASI_CBTES a WHERE a.CBTE_ID = c.CBTE_ID)"_qs);
    EXPECT_EQ(ledger, booked);
    EXPECT_EQ(ledger, Currency::parse(u"1271.19"));
}

INSTANTIATE_TEST_SUITE_P(Backends, DemoYearEntriesTest, testing::ValuesIn(TestBackends()), BackendName);

} // namespace DemoYearEntriesTests
