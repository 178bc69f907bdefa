/*
 * Turns a flat join of vouchers and imputations into statement rows with debits, credits and
 * running balances, then sums those rows and derives their display fields.
 * AppendCertificateStatement writes a voucher row followed by a row for each imputation against
 * it, and marks the kind in CBTE_TIPO_AUX, which CalcCertificateStatementFields later reads to
 * indent the text. CertificateStatementTotals works on the finished rows, by voucher definition.
 * Columns are reached by name through helpers that tolerate a missing one, so a misspelt name
 * yields null or a skipped write, not an error.
 */
#include "qntrcli/credit/CertificateStatement.h"

#include "common/Conversions.h"
#include "common/FinancialMath.h"
#include "common/Format.h"
#include "common/VarToolBox.h"
#include "midas/ClientDataSet.h"
#include "midas/Field.h"

#include <QString>

#include <memory>

namespace CertificateStatementUnit {

// The two values of CBTE_TIPO_AUX: the generated voucher itself, or a voucher imputed to it.
constexpr int VoucherRow = 0;
constexpr int ImputationRow = 1;
// Imputing vouchers of this type pay into the certificate.
constexpr int IncomeVoucherType = 2;
constexpr int CapitalDefinition = 23;
constexpr int PaymentDefinition = 24;
constexpr int InterestDefinition = 25;

// Copied under the same name to both kinds of row, so source and statement must agree on these
// names.
const char* const ParentFields[] = {
    "CBTEPARENT_ID",     "CBTEPARENT_CBTEDEF_ID",   "CBTEPARENT_DSCR",         "CBTEPARENT_CLASIF",
    "CBTEPARENT_PTOVTA", "CBTEPARENT_NRO",          "CBTEPARENT_LETRA",        "CBTEPARENT_FEC_EMISION",
    "CBTEPARENT_FEC_VENC", "CBTEPARENT_PORC_INTERES", "CBTEPARENT_IMPORTE",    "CBTEPARENT_SALDO"};

// Also copied by name, but to voucher rows only; imputation rows take most of these columns from
// ImputingFields.
const char* const VoucherFields[] = {
    "CBTEIMPUT_CBTE_ID", "CBTE_CANCEL_ID", "BZO_ID",      "CBTETIPO_ID", "CBTEDEF_ID",  "CBTE_DSCR", "CBTE_CLASIF",
    "CBTE_PTOVTA",       "CBTE_NRO",       "CBTE_LETRA",  "FEC_EMISION", "FEC_VENC",    "CBTE_EST_ID",
    "CBTE_ESTADO",       "NRO_CBTE",       "IMPORTE",     "CBTE_ID",     "LN_CRED_ID",  "LN_DESCRIPCION"};

// The statement column and the imputing voucher's column it takes.
const std::pair<const char*, const char*> ImputingFields[] = {
    {"BZO_ID", "CBTEAPLIC_BZO_ID"},         {"CBTE_ID", "CBTEAPLIC_CBTE_ID"},
    {"CBTETIPO_ID", "CBTEAPLIC_CBTETIPO_ID"}, {"CBTEDEF_ID", "CBTEAPLIC_CBTEDEF_ID"},
    {"FEC_EMISION", "CBTEAPLIC_FEC_EMISION"}, {"CBTE_DSCR", "CBTEAPLIC_DSCR"},
    {"CBTE_CLASIF", "CBTEAPLIC_CLASIF"},    {"CBTE_PTOVTA", "CBTEAPLIC_PTOVTA"},
    {"CBTE_NRO", "CBTEAPLIC_NRO"},          {"CBTE_LETRA", "CBTEAPLIC_LETRA"},
    {"CBTE_EST_ID", "CBTEAPLIC_CBTE_EST_ID"}, {"CBTE_ESTADO", "CBTEAPLIC_CBTE_ESTADO"},
    {"NRO_CBTE", "CBTEAPLIC_NRO_CBTE"}};

QString name(const char* field) { return QString::fromLatin1(field); }

// A missing column and a null value look the same to the caller.
Variant valueOf(const TClientDataSet& dataSet, const char* field)
{
    const TField* found = dataSet.FindField(name(field));
    return found ? found->Value() : Variant::null();
}

void set(TClientDataSet& dataSet, const char* field, const Variant& value)
{
    if (TField* found = dataSet.FindField(name(field)))
        found->SetValue(value);
}

// Null and empty count as zero, so they can take part in sums and comparisons.
Currency amount(const Variant& value) { return value.isEmptyOrNull() ? Currency() : value.toCurrency(); }

// What every row of a certificate carries about it.
void copyParent(const TClientDataSet& source, TClientDataSet& row, const QString& ordinal)
{
    for (const char* field : ParentFields)
        set(row, field, valueOf(source, field));
    set(row, "CBTEPARENT_IMP_ESTIMULO", valueOf(source, "ImpEstimulo"));
    set(row, "CBTEPARENT_IMP_CAPITAL", valueOf(source, "ImpCapital"));
    set(row, "CBTEPARENT_NROCERT_AUX", ordinal);
}

} // namespace CertificateStatementUnit

