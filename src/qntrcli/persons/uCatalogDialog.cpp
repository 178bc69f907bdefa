/*
 * Generates a record dialog from a catalog member and runs it on the member's one-row dataset. The
 * insert, edit and view routines all go through runOnRecord, which loads the row, shows the dialog
 * and lets RunOnRecord clean up. The constructor builds one bound editor per field, and BeforeShow
 * locks the active flag on protected rows.
 */
#include "qntrcli/persons/uCatalogDialog.h"

#include "midas/DataLink.h"
#include "midas/FBSnap.h"
#include "midas/Field.h"
#include "vcl/CheckBoxes.h"
#include "vcl/ComboBoxes.h"
#include "vcl/DBTextEdits.h"
#include "vcl/Memos.h"
#include "vcl/ModalResult.h"
#include "qntrcli/core/uCustomDM.h"
#include "qntrcli/core/uRecordDialogs.h"
#include "qntrcli/datamodules/uMDL.h"

#include <QFormLayout>
#include <QScrollBar>

namespace CatalogDialogUnit {

// The component name of a field's editor: "ed" and the field's name.
QString editorName(const TCatalogField& field)
{
    return u"ed"_qs + field.Name;
}

// The callback runs while the record is loaded, and its modal result is passed back to the caller.
// A member with its own RunDialog replaces the shared dialog but still gets the same loading and
// closing.
int runOnRecord(const TCatalogMember& member, int key, int mode)
{
    return RunOnRecord(*member.Record(), member.Key, key, [&member, mode] {
        if (member.RunDialog)
            return member.RunDialog(member, mode);
        auto dialog = CreateUnownedForm<TdlgCatalog>(member);
        // The first parameter is the mode; the 0 after it turns off continued inserting.
        return dialog->ShowWithParamsNoResult({mode, 0});
    });
}

int currentKey(const TCatalogMember& member, TFBClientDataSet& list)
{
    return list.FieldByName(member.Key)->AsInteger();
}

} // namespace CatalogDialogUnit

TdlgCatalog::TdlgCatalog(QWidget* owner, const TCatalogMember& Member)
    : TDataBaseDialog(owner)
    , dsRecord(CreateComponent<TDataSource>(QStringLiteral("dsRecord")))
    , m_member(Member)
{
    SetName(Member.Dialog);
    // Record() must already return the dataset here, because the editors added below bind to it
    // through dsRecord.
    dsRecord->SetDataSet(Member.Record());
    m_layout = new QFormLayout(ClientArea());
    for (const TCatalogField& field : Member.Fields)
        addEditor(field);
}

// Each case creates the control for its kind and leaves both the widget and its data link for the
// common steps at the end. Those steps use the two pointers unchecked, so a new editor kind needs
// a case that sets both.
void TdlgCatalog::addEditor(const TCatalogField& Field)
{
    using namespace CatalogDialogUnit;
    QWidget* editor = nullptr;
    TFieldDataLink* binding = nullptr;
    switch (Field.Editor) {
    // Integers use the plain text editor too.
    case TCatalogEditor::Text:
    case TCatalogEditor::Integer: {
        auto* edit = CreateComponent<TDBTextEdit>(editorName(Field), ClientArea());
        // A size of zero or less means no limit, and the editor keeps its default maximum length.
        if (Field.Size > 0)
            edit->setMaxLength(Field.Size);
        editor = edit;
        binding = edit->DataBinding();
        break;
    }
    case TCatalogEditor::Date: {
        auto* edit = CreateComponent<TDBDateEdit>(editorName(Field), ClientArea());
        editor = edit;
        binding = edit->DataBinding();
        break;
    }
    case TCatalogEditor::Memo: {
        auto* memo = CreateComponent<TDBMemo>(editorName(Field), ClientArea());
        memo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
        editor = memo;
        binding = memo->DataBinding();
        break;
    }
    case TCatalogEditor::Check: {
        auto* box = CreateComponent<TDBCheckBox>(editorName(Field), ClientArea());
        // The field stores the letters "S" and "N", so the box has to be told which one means
        // checked.
        box->SetValueChecked(QStringLiteral("S"));
        box->SetValueUnchecked(QStringLiteral("N"));
        editor = box;
        binding = box->DataBinding();
        break;
    }
    case TCatalogEditor::Lookup: {
        auto* box = CreateComponent<TDBLookupComboBox>(editorName(Field), ClientArea());
        // Two boxes over one list share its source.
        const QString sourceName = u"ds"_qs + Field.LookupList.mid(2);
        // Finds the source an earlier box created, since sources are owned by the dialog under
        // this name. Two fields looking up "tbZona" both use "dsZona"; creating it twice would
        // give two components the same name.
        auto* source = qobject_cast<TDataSource*>(FindComponent(sourceName));
        if (!source) {
            source = CreateComponent<TDataSource>(sourceName, this);
            source->SetDataSet(TCustomDM::Find<TMDL>()->List(Field.LookupList));
        }
        box->SetListSource(source);
        // The key is what goes into the record, while the list field is what the user sees.
        box->SetKeyFieldNames(Field.LookupKey);
        box->SetListFieldNames(Field.LookupField);
        editor = box;
        binding = box->DataBinding();
        break;
    }
    }
    binding->SetDataSource(dsRecord);
    binding->SetDataField(Field.Name);
    if (!Field.Hint.isEmpty())
        editor->setToolTip(Field.Hint);
    m_layout->addRow(Field.Label, editor);
    // Indexed by field name so that Editor can find it later, as BeforeShow does for ACTIVO.
    m_editors.insert(Field.Name, editor);
}

void TdlgCatalog::FormCreate()
{
    TDataBaseDialog::FormCreate();
    SetCaption(m_member.DialogCaption);
    SetDataSet(m_member.Record());
}

// Disables the ACTIVO editor when the row's key is in the member's locked list. With keys 1 and 2
// locked, row 2 cannot be switched on or off while row 5 can. A new row is skipped because it has
// no stored key yet.
void TdlgCatalog::BeforeShow()
{
    TDataBaseDialog::BeforeShow();
    if (m_member.LockedActive.isEmpty() || Mode() == dmInsert)
        return;
    // A member without an ACTIVO field has no such editor, and Editor then returns nullptr.
    if (QWidget* active = Editor(QStringLiteral("ACTIVO")))
        active->setEnabled(!m_member.LockedActive.contains(CatalogDialogUnit::currentKey(m_member, *DataSet())));
}

void InsertCatalogRecord(const TCatalogMember& Member)
{
    // The key -1 matches no stored row, so the dataset opens empty for the insert. The list is not
    // passed in and therefore not refreshed here.
    CatalogDialogUnit::runOnRecord(Member, -1, dmInsert);
}

// Takes the key from the list's current row, so the list must be open and placed on the row to
// edit. Anything but mrOk returns before the refresh.
void EditCatalogRecord(const TCatalogMember& Member, TFBClientDataSet& List)
{
    using namespace CatalogDialogUnit;
    if (runOnRecord(Member, currentKey(Member, List), dmEdit) != mrOk)
        return;
    if (Member.RefreshAllAfterEdit)
        List.Refresh();
    else
        List.RefreshRecord();
}

// Viewing needs no refresh afterwards, so the dialog's result is ignored.
void ViewCatalogRecord(const TCatalogMember& Member, TFBClientDataSet& List)
{
    using namespace CatalogDialogUnit;
    runOnRecord(Member, currentKey(Member, List), dmView);
}

#include "moc_uCatalogDialog.cpp"
