#pragma once

#include "common/Variant.h"

#include <QString>

#include <memory>

class TPopupEdit;

// The deposit tree picker of the stock subsystem, for the windows below it
// that choose a deposit: it drops down from a popup edit and keeps the
// chosen deposit's id.
class IDepositTree
{
public:
    virtual ~IDepositTree() = default;

    virtual void OpenData() = 0;
    virtual void CloseData() = 0;
    // Positions the tree on the deposit and shows its text in the edit.
    virtual void SetDepID(int DepID) = 0;
    // 0 or below while none is chosen.
    virtual int DepID() const = 0;
    // The chosen deposit's classification; empty without one.
    virtual QString DepClasif() const = 0;
};

// Makes the deposit tree that drops down from Edit; it must go before Edit does.
using DepositTreeFactory = std::unique_ptr<IDepositTree> (*)(TPopupEdit& Edit);

void SetDepositTreeFactory(DepositTreeFactory Factory);
// Raises a Spanish error while the stock subsystem has set none.
std::unique_ptr<IDepositTree> CreateDepositTree(TPopupEdit& Edit);
