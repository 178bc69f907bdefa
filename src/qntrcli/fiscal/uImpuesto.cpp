/*
 * Edits one tax over the shared data set TMDA.tbImpuesto. The name and the two amounts are bound
 * to their fields, while the two classification popups are not: storePicked writes a picked key
 * into the record and showStored puts the stored key back into the tree. The trees live from
 * InitForm to AfterShow, so whatever uses them must run between those two. PostData checks the
 * amounts before the base class posts, and the functions at the end open the dialog by key through
 * RunRecordDialog.
 */
#include "qntrcli/fiscal/uImpuesto.h"

#include "common/CliError.h"
#include "common/Currency.h"
#include "midas/DataLink.h"
#include "midas/FBSnap.h"
#include "midas/Field.h"
#include "qntrcli/core/uRequireModule.h"
#include "qntrcli/datamodules/uMDA.h"
#include "qntrcli/fiscal/uFrameAfipImptoClasif.h"
#include "qntrcli/fiscal/uFrameImptoClasif.h"
#include "qntrcli/persons/BoundControls.h"
#include "qntrcli/persons/RecordDialogRun.h"
#include "qntrcli/persons/RoleLists.h"
#include "vcl/DBTextEdits.h"
#include "vcl/ModalResult.h"
#include "vcl/PopupEdit.h"

#include <QFormLayout>

namespace ImpuestoUnit {

TFBClientDataSet& tax()
{
    return *RequireModule<TMDA>().tbImpuesto;
}

// The picked node's key goes into the field when it differs.
void storePicked(TFBClientDataSet& Tax, const TfrmArtTree& Tree, const char* FieldName)
{
    const int picked = Tree.SelectedID();
    TField* field = Tax.FieldByName(QString::fromLatin1(FieldName));
    // A key of 0 or less means nothing is picked and leaves the stored class alone. An equal key
    // stops here too, so the record does not enter edit mode for nothing: with 5 stored, picking 5
    // returns and picking 8 goes on. The null test comes first because a null field must accept
    // whatever key is picked.
    if (picked <= 0 || (!field->IsNull() && field->AsInteger() == picked))
        return;
    if (!Tax.IsEditing())
        Tax.Edit();
    field->SetAsInteger(picked);
}

void showStored(const TFBClientDataSet& Tax, TfrmArtTree& Tree, const char* FieldName)
{
    const TField* field = Tax.FieldByName(QString::fromLatin1(FieldName));
    // A null key sets nothing in the tree.
    if (!field->IsNull())
        Tree.SetKeyValue(field->AsInteger());
}

} // namespace ImpuestoUnit

TdlgImpuesto::TdlgImpuesto(QWidget* owner)
    : TDataBaseDialog(owner)
    , dsImpuesto(BoundControls::SourceOf(*this, QStringLiteral("dsImpuesto"), &ImpuestoUnit::tax()))
{
    using BoundControls::Bound;
    auto* form = new QFormLayout(ClientArea());
    edImpuesto = Bound<TDBTextEdit>(*this, QStringLiteral("edImpuesto"), ClientArea(), dsImpuesto, "IMPUESTO");
    form->addRow(QStringLiteral("Impuesto :"), edImpuesto);
    edAlicuota = Bound<TDBCurrencyEdit>(*this, QStringLiteral("edAlicuota"), ClientArea(), dsImpuesto, "ALICUOTA");
    form->addRow(QStringLiteral("Alícuota :"), edAlicuota);
    edMonto = Bound<TDBCurrencyEdit>(*this, QStringLiteral("edMonto"), ClientArea(), dsImpuesto, "MONTO_IMPTO");
    form->addRow(QStringLiteral("Monto :"), edMonto);
    cbImptoClasif = CreateComponent<TPopupEdit>(QStringLiteral("cbImptoClasif"), ClientArea());
    form->addRow(QStringLiteral("Clasificación :"), cbImptoClasif);
    cbAfipImptoClasif = CreateComponent<TPopupEdit>(QStringLiteral("cbAfipImptoClasif"), ClientArea());
    form->addRow(QStringLiteral("Clasif. A.F.I.P. :"), cbAfipImptoClasif);
    // Both handlers dereference their tree, which is null before InitForm and after AfterShow, so
    // the popups' values may change only in between.
    connect(cbImptoClasif, &TPopupEdit::EditValueChanged, this, [this] {
        ImpuestoUnit::storePicked(*DataSet(), *frmImptoClasif, "IMPTOCLASIF_ID");
    });
    connect(cbAfipImptoClasif, &TPopupEdit::EditValueChanged, this, [this] {
        ImpuestoUnit::storePicked(*DataSet(), *frmAfipImptoClasif, "AFIP_IMPTOCLASIF_ID");
    });
}

