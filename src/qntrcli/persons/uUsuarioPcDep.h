#pragma once

#include "qntrcli/persons/uUsuarioPcAssignment.h"

#include <memory>

class IDepositTree;
class TDBRadioGroup;
class TPopupEdit;

// "Depósitos": a deposit the user moves goods in or out of, at a computer or
// any, chosen in the deposit tree; one of them is his default.
class TdlgUsuarioPcDep : public TdlgUsuarioPcAssignment
{
    Q_OBJECT

public:
    explicit TdlgUsuarioPcDep(QWidget* owner = nullptr);
    ~TdlgUsuarioPcDep() override;

    TPopupEdit* cbDepositos = nullptr;
    TDBRadioGroup* rgPerfil = nullptr;
    IDepositTree* DepositTree() const { return m_tree.get(); }

protected:
    void FormCreate() override;
    void InitForm() override;
    void BeforeShow() override;
    void AfterShow() override;
    void PostData() override;

private:
    std::unique_ptr<IDepositTree> m_tree;
};
