#pragma once

#include "common/DateTime.h"

#include <QList>
#include <QString>
#include <QStringList>

class GridTableView;
class QProgressBar;
class QWidget;
class TClientDataSet;
class TFBClientDataSet;
class TDateEdit;

// What the member generation windows share: the period boxes and the
// members the clerk selected.

// "Enero" to "Diciembre".
const QStringList& GenMonthNames();
// The first day of the month (1 to 12) of the year.
TDateTime GenPeriodo(int Month, int Year);
// "Marzo de 2024".
QString GenPeriodoText(int Month, int Year);
// The selected rows' CLI_ID, in the grid's selection order; the current
// row stays where it was.
QList<int> SelectedClientIDs(GridTableView& Grid, TClientDataSet& Rows);
// The members reopened under the clerk's custom search ("Opciones"), each
// condition chosen matched exactly; left as they were when it is cancelled.
void GenCustomSearch(TFBClientDataSet& Members);

// The fee and service voucher lists show the billed month ("dic 2026")
// under "Período" where the server sends FEC_IMPUT.
void GenShowPeriodColumn(TClientDataSet& Vouchers);
// A generator reports the rows done so far: the bar shows the next one,
// full after the last, and the window stays responsive.
void GenShowProgress(QProgressBar& Bar, int Done);

// Empties the box for a date of 0.
void GenSetDate(TDateEdit& Edit, TDateTime Date);
// The first due date the generation panels show for a definition's voucher
// of the period: its configuration's, or none (0). Information only: the
// generators work out their own.
TDateTime GenFecVencShown(int CbteDefID, TDateTime Periodo);
// The shown due date and its label in red with the warning hint while the
// issue date is after it; normal colours and no hint otherwise.
void GenPaintFecVenc(QWidget& Label, QWidget& Edit, bool Late);
// The payment form (1 cash, 2 current account) of a sale condition of the
// shared list, -1 when there is none.
int GenFPagoID(int CondVtaID);
