#include "server/fiscal/VatBookProviders.h"

#include "reports/ReportProvidersTest.h"

namespace VatBookProvidersTests {

// An invoice of 1,000 + 21% and a credit note of 100 + 21% to a client in
// March, and an annulled invoice that counts nowhere.
class VatBookProvidersTest : public ReportProvidersTest
{
protected:
    void SetUp() override
    {
        ReportProvidersTest::SetUp();
        m_vat = db().scalar(u"SELECT IMPTO_ID FROM IMPUESTOS WHERE IMPUESTO = 'IVA 21%'"_qs).toInt();
        voucher(1, 1, 2, u"2026-03-10"_qs, 1000);
        voucher(3, 3, 2, u"2026-03-15"_qs, 100);
        voucher(1, 1, 0, u"2026-03-20"_qs, 500);
    }

    void voucher(int definition, int type, int state, const QString& day, int base)
    {
        const QVariant id = db().insertReturning(
            u"INSERT INTO CBTES (CBTEDEF_ID, CBTETIPO_ID, CBTE_EST_ID, ID, FEC_EMISION, FEC_IMPUT, IMPORTE, USR_ID) "
            "SELECT ?, ?, ?, MIN(CLI_ID), ?, ?, ?, 1 FROM CLIENTES"_qs,
            {definition, type, state, day, day, base * 121 / 100}, u"CBTE_ID"_qs);
        db().exec(u"INSERT INTO CBTE_DATOS (CBTE_ID, RZ_SOC) VALUES (?, 'Cliente de prueba')"_qs, {id});
        vatFooter(id, base);
    }

    // A provider's invoice of March, "Afecta IVA Compras" as given.
    void providerInvoice(const QString& registered, int base)
    {
        const QVariant id = db().insertReturning(
            u"INSERT INTO CBTES (CBTEDEF_ID, CBTETIPO_ID, CBTE_EST_ID, ID, CBTE_LETRA, REGISTRO_FISCAL, FEC_EMISION, "
            "FEC_IMPUT, IMPORTE, USR_ID) SELECT 116, 1, 1, MIN(PROV_ID), 'A', ?, '2026-03-05', '2026-03-05', ?, 1 "
            "FROM PROVEEDORES"_qs,
            {registered, base * 121 / 100}, u"CBTE_ID"_qs);
        vatFooter(id, base);
    }

    void vatFooter(const QVariant& voucher, int base)
    {
        db().exec(u"INSERT INTO CBTE_PIE (CBTE_ID, NRO_ORDEN, BZO_ID, ID, PORC, BASE_IMPONIBLE, MONTO_IMPTO, IMPORTE) "
                  "VALUES (?, 1, 17, ?, 21, ?, ?, ?)"_qs,
                  {voucher, m_vat, base, base * 21 / 100, base * 21 / 100});
    }

    DataPacket march(const char* provider, int process)
    {
        return read(u"rdmMDR"_qs, QString::fromLatin1(provider),
                    {{"FEC_INI", date(2026, 3, 1)}, {"FEC_FIN", date(2026, 3, 31)}, {"PRC_ID", process}});
    }

