#pragma once

#include "common/Currency.h"
#include "qntrcli/vouchers/uCustomCbteCli.h"

#include <memory>

class GridTableView;
class TAction;
class TAyudaEconCalc;
class TButtonEdit;
class TCheckBox;
class TRefinanciacion;
class TDBCurrencyEdit;
class TDBLookupComboBox;
class TDBTextEdit;
class TDataSource;
class TLabel;
class TLineaCredito;
class TLookupComboBox;
class TPageControl;
class TTabSheet;
class TTextEdit;
class TfrmCtaInfo;
class TfrmPersonal;

// "Ayuda económica": a loan granted to a member from a credit line. The
// clerk picks the member, an agreement, the line, its service rate, the
// capital and the instalments; the dialog prices the line's concepts, asks
// the server for the plan, builds the footer, collects guarantees and, on
// OK, builds every voucher the loan produces and saves them with the loan in
// one request, then prints it. Opened from a loan request it takes the
// request's line, rate, capital and instalments, fixed.
class TdlgCliCbteAyudaEcon : public TdlgCustomCbteCli
{
    Q_OBJECT

public:
    explicit TdlgCliCbteAyudaEcon(QWidget* owner = nullptr);
    ~TdlgCliCbteAyudaEcon() override;

    // The loan request the aid approves; -1 in normal mode.
    int SolicID() const { return m_solicID; }
    bool ModoSolicitud() const { return m_solicID > 0; }

    // The derived values of the aid.
    int GetLinea() const;
    int GetTasaIntDetID() const;
    int GetTasaIntID() const;
    double GetTasaPorc() const;
    Currency GetCapital() const;
    Currency GetCapitalDocumentado() const;
    double GetCoefCapital() const;
    Currency GetInteres() const;
    Currency GetCuotaPromedio() const;
    // Whether the capital or the instalments are outside the line's limits.
    bool FueraDeLimites() const;

    // "Calcular": the concepts, the plan and the footer.
    void Calcular();
    void LimpiarCalculo();
    void GenerarPie();
    // "Generar Cuotas": the voucher set as the save would build it, shown.
    void GenerarCuotas();
    void InsertGarantia();
    // Shows the current concept line, unless it is the capital or the rate.
    void EditarConcepto();

    TPageControl* pcAyuda = nullptr;
    TTabSheet* tsLiquidacion = nullptr;
    TTabSheet* tsConceptos = nullptr;
    TTabSheet* tsImpuestos = nullptr;
    TTabSheet* tsGarantias = nullptr;
    TPageControl* pcLineas = nullptr;
    TTabSheet* tsLineaNormal = nullptr;
    TTabSheet* tsLineaSolic = nullptr;

    TLookupComboBox* cbConvenios = nullptr;
    TLookupComboBox* cbLineas = nullptr;
    TLookupComboBox* cbTasasInt = nullptr;
    TTextEdit* edTasaPorc = nullptr;
    TTextEdit* edSolicLinea = nullptr;
    TTextEdit* edSolicTasa = nullptr;
    TTextEdit* edSolicPorc = nullptr;
    TDBCurrencyEdit* edImporte = nullptr;
    TDBTextEdit* edCuotas = nullptr;
    TDBCurrencyEdit* edImpDocumentado = nullptr;
    TTextEdit* edCuotaProm = nullptr;
    TTextEdit* edTotal = nullptr;
    TDBLookupComboBox* cbFondos = nullptr;
    TDBLookupComboBox* cbCanales = nullptr;
    TfrmPersonal* frmPersonal = nullptr;
    TCheckBox* chkRefinanciacion = nullptr;
    TButtonEdit* edRecibo = nullptr;
    TfrmCtaInfo* frmCtaInfo = nullptr;
    GridTableView* tvCuotas = nullptr;
    GridTableView* tvCbteDet = nullptr;
    GridTableView* tvCbtePie = nullptr;
    // The footer rows with "Total a Pagar", beside the note.
    QWidget* pnlPie = nullptr;
    GridTableView* tvGtias = nullptr;

    TAction* acCalcular = nullptr;
    TAction* acGenerarCuotas = nullptr;
    TAction* acInsert = nullptr;
    TAction* acDelete = nullptr;
    TAction* acEditar = nullptr;

protected:
    void FormCreate() override;
    void SetParams(const Variant& Params) override;
    void InitForm() override;
    void BeforeShow() override;
    void AfterShow() override;
    void PostData() override;
    void ApplyData(bool& Handled) override;
    void BeforeSave() override;
    void AfterSave() override;

private:
    void createLiquidacion();
    void createPages();
    void createActions();

    TLineaCredito* linea();
    void abrirSolicitud();
    void clienteCambiado();
    void ofrecerLineas(int ConvID);
    void convenioCambiado();
    void lineaCambiada();
    void tasaCambiada();
    void fecEmisionCambiada();
    void cuentaCambiada();
    void refrescarPrimerVenc();
    void aplicarConvenioLinea(int ConvID);
    void colorearLimites();
    void cargarConceptos();
    void generarPlan();
    void mostrarCuotaPromedio();
    void completarCabecera(bool Validar);
    void generarConjunto();
    void imprimir();
    QString lineaHint() const;
    bool editing() const;
    void keepEditing();

    std::unique_ptr<TLineaCredito> m_linea;
    std::unique_ptr<TAyudaEconCalc> m_calc;
    TDataSource* m_dsCbte = nullptr;
    int m_solicID = -1;
    int m_cbteWebID = -1;
    TRefinanciacion* m_refinanciacion = nullptr;
    // What the agreement's line adds to the concepts charged in the instalments.
    Currency m_convImporte;
    bool m_pieGenerado = false;
};