void AppendCertificateStatement(TClientDataSet& Source, TClientDataSet& Statement)
{
    using namespace CertificateStatementUnit;
    // One sequence numbers voucher and imputation rows together, in the order written; it starts
    // again at 1 on each call.
    int n = 1;
    int certificates = 0;
    // Differs from the first certificate's id as long as no id is -1, so that certificate gets
    // number 00001.
    Variant lastCertificate = -1;
    QString ordinal;
    while (!Source.Eof()) {
        Statement.Append();
        set(Statement, "CBTESALDOSAUX_ID", n);
        for (const char* field : VoucherFields)
            set(Statement, field, valueOf(Source, field));
        set(Statement, "CBTE_TIPO_AUX", VoucherRow);
        const Variant certificate = valueOf(Source, "CBTEPARENT_ID");
        // Only a change from the preceding voucher's id advances the number, so the rows of a
        // certificate must be adjacent or it would be numbered twice.
        if (certificate != lastCertificate) {
            lastCertificate = certificate;
            ordinal = QStringLiteral("%1").arg(++certificates, 5, 10, QLatin1Char('0'));
        }
        copyParent(Source, Statement, ordinal);
        const Currency debit = amount(valueOf(Source, "IMPORTE"));
        // A null balance becomes zero, so a voucher with neither balance nor imputed amount is
        // also shown as settled below.
        const Currency balance = amount(valueOf(Source, "CBTECANCEL_SALDO"));
        set(Statement, "DEBITO", debit);
        set(Statement, "CREDITO", Variant::null());
        set(Statement, "SALDO_CBTE", debit);
        set(Statement, "SALDO", balance);
        // Settled without an imputation row: it went out as it came in.
        if (balance == Currency() && valueOf(Source, "MONTO_IMPUT").isEmptyOrNull()) {
            set(Statement, "CREDITO", debit);
            set(Statement, "SALDO_CBTE", Currency());
            set(Statement, "SALDO", Currency());
        }
        Statement.Post();
        // Read back from the row because the settled case may have replaced the debit with zero.
        Currency running = amount(valueOf(Statement, "SALDO_CBTE"));
        const Variant voucher = valueOf(Source, "CBTE_ID");
        ++n;

        bool imputed = false;
        // Starts on the source row that has just supplied the voucher row, as that row also holds
        // the first imputation. For a debit of 1000 with 600 paid and then 100 of income,
        // SALDO_CBTE runs 1000, 400, 500.
        while (!Source.Eof() && valueOf(Source, "CBTE_CANCEL_ID") == voucher) {
            imputed = true;
            Statement.Append();
            set(Statement, "CBTESALDOSAUX_ID", n);
            set(Statement, "CBTEIMPUT_CBTE_ID", valueOf(Source, "CBTEIMPUT_CBTE_ID"));
            set(Statement, "CBTE_CANCEL_ID", valueOf(Source, "CBTE_CANCEL_ID"));
            for (const auto& [field, imputing] : ImputingFields)
                set(Statement, field, valueOf(Source, imputing));
            // Without a due date the column is not written, and Fecha then falls back on the
            // imputing voucher's issue date.
            if (const Variant due = valueOf(Source, "CBTEAPLIC_FEC_VENC"); !due.isEmptyOrNull())
                set(Statement, "FEC_VENC", due);
            set(Statement, "CBTE_TIPO_AUX", ImputationRow);
            set(Statement, "IMPORTE", valueOf(Source, "IMPORTE"));
            set(Statement, "LN_CRED_ID", Variant::null());
            set(Statement, "LN_DESCRIPCION", Variant::null());
            copyParent(Source, Statement, ordinal);
            const Variant paid = valueOf(Source, "MONTO_IMPUT");
            // Income goes to DEBITO and raises the voucher's balance; other types go to CREDITO
            // and lower it. A missing type reads as 0 and so is not income.
            const bool income = VarToIntDef(valueOf(Source, "CBTEAPLIC_CBTETIPO_ID"), 0) == IncomeVoucherType;
            set(Statement, "DEBITO", income ? paid : Variant::null());
            set(Statement, "CREDITO", income ? Variant::null() : paid);
            running = income ? running + amount(paid) : running - amount(paid);
            set(Statement, "SALDO_CBTE", running);
            set(Statement, "SALDO", valueOf(Source, "CBTEAPLIC_SALDO"));
            Statement.Post();
            Source.Next();
            ++n;
        }
        // The inner loop has already moved past the imputations, so advancing again would skip a
        // voucher; without imputations nothing has moved yet, and the outer loop would never end.
        if (!imputed)
            Source.Next();
    }
}