    int m_vat = 0;
};

TEST_P(VatBookProvidersTest, TheSalesBookSignsEachVoucherAndItsTotalsSumTheTaxes)
{
    const DataPacket book = march("prRegVentas", 0);
    EXPECT_EQ(amounts(book, u"BASE_IMPONIBLE"_qs), (QStringList{u"1000.00"_qs, u"-100.00"_qs}));
    EXPECT_EQ(amounts(book, u"MONTO_IMPTO"_qs), (QStringList{u"210.00"_qs, u"-21.00"_qs}));
    EXPECT_EQ(ColumnTexts(book, u"IMPUESTO"_qs), (QStringList{u"IVA 21%"_qs, u"IVA 21%"_qs}));
    for (const char* name : {"CBTE_DSCR", "RZ_SOC", "CUIT", "IVA_CLASIF", "IMPORTE", "ALICUOTA"})
        EXPECT_TRUE(fieldNames(book).contains(QString::fromLatin1(name))) << name;
    // Each voucher's own data stands whole: a consumer's voucher without a
    // CUIT does not take its client's.
    db().exec(u"UPDATE PERSONAS SET CUIT = '20123456786' WHERE PER_ID = (SELECT PER_ID FROM CLIENTES "
              "WHERE CLI_ID = (SELECT MIN(CLI_ID) FROM CLIENTES))"_qs);
    EXPECT_EQ(ColumnTexts(march("prRegVentas", 0), u"CUIT"_qs), (QStringList{QString(), QString()}));
    EXPECT_EQ(ColumnTexts(book, u"RZ_SOC"_qs), (QStringList{u"Cliente de prueba"_qs, u"Cliente de prueba"_qs}));
    // Only the invoice belongs to the invoices' process.
    EXPECT_EQ(rows(march("prRegVentas", 39)), 1);

    const DataPacket totals = read(u"rdmMDR"_qs, u"prIvaVentasTot"_qs,
                                   {{"FEC_INI", date(2026, 3, 1)}, {"FEC_FIN", date(2026, 3, 31)}});
    EXPECT_EQ(amounts(totals, u"BASE_IMPONIBLE"_qs), QStringList{u"900.00"_qs});
    EXPECT_EQ(amounts(totals, u"MONTO_IMPTO"_qs), QStringList{u"189.00"_qs});

    // The providers' books hold none of them.
    EXPECT_EQ(rows(march("prRegCompras", 0)), 0);
    EXPECT_EQ(rows(march("prIvaComprasTot", 0)), 0);
}

// A voucher of two VAT rates is two rows of the book; its total stands on
// the first, so that the book's totals count it once.
TEST_P(VatBookProvidersTest, AVoucherOfTwoRatesCarriesItsTotalOnce)
{
    db().exec(u"INSERT INTO CBTE_PIE (CBTE_ID, NRO_ORDEN, BZO_ID, ID, PORC, BASE_IMPONIBLE, MONTO_IMPTO, IMPORTE) "
              "SELECT CBTE_ID, 2, 17, ?, 10.5, 200, 21, 21 FROM CBTES "
              "WHERE FEC_EMISION = '2026-03-10' AND IMPORTE = 1210"_qs,
              {m_vat});
    const DataPacket book = march("prRegVentas", 0);
    EXPECT_EQ(amounts(book, u"BASE_IMPONIBLE"_qs), (QStringList{u"1000.00"_qs, u"200.00"_qs, u"-100.00"_qs}));
    EXPECT_EQ(amounts(book, u"IMPORTE"_qs), (QStringList{u"1210.00"_qs, u"-"_qs, u"-121.00"_qs}));
}

// An invoice of 1,000 at 21 %, 200 at 10.5 % and a gross income perception
// of 36 on its net of 1,200, its footer as the pricing stores it: the
// perception's base is the whole net again, so only the VAT rows are the
// net taxed and the VAT; the perception is another tax, in no rate's totals.
TEST_P(VatBookProvidersTest, ThePerceptionIsAnotherTaxNotVat)
{
    const QVariant reduced = db().scalar(u"SELECT IMPTO_ID FROM IMPUESTOS WHERE IMPUESTO = 'IVA 10,5%'"_qs);
    const QVariant perception = db().scalar(u"SELECT MIN(IMPTO_ID) FROM IMPUESTOS WHERE IMPUESTO = 'Percepción IIBB'"_qs);
    ASSERT_FALSE(perception.isNull());
    const QVariant id = db().insertReturning(
        u"INSERT INTO CBTES (CBTEDEF_ID, CBTETIPO_ID, CBTE_EST_ID, ID, FEC_EMISION, FEC_IMPUT, IMPORTE, USR_ID) "
        "SELECT 1, 1, 2, MIN(CLI_ID), '2026-05-04', '2026-05-04', 1467, 1 FROM CLIENTES"_qs,
        {}, u"CBTE_ID"_qs);
    const QString footer = u"INSERT INTO CBTE_PIE (CBTE_ID, NRO_ORDEN, BZO_ID, ID, PORC, BASE_IMPONIBLE, MONTO_IMPTO, "
                           "IMPORTE) VALUES (?, ?, ?, ?, ?, ?, ?, ?)"_qs;
    db().exec(footer, {id, 0, QVariant(), QVariant(), 0, 1200, 0, 1200});
    db().exec(footer, {id, 1, 17, perception, 3, 1200, 36, 36});
    db().exec(footer, {id, 100, 17, m_vat, 21, 1000, 210, 210});
    db().exec(footer, {id, 101, 17, reduced, 10.5, 200, 21, 21});

    const std::initializer_list<std::pair<const char*, Variant>> may{
        {"FEC_INI", date(2026, 5, 1)}, {"FEC_FIN", date(2026, 5, 31)}, {"PRC_ID", 0}};
    const DataPacket book = read(u"rdmMDR"_qs, u"prRegVentas"_qs, may);
    EXPECT_EQ(amounts(book, u"NETO_GRAVADO"_qs), (QStringList{u"-"_qs, u"1000.00"_qs, u"200.00"_qs}));
    EXPECT_EQ(amounts(book, u"IVA"_qs), (QStringList{u"-"_qs, u"210.00"_qs, u"21.00"_qs}));
    EXPECT_EQ(amounts(book, u"OTROS_TRIBUTOS"_qs), (QStringList{u"36.00"_qs, u"-"_qs, u"-"_qs}));
    EXPECT_EQ(amounts(book, u"IMPORTE"_qs), (QStringList{u"1467.00"_qs, u"-"_qs, u"-"_qs}));

    const DataPacket totals = read(u"rdmMDR"_qs, u"prIvaVentasTot"_qs,
                                   {{"FEC_INI", date(2026, 5, 1)}, {"FEC_FIN", date(2026, 5, 31)}});
    EXPECT_EQ(ColumnTexts(totals, u"IMPUESTO"_qs), (QStringList{u"IVA 21%"_qs, u"IVA 10,5%"_qs}));
    EXPECT_EQ(amounts(totals, u"BASE_IMPONIBLE"_qs), (QStringList{u"1000.00"_qs, u"200.00"_qs}));
    EXPECT_EQ(amounts(totals, u"MONTO_IMPTO"_qs), (QStringList{u"210.00"_qs, u"21.00"_qs}));
}

// A voucher stored without a type of its own is of its definition's: the
// credit note stays in the book, subtracting, with its type shown.
TEST_P(VatBookProvidersTest, AVoucherWithoutItsOwnTypeIsOfItsDefinitions)
{
    db().exec(u"UPDATE CBTES SET CBTETIPO_ID = NULL WHERE FEC_EMISION = '2026-03-15'"_qs);
    const DataPacket book = march("prRegVentas", 0);
    EXPECT_EQ(amounts(book, u"BASE_IMPONIBLE"_qs), (QStringList{u"1000.00"_qs, u"-100.00"_qs}));
    EXPECT_EQ(ColumnTexts(book, u"CBTETIPO_ID"_qs), (QStringList{u"1"_qs, u"3"_qs}));
    const DataPacket totals = read(u"rdmMDR"_qs, u"prIvaVentasTot"_qs,
                                   {{"FEC_INI", date(2026, 3, 1)}, {"FEC_FIN", date(2026, 3, 31)}});
    EXPECT_EQ(amounts(totals, u"BASE_IMPONIBLE"_qs), QStringList{u"900.00"_qs});
}

// A letter X debit note (an aid instalment) is not fiscal: neither the book
// nor its totals count it.
TEST_P(VatBookProvidersTest, ALetterXVoucherIsInNoBook)
{
    voucher(1, 2, 2, u"2026-03-12"_qs, 300);
    db().exec(u"UPDATE CBTES SET CBTE_LETRA = 'X' WHERE FEC_EMISION = '2026-03-12'"_qs);
    EXPECT_EQ(amounts(march("prRegVentas", 0), u"BASE_IMPONIBLE"_qs), (QStringList{u"1000.00"_qs, u"-100.00"_qs}));
    const DataPacket totals = read(u"rdmMDR"_qs, u"prIvaVentasTot"_qs,
                                   {{"FEC_INI", date(2026, 3, 1)}, {"FEC_FIN", date(2026, 3, 31)}});
    EXPECT_EQ(amounts(totals, u"BASE_IMPONIBLE"_qs), QStringList{u"900.00"_qs});
}

// A loan of June (its interest of 300 taxed 63) saved with its member's
// data, three instalments due that month that split it (each 100 and 21,
// with no data of their own) and a voucher of its own for an expense (200
// and 42), made by the server without data either: the loan's VAT is
// counted once, on the loan, and every row names the member.
TEST_P(VatBookProvidersTest, ALoansVatIsCountedOnceOnTheLoan)
{
    const QVariant member = db().scalar(u"SELECT MIN(CLI_ID) FROM CLIENTES"_qs);
    const QString name = db().scalar(u"SELECT p.RZ_SOC FROM CLIENTES c JOIN PERSONAS p ON p.PER_ID = c.PER_ID "
                                     "WHERE c.CLI_ID = ?"_qs,
                                     {member})
                             .toString();
    const auto stored = [&](int definition, int type, const QVariant& letter, const QString& day, int base) {
        const QVariant id = db().insertReturning(
            u"INSERT INTO CBTES (CBTEDEF_ID, CBTETIPO_ID, CBTE_EST_ID, ID, CBTE_LETRA, FEC_EMISION, FEC_IMPUT, "
            "IMPORTE, USR_ID) VALUES (?, ?, 1, ?, ?, '2026-06-02', ?, ?, 1)"_qs,
            {definition, type, member, letter, day, base * 121 / 100}, u"CBTE_ID"_qs);
        vatFooter(id, base);
        return id;
    };
    const QVariant loan = stored(33, 6, u"B"_qs, u"2026-06-02"_qs, 300);
    db().exec(u"INSERT INTO CBTE_DATOS (CBTE_ID, RZ_SOC, CUIT) VALUES (?, 'Socio del préstamo', '20123456786')"_qs,
              {loan});
    for (const int day : {10, 20, 30}) {
        const QVariant instalment = stored(34, 2, QVariant(), u"2026-06-%1"_qs.arg(day), 100);
        db().exec(u"INSERT INTO CBTE_CBTE (CBTE_ID, CBTE_REL_ID, CBTEREL_CLASIF_ID) VALUES (?, ?, 2)"_qs,
                  {instalment, loan});
    }
    const QVariant expense = stored(1, 1, u"B"_qs, u"2026-06-02"_qs, 200);
    db().exec(u"INSERT INTO CBTE_CBTE (CBTE_ID, CBTE_REL_ID, CBTEREL_CLASIF_ID) VALUES (?, ?, 5)"_qs, {expense, loan});

    const std::initializer_list<std::pair<const char*, Variant>> june{
        {"FEC_INI", date(2026, 6, 1)}, {"FEC_FIN", date(2026, 6, 30)}, {"PRC_ID", 0}};
    const DataPacket book = read(u"rdmMDR"_qs, u"prRegVentas"_qs, june);
    EXPECT_EQ(ColumnTexts(book, u"CBTE_ID"_qs), (QStringList{loan.toString(), expense.toString()}));
    EXPECT_EQ(amounts(book, u"IVA"_qs), (QStringList{u"63.00"_qs, u"42.00"_qs}));
    EXPECT_EQ(ColumnTexts(book, u"RZ_SOC"_qs), (QStringList{u"Socio del préstamo"_qs, name}));
    EXPECT_EQ(ColumnTexts(book, u"CUIT"_qs).value(0), u"20123456786"_qs);

    const DataPacket totals = read(u"rdmMDR"_qs, u"prIvaVentasTot"_qs,
                                   {{"FEC_INI", date(2026, 6, 1)}, {"FEC_FIN", date(2026, 6, 30)}});
    EXPECT_EQ(amounts(totals, u"BASE_IMPONIBLE"_qs), QStringList{u"500.00"_qs});
    EXPECT_EQ(amounts(totals, u"MONTO_IMPTO"_qs), QStringList{u"105.00"_qs});

    // A loan the book does not list leaves its VAT to its instalments.
    db().exec(u"UPDATE CBTES SET CBTE_LETRA = 'X' WHERE CBTE_ID = ?"_qs, {loan});
    EXPECT_EQ(amounts(read(u"rdmMDR"_qs, u"prRegVentas"_qs, june), u"IVA"_qs),
              (QStringList{u"21.00"_qs, u"21.00"_qs, u"21.00"_qs, u"42.00"_qs}));
}

// A provider's invoice whose "Afecta IVA Compras" was unchecked stays out of
// the purchases book and its totals.
TEST_P(VatBookProvidersTest, ThePurchasesBookListsOnlyTheVouchersThatAffectIt)
{
    providerInvoice(u"S"_qs, 2000);
    providerInvoice(u"N"_qs, 700);
    EXPECT_EQ(amounts(march("prRegCompras", 0), u"BASE_IMPONIBLE"_qs), QStringList{u"2000.00"_qs});
    EXPECT_EQ(amounts(march("prIvaComprasTot", 0), u"MONTO_IMPTO"_qs), QStringList{u"420.00"_qs});
}

// Each state on an April day of its own: an invoice in force or approved is
// in the sales book and its totals; one annulled, rejected or pending
// approval is in neither.
TEST_P(VatBookProvidersTest, OnlyVouchersThatCountInTheBooksAreListed)
{
    const struct
    {
        int state;
        const char* name;
        bool listed;
    } states[] = {{1, "vigente", true},     {8, "aprobado", true},   {0, "anulado", false},
                  {3, "rechazado (anterior)", false}, {7, "pendiente de aprobación", false},
                  {9, "rechazado", false}};
    int day = 1;
    for (const auto& state : states) {
        SCOPED_TRACE(state.name);
        voucher(1, 1, state.state, u"2026-04-%1"_qs.arg(day, 2, 10, QLatin1Char('0')), 400);
        const std::initializer_list<std::pair<const char*, Variant>> period{
            {"FEC_INI", date(2026, 4, day)}, {"FEC_FIN", date(2026, 4, day)}, {"PRC_ID", 0}};
        ++day;
        const QStringList expected = state.listed ? QStringList{u"400.00"_qs} : QStringList{};
        EXPECT_EQ(amounts(read(u"rdmMDR"_qs, u"prRegVentas"_qs, period), u"BASE_IMPONIBLE"_qs), expected);
        EXPECT_EQ(amounts(read(u"rdmMDR"_qs, u"prIvaVentasTot"_qs, period), u"BASE_IMPONIBLE"_qs), expected);
    }
}

// Each book (the demo's sales of November and December, its purchases
// since 2024) runs in date order and its columns add up to its total: the sheet invoices, sold not taxed, show
// their whole amount as such.
TEST_P(VatBookProvidersTest, TheBooksRunInDateOrderAndTheirColumnsAddUp)
{
    providerInvoice(u"S"_qs, 2000);
    for (const auto& [provider, dateField, from] :
         {std::tuple{u"prRegVentas"_qs, u"FEC_EMISION"_qs, date(2026, 11, 1)},
          std::tuple{u"prRegCompras"_qs, u"FEC_IMPUT"_qs, date(2024, 1, 1)}}) {
        SCOPED_TRACE(provider.toStdString());
        const DataPacket book =
            read(u"rdmMDR"_qs, provider, {{"FEC_INI", from}, {"FEC_FIN", date(2026, 12, 31)}, {"PRC_ID", 0}});
        ASSERT_GE(rows(book), 2);
        const RecordStore& store = book.levels[0].store;
        for (int row = 1; row < store.rowCount(); ++row)
            EXPECT_LE(store.value(RecordStore::RowId(row - 1), store.indexOf(dateField)).toDateTime(),
                      store.value(RecordStore::RowId(row), store.indexOf(dateField)).toDateTime())
                << "row " << row;
        const auto sum = [&](const QString& field) {
            qint64 cents = 0;
            for (const QString& amount : amounts(book, field))
                if (amount != u"-"_qs)
                    cents += qRound64(amount.toDouble() * 100);
            return cents;
        };
        EXPECT_EQ(sum(u"NETO_GRAVADO"_qs) + sum(u"IVA"_qs) + sum(u"OTROS_TRIBUTOS"_qs) + sum(u"NO_GRAVADO"_qs),
                  sum(u"IMPORTE"_qs));
    }
    const DataPacket sales = read(u"rdmMDR"_qs, u"prRegVentas"_qs,
                                  {{"FEC_INI", date(2026, 12, 1)}, {"FEC_FIN", date(2026, 12, 1)}, {"PRC_ID", 0}});
    const QStringList numbers = ColumnTexts(sales, u"CBTE_NRO"_qs);
    const QStringList notTaxed = amounts(sales, u"NO_GRAVADO"_qs);
    ASSERT_TRUE(numbers.contains(u"9101"_qs));
    EXPECT_EQ(notTaxed.value(numbers.indexOf(u"9101"_qs)), u"6000.00"_qs);
}

INSTANTIATE_TEST_SUITE_P(Backends, VatBookProvidersTest, testing::ValuesIn(TestBackends()), BackendName);

} // namespace VatBookProvidersTests
