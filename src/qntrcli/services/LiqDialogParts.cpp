/*
 * Helpers for the liquidation dialogs: converting between the period boxes and dates, styling and
 * reading the balances' grid, and preparing the voucher and footer datasets. They hold no state;
 * each works on the controls and datasets passed in. SetUpPeriodo has to run before the other
 * period functions, which rely on the month box listing January at index 0. OpenEmptyCbte gives a
 * blank voucher, and SetTotalPie later writes one amount into both its footer and its header.
 */
#include "qntrcli/services/LiqDialogParts.h"

#include "common/Currency.h"
#include "midas/ClientDataSet.h"
#include "midas/FBSnap.h"
#include "midas/Params.h"
#include "vcl/Form.h"
#include "midas/Field.h"
#include "qntrcli/services/GenSelection.h"
#include "vcl/ComboBoxes.h"
#include "vcl/SpinEdits.h"
#include "vcl/grid/GridTableView.h"

#include <QApplication>
#include <QKeyEvent>
#include <QScopeGuard>

void LiqDialogParts::SetUpPeriodo(TComboBox& Meses, TSpinEdit& Anos)
{
    // Cleared first, so setting up the same box twice does not list the months twice.
    Meses.clear();
    Meses.addItems(GenMonthNames());
    Anos.SetRange(1900, 2100);
}

TDateTime LiqDialogParts::GetFecPeriodo(const TComboBox& Meses, const TSpinEdit& Anos)
{
    // The index counts from 0 and months from 1, so a month must be chosen: index -1 would ask for
    // month 0.
    return TDateTime::encodeDate(Anos.value(), Meses.currentIndex() + 1, 1);
}

TDateTime LiqDialogParts::GetFecPeriodoFin(const TComboBox& Meses, const TSpinEdit& Anos)
{
    // One millisecond before the next month starts: for February 2024, 1 March less 1 ms is 29
    // February 23:59:59.999. No table of month lengths is needed.
    const TDateTime next = GetFecPeriodo(Meses, Anos).addMonths(1);
    return TDateTime::fromMSecs(next.toMSecs() - 1);
}

void LiqDialogParts::SetFecPeriodo(TComboBox& Meses, TSpinEdit& Anos, TDateTime Fecha)
{
    Meses.setCurrentIndex(Fecha.month() - 1);
    Anos.setValue(Fecha.year());
}

int LiqDialogParts::ImputKeyOf(const QKeyEvent& Event)
{
    // "=" and "_" share their keys with "+" and "-" on common layouts, so the keys work with or
    // without Shift.
    switch (Event.key()) {
    case Qt::Key_Plus:
    case Qt::Key_Equal:
        return 1;
    case Qt::Key_Minus:
    case Qt::Key_Underscore:
        return -1;
    default:
        return 0;
    }
}

void LiqDialogParts::SetImputStyle(GridTableView& Grid)
{
    // The column is ignored, so the whole row turns bold. A list without the field, or a null
    // amount, is drawn as normal.
    Grid.DataController()->SetCellStyle([](TClientDataSet& Row, const GridColumn&, GridCellStyle& Style) {
        const TField* imputed = Row.FindField(QStringLiteral("MONTO_IMPUT"));
        Style.bold = imputed && !imputed->IsNull() && imputed->AsCurrency() > Currency();
    });
}

GridColumn LiqDialogParts::Column(const char* Field, const QString& Caption, bool Visible, TcxSummaryKind Footer)
{
    GridColumn made;
    made.fieldName = QString::fromLatin1(Field);
    made.caption = Caption;
    made.visible = Visible;
    made.footerSummary = Footer;
    return made;
}

