#pragma once

#include "common/CreditLineRules.h"
#include "qntrcli/core/uDataBaseDialog.h"

#include <memory>

class GridTableView;
class QWidget;
class TAction;
class TDBCheckBox;
class TDBCurrencyEdit;
class TDBDateEdit;
class TDBLookupComboBox;
class TDBTextEdit;
class TDataSource;
class TFBClientDataSet;
class TOrderCol;
class TPageControl;
class TTabSheet;

// "Línea": a credit line with its rates, concepts, guarantee requirements,
// reports and required documents, saved in one apply. What may change
// depends on the line's voucher definition and on whether vouchers already
// use the line; choosing a definition brings the concepts its kind needs.
class TdlgLinea : public TDataBaseDialog
{
    Q_OBJECT

public:
    explicit TdlgLinea(QWidget* owner = nullptr);
    ~TdlgLinea() override;

    TFBClientDataSet* const tbLineaCbte;
    TDataSource* const dsLineaCbte;
    TDataSource* const dsLineaCredito;
    TDataSource* const dsMonedas;
    TDataSource* const dsTasasPunit;
    TPageControl* pcLineaCred = nullptr;
    TTabSheet* tsLinea = nullptr;
    TTabSheet* tsTasas = nullptr;
    TTabSheet* tsConceptos = nullptr;
    TTabSheet* tsGarantias = nullptr;
    TTabSheet* tsReportes = nullptr;
    TTabSheet* tsDocumentos = nullptr;
    TDBTextEdit* edCodigo = nullptr;
    TDBTextEdit* edNombre = nullptr;
    TDBLookupComboBox* cbTipoAyuda = nullptr;
    TDBLookupComboBox* cbMoneda = nullptr;
    TDBDateEdit* edFecIni = nullptr;
    TDBDateEdit* edFecFin = nullptr;
    TDBLookupComboBox* cbSistCalc = nullptr;
    TDBTextEdit* edCuotaMin = nullptr;
    TDBTextEdit* edCuotaMax = nullptr;
    TDBCurrencyEdit* edCapMin = nullptr;
    TDBCurrencyEdit* edCapMax = nullptr;
    TDBCurrencyEdit* edCapMaxLinea = nullptr;
    TDBTextEdit* edCuotaDto = nullptr;
    TDBTextEdit* edDiaPrimerVenc = nullptr;
    TDBTextEdit* edDiaCorte = nullptr;
    TDBTextEdit* edDiasPreAprob = nullptr;
    TDBTextEdit* edDiasMinVenc = nullptr;
    TDBTextEdit* edRedondeo = nullptr;
    TDBLookupComboBox* cbSistCalcPunit = nullptr;
    TDBLookupComboBox* cbTasaPunit = nullptr;
    TDBTextEdit* edPunitDias = nullptr;
    TDBLookupComboBox* cbCategoria = nullptr;
    TDBLookupComboBox* cbTasasClasif = nullptr;
    TDBLookupComboBox* cbQuery = nullptr;
    TDBTextEdit* edDiasMin = nullptr;
    TDBTextEdit* edDiasMax = nullptr;
    TDBCheckBox* chkCompensatorio = nullptr;
    TDBCheckBox* chkCuotasIguales = nullptr;
    TDBCheckBox* chkCustom = nullptr;
    TDBCheckBox* chkWeb = nullptr;
    GridTableView* grdTasas = nullptr;
    GridTableView* grdConceptos = nullptr;
    GridTableView* grdGarantias = nullptr;
    GridTableView* grdReportes = nullptr;
    GridTableView* grdDocumentos = nullptr;
    TAction* const acInsert;
    TAction* const acEdit;
    TAction* const acDelete;
    TAction* const acUp;
    TAction* const acDown;

    bool InUse() const { return m_inUse; }
    // The definition chosen in the combo, -1 when none.
    int Definicion() const;
    // After the definition changed: control states, default concepts and
    // the rate classification the definition forces.
    void TipoAyudaChanged();
    // After the rate classification changed: attached tables of the other
    // kind go at once.
    void TasasClasifChanged();

protected:
    void FormCreate() override;
    void InitForm() override;
    void BeforeShow() override;
    void PostData() override;
    bool IsDataModified() override;

private:
    TFBClientDataSet* activeList() const;
    void SetControlesPorTipo();
    void SetTasaClasifPorTipo();
    void SetCptosPorTipo();
    void FiltrarTasas();
    void CheckPlazoDias();
    void CheckVigencia();
    bool HasCptosGasto() const;
    void runRowDialog(TDataDialogMode mode);
    void backToEditing();
    void deleteRow();
    bool conceptDeletable() const;
    CreditLineRules definitionRules() const;

    bool m_inUse = false;
    int m_lineaID = -1;
    std::unique_ptr<TOrderCol> m_ordenCptos;
    std::unique_ptr<TOrderCol> m_ordenReportes;
};

// The line LnCredID (-1 for a new one) in its dialog in Mode, the record
// opened before and closed after; the modal result.
int RunLinea(int LnCredID, TDataDialogMode Mode);
