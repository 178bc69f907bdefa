/*
 * Works out the figures and texts shown when instalments are paid. The row functions look fields
 * up leniently, so a dataset that lacks a column gives zero or empty text instead of an error; the
 * others work on plain values.
 */
#include "qntrcli/datamodules/InstalmentPaymentFigures.h"

#include "common/Variant.h"
#include "midas/ClientDataSet.h"
#include "midas/Field.h"

#include <cmath>

namespace InstalmentPaymentFiguresUnit {

// A missing field and a null one both count as zero.
Currency amount(const TClientDataSet& Row, const char* Name)
{
    const TField* field = Row.FindField(QString::fromLatin1(Name));
    return field && !field->IsNull() ? field->AsCurrency() : Currency();
}

QString text(const TClientDataSet& Row, const char* Prefix, const char* Name)
{
    const TField* field = Row.FindField(QString::fromLatin1(Prefix) + QString::fromLatin1(Name));
    return field && !field->IsNull() ? field->AsString() : QString();
}

} // namespace InstalmentPaymentFiguresUnit

Currency ImpSaldoCuota(const TClientDataSet& Row)
{
    using InstalmentPaymentFiguresUnit::amount;
    // A balance of 100 with a surcharge of 5 and a discount of 10 leaves 95. A discount larger
    // than the rest gives zero, not a negative amount.
    const Currency left = amount(Row, "SALDO") + amount(Row, "IMP_RGO") - amount(Row, "IMP_DTO");
    return left > Currency() ? left : Currency();
}

QString CbteAplicDscr(const TClientDataSet& Row, const char* Prefix)
{
    using InstalmentPaymentFiguresUnit::text;
    // Missing parts leave their place empty while the spaces and dashes stay. The texts go in
    // through one arg call, so a percent sign inside one of them is not taken for a placeholder.
    return QStringLiteral("%1 %2 %3-%4-%5")
        .arg(text(Row, Prefix, "CBTE_DSCR"), text(Row, Prefix, "CBTE_CLASIF"), text(Row, Prefix, "CBTE_PTOVTA"),
             text(Row, Prefix, "CBTE_NRO"), text(Row, Prefix, "CBTE_LETRA"));
}

Currency CuotaPromedio(const Variant& Importe, const Variant& Cuotas)
{
    // Leaves before the division when the count is null, zero or negative.
    if (Cuotas.isEmptyOrNull() || Cuotas.toInt() <= 0 || Importe.isEmptyOrNull())
        return Currency();
    // 100 in 3 instalments gives 33.33, so the average times the count can differ from the amount.
    return (Importe.toCurrency() / qint64(Cuotas.toInt())).roundedHalfAwayFromZero(2);
}

int DaysBetween(TDateTime Later, TDateTime Earlier)
{
    // Each date is floored before subtracting, so calendar days are counted: 23:00 to 01:00 the
    // next day is 1. The result is negative when Later comes first.
    return static_cast<int>(std::floor(Later.value()) - std::floor(Earlier.value()));
}
