/*
 * Checks, on each test backend, what the accounting side lists about vouchers: the picker's
 * filters, the view that tells which vouchers have a journal entry, and the entry lines of one
 * voucher. The fixture inserts rows straight into the tables, reads them back through a named
 * provider of rdmMDB and decodes the packet the engine returns. Each test therefore writes its
 * rows first and then compares the ids it reads. The expected lists are exact, so the 2031 periods
 * queried must hold no other voucher.
 */
#include "AppServerTestSupport.h"
#include "ProviderTestSupport.h"
#include "ServerTestDatabase.h"
#include "packet/PacketCodec.h"
#include "server/AppServerModules.h"
#include "server/ProviderEngine.h"
#include "server/ServerModules.h"

#include <QSqlQuery>

namespace AccountingVouchersTests {

using namespace AppServerTestSupport;

class AccountingVouchersTest : public StorageTest
{
protected:
    void SetUp() override
    {
        // MigrateCore works on the database held by the base fixture, so the base set-up has to
        // come first.
        StorageTest::SetUp();
        MigrateCore(db());
    }

    // The issue date fills both FEC_EMISION and FEC_VENC, while FEC_ALTA has its own argument, so
    // a voucher can be issued in one month and added in the next. FEC_CBL is not written here. The
    // number is 991 on every voucher, which leaves the returned CBTE_ID as the way to tell them
    // apart.
    qint64 voucher(const QString& issued, const QString& added, int state)
    {
        return db()
            .insertReturning(u"INSERT INTO CBTES (CBTEDEF_ID, CBTE_EST_ID, ID, FEC_EMISION, FEC_VENC, FEC_ALTA, "
                             "CBTE_PTOVTA, CBTE_NRO, CBTE_LETRA, IMPORTE, SALDO, USR_ID) "
                             "VALUES (1, ?, 1, ?, ?, ?, 3, 991, 'A', 10, 10, 1)"_qs,
                             {state, issued, issued, added}, u"CBTE_ID"_qs)
            .toLongLong();
    }

    // Each name and value pair becomes a two-element array in the parameter list. Conditions
    // travel separately, in the request envelope, and are a null Variant when left out.
    DataPacket read(const QString& name, const QList<std::pair<QString, Variant>>& params,
                    const Variant& conditions = Variant())
    {
        VariantArray list;
        for (const auto& [param, value] : params)
            list.append(Variant::arrayOf({param, value}));
        ProviderEngine engine(db());
        return decodePacket(engine
                                .getRecords(m_modules->find(u"rdmMDB"_qs).providers().find(name), -1, Variant(list),
                                            RequestEnvelope(Variant(), conditions))
                                .packet);
    }

    QStringList selected(const Variant& cbte, const QString& field, const QString& from, const QString& to,
                         const QString& annulled = u"N"_qs)
    {
        // The 0 in CBTEDEF_ID does not restrict the list: the vouchers found are of definition 1.
        const DataPacket packet = read(u"prCbtesCblSelec"_qs,
                                       {{u"CBTE_ID"_qs, cbte}, {u"BZO_ID"_qs, 0}, {u"CBTEDEF_ID"_qs, 0},
                                        {u"FEC_FIELD"_qs, field}, {u"FEC_INI"_qs, Variant(date(from))},
                                        {u"FEC_FIN"_qs, Variant(date(to))}, {u"INC_ANUL"_qs, annulled}});
        QStringList ids = ColumnTexts(packet, u"CBTE_ID"_qs);
        // Sorting takes the picker's row order out of the comparison. It is a text sort, so an
        // expected list of two ids must be in text order too.
        ids.sort();
        return ids;
    }

    // Reads by position and needs yyyy-MM-dd: 2031-03-10 gives 2031, 3 and 10.
    static TDateTime date(const QString& text) { return TDateTime::encodeDate(text.left(4).toInt(), text.mid(5, 2).toInt(), text.mid(8, 2).toInt()); }

