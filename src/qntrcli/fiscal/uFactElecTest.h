#pragma once

#include "midas/SharedConnection.h"
#include "qntrcli/core/uCustomWinForm.h"

class QLabel;
class QWidget;
class TAction;
class TButton;
class TComboBox;
class TDataSource;
class TFBClientDataSet;
class TKeyControl;
class TLookupComboBox;
class TMemo;
class TSpinEdit;

// Tries an electronic-invoicing web service through the server: tests the
// connection (mode 1), asks for the last voucher number it authorised for a
// tax-agency voucher type and point of sale (mode 2), or queries one
// authorised voucher (mode 3). The last answer stays in the result area
// until it is cleared or replaced.
class TdlgFactElecTest : public TCustomWinForm
{
    Q_OBJECT

public:
    explicit TdlgFactElecTest(QWidget* owner = nullptr);

    int Mode = 1;
    bool IsError = false;
    QString ResultTitle;
    QString ResultMsg;

    TFBClientDataSet* const tbWebServices;
    TFBClientDataSet* const tbAfipCbteTipos;
    TFBClientDataSet* const tbTalonarios;

    TLookupComboBox* cbWebServices() const { return m_cbWebServices; }
    TLookupComboBox* cbAfipCbteTipos() const { return m_cbAfipCbteTipos; }
    TComboBox* cbPtoVta() const { return m_cbPtoVta; }
    TSpinEdit* edCbteNro() const { return m_edCbteNro; }
    QWidget* pnlOpciones() const { return m_pnlOpciones; }
    QWidget* pnlResultBtns() const { return m_pnlResultBtns; }
    QLabel* lbCbteNro() const { return m_lbCbteNro; }
    QLabel* lbResultTitle() const { return m_lbResultTitle; }
    QLabel* imgOk() const { return m_imgOk; }
    QLabel* imgError() const { return m_imgError; }
    TMemo* meResultMsg() const { return m_meResultMsg; }
    TButton* btnTestConnect() const { return m_btnTestConnect; }
    TButton* btnResultOk() const { return m_btnClose; }
    TAction* acClose() const { return m_acClose; }
    TAction* acClearResult() const { return m_acClearResult; }
    TAction* acTestConnect() const { return m_acTestConnect; }
    TAction* acCbteConsultar() const { return m_acCbteConsultar; }

protected:
    void FormCreate() override;
    void SetParams(const Variant& Params) override;
    void BeforeShow() override;
    void AfterShow() override;

private:
    void ClearResult();
    void SetResult(bool isError, const QString& title, const QString& message);
    void acTestConnectExecute();
    void acCbteConsultarExecute();
    void UltimoAutorizado();
    void ConsultarCbte();
    void FillPtoVta();
    bool HasWebService() const;
    int WebServID() const;

    TSharedConnection m_shcMDL;
    TDataSource* m_dsWebServices = nullptr;
    TDataSource* m_dsAfipCbteTipos = nullptr;
    TKeyControl* m_keyControl = nullptr;
    QWidget* m_pnlHeader = nullptr;
    QWidget* m_pnlOpciones = nullptr;
    QWidget* m_pnlResultBtns = nullptr;
    TLookupComboBox* m_cbWebServices = nullptr;
    TLookupComboBox* m_cbAfipCbteTipos = nullptr;
    TComboBox* m_cbPtoVta = nullptr;
    QLabel* m_lbCbteNro = nullptr;
    TSpinEdit* m_edCbteNro = nullptr;
    QLabel* m_lbResultTitle = nullptr;
    QLabel* m_imgOk = nullptr;
    QLabel* m_imgError = nullptr;
    TMemo* m_meResultMsg = nullptr;
    TButton* m_btnTestConnect = nullptr;
    TButton* m_btnCbteConsultar = nullptr;
    TButton* m_btnClose = nullptr;
    TAction* m_acClose = nullptr;
    TAction* m_acClearResult = nullptr;
    TAction* m_acTestConnect = nullptr;
    TAction* m_acCbteConsultar = nullptr;
    int m_headerDesignHeight = 64;
};

// Runs the test window in a mode: 1 "Testear conexión", 2 "Consultar último
// comprobante autorizado", 3 "Consultar comprobante".
void ShowFactElecTest(int Modo);