void TdlgImpuesto::FormCreate()
{
    TDataBaseDialog::FormCreate();
    SetCaption(QStringLiteral("Impuesto"));
    SetDataSet(&ImpuestoUnit::tax());
    SetApplyChanges(true);
    for (const char* name : {"ALICUOTA", "MONTO_IMPTO"})
        DataSet()->FieldByName(QString::fromLatin1(name))->SetDisplayFormat(QStringLiteral("$ ,0.0000;$-,0.0000"));
}

void TdlgImpuesto::InitForm()
{
    TDataBaseDialog::InitForm();
    frmImptoClasif = new TfrmImptoClasif(this);
    frmImptoClasif->AttachTo(cbImptoClasif, true);
    frmAfipImptoClasif = new TfrmAfipImptoClasif(this);
    frmAfipImptoClasif->AttachTo(cbAfipImptoClasif, true);
}

void TdlgImpuesto::BeforeShow()
{
    TDataBaseDialog::BeforeShow();
    // An insert has no stored classes to show. If setting a key here fires EditValueChanged,
    // storePicked finds the selected key equal to the stored one and writes nothing.
    if (Mode() == dmEdit || Mode() == dmView) {
        ImpuestoUnit::showStored(*DataSet(), *frmImptoClasif, "IMPTOCLASIF_ID");
        ImpuestoUnit::showStored(*DataSet(), *frmAfipImptoClasif, "AFIP_IMPTOCLASIF_ID");
    }
    // The popups have no data binding that could lock them, so view mode has to disable them here.
    cbImptoClasif->setEnabled(Mode() != dmView);
    cbAfipImptoClasif->setEnabled(Mode() != dmView);
}

void TdlgImpuesto::AfterShow()
{
    // The casts give both trees one pointer type for the list. deleteLater leaves the destruction
    // to Qt's event loop, so the trees are detached and their data closed first.
    for (TfrmArtTree* tree : {static_cast<TfrmArtTree*>(frmImptoClasif), static_cast<TfrmArtTree*>(frmAfipImptoClasif)}) {
        tree->Detach();
        tree->CloseData();
        tree->deleteLater();
    }
    // The objects still exist for a while, but the dialog must not reach them again.
    frmImptoClasif = nullptr;
    frmAfipImptoClasif = nullptr;
    TDataBaseDialog::AfterShow();
}

void TdlgImpuesto::PostData()
{
    TFBClientDataSet& tax = *DataSet();
    if (!tax.IsEditing())
        tax.Edit();
    // A null amount counts as zero, so a tax may leave either field blank.
    const auto amount = [&tax](const char* name) {
        const TField* field = tax.FieldByName(QString::fromLatin1(name));
        return field->IsNull() ? Currency() : field->AsCurrency();
    };
    const Currency rate = amount("ALICUOTA");
    const Currency fixed = amount("MONTO_IMPTO");
    if (rate < Currency() || fixed < Currency())
        RaiseCliError(QStringLiteral("Debe ingresar valores mayores o iguales a 0."));
    // A rate of 21 with an amount of 0 passes, 21 with 5 raises, and both at 0 pass. Like the
    // check above, this raises before the base class posts anything.
    if (rate > Currency() && fixed > Currency())
        RaiseCliError(QStringLiteral("No puede ingresar una alícuota y un monto a la vez."));
    TDataBaseDialog::PostData();
}

int InsertImpuesto()
{
    // There is no record to look up yet, hence the key -1.
    return RunRecordDialog<TdlgImpuesto>(ImpuestoUnit::tax(), "IMPTO_ID", -1, dmInsert);
}

int EditImpuesto(TFBClientDataSet& List)
{
    const int id = RoleListID(List, "IMPTO_ID");
    // Without a usable key in the list the dialog is not opened, and the caller sees the same
    // result as a cancelled edit.
    if (id <= 0)
        return mrCancel;
    const int result = RunRecordDialog<TdlgImpuesto>(ImpuestoUnit::tax(), "IMPTO_ID", id, dmEdit);
    if (result == mrOk)
        List.RefreshRecord();
    return result;
}

void ViewImpuesto(TFBClientDataSet& List)
{
    const int id = RoleListID(List, "IMPTO_ID");
    if (id > 0)
        RunRecordDialog<TdlgImpuesto>(ImpuestoUnit::tax(), "IMPTO_ID", id, dmView);
}

#include "moc_uImpuesto.cpp"
