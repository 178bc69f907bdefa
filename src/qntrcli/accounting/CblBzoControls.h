#pragma once

#include "common/Variant.h"

#include <QString>

class QFormLayout;
class QWidget;
class TClientDataSet;
class TDataSource;
class TForm;
class TLookupComboBox;
class TTextEdit;
class TfrmCbl;
struct TCblBzoKey;

// What an assignment of a ledger account to a business object is chosen
// with, shared by the single and the batch assignment dialogs: the
// operation, the value type (kind 9 only), the account with its code and
// chart, the accrual type and movement side (operations with accrual only)
// and the amount field (kinds 3, 12 and 16 only).
class TCblBzoControls
{
public:
    TCblBzoControls(TForm& Form, QWidget* Parent, QFormLayout* Layout);

    // The kind's own lists enabled, the frame on active accounts that take
    // entries, the code box empty.
    void Setup(int BzoID);
    int BzoID() const { return m_bzoID; }

    int OperationID() const;
    bool OperationHasAccrual() const;
    // The accrual type and the side follow the operation: emptied without accrual.
    void OperationChosen();
    // An empty choice falls back to the default chart; ClearAccount drops the
    // account chosen in another.
    void ChartChosen(bool ClearAccount);
    void ShowChart(int CblPlanID);
    void AccountChosen();
    void ClearAccount();

    // The refusals of a choice without operation, account, accrual type or side.
    void CheckChoice() const;
    // The choice's value type, accrual type and side as stored: Null when none applies.
    Variant ValTipoID() const;
    Variant DevengTipoID() const;
    Variant MovOperID() const;

    // The key of the choice for the instance, as the duplicate rules compare it.
    TCblBzoKey Key(const Variant& ID) const;

    // Writes the choice into the row being edited, with the texts the grids show.
    void Write(TClientDataSet& Row, const Variant& ID, const QString& Description, const QString& GroupDscr) const;
    // Shows the row's choice.
    void Load(const TClientDataSet& Row);

    TLookupComboBox* cbOperacion = nullptr;
    TLookupComboBox* cbValTipo = nullptr;
    TfrmCbl* frmCbl = nullptr;
    TTextEdit* edCodCta = nullptr;
    TLookupComboBox* cbPlan = nullptr;
    TLookupComboBox* cbDevengTipo = nullptr;
    TLookupComboBox* cbImpField = nullptr;
    TLookupComboBox* cbMovOper = nullptr;

private:
    int m_bzoID = -1;
};

// Kinds of business objects with lists of their own.
namespace CblBzoKinds {
constexpr int ValueTypes = 9;
bool HasValueType(int BzoID);
bool HasAmountField(int BzoID);
} // namespace CblBzoKinds
