#pragma once

#include "common/Currency.h"
#include "qntrcli/vouchers/uCustomCbteCli.h"

#include <QString>

#include <memory>

class GridTableView;
class QToolBar;
class TAction;
class TCbteConceptos;
class TDBDateEdit;
class TLabel;
class TLineaCredito;
class TLookupComboBox;
class TPageControl;
class TSpinEdit;
class TTabSheet;
class TTextEdit;
class TfrmValores;

// "Plazo fijo": a member deposits a capital on one of its accounts for a
// number of days under a fixed-term line and one of its rates; the
// certificate pays interest ("estímulos") in periods up to its due date.
// The dialog builds the schedule, the line's concepts, the totals and the
// nominal yearly rate, checks the line's limits and the account's currency,
// and saves the certificate with the vouchers of its periods.
class TdlgCliBoletaDeposito : public TdlgCustomCbteCli
{
    Q_OBJECT

public:
    explicit TdlgCliBoletaDeposito(QWidget* owner = nullptr);
    ~TdlgCliBoletaDeposito() override;

    // Insert, continued, for the process on the account (none when -1).
    static int NewCbte(int PRC_ID, int CTA_ID);

    // The account the opener asked for; -1 for none.
    int CtaIDPedido = -1;
    // The chosen rate's percentage at the issue date.
    double TasaPorc = 0;
    // Set by OK: the certificate's cash takes the day's cash deposits past the limit.
    bool ImprimeDDJJ = false;

    // The quantities the certificate is computed from.
    Currency GetCapital() const;
    int GetPlazoDias() const;
    TDateTime GetFecVencDias() const;
    Currency GetTotalInteres() const;
    Currency GetTotal() const;
    Currency GetTNA() const;

    void LoadTasa(TDateTime Fecha);
    void CheckFecVenc();
    void CheckCalculo();
    void CheckLinea();
    void CheckMoneda();
    void Calcular();
    void GenerarCuotas();
    void BuildCbtePie();
    void ClearCuotas();
    void ClearTotales();

    TPageControl* pcCbteCuenta = nullptr;
    TTabSheet* tsLiquidacion = nullptr;
    TTabSheet* tsConceptos = nullptr;
    TTabSheet* tsVencimientos = nullptr;
    TLookupComboBox* cbLineas = nullptr;
    TLookupComboBox* cbTasasInt = nullptr;
    TTextEdit* edPorcTasaNew = nullptr;
    TDBDateEdit* edFecVenc = nullptr;
    TSpinEdit* edDias = nullptr;
    TfrmValores* frmValores = nullptr;
    QToolBar* barValores = nullptr;
    GridTableView* tvCbteDet = nullptr;
    GridTableView* tvAyudasDet = nullptr;
    GridTableView* tvCbtePie = nullptr;
    TTextEdit* edTasaNom = nullptr;
    TTextEdit* edEstimulo = nullptr;
    TTextEdit* edTotal = nullptr;
    TTextEdit* edTotEstimulos = nullptr;
    TLabel* lnkVerNota = nullptr;

    TAction* acCalcular = nullptr;
    TAction* acGenCuotas = nullptr;
    TAction* acValInsert = nullptr;
    TAction* acValEdit = nullptr;
    TAction* acValDelete = nullptr;
    TAction* acValFocus = nullptr;
    TAction* acViewNavBar = nullptr;

protected:
    void FormCreate() override;
    void SetParams(const Variant& Params) override;
    void InitForm() override;
    void BeforeShow() override;
    void AfterShow() override;
    void PostData() override;
    void ApplyData(bool& Handled) override;
    // The amount is the capital plus its interest, paid with the capital.
    void CheckPagoTotal(bool Skip) override;
    bool IsDataModified() override;

private:
    void createPages();
    void createActions();
    void createTotales();
    TLineaCredito* linea();
    int lineaID() const;
    int tasaID() const;
    bool editing() const;
    void keepEditing();
    void lineaCambiada();
    void tasaCambiada();
    void fecVencCambiada();
    void fecEmisionCambiada();
    void diasCambiados();
    void valInsert();
    void valDelete();
    void showTotales(const QString& RateFormat);
    void completarCabecera();
    void generarCbtes();
    void verNota();

    std::unique_ptr<TLineaCredito> m_linea;
    std::unique_ptr<TCbteConceptos> m_conceptos;
    // Set while the dialog itself moves the due date or the days.
    bool m_syncing = false;
    // What a new certificate showed before the clerk touched it.
    int m_shownCliID = -1;
    int m_shownCtaID = -1;
    int m_shownLineaID = -1;
    QString m_shownFecha;
};
