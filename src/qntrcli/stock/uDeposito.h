#pragma once

#include "qntrcli/core/uDataBaseDialog.h"

#include <memory>

class IDepositTree;
class TDataSource;
class TDBLookupComboBox;
class TDBMemo;
class TDBTextEdit;
class TPopupEdit;

// "Depósito": a deposit of the tree and the deposit it depends on, chosen in
// the tree (deposits with others under them too). Choosing the deposit itself
// keeps the parent it had. Parameters: [0] mode, [1] 0, [2] the parent of a
// new deposit (default: the row's PARENT_ID). Saved by itself.
class TdlgDeposito : public TDataBaseDialog
{
    Q_OBJECT

public:
    explicit TdlgDeposito(QWidget* owner = nullptr);
    ~TdlgDeposito() override;

    static int NewDeposito(int ParentID);

    int ParentID() const { return m_parentID; }

    TDataSource* const dsDeposito;
    TDataSource* const dsDepClasif;
    TDBTextEdit* edDepCod = nullptr;
    TDBTextEdit* edDepDscr = nullptr;
    TDBLookupComboBox* cbDepClasif = nullptr;
    TDBMemo* edNota = nullptr;
    TPopupEdit* cbDepositos = nullptr;

protected:
    void FormCreate() override;
    void SetParams(const Variant& Params) override;
    void InitForm() override;
    void BeforeShow() override;
    void AfterShow() override;
    void PostData() override;

private:
    std::unique_ptr<IDepositTree> m_tree;
    int m_parentID = 0;
};
