#pragma once

#include "qntrcli/core/uDataBaseDialog.h"

#include <memory>

class GridTableView;
class TCbteDef;
class TPageControl;
class TTabSheet;

// The base of the dialogs that correct a saved voucher's header (dates,
// number, note): it edits MDC().tbCbteEditar and shows the voucher's
// footer, cancellations and journal entries read-only. Descendants add the
// editing controls in ClientArea() above the footer pages and may give the
// number from their own controls (GetCbteNro) or add lines to the summary
// (ResumenText).
//
// Before saving, in this order: an annulled or rejected voucher, a
// controlled date outside the definition's periods, due dates out of order
// and a voucher with a journal entry are refused, the dialog staying open
// with the clerk's data; then the clerk confirms the summary. The server
// judges the stored row again with the same rules.
class TdlgCustomCbteEdit : public TDataBaseDialog
{
    Q_OBJECT

public:
    explicit TdlgCustomCbteEdit(QWidget* owner = nullptr);
    ~TdlgCustomCbteEdit() override;

    int CbteID = -1;
    int PrcID = 0;
    TCbteDef* CbteDef() const { return m_cbteDef.get(); }

    // The confirmation asked before saving: the definition, "Fecha: ",
    // "Número: " and, with a book, "Talonario: ", joined by CR CR LF.
    virtual QString ResumenText();
    virtual int GetCbteNro();
    int GetPtoVta();
    QString GetCbteLetra();
    QString FormatCbteNro();
    bool HasTalonario();

    void OpenCbte();
    void OpenCbteDatos();
    void OpenCbtePie();
    void OpenCbteCancel();
    void OpenCbteAsi();

    void CheckEstado();
    void CheckPeriodoValido();
    void CheckFechasVenc();
    void CheckSinAsiento();

    TFBClientDataSet* const tbCbte;
    TFBClientDataSet* const tbCbteDet;
    TFBClientDataSet* const tbCbteDatos;
    TFBClientDataSet* const tbCbtePie;
    TFBClientDataSet* const tbCbteCancel;
    TFBClientDataSet* const tbCbteAsi;

    TPageControl* pcCbtePie = nullptr;
    TTabSheet* tsTotales = nullptr;
    TTabSheet* tsCancelaciones = nullptr;
    TTabSheet* tsAsientos = nullptr;
    GridTableView* grdPie = nullptr;
    GridTableView* grdCancel = nullptr;
    GridTableView* grdAsientos = nullptr;

protected:
    void FormCreate() override;
    void SetParams(const Variant& Params) override;
    void InitForm() override;
    void AfterShow() override;
    void PostData() override;
    void ApplyData(bool& Handled) override;

    void LoadDefinition();
    void SetCbteCaption();

private:
    void acOkExecute();
    void tabShown(int Index);
    void openCancelling();

    std::unique_ptr<TCbteDef> m_cbteDef;
};

// Runs a header-edit dialog class on a saved voucher; 1 when it was saved.
template <class T>
int ExecuteCbteEdit(int CbteId)
{
    return Execute<T>({int(dmEdit), 1, CbteId});
}
