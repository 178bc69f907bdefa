/*
 * Checks, on each test backend, the rdmMDB providers that show journal entries: one entry with
 * everything attached to it, and the ledger of one account over a period. Entries, lines and links
 * are inserted directly, in the demo's current year, and only the audit row goes through
 * JournalEntries. Each provider is then read by its key parameters and one column of the decoded
 * packet is compared. An entry must exist before its lines, vouchers and relations, since they
 * carry its id.
 */
#include "AppServerTestSupport.h"
#include "ProviderTestSupport.h"
#include "ServerTestDatabase.h"
#include "packet/PacketCodec.h"
#include "server/AppServerModules.h"
#include "server/ProviderEngine.h"
#include "server/ServerModules.h"
#include "server/accounting/AccountingDemo.h"
#include "server/accounting/JournalEntries.h"

namespace EntryViewProvidersTests {

using namespace AppServerTestSupport;

class EntryViewProvidersTest : public StorageTest
{
protected:
    void SetUp() override
    {
        StorageTest::SetUp();
        MigrateCore(db());
    }

    DataPacket read(const QString& name, const QList<std::pair<QString, Variant>>& params)
    {
        VariantArray list;
        for (const auto& [param, value] : params)
            list.append(Variant::arrayOf({param, value}));
        ProviderEngine engine(db());
        return decodePacket(engine
                                .getRecords(m_modules->find(u"rdmMDB"_qs).providers().find(name), -1, Variant(list),
                                            RequestEnvelope(Variant()))
                                .packet);
    }

    // State 1 is an entry in force and 0 an annulled one, as the ledger test relies on. The year
    // is fixed to EjercicioActual, so the date passed should fall in 2026.
    qint64 entry(int number, const QString& date, int state)
    {
        return db()
            .insertReturning(u"INSERT INTO CBL_ASIENTOS (NRO_ASIENTO, FECHA, CBL_ASI_TIPO_ID, CBL_ASI_EST_ID, "
                             "CBL_EJER_ID, CBL_ASIENTO_DSCR) VALUES (?, ?, 2, ?, ?, 'Mov')"_qs,
                             {number, date, state, DemoAccounting::EjercicioActual}, u"CBL_ASI_ID"_qs)
            .toLongLong();
    }

    // Nothing here checks that an entry balances: the caller adds both sides where it matters, and
    // the ledger test posts one side only.
    void line(qint64 entry, int account, int debit, int credit)
    {
        db().exec(u"INSERT INTO CBL_ASIENTOS_DET (CBL_ASI_ID, CBL_ID, IMP_DEBE, IMP_HABER) VALUES (?, ?, ?, ?)"_qs,
                  {entry, account, debit, credit});
    }

