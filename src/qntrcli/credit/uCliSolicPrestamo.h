#pragma once

#include "common/DateTime.h"
#include "qntrcli/vouchers/uCustomCbteCli.h"

#include <memory>

class GridTableView;
class TAction;
class TAyudaEconCalc;
class TDBCurrencyEdit;
class TDBLookupComboBox;
class TDBTextEdit;
class TFBClientDataSet;
class TLineaCredito;
class TLookupComboBox;
class TPageControl;
class TTabSheet;
class TTextEdit;
class TfrmPersonal;

// "Solicitud de préstamo": a member's request for a loan, with the line's
// concepts and the plan simulated as the loan would compute them; saved
// with its simulated instalments, it waits for approval in the request
// tray. It stays open for approval until its due date: the issue date plus
// the chosen line's days of pre-approval.
class TdlgCliSolicPrestamo : public TdlgCustomCbteCli
{
    Q_OBJECT

public:
    explicit TdlgCliSolicPrestamo(QWidget* owner = nullptr);
    ~TdlgCliSolicPrestamo() override;

    static int NewCbte(int PRC_ID);

    int GetLinea() const;
    int GetTasaIntDetID() const;
    double GetTasaPorc() const;
    Currency GetCapital() const;
    // The first instalment's due date, apart from the request's own.
    TDateTime FecPrimerVenc() const { return m_fecPrimerVenc; }

    void CalcularSolicitud();
    void LimpiarCalculoSolic();

    TFBClientDataSet* const tbLineaCredito;
    TPageControl* pcSolic = nullptr;
    TTabSheet* tsLiquidacion = nullptr;
    TTabSheet* tsConceptos = nullptr;
    TLookupComboBox* cbLineas = nullptr;
    TLookupComboBox* cbTasasInt = nullptr;
    TTextEdit* edTasaPorc = nullptr;
    TDBCurrencyEdit* edImporte = nullptr;
    TDBTextEdit* edCuotas = nullptr;
    TDBCurrencyEdit* edImpDocumentado = nullptr;
    TTextEdit* edCuotaProm = nullptr;
    TDBLookupComboBox* cbCanales = nullptr;
    TfrmPersonal* frmPersonal = nullptr;
    GridTableView* tvCuotas = nullptr;
    GridTableView* tvCbteDet = nullptr;
    GridTableView* tvCbtePie = nullptr;
    TAction* acCalcular = nullptr;

protected:
    void FormCreate() override;
    void InitForm() override;
    void BeforeShow() override;
    void AfterShow() override;
    void PostData() override;
    void ApplyData(bool& Handled) override;
    void BeforeSave() override;
    void AfterSave() override;

private:
    void createControls();
    void abrirLineasSolic(int CbteDefID);
    void clienteCambiadoSolic();
    void lineaCambiada();
    void tasaCambiada();
    void fecEmisionCambiada();
    void colorearLimites();
    bool fueraDeLimites() const;
    // The request's due date: the issue date plus the line's pre-approval days.
    void vencimientoSolicitud();
    void copiarCuotasSolic();
    TLineaCredito* linea();
    QString lineaHint() const;
    bool editing() const;
    void keepEditing();

    std::unique_ptr<TLineaCredito> m_linea;
    std::unique_ptr<TAyudaEconCalc> m_calc;
    TDataSource* m_dsCbte = nullptr;
    TDateTime m_fecPrimerVenc;
};
