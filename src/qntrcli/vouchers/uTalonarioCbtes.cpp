/*
 * Lets the clerk pick a voucher definition and posts it as a row of the book's definitions, a data
 * set shared with the book dialog. The choices come from another shared list, which is sorted
 * before the dialog shows and has its order and conditions cleared afterwards. Posting first
 * refuses a definition already listed, then fills the row's descriptive columns from the chosen
 * entry, and only then lets the base class post.
 */
#include "qntrcli/vouchers/uTalonarioCbtes.h"

#include "common/CliError.h"
#include "midas/DataLink.h"
#include "midas/FBSnap.h"
#include "midas/Field.h"
#include "qntrcli/core/uCustomDM.h"
#include "qntrcli/datamodules/uMDG.h"
#include "qntrcli/datamodules/uMDL.h"
#include "qntrcli/persons/BoundControls.h"
#include "vcl/ComboBoxes.h"

#include <QFormLayout>

namespace TalonarioCbtesUnit {

// Both helpers dereference what Find returns, so the data modules must exist before this dialog is
// constructed.
TFBClientDataSet& definitions() { return *TCustomDM::Find<TMDL>()->List(QStringLiteral("tbCbtesClasif")); }
TFBClientDataSet& bookDefinitions() { return *TCustomDM::Find<TMDG>()->tbTalonarioCbte; }

// Whether a posted row of the book's list already names the definition.
bool listed(int CbteDefID)
{
    // The search moves a cloned cursor, so the shared data set stays on the row being inserted.
    TClientDataSet rows;
    rows.CloneCursor(&bookDefinitions(), true);
    for (rows.First(); !rows.Eof(); rows.Next())
        if (rows.FieldByName(QStringLiteral("CBTEDEF_ID"))->AsInteger() == CbteDefID)
            return true;
    return false;
}

} // namespace TalonarioCbtesUnit

TdlgTalonarioCbtes::TdlgTalonarioCbtes(QWidget* owner)
    : TDataBaseDialog(owner)
    , dsTalonarioCbte(BoundControls::SourceOf(*this, QStringLiteral("dsTalonarioCbte"),
                                              &TalonarioCbtesUnit::bookDefinitions()))
    , dsCbtesClasif(
          BoundControls::SourceOf(*this, QStringLiteral("dsCbtesClasif"), &TalonarioCbtesUnit::definitions()))
    , cbCbteDef(BoundControls::BoundLookup(*this, QStringLiteral("cbCbteDef"), ClientArea(), dsTalonarioCbte,
                                           "CBTEDEF_ID", dsCbtesClasif, QStringLiteral("CBTEDEF_ID"),
                                           QStringLiteral("cbte_descripcion")))
{
    cbCbteDef->setMinimumWidth(360);
    auto* layout = new QFormLayout(ClientArea());
    layout->addRow(QStringLiteral("Comprobante :"), cbCbteDef);
}

void TdlgTalonarioCbtes::FormCreate()
{
    TDataBaseDialog::FormCreate();
    SetCaption(QStringLiteral("Definición de Comprobantes"));
    SetDataSet(&TalonarioCbtesUnit::bookDefinitions());
    // The posted row must stay a pending change of the list, because the book dialog saves it
    // together with the book.
    SetApplyChanges(false);
}

void TdlgTalonarioCbtes::InitForm()
{
    TFBClientDataSet& list = TalonarioCbtesUnit::definitions();
    // The list is closed before its order changes, so the next opening uses the new order.
    list.Close();
    list.ClearOrderBy();
    list.AddOrderBy(QStringLiteral("CBTE_DSCR"), false);
    TDataBaseDialog::InitForm();
}

void TdlgTalonarioCbtes::AfterShow()
{
    TDataBaseDialog::AfterShow();
    TFBClientDataSet& list = TalonarioCbtesUnit::definitions();
    // The list is shared; an order or condition left here would affect its next user.
    list.ClearOrderBy();
    list.ClearConditions();
}

void TdlgTalonarioCbtes::PostData()
{
    TFBClientDataSet& row = *DataSet();
    const Variant chosen = cbCbteDef->EditValue();
    // Only an insert is checked: when editing, the row's own definition is already listed and
    // would be refused.
    if (Mode() == dmInsert && !chosen.isEmptyOrNull() && TalonarioCbtesUnit::listed(chosen.toInt()))
        RaiseCliError(QStringLiteral("Este tipo de comprobante ( %1 ) ya ha sido asignado al talonario")
                          .arg(cbCbteDef->currentText()));
    if (!chosen.isEmptyOrNull()) {
        TFBClientDataSet& list = TalonarioCbtesUnit::definitions();
        // The book's grid shows these columns from the row itself, so they are copied along with
        // the id.
        for (const char* copied : {"CBTE_CLASIF", "CBTE_DSCR"})
            row.FieldByName(QString::fromLatin1(copied))
                ->SetValue(list.Lookup(QStringLiteral("CBTEDEF_ID"), chosen, QString::fromLatin1(copied)));
        row.FieldByName(QStringLiteral("CBTE_DESCRIPCION"))->SetAsString(cbCbteDef->currentText());
    }
    // Posting comes last, since the copied values have to be in the row by then.
    TDataBaseDialog::PostData();
}

#include "moc_uTalonarioCbtes.cpp"
