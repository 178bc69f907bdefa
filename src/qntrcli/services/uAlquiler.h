#pragma once

#include "qntrcli/core/uDataBaseDialog.h"

#include <functional>

class GridTableView;
class TClientDataSet;
class QWidget;
class TAction;
class TDBDateEdit;
class TDBLookupComboBox;
class TDBMemo;
class TCurrencyEdit;
class TDataSource;
class TFBClientDataSet;
class TPageControl;
class TTabSheet;
class TfrmCliente;
class TfrmInmuebleUnidad;

// "Alquiler": a rental contract of one unit to one tenant for a period, with
// the concepts invoiced each month and the guarantees that back it, saved in
// one apply. The unit must be free in the period, every concept inside it,
// and there must be at least one concept.
class TdlgAlquiler : public TDataBaseDialog
{
    Q_OBJECT

public:
    explicit TdlgAlquiler(QWidget* owner = nullptr);

    TDataSource* const dsAlquiler;
    TDataSource* const dsAlquilerCpto;
    TDataSource* const dsAlquilerGtia;
    TDataSource* const dsInmuebleUsos;
    TAction* const acInsert;
    TAction* const acEdit;
    TAction* const acDelete;
    TfrmCliente* frmCliente = nullptr;
    TfrmInmuebleUnidad* frmUnidad = nullptr;
    TDBLookupComboBox* cbUso = nullptr;
    TDBDateEdit* edFecIni = nullptr;
    TDBDateEdit* edFecFin = nullptr;
    TCurrencyEdit* edTotal = nullptr;
    TPageControl* pcAlquiler = nullptr;
    TTabSheet* tsConceptos = nullptr;
    TTabSheet* tsGarantias = nullptr;
    TTabSheet* tsObservaciones = nullptr;
    GridTableView* grdConceptos = nullptr;
    GridTableView* grdGarantias = nullptr;
    TDBMemo* mmObservaciones = nullptr;

    // The sum of the concepts' net subtotals.
    void UpdateTotal();
    // Every concept has both dates inside the contract's period.
    bool CheckCptoPeriodos() const;

protected:
    void FormCreate() override;
    void BeforeShow() override;
    void PostData() override;
    bool IsDataModified() override;

private:
    TFBClientDataSet* pageRows() const;
    void forEachConcept(const std::function<void(TClientDataSet&)>& Visit) const;
    bool editable() const;
    void takeFrames();
    void runPageDialog(TDataDialogMode Mode);
    void deleteRow();
};

// The contract dialog on AlquilerID (-1 for a new one) in Mode; the modal result.
int RunAlquiler(int AlquilerID, TDataDialogMode Mode);
