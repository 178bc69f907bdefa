#pragma once

#include "qntrcli/core/uSearchSelect.h"

class QWidget;
class TAction;
class TButton;
class TDataSource;
class TFBClientDataSet;
class TfrmCuenta;

// "Cheques": the clerk picks cheques held in an account in a state, ticking
// one or more. Parameters: [0] process, [1] the state the cheques are in,
// [2] the account type offered, [3] the account proposed (when above 0),
// [4] 2 received or 3 own cheques (0 or less: any). Result: [CTA_ID, CUENTA,
// the VAL_IDs ticked in that account].
class TdlgSelectCheque : public TSearchSelect
{
    Q_OBJECT

public:
    explicit TdlgSelectCheque(QWidget* owner = nullptr);

    TFBClientDataSet* const tbChqByEst;
    TDataSource* const dsChqByEst;
    TfrmCuenta* const frmCuenta;
    TAction* acAceptar = nullptr;
    TAction* acSelectAll = nullptr;
    TAction* acUnSelectAll = nullptr;
    TButton* btnAceptar = nullptr;

protected:
    void FormCreate() override;
    void SetParams(const Variant& Params) override;
    void BeforeShow() override;
    void BeforeSearch() override;
    void AfterSearch() override;
    void GetResult(Variant& Result) override;
    void FormDestroy() override;

private:
    void accept();
    void tickAll(const QString& Tick);
    VariantArray tickedIDs();

    int m_prcID = -1;
    int m_valEstID = -1;
    int m_ctaTipoID = 0;
    int m_ctaID = -1;
    int m_valTipoID = 0;
};