CertificateTotals CertificateStatementTotals(TClientDataSet& Statement)
{
    using namespace CertificateStatementUnit;
    CertificateTotals totals;
    if (!Statement.Active())
        return totals;
    // A clone walks the rows so that the grid's row stays where it is.
    TClientDataSet rows;
    rows.CloneCursor(&Statement, true);
    for (rows.First(); !rows.Eof(); rows.Next()) {
        // Imputation rows carry the imputing voucher's definition, so they count here too. A
        // missing definition reads as 0 and adds nothing.
        switch (VarToIntDef(valueOf(rows, "CBTEDEF_ID"), 0)) {
        case CapitalDefinition: totals.Capital += amount(valueOf(rows, "DEBITO")); break;
        case PaymentDefinition: totals.Extracc += amount(valueOf(rows, "CREDITO")); break;
        case InterestDefinition: totals.Estimulo += amount(valueOf(rows, "DEBITO")); break;
        default: break;
        }
    }
    totals.Deposito = totals.Capital + totals.Estimulo;
    // Capital 1000 and interest 50 give a Deposito of 1050; payments of 300 leave 750.
    totals.SaldoFinal = totals.Deposito - totals.Extracc;
    return totals;
}

void CalcCertificateStatementFields(TClientDataSet& Row)
{
    using namespace CertificateStatementUnit;
    const auto text = [&Row](const char* field) { return valueOf(Row, field).toString(); };
    // All four places are filled in one call, so a percent sign within a description is not taken
    // for a place. "Pago", 1, 25 and A give "Pago 1-25-A".
    const QString number = QStringLiteral("%1 %2-%3-%4").arg(text("CBTE_DSCR"), text("CBTE_PTOVTA"), text("CBTE_NRO"),
                                                             text("CBTE_LETRA"));
    const bool imputing = VarToIntDef(valueOf(Row, "CBTE_TIPO_AUX"), 0) == ImputationRow;
    set(Row, "CbteDscr", imputing ? QStringLiteral("    ") + number : number);
    const Variant due = valueOf(Row, "FEC_VENC");
    set(Row, "Fecha", due.isEmptyOrNull() ? valueOf(Row, "FEC_EMISION") : due);
    const Variant issued = valueOf(Row, "CBTEPARENT_FEC_EMISION");
    const Variant ends = valueOf(Row, "CBTEPARENT_FEC_VENC");
    // With either date missing the term is 0, so DiasVenc and the caption still get a number.
    const int days = issued.isEmptyOrNull() || ends.isEmptyOrNull()
                         ? 0
                         : DaysBetweenDates(ends.toDateTime(), issued.toDateTime());
    set(Row, "DiasVenc", days);
    set(Row, "CbteParentDscr",
        Format(QStringLiteral("%s - %s %s-%s   |   Fecha: %s   |   Importe: %m   |   Saldo: %m   |   Tasa de "
                              "Servicio: %s   |   Total Estímulos: %m   |   Días: %d"),
               {text("CBTEPARENT_NROCERT_AUX"), text("CBTEPARENT_DSCR"), text("CBTEPARENT_PTOVTA"),
                text("CBTEPARENT_NRO"), issued.isEmptyOrNull() ? QString() : DateToStr(issued.toDateTime()),
                amount(valueOf(Row, "CBTEPARENT_IMPORTE")), amount(valueOf(Row, "CBTEPARENT_SALDO")),
                text("CBTEPARENT_PORC_INTERES"), amount(valueOf(Row, "CBTEPARENT_IMP_ESTIMULO")), days}));
}
