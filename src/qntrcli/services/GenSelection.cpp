/*
 * Plain functions serving the windows that generate vouchers for members: month names and period
 * dates, the custom search and the selected rows, progress display, and due-date display. They
 * keep no state of their own apart from the constant list of month names; the datasets and widgets
 * they change belong to the caller, or to the shared TMDL module in GenFPagoID. Those that walk or
 * reopen a dataset move its cursor, and SelectedClientIDs puts it back.
 */
#include "qntrcli/services/GenSelection.h"

#include "common/Conversions.h"
#include "midas/ClientDataSet.h"
#include "midas/FBSnap.h"
#include "midas/Field.h"
#include "qntrcli/core/uCustomDM.h"
#include "qntrcli/datamodules/uMDL.h"
#include "qntrcli/persons/uCliFiltro.h"
#include "qntrcli/vouchers/uComprobanteAPI.h"
#include "vcl/ModalResult.h"
#include "vcl/TextEdits.h"
#include "vcl/grid/GridTableView.h"

#include <QApplication>
#include <QProgressBar>
#include <QScopeGuard>
#include <QWidget>

#include <algorithm>

const QStringList& GenMonthNames()
{
    // Built once, on the first call, so the returned reference stays valid for the rest of the
    // program.
    static const QStringList months{QStringLiteral("Enero"),      QStringLiteral("Febrero"),   QStringLiteral("Marzo"),
                                    QStringLiteral("Abril"),      QStringLiteral("Mayo"),      QStringLiteral("Junio"),
                                    QStringLiteral("Julio"),      QStringLiteral("Agosto"),    QStringLiteral("Septiembre"),
                                    QStringLiteral("Octubre"),    QStringLiteral("Noviembre"), QStringLiteral("Diciembre")};
    return months;
}

void GenCustomSearch(TFBClientDataSet& Members)
{
    // The dialog fills result; any close other than mrOk returns before Members is touched.
    Variant result;
    if (ExecuteWithResult<TdlgCliFiltro>({}, result) != mrOk)
        return;
    // Earlier conditions are dropped first, so searches replace each other instead of piling up. A
    // result that is not an array reopens the list with no condition at all.
    Members.Close();
    Members.ClearConditions();
    if (result.isArray())
        for (const Variant& item : result.array())
            Members.AddCondition(item[0].toString(), item[1], coEqual, true);
    Members.Reopen(true);
}

// Month 3 of 2024 is handed over as "01/3/2024": day first, and the month without a leading zero.
TDateTime GenPeriodo(int Month, int Year) { return StrToDate(QStringLiteral("01/%1/%2").arg(Month).arg(Year)); }

QString GenPeriodoText(int Month, int Year)
{
    // Months count from 1 and the list from 0. value() gives an empty name for a month outside 1
    // to 12, where at() would assert.
    return QStringLiteral("%1 de %2").arg(GenMonthNames().value(Month - 1)).arg(Year);
}

QList<int> SelectedClientIDs(GridTableView& Grid, TClientDataSet& Rows)
{
    QList<int> ids;
    if (!Rows.Active())
        return ids;
    // Reading the ids moves the dataset's cursor, so the place is kept and the controls stay quiet
    // until the guard restores both, also when a field read throws.
    const TBookmark place = Rows.GetBookmark();
    Rows.DisableControls();
    const auto restore = qScopeGuard([&] {
        if (place.isValid())
            Rows.GotoBookmark(place);
        Rows.EnableControls();
    });
    for (const TBookmark& row : Grid.SelectedBookmarks()) {
        Rows.GotoBookmark(row);
        ids.append(Rows.FieldByName(QStringLiteral("CLI_ID"))->AsInteger());
    }
    return ids;
}

void GenShowPeriodColumn(TClientDataSet& Vouchers)
{
    // This takes the dataset's single AfterOpen slot, replacing a handler set before. It acts at
    // the next open, when the fields can be looked up; a list lacking the field is left alone.
    Vouchers.AfterOpen = [](TClientDataSet& Rows) {
        if (TField* period = Rows.FindField(QStringLiteral("FEC_IMPUT"))) {
            period->SetDisplayFormat(QStringLiteral("mmm yyyy"));
            period->SetDisplayLabel(QStringLiteral("Período"));
        }
    };
}

void GenShowProgress(QProgressBar& Bar, int Done)
{
    // A value past the maximum is ignored by the bar: the last row would leave it short.
    Bar.setValue(std::min(Done + 1, Bar.maximum()));
    // Drawn at once, since the caller's loop is still running. processEvents also delivers clicks
    // and keys, so other handlers can run before this returns.
    Bar.repaint();
    QApplication::processEvents();
}

void GenSetDate(TDateEdit& Edit, TDateTime Date) { Edit.setText(Date.value() > 0 ? DateToStr(Date) : QString()); }

TDateTime GenFecVencShown(int CbteDefID, TDateTime Periodo)
{
    if (CbteDefID < 1)
        return {};
    TCbteConfig config(CbteDefID);
    if (config.IsEmpty() || !config.HasVenc1())
        return {};
    // The first of the period stands as issue date, and has to be set before the due date is asked
    // for.
    config.FecEmision = Periodo;
    return config.GetFecVenc1();
}

void GenPaintFecVenc(QWidget& Label, QWidget& Edit, bool Late)
{
    // An empty style sheet and hint undo an earlier warning, so the same call serves both ways.
    const QString style = Late ? QStringLiteral("color: red;") : QString();
    const QString hint =
        Late ? QStringLiteral("Advertencia: la fecha de primer vencimiento es menor que la fecha de emisión.") : QString();
    for (QWidget* widget : {&Label, &Edit}) {
        widget->setStyleSheet(style);
        widget->setToolTip(hint);
    }
}

int GenFPagoID(int CondVtaID)
{
    TMDL* lists = TCustomDM::Find<TMDL>();
    TFBClientDataSet* conditions = lists ? lists->List(QStringLiteral("tbCondVta")) : nullptr;
    // The tests run left to right, so Locate is reached with an open list alone. It leaves the
    // shared list on the row found, which is the row read below.
    if (CondVtaID < 0 || !conditions || !conditions->Active()
        || !conditions->Locate(QStringLiteral("COND_VTA_ID"), CondVtaID))
        return -1;
    return conditions->FieldByName(QStringLiteral("F_PAGO_ID"))->AsInteger();
}