QList<int> LiqDialogParts::SelectedCbtes(GridTableView& Grid, TClientDataSet& List)
{
    QList<int> ids;
    if (!List.Active())
        return ids;
    // Visiting the selected rows moves the list's cursor; the guard brings it back if the row
    // still exists, then lets the controls refresh.
    const TBookmark place = List.GetBookmark();
    List.DisableControls();
    const auto restore = qScopeGuard([&] {
        if (place.isValid() && List.BookmarkValid(place))
            List.GotoBookmark(place);
        List.EnableControls();
    });
    for (const TBookmark& row : Grid.SelectedBookmarks()) {
        List.GotoBookmark(row);
        ids.append(List.FieldByName(QStringLiteral("CBTE_ID"))->AsInteger());
    }
    return ids;
}

void LiqDialogParts::OpenEmptyCbte(TFBClientDataSet& Cbte)
{
    Cbte.DisableControls();
    // The guard turns the controls on again even when opening fails.
    const auto enable = qScopeGuard([&Cbte] { Cbte.EnableControls(); });
    Cbte.Close();
    // Set between Close and Open, because the parameter's value is used when the dataset opens.
    Cbte.Params().ParamByName(QStringLiteral("CBTE_ID")).SetValue(-1);
    Cbte.Open();
}

void LiqDialogParts::SetTotalPie(TClientDataSet& Cbte, TClientDataSet& Pie, Currency Total)
{
    const auto field = [](TClientDataSet& DataSet, const char* Name) { return DataSet.FieldByName(QLatin1String(Name)); };
    // The voucher goes into edit state before its footer is touched; a voucher being inserted is
    // left in that state.
    if (Cbte.State() != dsEdit && Cbte.State() != dsInsert)
        Cbte.Edit();
    Pie.DisableControls();
    {
        const auto enable = qScopeGuard([&Pie] { Pie.EnableControls(); });
        // Rows are removed from the front until none is left, so calling this again replaces the
        // total instead of adding a second one.
        while (!Pie.IsEmpty()) {
            Pie.First();
            Pie.Delete();
        }
    }
    Pie.Append();
    field(Pie, "CBTE_ID")->SetAsInteger(-1);
    field(Pie, "NRO_ORDEN")->SetAsInteger(0);
    field(Pie, "TEXTO")->SetAsString(QStringLiteral("Total"));
    field(Pie, "PORC")->SetAsCurrency(Currency());
    // Base and amount both carry Total, with percentage and tax at zero, so the row agrees with
    // itself.
    field(Pie, "BASE_IMPONIBLE")->SetAsCurrency(Total);
    field(Pie, "MONTO_IMPTO")->SetAsCurrency(Currency());
    field(Pie, "IMPORTE")->SetAsCurrency(Total);
    Pie.Post();
    // The state is tested again after the footer's changes, because the amount below can be set
    // only while the voucher is being edited or inserted.
    if (Cbte.State() != dsEdit && Cbte.State() != dsInsert)
        Cbte.Edit();
    field(Cbte, "IMPORTE")->SetAsCurrency(Total);
}

TFBClientDataSet* LiqDialogParts::OwnDataSet(TForm& Form, const char* Name, TSharedConnection& Connection,
                                             const char* Provider, bool ByLiquidation)
{
    auto* dataSet = Form.CreateComponent<TFBClientDataSet>(QString::fromLatin1(Name));
    dataSet->SetRemoteServer(&Connection);
    dataSet->SetProviderName(QString::fromLatin1(Provider));
    // The parameter is created without a value; the caller sets it before opening the dataset,
    // which is returned closed.
    if (ByLiquidation)
        dataSet->Params().CreateParam(ftInteger, QStringLiteral("CBTE_ID"), TParamType::Input);
    return dataSet;
}

// Focus moves only when it sits in a child of the grid, such as an open editor. Focus on the grid
// itself or elsewhere stays where it is.
void LiqDialogParts::CloseLineEditor(GridTableView& Lines)
{
    // The grid taking the focus from its editor is what writes and closes it.
    if (Lines.isAncestorOf(QApplication::focusWidget()))
        Lines.setFocus();
}
