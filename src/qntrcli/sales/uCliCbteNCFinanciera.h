#pragma once

#include "common/DateTime.h"
#include "qntrcli/sales/uCustomCbteCliFinanciera.h"
#include "vcl/grid/GridFilter.h"

#include <memory>

class IValoresFrame;
class TCbteSaldos;
class TCbteValoresActions;
class TCurrencyEdit;
class TDBLookupComboBox;

// The financial credit note to a client (process 72): concept lines that
// lower what the client owes. On current account (condition 2) it is
// imputed at once against the client's owed vouchers, "+" laying what the
// note still has over the focused one and "-" taking it back, what is left
// staying as the note's balance spread over its lines; in cash (condition
// 1) it is paid back with values.
class TdlgCliCbteNCFinanciera : public TdlgCustomCbteCliFinanciera
{
    Q_OBJECT

public:
    explicit TdlgCliCbteNCFinanciera(QWidget* owner = nullptr);
    ~TdlgCliCbteNCFinanciera() override;

    static int NewCbte(int PRC_ID) { return TdlgCustomCbte::NewCbte<TdlgCliCbteNCFinanciera>(PRC_ID); }

    TPageControl* pcDetalle = nullptr;
    TTabSheet* tsCbtes = nullptr;
    TDataSource* dsCbteSaldos = nullptr;
    GridTableView* tvCbtes = nullptr;
    TDataSource* dsCbteGruposPrc = nullptr;
    TDBLookupComboBox* cbCbteGrupo = nullptr;
    IValoresFrame* frmValores = nullptr;
    QToolBar* barValores = nullptr;
    TCurrencyEdit* edTotCbte = nullptr;
    TCurrencyEdit* edTotImput = nullptr;
    TCurrencyEdit* edSaldo = nullptr;
    TAction* acSetFilter = nullptr;
    TAction* acInsertVal = nullptr;
    TAction* acEditVal = nullptr;
    TAction* acDelVal = nullptr;
    TAction* acInsEfvo = nullptr;
    TAction* acValFocus = nullptr;
    TAction* acValView = nullptr;
    TAction* acViewNavBar = nullptr;
    // Cash (value type 1) is offered for the process.
    bool FEfvoEnabled = false;

    // What the note imputes to the owed vouchers; 0 while they are not loaded.
    Currency GetTotalImput() const;
    void ClienteChange();
    void CuentaChange(bool Found);
    // The client's owed vouchers on the account, at the issue date.
    void OpenSaldos();
    void ImputSaldo(bool Imputar);
    // The three boxes of the bottom panel.
    void RecalcTotales();
    void cbCondVtaPropertiesEditValueChanged();
    void CheckTotales();

protected:
    void FormCreate() override;
    void InitForm() override;
    void BeforeShow() override;
    void AfterShow() override;
    void PostData() override;
    void ApplyData(bool& Handled) override;
    bool IsDataModified() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

    bool CanInsertCpto() const override;
    bool CanEditCpto() const override;
    void CptosChanged() override;

private:
    void createImputacion();
    void createTotales();
    void setupValores();
    void updateValoresReadOnly();
    void closeSaldos();
    void showConceptos();
    void toggleVencFilter();
    void saldosTabShown();
    bool onConceptos() const;
    // The question of a sale condition change; No puts the previous one back.
    bool confirmCondVta(const QString& First, const QString& Second, int Previous);

    std::unique_ptr<TCbteSaldos> m_saldos;
    std::unique_ptr<TCbteValoresActions> m_valueActions;
    QList<GridFilterCriterion> m_vencFilter;
    bool m_vencFilterOn = true;
    // The account the owed list was last loaded for; 0 before any.
    int m_saldosCtaID = 0;
};
