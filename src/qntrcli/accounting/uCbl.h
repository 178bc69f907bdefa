#pragma once

#include "qntrcli/core/uDataBaseDialog.h"

class TDBCheckBox;
class TDBLookupComboBox;
class TDBMemo;
class TDBTextEdit;
class TDataSource;
class TPopupEdit;
class TfrmCblCod;
class TfrmCblTree;

// "Cuentas Contables": one ledger account. Its chart is its own (the
// default chart for a new account without a parent); its parent is picked
// from the chart's tree, its level, root and entries follow from it, and its
// code is composed level by level. Parameters: [mode, continue inserting,
// parent account id].
class TdlgCbl : public TDataBaseDialog
{
    Q_OBJECT

public:
    explicit TdlgCbl(QWidget* owner = nullptr);

    TDataSource* const dsCbl;
    TDataSource* const dsGrupos;
    TPopupEdit* cbParent = nullptr;
    TDBCheckBox* chkActiva = nullptr;
    TfrmCblCod* frmCblCod = nullptr;
    TDBTextEdit* edCblDscr = nullptr;
    TDBCheckBox* chkRecibeAsiento = nullptr;
    TDBLookupComboBox* cbGrupo = nullptr;
    TDBTextEdit* edCblCod = nullptr;
    TDBTextEdit* edCblCodExt = nullptr;
    TDBMemo* edNota = nullptr;
    TfrmCblTree* frmCblTree = nullptr;

    int CblPlanID() const { return m_cblPlanID; }

protected:
    void FormCreate() override;
    void FormDestroy() override;
    void SetParams(const Variant& Params) override;
    void InitForm() override;
    void BeforeShow() override;
    void PostData() override;

private:
    void parentChanged();
    void recibeAsientoClicked();
    int ownID() const;

    int m_cblPlanID = -1;
    int m_parentID = 0;
    int m_parentChanges = 0;
    bool m_hasEntries = false;
};
