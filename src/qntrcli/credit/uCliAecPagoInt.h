#pragma once

#include "common/Currency.h"
#include "qntrcli/credit/uAecPagoIntCalc.h"
#include "qntrcli/vouchers/uCustomCbteCli.h"

#include <memory>

class GridTableView;
class TAction;
class TCbteConceptos;
class TDBCurrencyEdit;
class TDataSource;
class TLineaCredito;
class TLookupComboBox;
class TPageControl;
class TTabSheet;
class TTextEdit;
class TfrmCtaInfo;
class TfrmPersonal;

// "Ayuda con cheque": money advanced to a member against one post-dated
// cheque. The cheque is the single instalment, due the day it is credited;
// the association keeps a service charge on its amount-days, the line's
// administrative concepts and their taxes, and credits the member's account
// with the net.
class TdlgCliAecPagoInt : public TdlgCustomCbteCli
{
    Q_OBJECT

public:
    explicit TdlgCliAecPagoInt(QWidget* owner = nullptr);
    ~TdlgCliAecPagoInt() override;

    int GetLinea() const { return m_lnCredID; }
    int GetTasaIntDetID() const;
    double GetTasaPorc() const;
    const TAecPagoIntCalc& Calculo() const { return m_calc; }

    // The computation's steps, run by "Calcular" and whenever a cheque,
    // the line or the rate changes.
    void ResetCalculo();
    void Calcular();
    // Every cheque's voucher date and minimum days to crediting again.
    void UpdateCheques();
    void AgregarCheque();
    void EditarCheque();
    void EliminarCheque();
    // "Generar Cuotas": the voucher set as the save would build it, shown.
    void GenerarCuotasView();

    TPageControl* pcAyuda = nullptr;
    TTabSheet* tsCheques = nullptr;
    TTabSheet* tsConceptos = nullptr;
    TTabSheet* tsImpuestos = nullptr;
    TTabSheet* tsGarantias = nullptr;
    TLookupComboBox* cbConvCli = nullptr;
    TLookupComboBox* cbLineas = nullptr;
    TLookupComboBox* cbTasasInt = nullptr;
    TTextEdit* edTasaPorc = nullptr;
    TTextEdit* edPromDias = nullptr;
    TTextEdit* edTasaProm = nullptr;
    TDBCurrencyEdit* edImpSolicitado = nullptr;
    TDBCurrencyEdit* edImpDocumentado = nullptr;
    TfrmPersonal* frmPersonal = nullptr;
    TfrmCtaInfo* frmCtaInfo = nullptr;
    GridTableView* tvCheques = nullptr;
    GridTableView* tvCbteDet = nullptr;
    GridTableView* tvCbtePie = nullptr;
    GridTableView* tvGtias = nullptr;

    TAction* acInsChq = nullptr;
    TAction* acEditChq = nullptr;
    TAction* acDelChq = nullptr;
    TAction* acInsert = nullptr;
    TAction* acEdit = nullptr;
    TAction* acDelete = nullptr;
    TAction* acCalcular = nullptr;
    TAction* acGenCuotas = nullptr;

protected:
    void FormCreate() override;
    void InitForm() override;
    void BeforeShow() override;
    void AfterShow() override;
    void PostData() override;
    void ApplyData(bool& Handled) override;
    bool IsDataModified() override;

private:
    void createControls();
    void createActions();
    TLineaCredito* linea();
    bool editing() const;
    void keepEditing();
    bool hasCheque() const;
    void clienteCambiado();
    void convenioCambiado();
    void lineaCambiada();
    void cuentaCambiada();
    void fecEmisionCambiada();
    void ofrecerLineas(int ConvID);
    void elegirLinea(int LnCredID);
    void runCheque(int Mode);
    void loadConceptos();
    void buildPie();
    void showPromedios();
    void completarCabecera();
    void generarCbtes();

    std::unique_ptr<TLineaCredito> m_linea;
    std::unique_ptr<TCbteConceptos> m_conceptos;
    TDataSource* m_dsCbte = nullptr;
    TAecPagoIntCalc m_calc;
    int m_lnCredID = -1;
    // Administrative charges of the last computation, kept until it is reset.
    Currency m_gastos;
    int m_lastCliID = -1;
};
