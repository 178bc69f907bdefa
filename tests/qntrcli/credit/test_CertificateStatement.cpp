#include "qntrcli/credit/CertificateStatement.h"

#include "midas/FBSnap.h"
#include "midas/Field.h"

#include <gtest/gtest.h>

#include <QStringList>

namespace {

const char* const IntegerFields[] = {"CBTE_ID", "CBTEDEF_ID", "CBTE_CANCEL_ID", "CBTEAPLIC_CBTETIPO_ID", "CBTEPARENT_ID"};
const char* const AmountFields[] = {"IMPORTE", "CBTECANCEL_SALDO", "MONTO_IMPUT"};

// A source row: the generated voucher, its balance, and one imputation
// against it (kind 0: none) by a voucher of that type.
struct SourceRow
{
    int certificate;
    int voucher;
    int definition;
    const char* amount;
    const char* balance;
    int imputingType;
    const char* imputed;
};

void define(TFBClientDataSet& dataSet, bool statement)
{
    dataSet.SetNegativeKeys(false);
    for (const char* name : IntegerFields)
        dataSet.AddField(QString::fromLatin1(name), ftInteger, 0);
    for (const char* name : AmountFields)
        dataSet.AddField(QString::fromLatin1(name), ftCurrency, 0);
    if (statement) {
        for (const char* name : {"CBTESALDOSAUX_ID", "CBTE_TIPO_AUX"})
            dataSet.AddField(QString::fromLatin1(name), ftInteger, 0);
        for (const char* name : {"DEBITO", "CREDITO", "SALDO_CBTE", "SALDO"})
            dataSet.AddField(QString::fromLatin1(name), ftCurrency, 0);
        dataSet.AddField(u"CBTEPARENT_NROCERT_AUX"_qs, ftString, 5);
    }
    dataSet.CreateDataSet();
}

void fill(TFBClientDataSet& source, std::initializer_list<SourceRow> rows)
{
    for (const SourceRow& row : rows) {
        source.Append();
        source.FieldByName(u"CBTEPARENT_ID"_qs)->SetAsInteger(row.certificate);
        source.FieldByName(u"CBTE_ID"_qs)->SetAsInteger(row.voucher);
        source.FieldByName(u"CBTEDEF_ID"_qs)->SetAsInteger(row.definition);
        source.FieldByName(u"IMPORTE"_qs)->SetAsCurrency(Currency::parse(QString::fromLatin1(row.amount)));
        source.FieldByName(u"CBTECANCEL_SALDO"_qs)->SetAsCurrency(Currency::parse(QString::fromLatin1(row.balance)));
        if (row.imputingType > 0) {
            source.FieldByName(u"CBTE_CANCEL_ID"_qs)->SetAsInteger(row.voucher);
            source.FieldByName(u"CBTEAPLIC_CBTETIPO_ID"_qs)->SetAsInteger(row.imputingType);
            source.FieldByName(u"MONTO_IMPUT"_qs)->SetAsCurrency(Currency::parse(QString::fromLatin1(row.imputed)));
        }
        source.Post();
    }
    source.First();
}

QString text(const TField* field) { return field->IsNull() ? u"-"_qs : field->AsString(); }

// Each row as "kind certificate in out running".
QStringList rowsOf(TFBClientDataSet& statement)
{
    QStringList rows;
    for (statement.First(); !statement.Eof(); statement.Next())
        rows << QStringLiteral("%1 %2 %3 %4 %5")
                    .arg(text(statement.FieldByName(u"CBTE_TIPO_AUX"_qs)),
                         text(statement.FieldByName(u"CBTEPARENT_NROCERT_AUX"_qs)),
                         text(statement.FieldByName(u"DEBITO"_qs)), text(statement.FieldByName(u"CREDITO"_qs)),
                         text(statement.FieldByName(u"SALDO_CBTE"_qs)));
    return rows;
}

} // namespace

// A voucher is followed by its imputations; a payment into the account
// (type 2) counts as income, any other as an outgoing, and the running
// balance follows. A voucher settled without an imputation goes out as it
// came in. Certificates are numbered as they appear, again when they reappear.
TEST(CertificateStatement, VouchersWithTheirImputationsAndRunningBalances)
{
    TFBClientDataSet source, statement;
    define(source, false);
    define(statement, true);
    fill(source, {{7, 70, 23, "1000", "600", 3, "100"},
                  {7, 70, 23, "1000", "600", 2, "50"},
                  {7, 70, 23, "1000", "600", 3, "350"},
                  {7, 71, 25, "50", "0", 0, nullptr},
                  {8, 80, 23, "200", "200", 0, nullptr},
                  {7, 72, 25, "10", "10", 0, nullptr}});
    AppendCertificateStatement(source, statement);
    EXPECT_EQ(rowsOf(statement), (QStringList{u"0 00001 1000 - 1000"_qs, u"1 00001 - 100 900"_qs,
                                              u"1 00001 50 - 950"_qs, u"1 00001 - 350 600"_qs,
                                              u"0 00001 50 50 0"_qs, u"0 00002 200 - 200"_qs,
                                              u"0 00003 10 - 10"_qs}));
}

TEST(CertificateStatement, TotalsByDefinition)
{
    TFBClientDataSet statement;
    define(statement, true);
    const struct
    {
        int definition;
        const char* debit;
        const char* credit;
    } rows[] = {{23, "1000", nullptr}, {25, "50", nullptr}, {24, nullptr, "400"}, {99, "7", "7"}};
    for (const auto& row : rows) {
        statement.Append();
        statement.FieldByName(u"CBTEDEF_ID"_qs)->SetAsInteger(row.definition);
        if (row.debit)
            statement.FieldByName(u"DEBITO"_qs)->SetAsCurrency(Currency::parse(QString::fromLatin1(row.debit)));
        if (row.credit)
            statement.FieldByName(u"CREDITO"_qs)->SetAsCurrency(Currency::parse(QString::fromLatin1(row.credit)));
        statement.Post();
    }
    statement.First();
    statement.Next();
    const CertificateTotals totals = CertificateStatementTotals(statement);
    EXPECT_EQ(totals.Capital, Currency::fromInt(1000));
    EXPECT_EQ(totals.Estimulo, Currency::fromInt(50));
    EXPECT_EQ(totals.Deposito, Currency::fromInt(1050));
    EXPECT_EQ(totals.Extracc, Currency::fromInt(400));
    EXPECT_EQ(totals.SaldoFinal, Currency::fromInt(650));
    EXPECT_EQ(statement.RecNo(), 2) << "the grid's row stays";
}
