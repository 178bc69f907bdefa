#pragma once

#include <initializer_list>

#include <QString>

class GridTableView;
class QWidget;
class TAction;
class TBaseDialog;
class TClientDataSet;
class TDataSource;
class TFBClientDataSet;
class TMemo;
class TPageControl;
class TTextEdit;

// What the views of a stored risk matrix and of a stored transactional
// profile are made of alike.
namespace ComplianceViewParts {

// A dataset on rdmMDO's provider with its integer parameters.
void BindObject(TFBClientDataSet& DataSet, const char* Provider, std::initializer_list<const char*> Params);
// A read-only box of the dialog.
TTextEdit* ReadOnlyBox(TBaseDialog& Dialog, const char* Name);
// "Imprimir" at the left of the dialog's button bar.
void AddPrintButton(TBaseDialog& Dialog, TAction* Print);
// "Imprimir" is offered while the view shows a row that names its report.
void OfferPrintOfReport(TAction& Print, const TClientDataSet& View);
// The footer's "Nota" and "Auditoría" pages with their boxes.
void AddFooterPages(TPageControl& Pages, TMemo& Nota, TTextEdit& Usuario, TTextEdit& FecHora);
// DOMICILIO, or "DOMICILIO - LOCALIDAD" when the locality is not empty.
QString DomFull(const TClientDataSet& Row);
QString Text(const TClientDataSet& Row, const char* Name);
// The matrix's risk levels with their bounds, the grid never narrower than
// its three columns.
void ShowRiskLevels(GridTableView& Grid, TDataSource* Levels);

} // namespace ComplianceViewParts
