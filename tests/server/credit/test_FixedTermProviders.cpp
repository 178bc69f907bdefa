/*
 * Runs the fixed-term providers straight through a ProviderEngine and compares the decoded rows,
 * column by column, as text. The fixture packs the named parameters, hands conditions over
 * separately in the request envelope and decodes the packet that comes back. The statement,
 * account and rate tests rely on rows already in the database, while the merge test first inserts
 * voucher lines of its own. The suite runs once for each test backend.
 */
#include "server/credit/FixedTermProviders.h"

#include "ClerkSessionTest.h"
#include "ProviderTestSupport.h"
#include "packet/DataPacket.h"
#include "packet/PacketCodec.h"
#include "server/ProviderEngine.h"

#include <gmock/gmock.h>

namespace FixedTermProvidersTests {

using namespace AppServerTestSupport;

// Member A000002's fixed-term account holds a certificate of 100,000.00
// issued on 2026-08-04 (its first interest of 3,100.00 paid) and one of
// 50,000.00 issued on 2026-11-16.
class FixedTermProvidersTest : public ClerkSessionTest
{
protected:
    DataPacket read(const QString& module, const QString& provider, const QList<QPair<QString, Variant>>& params,
                    const Variant& conditions = Variant())
    {
        VariantArray items;
        for (const auto& [name, value] : params)
            items.append(Variant::arrayOf({name, value}));
        ProviderEngine engine(db());
        const ProviderDecl& decl = m_modules->find(module).providers().find(provider);
        return decodePacket(engine.getRecords(decl, -1, Variant(items), RequestEnvelope(Variant(), conditions)).packet);
    }

    // Takes the lowest id among the member's accounts of type 303. With no such account MIN yields
    // NULL, which toInt turns into 0.
    int account(const QString& member)
    {
        return db().scalar(u"SELECT MIN(CTA_ID) FROM CUENTAS WHERE CTA_TIPO_ID = 303 AND ID = "
                           "(SELECT CLI_ID FROM CLIENTES WHERE COD_CLI = ?)"_qs,
                           {member})
            .toInt();
    }

