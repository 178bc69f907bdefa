/*
 * Checks that every form of the rule on which vouchers count in the books gives the same answer
 * for each voucher state. One invoice per state is added to the demo's data, on a day of its own
 * in September 2026, and tested against the day's candidates, the C++ predicate and the SQL
 * condition. A single grouping entry is then generated for the whole month, and each invoice must
 * be linked to it or to none. The demo has vouchers of its own, so candidates are compared as a
 * difference, not as a total.
 */
#include "server/accounting/LedgerQueries.h"

#include "ProviderTestSupport.h"
#include "reports/ReportProvidersTest.h"
#include "server/SqlDialect.h"
#include "server/accounting/AccountingDemo.h"
#include "server/accounting/JournalEntries.h"

namespace GroupingCandidatesTests {

// The name only labels failures; counts is the answer expected from each form of the rule. The
// accepted states are 1 and 8, with 7 and 9 refused on either side of 8, so the rule cannot be a
// simple threshold.
struct StateCase
{
    int state;
    const char* name;
    bool counts;
};

// In force and approved count; annulled, rejected (also the former rejected
// state) and pending approval do not.
const StateCase States[] = {{1, "vigente", true},   {8, "aprobado", true},  {0, "anulado", false},
                            {3, "rechazado (anterior)", false}, {7, "pendiente de aprobación", false},
                            {9, "rechazado", false}};

class GroupingCandidatesTest : public ReportProvidersTest
{
protected:
    // Amounts are bound through the dialect, which gives each backend the value form it takes for
    // a decimal column.
    QVariant amount(int value)
    {
        return db().dialect().toSqlValue(Variant(Currency::fromInt(value)), ftBCD, u"IMPORTE"_qs);
    }

    // An invoice (definition 1) of 100 + 21% VAT in the state, issued on the day.
    qint64 invoice(int state, const QString& day)
    {
        const qint64 cbte = db()
                                .insertReturning(u"INSERT INTO CBTES (CBTEDEF_ID, CBTE_EST_ID, ID, FEC_EMISION, "
                                                 "CBTE_PTOVTA, CBTE_NRO, CBTE_LETRA, IMPORTE, SALDO, USR_ID) "
                                                 "VALUES (1, ?, 1, ?, 3, 217, 'A', ?, ?, 1)"_qs,
                                                 {state, day, amount(121), amount(121)}, u"CBTE_ID"_qs)
                                .toLongLong();
        // Copies the article with the lowest id, so no particular article has to exist. The line's
        // net 100 and the footer's tax 21 must add up to the header's 121; change them together.
        db().exec(u"INSERT INTO CBTE_DET (CBTE_ID, ART_ID, COD_ART, DESCRIPCION, CANT, PR_NETO_DR, IMPORTE, "
                  "ART_CLASIF_ID) SELECT ?, ART_ID, COD_ART, DESCRIPCION, 1, ?, ?, 1 FROM ARTICULOS "
                  "WHERE ART_ID = (SELECT MIN(ART_ID) FROM ARTICULOS)"_qs,
                  {cbte, amount(100), amount(121)});
        // The tax id is found by name. As an INSERT from a SELECT, this writes no footer row if no
        // tax is called IVA 21%.
        db().exec(u"INSERT INTO CBTE_PIE (CBTE_ID, NRO_ORDEN, TEXTO, BZO_ID, ID, IMPORTE, MONTO_IMPTO) "
                  "SELECT ?, 100, 'IVA 21%', 17, IMPTO_ID, ?, ? FROM IMPUESTOS WHERE IMPUESTO = 'IVA 21%'"_qs,
                  {cbte, amount(21), amount(21)});
        return cbte;
    }

    // The invoices (definition 1) among the day's candidates.
    int dayCandidates(TDateTime day)
    {
        // The same day is passed as start and end, so the count covers that day alone.
        const DataPacket packet = decodePacket(
            LedgerQueries::GroupingCandidates(db(), 0, DemoAccounting::EjercicioActual, day, day));
        const RecordStore& store = packet.levels.front().store;
        for (int row = 0; row < store.rowCount(); ++row)
            if (store.value(RecordStore::RowId(row), store.indexOf(u"CBTEDEF_ID"_qs)).toInt() == 1)
                return store.value(RecordStore::RowId(row), store.indexOf(u"CANT_CBTES"_qs)).toInt();
        // No row for definition 1 means no candidates, which lets the caller subtract even on a
        // day without invoices.
        return 0;
    }
};

// Each state on a day of its own: the day's candidates, the SQL and the C++
// forms of the rule, and the month's grouping entry agree on what counts.
TEST_P(GroupingCandidatesTest, OnlyVouchersThatCountInTheBooksAreGrouped)
{
    QList<std::pair<qint64, bool>> vouchers;
    int dayOfMonth = 1;
    for (const StateCase& state : States) {
        SCOPED_TRACE(state.name);
        const TDateTime day = TDateTime::encodeDate(2026, 9, dayOfMonth);
        // The demo's own vouchers of the day stay as they were.
        const int before = dayCandidates(day);
        const qint64 cbte = invoice(state.state, SqlDialect::dateText(day));
        ++dayOfMonth;
        // With two demo invoices on the day, a counting state would give 3 - 2 = 1 and any other 2
        // - 2 = 0.
        EXPECT_EQ(dayCandidates(day) - before, state.counts ? 1 : 0);
        EXPECT_EQ(LedgerQueries::CountsInBooks(state.state), state.counts);
        EXPECT_EQ(db().scalar(u"SELECT COUNT(*) FROM CBTES v WHERE v.CBTE_ID = ? AND %1"_qs.arg(
                                  LedgerQueries::CountsInBooksCondition(u"v"_qs)),
                              {cbte})
                      .toInt(),
                  state.counts ? 1 : 0);
        vouchers.append({cbte, state.counts});
    }

    // The period runs from 1 to 30 September and so covers all six invoices, issued on days 1 to
    // 6; the entry itself is dated the 30th.
    const EntryOutcome entry = JournalEntries::GenerateGroupingEntry(
        db(), 1, 1, DemoAccounting::EjercicioActual, TDateTime::encodeDate(2026, 9, 1),
        TDateTime::encodeDate(2026, 9, 30), TDateTime::encodeDate(2026, 9, 30));
    // Stops here on a refusal, since the links below are compared with this id.
    ASSERT_GT(entry.entryId, 0) << entry.text.toStdString();
    // The invoices in states 1 and 8 share the one entry; for the other four VoucherEntryId
    // returns -1, meaning no entry.
    for (const auto& [cbte, counts] : vouchers)
        EXPECT_EQ(JournalEntries::VoucherEntryId(db(), cbte), counts ? entry.entryId : -1) << cbte;
}

INSTANTIATE_TEST_SUITE_P(Backends, GroupingCandidatesTest, testing::ValuesIn(TestBackends()), BackendName);

} // namespace GroupingCandidatesTests
