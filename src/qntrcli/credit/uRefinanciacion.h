#pragma once

#include "common/Currency.h"

#include <QObject>
#include <QString>

#include <functional>

class QWidget;
class TButtonEdit;
class TCheckBox;
class TClientDataSet;
class TForm;
class Variant;

// Relates the voucher being saved to another one once: a second call for the
// same voucher adds nothing.
void AddCbteRelacion(TClientDataSet& Relations, int RelatedID, int State, const Variant& InitialState, int Kind,
                     const QString& Original);

// "Refinanciación": a loan that cancels the rest of an earlier one, paid by a
// cancellation receipt the clerk picks. The receipt is related to the new
// loan and the server takes it to its cancelled state when the loan is saved.
// One box serves every loan dialog that refinances.
class TRefinanciacion : public QObject
{
    Q_OBJECT

public:
    // MemberID gives the member the receipt must belong to (0 or less: none yet).
    TRefinanciacion(TForm& Owner, QWidget* Parent, std::function<int()> MemberID);

    TCheckBox* chkRefinanciacion = nullptr;
    TButtonEdit* edRecibo = nullptr;

    // Unchecked, the receipt forgotten and its box disabled.
    void Reset();
    void SetEnabled(bool Enabled);
    int ReciboID() const { return m_reciboID; }
    Currency ReciboImporte() const { return m_reciboImporte; }
    // The receipt picker, for the member only.
    void SelectRecibo();
    // Refuses a capital below the receipt, else relates the receipt once.
    void Relacionar(TClientDataSet& Relations, Currency Capital) const;

private:
    void checked(bool On);

    std::function<int()> m_memberID;
    int m_reciboID = -1;
    Currency m_reciboImporte;
};
