#pragma once

#include "common/Currency.h"
#include "common/DateTime.h"
#include "vcl/grid/GridColumn.h"

#include <QList>
#include <QSize>

class GridTableView;
class QKeyEvent;
class TClientDataSet;
class TComboBox;
class TFBClientDataSet;
class TForm;
class TSharedConnection;
class TSpinEdit;

// What the dialogs that impute members' balances into a customer
// liquidation share: the period boxes (a month and a year) and the grid
// whose "+" and "-" keys impute and unimpute, imputed rows in bold.
namespace LiqDialogParts {

// The first size of the liquidations' entry and edit dialogs: every column
// of their lines in sight, amounts whole, on a 1366x768 screen.
inline const QSize DialogSize{1280, 640};

// "Enero" to "Diciembre" in the month box, 1900 to 2100 in the year box.
void SetUpPeriodo(TComboBox& Meses, TSpinEdit& Anos);
// The first day of the chosen month.
TDateTime GetFecPeriodo(const TComboBox& Meses, const TSpinEdit& Anos);
// The chosen month's last moment.
TDateTime GetFecPeriodoFin(const TComboBox& Meses, const TSpinEdit& Anos);
void SetFecPeriodo(TComboBox& Meses, TSpinEdit& Anos, TDateTime Fecha);

// A dataset of the form over a provider of Connection; with a CBTE_ID
// parameter when ByLiquidation.
TFBClientDataSet* OwnDataSet(TForm& Form, const char* Name, TSharedConnection& Connection, const char* Provider,
                             bool ByLiquidation);

// The voucher reopened empty (CBTE_ID -1) with its nested details, its
// controls quiet meanwhile.
void OpenEmptyCbte(TFBClientDataSet& Cbte);

// A liquidation's footer is one row "Total" with Total, and the voucher's
// amount is Total.
void SetTotalPie(TClientDataSet& Cbte, TClientDataSet& Pie, Currency Total);

// 1 for "+", -1 for "-", on the main keyboard and the numeric pad alike; 0
// for any other key.
int ImputKeyOf(const QKeyEvent& Event);
// Rows with MONTO_IMPUT above 0 drawn bold.
void SetImputStyle(GridTableView& Grid);
// The amount still in the lines' grid's editor written and the editor
// closed, before a concept dialog takes the line: left open, the editor
// would write it into the dialog's record as the focus leaves.
void CloseLineEditor(GridTableView& Lines);
// A column of the balances' grid, with its footer's summary.
GridColumn Column(const char* Field, const QString& Caption = QString(), bool Visible = true,
                  TcxSummaryKind Footer = TcxSummaryKind::skNone);
// The CBTE_ID of the grid's selected rows of List; the current row stays.
QList<int> SelectedCbtes(GridTableView& Grid, TClientDataSet& List);

} // namespace LiqDialogParts
