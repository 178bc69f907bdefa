#pragma once

#include "common/Currency.h"
#include "qntrcli/vouchers/uCustomCbteCli.h"

#include <memory>

class GridTableView;
class TAction;
class TAyudaEconCalc;
class TButtonEdit;
class TCbteAux;
class TCheckBox;
class TDBCurrencyEdit;
class TDBLookupComboBox;
class TDBTextEdit;
class TDataSource;
class TLineaCredito;
class TLookupComboBox;
class TPageControl;
class TRefinanciacion;
class TTabSheet;
class TTextEdit;
class IConvenioFrame;
class TfrmCtaInfo;
class TfrmPersonal;

// "Ayuda económica a proveedor": a loan to a member financed through an
// agreement with a provider. The loan's voucher set also holds the vouchers
// by which the provider is paid (definition 41, on the agreement's account).
// An agreement of group 1 finances at the association's service rate with
// the server's plan; one of group 2 by the provider's grid of instalments,
// or by an instalment the clerk types, with a plan of the dialog's own.
class TdlgCliCbteAyudaEconProv : public TdlgCustomCbteCli
{
    Q_OBJECT

public:
    explicit TdlgCliCbteAyudaEconProv(QWidget* owner = nullptr);
    ~TdlgCliCbteAyudaEconProv() override;

    static int NewCbte(int PrcID);

    int GetLinea() const { return m_lnCredID; }
    int ConvGrupoID() const;
    bool PorGrilla() const { return ConvGrupoID() == GridFinancing; }
    int GrillaID() const { return m_grillaID; }
    Currency ImporteCuota() const;
    Currency CptosCuota() const { return m_cptosCuota; }

    // "Calcular": the grid lookup, the concepts, the plan and the footer.
    void Calcular();
    void BuscarGrilla();
    void LimpiarCalculo();
    // " Generar Cuotas": the voucher set as the save would build it, shown.
    void GenerarCuotasView();

    // The provider agreement.
    std::unique_ptr<IConvenioFrame> frmConvProv;
    TLookupComboBox* cbConvCli = nullptr;
    TDBLookupComboBox* cbCanales = nullptr;
    TfrmPersonal* frmPersonal = nullptr;
    TCheckBox* chkRefinanciacion = nullptr;
    TButtonEdit* edRecibo = nullptr;
    TfrmCtaInfo* frmCtaInfo = nullptr;
    TPageControl* pcAyuda = nullptr;
    TTabSheet* tsLiquidacion = nullptr;
    TTabSheet* tsConceptos = nullptr;
    TTabSheet* tsImpuestos = nullptr;
    TTabSheet* tsGarantias = nullptr;
    TLookupComboBox* cbLineas = nullptr;
    TLookupComboBox* cbTasasInt = nullptr;
    TTextEdit* edTasaPorc = nullptr;
    TDBCurrencyEdit* edImporte = nullptr;
    TDBTextEdit* edCuotas = nullptr;
    TTextEdit* edPCuota = nullptr;
    TTextEdit* edCuotaFinal = nullptr;
    TDBCurrencyEdit* edImpDocumentado = nullptr;
    GridTableView* tvCuotas = nullptr;
    GridTableView* tvConceptos = nullptr;
    GridTableView* tvCbtePie = nullptr;
    GridTableView* tvGtias = nullptr;
    TAction* acCalcular = nullptr;
    TAction* acGenCuotas = nullptr;
    TAction* acGridView = nullptr;
    TAction* acInsert = nullptr;
    TAction* acDelete = nullptr;

protected:
    static constexpr int RateFinancing = 1;
    static constexpr int GridFinancing = 2;

    void FormCreate() override;
    void InitForm() override;
    void BeforeShow() override;
    void AfterShow() override;
    void PostData() override;
    void ApplyData(bool& Handled) override;

    // Where the plan that may be edited by hand differs.
    virtual QString LineasCustom() const { return QStringLiteral("N"); }
    virtual bool UsaGrilla() const { return true; }
    virtual void CalcularAyuda();
    virtual void CheckPlan() {}
    virtual void RunCbteAux(TCbteAux& Aux);
    virtual void AfterConceptos() {}

    bool editing() const;
    void keepEditing();
    bool hayPlan() const;
    TLineaCredito* linea();
    Currency capital() const;
    int cuotas() const;
    // The concepts priced for the capital and the interest the kind of
    // financing gives.
    void cargarConceptos();
    void generarPlan();
    void armarPie();
    void mostrarCuotaFinal();
    void completarCabecera();
    void checkCabecera(const QString& Faltan);
    // The account, then the refinanced receipt related to the loan.
    void checkCuentaYRecibo();
    void generarCbtes();

    std::unique_ptr<TAyudaEconCalc> m_calc;
    Currency m_cptosFinanciados;
    Currency m_cptosCuota;
    Currency m_imptosCptosCuota;
    double m_porcImptosInteres = 0;

private:
    void createControls();
    void createActions();
    void convProvCambiado();
    void abrirLineas(int ConvID, int CbteDefID);
    int lineasCbteDefID() const;
    void elegirLineaUnica();
    void clienteCambiado();
    void convCliCambiado();
    void convenioAplicado(int ArtID, Currency Importe);
    void lineaCambiada();
    void tasaCambiada();
    void fecEmisionCambiada();
    void cuentaCambiada();
    void colorearLimites();
    void distribuirComision(Currency Comision);
    void generarCbtesProveedor();
    void generarCbteProveedorCuota();
    void addCbteProveedor(int Nro, TDateTime FecVenc, Currency Importe);
    void addLineaProveedor(int ArtClasifID, Currency Importe);
    void verGrilla();

    std::unique_ptr<TLineaCredito> m_linea;
    TDataSource* m_dsCbte = nullptr;
    int m_lnCredID = -1;
    int m_grillaID = -1;
    Currency m_cuotaCli;
    bool m_ownLines = false;
    Currency m_convImporte;
    TRefinanciacion* m_refinanciacion = nullptr;
};
