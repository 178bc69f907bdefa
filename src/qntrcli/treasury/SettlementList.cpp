/*
 * Keeps the voucher's amount and its footer total equal, removes rows from the settled list, and
 * gathers the datasets for the save.
 */
#include "qntrcli/treasury/SettlementList.h"

#include "midas/FBSnap.h"
#include "midas/Field.h"
#include "qntrcli/datamodules/uMDC.h"
#include "vcl/MessageDialogs.h"
#include "vcl/ModalResult.h"

void SetSettlementTotal(TFBClientDataSet& Cbte, Currency Total)
{
    if (!Cbte.Active())
        return;
    // A voucher already in edit or insert keeps that state and what was typed in it.
    if (!Cbte.IsEditing())
        Cbte.Edit();
    Cbte.FieldByName(QStringLiteral("IMPORTE"))->SetAsCurrency(Total);
    MDC().SetCbtePieTotal(Total);
}

void SaveSettlementCbte(TFBClientDataSet* Values, TFBClientDataSet& Settlements)
{
    TMDC& mdc = MDC();
    try {
        TCbteData data;
        // The position in data tells the save what each dataset is, so slot 1 stays unset without
        // values and the settlements still go in slot 6.
        data[0] = mdc.tbCbteDatos->DataWithRows();
        if (Values)
            data[1] = Values->DataWithRows();
        data[6] = Settlements.DataWithRows();
        mdc.SaveCbte({mdc.tbCbte}, data);
    } catch (...) {
        if (mdc.tbCbte->Active() && !mdc.tbCbte->IsEditing())
            mdc.tbCbte->Edit();
        throw;
    }
}

bool RemoveFromSettlement(TFBClientDataSet& List, const QString& Question)
{
    if (!List.Active() || List.IsEmpty() || AskWarning(Question) != mrYes)
        return false;
    List.Delete();
    return true;
}
