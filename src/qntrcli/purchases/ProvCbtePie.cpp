/*
 * Recalculates the footer of a provider voucher and its total while keeping the rows typed by
 * hand. Typed rows are the ones with DEL set to "S"; TypedRows copies them out before the footer
 * is calculated, and AppendTypedRows puts them back afterwards. Taxes and totals are then computed
 * again and the result is written to the voucher's IMPORTE. All methods work on the datasets of
 * m_mdc, and scans use cloned cursors so that the current rows do not move.
 */
#include "qntrcli/purchases/ProvCbtePie.h"

#include "midas/ClientDataSet.h"
#include "midas/Field.h"
#include "qntrcli/datamodules/uBizCli.h"
#include "qntrcli/datamodules/uMDC.h"

#include <QScopeGuard>

#include <algorithm>
#include <set>

namespace ProvCbtePieUnit {

// Both ends are included. NextImptoGlobOrden ignores numbers outside this range, and
// AppendTypedRows keeps them as they are.
constexpr int FirstGlobalTax = 100;
constexpr int LastGlobalTax = 199;
constexpr int TaxBusinessObject = 17;

TField* field(const TClientDataSet& dataSet, const char* name) { return dataSet.FieldByName(QLatin1String(name)); }

bool isTyped(const TClientDataSet& footer) { return field(footer, "DEL")->AsString() == u"S"; }

bool isEditing(const TClientDataSet& dataSet) { return dataSet.State() == dsEdit || dataSet.State() == dsInsert; }

} // namespace ProvCbtePieUnit

// Picks the first free number after a used one, relying on the set being sorted and free of
// duplicates. No used numbers give 100; 100, 101 and 103 give 102; 105 alone gives 106, as the
// search starts from the lowest number in use.
int NextImptoGlobOrden(const QList<int>& Orders)
{
    using namespace ProvCbtePieUnit;
    std::set<int> used;
    for (const int order : Orders)
        if (order >= FirstGlobalTax && order <= LastGlobalTax)
            used.insert(order);
    if (used.empty())
        return FirstGlobalTax;
    for (const int order : used)
        if (!used.contains(order + 1))
            return order + 1;
    return *used.rbegin() + 1;
}

int NextImptoGlobOrden(TClientDataSet& Footer)
{
    using namespace ProvCbtePieUnit;
    QList<int> orders;
    TClientDataSet rows;
    rows.CloneCursor(&Footer, true);
    // Rows without a BZO_ID do not count as taking a number.
    for (rows.First(); !rows.Eof(); rows.Next())
        if (!field(rows, "BZO_ID")->IsNull())
            orders.append(field(rows, "NRO_ORDEN")->AsInteger());
    return NextImptoGlobOrden(orders);
}

Currency ProvImporteTotal(Currency LinesImporte, Currency TotPercep, Currency TotImptoGlob)
{
    return LinesImporte + TotPercep + TotImptoGlob;
}

// Does not bring the typed rows back; callers that need them kept must use RecalcPie(true).
void TProvCbtePie::CalcPie()
{
    CalcCbtePie(m_mdc, *m_mdc.tbCbteDet, *m_mdc.tbCbteDetImpto, *m_mdc.tbCbteDtoRgo, CantDec, false, true,
                MostrarImptos);
    writeImporte();
}

// Returns plain copies, which stay valid after the clone is gone and the footer is recalculated. A
// closed footer gives an empty list.
QList<TPieTypedRow> TProvCbtePie::TypedRows() const
{
    using namespace ProvCbtePieUnit;
    QList<TPieTypedRow> typed;
    TClientDataSet& footer = *m_mdc.tbCbtePie;
    if (!footer.Active())
        return typed;
    TClientDataSet rows;
    rows.CloneCursor(&footer, true);
    // Every row, whatever the footer's filter shows.
    rows.SetFiltered(false);
    for (rows.First(); !rows.Eof(); rows.Next()) {
        if (!isTyped(rows))
            continue;
        TPieTypedRow row;
        row.NroOrden = field(rows, "NRO_ORDEN")->AsInteger();
        row.BzoID = field(rows, "BZO_ID")->Value();
        row.ID = field(rows, "ID")->Value();
        row.Texto = field(rows, "TEXTO")->AsString();
        row.Porc = field(rows, "PORC")->AsCurrency();
        row.BaseImponible = field(rows, "BASE_IMPONIBLE")->AsCurrency();
        row.MontoImpto = field(rows, "MONTO_IMPTO")->AsCurrency();
        row.Importe = field(rows, "IMPORTE")->AsCurrency();
        typed.append(row);
    }
    return typed;
}

