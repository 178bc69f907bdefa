#pragma once

#include "common/DateTime.h"
#include "qntrcli/core/uSearchBrowser.h"

class GridTableView;
class QComboBox;
class TAction;
class TCblReportList;
class TCblYearPicker;
class TDataSource;
class TFBClientDataSet;
class TLabel;
class TLookupComboBox;
class TTabSheet;

// "Libro Diario": the lines of the journal entries of a fiscal year, period
// and entry state, grouped by entry number; a second page simulates the
// grouping entries of the period by day or month; entries are opened, created,
// edited and deleted from it, the generation wizard starts from it and the
// journal reports of process 73 print from it. The list is read again only
// when the clerk consults.
class TwndCblLibroDiario : public TSearchBrowser
{
    Q_OBJECT

public:
    explicit TwndCblLibroDiario(QWidget* owner = nullptr);

    // " Consultar" (F9).
    void Consultar();

    TFBClientDataSet* const tbCblAsientos;
    TDataSource* const dsCblAsientos;
    TCblYearPicker* const frEjercicio;
    TLookupComboBox* const cbEstado;
    TDataSource* const dsEstado;
    TCblReportList* const frReportes;
    TAction* const acConsultar;
    TAction* const acAsientoAuto;
    TAction* const acVistaPrevia;
    // "Asiento agrupador": the simulation and the period it last showed.
    TTabSheet* const tsAsiAgrup;
    TFBClientDataSet* const tbCblAsiGrpDet;
    GridTableView* grdAsiAgrup = nullptr;
    QComboBox* const cbAgrup;
    TLabel* lbSimTipo = nullptr;
    TLabel* lbSimDesde = nullptr;
    TLabel* lbSimHasta = nullptr;

protected:
    void FormCreate() override;
    void FormClose(TCloseAction& action) override;

private:
    void Simular(TDateTime FecIni, TDateTime FecFin);
    void showPage();
    bool hasRows() const;
    int rowInt(const char* Field) const;
};
