#pragma once

#include "common/Currency.h"
#include "common/DateTime.h"
#include "qntrcli/core/uDataBaseDialog.h"

class GridTableView;
class QWidget;
class TAction;
class TCurrencyEdit;
class TDBCheckBox;
class TDBHyperLinkEdit;
class TDBTextEdit;
class TDataSource;
class TLabel;
class TPageControl;
class TTabSheet;

// "Imputación detallada de Comprobantes": one owed voucher (the current
// balance row of TMDC.tbCbteSaldos) paid line by line: surcharges first, then
// the credit line's articles, with per-line discounts, keyboard marks ("+"
// pays a line, "-" clears it or waives a surcharge) and the instalments of
// its principal voucher already paid. Cancel undoes every line change.
// Parameters [Mode, ContinueInsert, PrcID, Fecha, CbteParentID].
class TdlgCbteImputDet : public TDataBaseDialog
{
    Q_OBJECT

public:
    explicit TdlgCbteImputDet(QWidget* owner = nullptr);

    static int ExecuteEdit(int PrcID, TDateTime Fecha, int CbteParentID);
    static int ExecuteView(int PrcID, TDateTime Fecha, int CbteParentID);

    int PrcID() const { return m_prcID; }
    TDateTime Fecha() const { return m_fecha; }
    int CbteParentID() const { return m_cbteParentID; }
    bool Vencido() const { return m_vencido; }
    bool EditMode() const { return m_editMode; }

    TDataSource* const dsCbteSaldos;
    TDataSource* const dsCbteImputDet;
    TFBClientDataSet* const tbCbteImputCuotas;
    TDataSource* const dsCbteImputCuotas;

    TDBHyperLinkEdit* edCbteDscr = nullptr;
    TDBHyperLinkEdit* edCbteParentDscr = nullptr;
    TLabel* lbDiasVenc = nullptr;
    TCurrencyEdit* edMontoImput = nullptr;
    TPageControl* pcImput = nullptr;
    TTabSheet* tsImputaciones = nullptr;
    TTabSheet* tsCuotas = nullptr;
    GridTableView* grdImputDet = nullptr;
    GridTableView* grdCuotas = nullptr;
    TCurrencyEdit* edSaldoPendiente = nullptr;
    TCurrencyEdit* edSaldoCbte = nullptr;
    TCurrencyEdit* edMinimo = nullptr;
    TCurrencyEdit* edTotal = nullptr;
    TDBCheckBox* cbAplicDtosLinea = nullptr;
    TLabel* lbEditHint = nullptr;

    TAction* acImputAuto = nullptr;
    TAction* acClearImput = nullptr;
    TAction* acEditMode = nullptr;
    TAction* acDtosByLinea = nullptr;

    // The "+" and "-" marks on the current line.
    virtual void MarkLine(bool Pay);
    // The amount typed in "Monto Imput. :"; -1 when the edit is empty.
    Currency MontoImput() const;

protected:
    void FormCreate() override;
    void SetParams(const Variant& Params) override;
    void InitForm() override;
    void BeforeShow() override;
    void AfterShow() override;
    void PostData() override;
    void CancelData() override;
    bool IsDataModified() override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    // "Imput. Autom.".
    virtual void ImputAuto() { imputAuto(); }
    void refreshBoxes();

private:
    void createHeader(QWidget* parent);
    void createImputTab();
    void createCuotasTab();
    void createActions();
    void imputAuto();
    void clearImput();
    void applyDtosByLinea();
    void aplicDtosLineaClicked();
    void setEditMode(bool On);
    void openCuotas();
    void checkMontoImput();
    bool instalmentEligible() const;

    int m_prcID = -1;
    TDateTime m_fecha;
    int m_cbteParentID = -1;
    int m_lnCredID = 0;
    bool m_vencido = false;
    bool m_editMode = false;
    int m_savePoint = 0;
};