// A global tax keeps its number unless a tax of the lines took it meanwhile.
void TProvCbtePie::AppendTypedRows(const QList<TPieTypedRow>& Rows)
{
    using namespace ProvCbtePieUnit;
    TClientDataSet& footer = *m_mdc.tbCbtePie;
    for (const TPieTypedRow& row : Rows) {
        int order = row.NroOrden;
        if (order >= FirstGlobalTax && order <= LastGlobalTax) {
            // A new clone is made for each row, so it also sees the rows appended earlier in this
            // loop. If 100 and 101 are taken, a typed row numbered 100 becomes 102, and a second
            // one numbered 101 becomes 103.
            TClientDataSet taken;
            taken.CloneCursor(&footer, true);
            taken.SetFiltered(false);
            if (taken.Locate(QStringLiteral("NRO_ORDEN"), order))
                order = NextImptoGlobOrden(footer);
        }
        footer.Append();
        field(footer, "NRO_ORDEN")->SetAsInteger(order);
        field(footer, "BZO_ID")->SetValue(row.BzoID);
        field(footer, "TEXTO")->SetAsString(row.Texto);
        field(footer, "ID")->SetValue(row.ID);
        field(footer, "PORC")->SetAsCurrency(row.Porc);
        field(footer, "BASE_IMPONIBLE")->SetAsCurrency(row.BaseImponible);
        field(footer, "MONTO_IMPTO")->SetAsCurrency(row.MontoImpto);
        field(footer, "IMPORTE")->SetAsCurrency(row.Importe);
        // Marks the row as typed again, so that the next recalculation finds and keeps it.
        field(footer, "DEL")->SetAsString(QStringLiteral("S"));
        footer.Post();
    }
}

// The typed rows have to be read before CalcPie and appended after it. They are dropped when
// KeepTyped is false or the voucher has no lines left. The totals are worked out once more at the
// end, with the restored rows in place.
void TProvCbtePie::RecalcPie(bool KeepTyped)
{
    CalcCbteTotImptos(m_mdc);
    const QList<TPieTypedRow> typed = TypedRows();
    CalcPie();
    const bool hasLines = m_mdc.tbCbteDet->Active() && !m_mdc.tbCbteDet->IsEmpty();
    if (KeepTyped && hasLines)
        AppendTypedRows(typed);
    RecalcTotales();
}

void TProvCbtePie::RecalcTotales()
{
    CalcCbteTotImptos(m_mdc);
    writeImporte();
}

// The lines come first, because the footer is calculated from them.
void TProvCbtePie::RepriceLines()
{
    RecalcCbteDet(m_mdc, CantDec);
    RecalcPie(true);
}

void TProvCbtePie::RebuildPie()
{
    using namespace ProvCbtePieUnit;
    RepriceLines();
    TClientDataSet& footer = *m_mdc.tbCbtePie;
    // The row numbered 0 gets the new text only if the footer also has a row numbered -100.
    if (!footer.Active() || !footer.Locate(QStringLiteral("NRO_ORDEN"), -100))
        return;
    if (footer.Locate(QStringLiteral("NRO_ORDEN"), 0)) {
        footer.Edit();
        field(footer, "TEXTO")->SetAsString(QStringLiteral("Subtotal c/ Bonif."));
        footer.Post();
    }
}

// Adds up the lines afresh, then the perceptions and global taxes stored in the voucher. Lines of
// 100 and 50 with 5 and 10 of those give 165. TotPercep and TotImptoGlob must therefore be up to
// date before the call.
Currency TProvCbtePie::GetImporteTotal() const
{
    using namespace ProvCbtePieUnit;
    Currency lines;
    if (m_mdc.tbCbteDet->Active()) {
        TClientDataSet rows;
        rows.CloneCursor(m_mdc.tbCbteDet, true);
        for (rows.First(); !rows.Eof(); rows.Next())
            lines += field(rows, "IMPORTE")->AsCurrency();
    }
    const TClientDataSet& cbte = *m_mdc.tbCbte;
    return ProvImporteTotal(lines, field(cbte, "TotPercep")->AsCurrency(), field(cbte, "TotImptoGlob")->AsCurrency());
}

void TProvCbtePie::writeImporte()
{
    using namespace ProvCbtePieUnit;
    TClientDataSet& cbte = *m_mdc.tbCbte;
    if (!cbte.Active())
        return;
    // Opens the voucher for editing if needed and leaves it so; posting is up to the caller.
    if (!isEditing(cbte))
        cbte.Edit();
    field(cbte, "IMPORTE")->SetAsCurrency(GetImporteTotal());
}
