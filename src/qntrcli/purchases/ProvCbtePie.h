#pragma once

#include "common/Currency.h"
#include "common/Variant.h"

#include <QList>
#include <QString>

class TClientDataSet;
class TMDC;

// The footer of a provider's voucher and its amount. The server computes the
// footer from the lines and the global discounts by the one rule every
// voucher's total follows (call 41); what a provider voucher adds are the
// perceptions (row 1) and global taxes (rows 100 to 199) the clerk types,
// which carry DEL "S" and survive every recomputation.

// A footer row the clerk typed, copied aside while the server's rows are
// taken again.
struct TPieTypedRow
{
    int NroOrden = 0;
    Variant BzoID, ID;
    QString Texto;
    Currency Porc, BaseImponible, MontoImpto, Importe;
};

// The global tax number a new typed tax takes: of the numbers 100 to 199 in
// use by rows with a business object, one more than the first that is not
// followed by its successor; 100 when none is in use (100, 101, 103 give 102).
int NextImptoGlobOrden(const QList<int>& Orders);
int NextImptoGlobOrden(TClientDataSet& Footer);

// The voucher's amount: its lines' amounts, which the server priced with
// every discount, global ones included, plus the typed perceptions and
// global taxes.
Currency ProvImporteTotal(Currency LinesImporte, Currency TotPercep, Currency TotImptoGlob);

// The footer work of a provider voucher's dialog on the voucher module's
// datasets: the header, the lines with their taxes, the global discounts and
// the footer.
class TProvCbtePie
{
public:
    explicit TProvCbtePie(TMDC& MDC) : m_mdc(MDC) {}

    // The voucher book's decimals.
    int CantDec = 2;
    // The footer shows its tax rows also without itemised VAT (the invoice).
    bool MostrarImptos = true;

    // The server's footer for the lines and global discounts, its tax totals
    // and the voucher's amount; the typed rows are dropped.
    void CalcPie();
    // After a line was added, changed or deleted: the server's footer again
    // with the typed rows kept (dropped with KeepTyped false, when no line is
    // left), the totals and the amount.
    void RecalcPie(bool KeepTyped);
    // After the typed rows changed: the tax totals and the amount.
    void RecalcTotales();
    // After the global discounts changed: every line priced again with them,
    // the footer again with the typed rows, row 0 as "Subtotal c/ Bonif.".
    void RebuildPie();
    // The lines priced again with the global discounts as they stand (a
    // global amount's percentage recomputed by the caller), then RecalcPie.
    void RepriceLines();

    Currency GetImporteTotal() const;
    QList<TPieTypedRow> TypedRows() const;
    void AppendTypedRows(const QList<TPieTypedRow>& Rows);

private:
    void writeImporte();

    TMDC& m_mdc;
};