    std::unique_ptr<ServerModules> m_modules = MakeAppServerModules();
};

// One entry seen whole: header, lines, vouchers, relations both ways, audit.
TEST_P(EntryViewProvidersTest, AnEntryIsSeenWithItsLinesVouchersRelationsAndAudit)
{
    // Account ids are looked up by code, so the test does not depend on the ids the migration gave
    // them.
    const int cash = db().scalar(u"SELECT CBL_ID FROM CBLS WHERE CBL_CODCTA = '1.1.01.001'"_qs).toInt();
    const int sales = db().scalar(u"SELECT CBL_ID FROM CBLS WHERE CBL_CODCTA = '4.1.01.001'"_qs).toInt();
    const qint64 first = entry(800, u"2026-08-01"_qs, 1);
    const qint64 reversal = entry(801, u"2026-08-02"_qs, 1);
    line(first, cash, 10, 0);
    line(first, sales, 0, 10);
    const qint64 voucher = db().insertReturning(
        u"INSERT INTO CBTES (CBTEDEF_ID, CBTE_EST_ID, ID, FEC_EMISION, IMPORTE, SALDO, USR_ID) "
        "VALUES (1, 1, 1, '2026-08-01', 10, 10, 1)"_qs, {}, u"CBTE_ID"_qs).toLongLong();
    db().exec(u"INSERT INTO CBL_ASI_CBTES (CBL_ASI_ID, CBTE_ID) VALUES (?, ?)"_qs, {first, voucher});
    // The relation is stored once, with the reversal in CBL_ASI_ID and the entry it reverses in
    // CBL_ASI_ID_REL.
    db().exec(u"INSERT INTO CBL_ASI_REL (CBL_ASI_ID, CBL_ASI_ID_REL, CBL_ASI_RELACION) VALUES (?, ?, 'Reversión')"_qs,
              {reversal, first});
    // The direct inserts above leave no audit row, so this call accounts for the single row
    // expected from prCblAudit.
    JournalEntries::WriteAudit(db(), first, JournalEntries::AuditKind::Insert, 1);

    const auto key = [](qint64 id) { return QList<std::pair<QString, Variant>>{{u"CBL_ASI_ID"_qs, id}}; };
    EXPECT_EQ(ColumnTexts(read(u"prCblAsiento"_qs, key(first)), u"CBL_ASI_ESTADO"_qs), QStringList{u"Definitivo"_qs});
    // The codes are compared unsorted, so the order of the lines is part of the check: the debit
    // to cash, then the credit to sales.
    EXPECT_EQ(ColumnTexts(read(u"prAsientosDet"_qs, key(first)), u"CBL_CODCTA"_qs),
              (QStringList{u"1.1.01.001"_qs, u"4.1.01.001"_qs}));
    EXPECT_EQ(ColumnTexts(read(u"prCblCbte"_qs, key(first)), u"CBTE_ID"_qs), QStringList{QString::number(voucher)});
    // Whichever side is asked, the provider answers with the other entry: the first gives the
    // reversal and the reversal gives the first, both from the one row.
    EXPECT_EQ(ColumnTexts(read(u"prCblAsiRel"_qs, key(first)), u"CBL_ASI_ID"_qs), QStringList{QString::number(reversal)});
    EXPECT_EQ(ColumnTexts(read(u"prCblAsiRel"_qs, key(reversal)), u"CBL_ASI_ID"_qs), QStringList{QString::number(first)});
    EXPECT_EQ(ColumnTexts(read(u"prCblAudit"_qs, key(first)), u"TIPO_MOV"_qs), QStringList{u"1"_qs});
}

// The ledger lists the account's lines of the period by date, annulled
// entries left out.
TEST_P(EntryViewProvidersTest, TheLedgerListsTheAccountsLinesOfThePeriodByDate)
{
    const int cash = db().scalar(u"SELECT CBL_ID FROM CBLS WHERE CBL_CODCTA = '1.1.01.001'"_qs).toInt();
    // Entry 812 of 5 September goes in before 811 of 3 September, so returning rows as inserted
    // would give the wrong order. Entry 813 lies inside the period but is annulled, and 814 falls
    // one day after its end. That leaves 811 and 812; any other September line on this account
    // would break the exact list.
    line(entry(812, u"2026-09-05"_qs, 1), cash, 0, 30);
    line(entry(811, u"2026-09-03"_qs, 1), cash, 50, 0);
    line(entry(813, u"2026-09-04"_qs, 0), cash, 7, 0);
    line(entry(814, u"2026-10-01"_qs, 1), cash, 9, 0);
    const DataPacket ledger = read(u"prCblMayorDet"_qs, {{u"CBL_ID"_qs, cash},
                                                         {u"CBL_EJER_ID"_qs, DemoAccounting::EjercicioActual},
                                                         {u"FEC_INI"_qs, Variant(TDateTime::encodeDate(2026, 9, 1))},
                                                         {u"FEC_FIN"_qs, Variant(TDateTime::encodeDate(2026, 9, 30))}});
    EXPECT_EQ(ColumnTexts(ledger, u"NRO_ASIENTO"_qs), (QStringList{u"811"_qs, u"812"_qs}));
}

INSTANTIATE_TEST_SUITE_P(Backends, EntryViewProvidersTest, testing::ValuesIn(TestBackends()), BackendName);

} // namespace EntryViewProvidersTests