    // Dates are ISO text such as 2026-11-01. The balance is in whole currency units and works as a
    // floor: 0 asks for certificates that still owe, and a large negative figure keeps the balance
    // from ruling a certificate out.
    DataPacket certificates(int account, const char* from, const char* to, int balance)
    {
        const auto date = [](const char* text) {
            return Variant(TDateTime::fromQDate(QDate::fromString(QString::fromLatin1(text), Qt::ISODate)));
        };
        return read(u"rdmMDQ"_qs, u"prCertSaldos"_qs,
                    {{u"CTA_ID"_qs, account}, {u"FEC_INI"_qs, date(from)}, {u"FEC_FIN"_qs, date(to)},
                     {u"SALDO"_qs, Currency::fromInt(balance)}});
    }
};

// Each certificate's vouchers come in order with the imputation of a paid
// one right after it; both certificates owe, so both are listed.
TEST_P(FixedTermProvidersTest, AStatementSourceListsEachVoucherOfACertificateWithItsImputations)
{
    const DataPacket rows = certificates(account(u"A000002"_qs), "1990-01-01", "2050-01-01", 0);
    EXPECT_THAT(ColumnTexts(rows, u"CBTEDEF_ID"_qs), testing::ElementsAre(u"23", u"25", u"25", u"25", u"23", u"25", u"25"));
    // Just the second row has an amount: the 3,100.00 paid on the first 25 of the earlier
    // certificate. Rows without an imputation give empty text, not 0.
    EXPECT_THAT(ColumnTexts(rows, u"MONTO_IMPUT"_qs), testing::ElementsAre(u"", u"3100", u"", u"", u"", u"", u""));
    EXPECT_THAT(ColumnTexts(rows, u"CBTEAPLIC_CBTEDEF_ID"_qs), testing::Contains(u"24"));
    const QStringList certificate = ColumnTexts(rows, u"CBTEPARENT_ID"_qs);
    // The seven rows split into four of one certificate and three of the next. Each group is
    // compared with its own first id repeated, so the test needs no fixed voucher ids.
    EXPECT_EQ(certificate.mid(0, 4), QStringList(4, certificate[0]));
    EXPECT_EQ(certificate.mid(4), QStringList(3, certificate[4]));
    EXPECT_THAT(ColumnTexts(rows, u"ImpCapital"_qs).first(), u"100000");
    EXPECT_THAT(ColumnTexts(rows, u"ImpEstimulo"_qs).first(), u"9000");
}

// Every certificate issued in a period, whatever it owes; the other
// account's statement is empty.
TEST_P(FixedTermProvidersTest, APeriodNarrowsTheCertificatesByTheirIssue)
{
    // With a floor of -100000 the issue dates alone narrow the list: the certificate of 2026-11-16
    // falls in November and the one of 2026-08-04 does not. Its three rows are the 23, 25, 25 that
    // close the full statement.
    const QStringList november =
        ColumnTexts(certificates(account(u"A000002"_qs), "2026-11-01", "2026-11-30", -100000), u"CBTEPARENT_NRO"_qs);
    EXPECT_THAT(november, testing::ElementsAre(u"2", u"2", u"2"));
    EXPECT_EQ(certificates(account(u"A000001"_qs), "1990-01-01", "2050-01-01", -100000).levels[0].store.rowCount(), 0);
    EXPECT_EQ(read(u"rdmMDQ"_qs, u"prCertSaldosAux"_qs, {}).levels[0].store.rowCount(), 0);
}

TEST_P(FixedTermProvidersTest, TheAccountsListTheirOwnersAndWhatTheirCertificatesOwe)
{
    const DataPacket accounts = read(u"rdmMDQ"_qs, u"prCliCtasPF"_qs, {},
                                     Variant::arrayOf({Condition(u"CUENTAS.CTA_EST_ID"_qs, 1, 1)}));
    EXPECT_THAT(ColumnTexts(accounts, u"COD_CLI"_qs), testing::UnorderedElementsAre(u"A000001", u"A000002"));
    EXPECT_THAT(ColumnTexts(accounts, u"CTA_TIPO"_qs), testing::Each(u"Plazo fijo"_qs));
    // 158900 is 8,900 above the two capitals of 100,000 and 50,000, so the balance takes in more
    // than capital. The order is left open because the accounts may come in either sequence.
    EXPECT_THAT(ColumnTexts(accounts, u"SALDO"_qs), testing::UnorderedElementsAre(u"158900", u"0"));
}

TEST_P(FixedTermProvidersTest, ALineOffersItsRateTablesWithTheDefaultMarked)
{
    const int line = db().scalar(u"SELECT LN_CRED_ID FROM LINEAS_CREDITO WHERE LN_COD = 'PFM'"_qs).toInt();
    const DataPacket rates = read(u"rdmMDL"_qs, u"prLineaTasasInt"_qs, {{u"LN_CRED_ID"_qs, line}});
    EXPECT_THAT(ColumnTexts(rates, u"DESCRIPCION"_qs), testing::ElementsAre(u"Plazo fijo 36,5 %"));
    EXPECT_THAT(ColumnTexts(rates, u"DEFECTO"_qs), testing::ElementsAre(u"S"));
    EXPECT_THAT(ColumnTexts(rates, u"PORC_INTERES"_qs), testing::ElementsAre(u"36,5"));
}

// Equal lines of the vouchers asked for merge into units of their amount;
// other amounts, and what other vouchers owe, stay apart.
TEST_P(FixedTermProvidersTest, TheLinesOfSomeVouchersMergeByArticleAndAmount)
{
    const auto line = [&](int voucher, const char* amount) {
        db().exec(u"INSERT INTO CBTE_DET (CBTE_ID, ART_ID, COD_ART, DESCRIPCION, CANT, PR_NETO, SALDO, IMPORTE, "
                  "ART_CLASIF_ID) VALUES (?, 1, 'EST', 'Estímulo', 1, ?, ?, ?, 8)"_qs,
                  {voucher, QString::fromLatin1(amount), QString::fromLatin1(amount), QString::fromLatin1(amount)});
    };
    for (const int voucher : {1, 7, 136})
        line(voucher, "10.005");
    line(7, "20");
    // Voucher 155 is left out of the condition below. Were it counted, the first quantity would be
    // 4 instead of 3.
    line(155, "10.005");
    const DataPacket merged =
        read(u"rdmMDC"_qs, u"prCbtesDetGrup"_qs, {},
             Variant::arrayOf({Condition(u"CBTEDET.CBTE_ID"_qs, Variant::arrayOf({1, 7, 136}), 12)}));
    // Three lines of 10.005 become quantity 3 with the amount still 10,005, not 30,015. The 20 on
    // voucher 7 stays a row of its own although that voucher has a merged line too.
    EXPECT_THAT(ColumnTexts(merged, u"CANT"_qs), testing::ElementsAre(u"3", u"1"));
    EXPECT_THAT(ColumnTexts(merged, u"IMPORTE"_qs), testing::ElementsAre(u"10,005", u"20"));
    EXPECT_THAT(ColumnTexts(merged, u"PR_NETO"_qs), testing::ElementsAre(u"10,005", u"20"));
    EXPECT_THAT(ColumnTexts(merged, u"DESCRIPCION"_qs), testing::Each(u"Estímulo"_qs));
}

INSTANTIATE_TEST_SUITE_P(Backends, FixedTermProvidersTest, testing::ValuesIn(TestBackends()), BackendName);

} // namespace FixedTermProvidersTests