    std::unique_ptr<ServerModules> m_modules = MakeAppServerModules();
};

// The picker's filters: a CID alone (honouring only the annulled box), or
// the chosen date column among five names; any other name lists nothing.
TEST_P(AccountingVouchersTest, TheSelectionFiltersByCidOrByTheChosenDateColumnOnly)
{
    const qint64 march = voucher(u"2031-03-10"_qs, u"2031-04-01 10:20:00.000"_qs, 1);
    const qint64 annulled = voucher(u"2031-03-12"_qs, u"2031-03-12 09:00:00.000"_qs, 0);
    const QString m = QString::number(march), a = QString::number(annulled);
    struct Case
    {
        const char* name;
        Variant cbte;
        QString field, from, to, annulled;
        QStringList expected;
    };
    // March is issued on 10 March and added on 1 April, so the first case shows that FEC_CBL does
    // not follow FEC_ALTA. In the third, the annulled voucher is allowed in but was added on 12
    // March, outside the range. CBTE_NRO gets a range covering both vouchers, so only the column
    // name can empty that list. The CID cases use a single day in 1899 that would exclude both
    // vouchers if dates were applied.
    const QList<Case> cases{
        {"by accounting date", 0, u"FEC_CBL"_qs, u"2031-03-01"_qs, u"2031-03-31"_qs, u"N"_qs, {m}},
        {"annulled included", 0, u"FEC_EMISION"_qs, u"2031-03-01"_qs, u"2031-03-31"_qs, u"S"_qs, {m, a}},
        {"added the next month", 0, u"FEC_ALTA"_qs, u"2031-04-01"_qs, u"2031-04-02"_qs, u"S"_qs, {m}},
        {"no other column", 0, u"CBTE_NRO"_qs, u"1990-01-01"_qs, u"2050-01-01"_qs, u"S"_qs, {}},
        {"CID ignores the dates", march, QString(), u"1899-12-30"_qs, u"1899-12-30"_qs, u"N"_qs, {m}},
        {"CID of an annulled one", annulled, QString(), u"1899-12-30"_qs, u"1899-12-30"_qs, u"N"_qs, {}},
        {"CID of an annulled one included", annulled, QString(), u"1899-12-30"_qs, u"1899-12-30"_qs, u"S"_qs, {a}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(selected(c.cbte, c.field, c.from, c.to, c.annulled), c.expected) << c.name;
}

// The view says whether a voucher has an entry and may take one; the
// wizard's conditions name its columns.
TEST_P(AccountingVouchersTest, TheViewTellsWhetherAVoucherHasAnEntry)
{
    const qint64 without = voucher(u"2031-05-10"_qs, u"2031-05-10 10:00:00.000"_qs, 1);
    const qint64 with = voucher(u"2031-05-11"_qs, u"2031-05-11 10:00:00.000"_qs, 1);
    // The entry is dated 2026 and its voucher 2031: the CBL_ASI_CBTES row ties them together, not
    // the date.
    const qint64 entry = db().insertReturning(
        u"INSERT INTO CBL_ASIENTOS (NRO_ASIENTO, FECHA, CBL_ASI_TIPO_ID, CBL_ASI_EST_ID, CBL_EJER_ID) "
        "VALUES (950, '2026-05-11', 1, 1, 2)"_qs, {}, u"CBL_ASI_ID"_qs).toLongLong();
    db().exec(u"INSERT INTO CBL_ASI_CBTES (CBL_ASI_ID, CBTE_ID) VALUES (?, ?)"_qs, {entry, with});
    db().exec(u"INSERT INTO CBL_ASIENTOS_DET (CBL_ASI_ID, CBL_ID, IMP_DEBE, IMP_HABER) VALUES (?, 1, 10, 0)"_qs, {entry});
    // Both vouchers fall in May 2031, so the date condition alone would return two rows;
    // TIENE_ASIENTO = N drops the linked one.
    const Variant conditions = Variant::arrayOf(
        {Condition(u"VW_CBTES_CBL.FEC_CBL"_qs, Variant::arrayOf({Variant(date(u"2031-05-01"_qs)), Variant(date(u"2031-05-31"_qs))}), 11),
         Condition(u"VW_CBTES_CBL.TIENE_ASIENTO"_qs, u"N"_qs, 1)});
    EXPECT_EQ(ColumnTexts(read(u"prCbtesCbl"_qs, {}, conditions), u"CBTE_ID"_qs), QStringList{QString::number(without)});
    const DataPacket lines = read(u"prCbteCblAsiDet"_qs, {{u"CBTE_ID"_qs, with}});
    EXPECT_EQ(ColumnTexts(lines, u"CBL_ASI_ID"_qs), QStringList{QString::number(entry)});
    // A voucher without an entry yields no rows at all, not a row with an empty CBL_ASI_ID.
    EXPECT_EQ(ColumnTexts(read(u"prCbteCblAsiDet"_qs, {{u"CBTE_ID"_qs, without}}), u"CBL_ASI_ID"_qs), QStringList{});
}

INSTANTIATE_TEST_SUITE_P(Backends, AccountingVouchersTest, testing::ValuesIn(TestBackends()), BackendName);

} // namespace AccountingVouchersTests
