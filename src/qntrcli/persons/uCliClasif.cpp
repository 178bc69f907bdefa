/*
 * Shows the client classifications as a tree and opens the shared catalog dialog to add, edit or
 * view one. The window's actions check the focused node and pass on to the free functions, which
 * take the record, key and fields from a single catalog entry. That entry is held here, apart from
 * the CatalogMembers() table, so FindCatalogMember() does not find it.
 */
#include "qntrcli/persons/uCliClasif.h"

#include "midas/DataLink.h"
#include "midas/FBSnap.h"
#include "midas/Field.h"
#include "vcl/Actions.h"
#include "vcl/grid/GridTreeListView.h"
#include "qntrcli/core/uCustomDM.h"
#include "qntrcli/core/uMD.h"
#include "qntrcli/core/uRecordDialogs.h"
#include "qntrcli/datamodules/uMDP.h"
#include "qntrcli/persons/CliClasifTree.h"
#include "qntrcli/persons/uCatalogDialog.h"

namespace CliClasifUnit {

// No classification is created below the third level.
constexpr int DeepestLevel = 2;

TCatalogMember member()
{
    TCatalogMember result;
    result.Action = QStringLiteral("acCliClasif");
    result.Browser = QStringLiteral("wndCliClasif");
    result.Caption = QStringLiteral("Clasificaciones de clientes");
    result.Module = QStringLiteral("rdmMDP");
    result.ListProvider = QStringLiteral("prCliClasifs");
    result.List = QStringLiteral("tbCliClasif");
    result.Dialog = QStringLiteral("dlgCliClasif");
    result.DialogCaption = QStringLiteral("Clasificación");
    result.Key = QStringLiteral("CLI_CLASIF_ID");
    // Looks the data module up on each call, so the entry can be built before the module exists.
    result.Record = [] { return TCustomDM::Find<TMDP>()->tbCliClasif; };
    result.Fields = {CatalogField(QStringLiteral("CLI_CLASIF"), QStringLiteral("Clasificación :"), TCatalogEditor::Text, 50)};
    return result;
}

} // namespace CliClasifUnit

const TCatalogMember& CliClasifMember()
{
    static const TCatalogMember classification = CliClasifUnit::member();
    return classification;
}

TwndCliClasif::TwndCliClasif(QWidget* owner)
    : TTreeBrowser(owner)
    , tbCliClasif(CreateComponent<TFBClientDataSet>(QStringLiteral("tbCliClasif")))
    , dsCliClasif(CreateComponent<TDataSource>(QStringLiteral("dsCliClasif")))
    , m_shcMDP(MD().SharedConnectionParent(), QStringLiteral("rdmMDP"))
{
    // The tree is bound to its dataset here, while the data is opened only in FormCreate.
    ShowCliClasifTree(*tbCliClasif, m_shcMDP, *dsCliClasif, *trlBrowser());
    acInsert()->SetOnExecute([this](TAction&) { acInsertExecute(); });
    acEdit()->SetOnExecute([this](TAction&) { acEditExecute(); });
    acView()->SetOnExecute([this](TAction&) { acViewExecute(); });
}

void TwndCliClasif::FormCreate()
{
    TTreeBrowser::FormCreate();
    SetCaption(QStringLiteral("Clasificaciones de clientes"));
    tbCliClasif->Open();
}

void TwndCliClasif::FormClose(TCloseAction& action)
{
    TTreeBrowser::FormClose(action);
    tbCliClasif->Close();
}

int TwndCliClasif::FocusedLevel() const { return trlBrowser()->FocusedLevel(); }

void TwndCliClasif::acInsertExecute()
{
    const int level = FocusedLevel();
    // Levels count from 0, so a node at level 1 may still get a child at level 2, but a node at
    // level 2 may not.
    if (level >= CliClasifUnit::DeepestLevel)
        return;
    // With no node focused (level -1) or no rows, there is no key to read and the new class
    // becomes a top node under 0. Otherwise the focused row is the parent: focusing key 12 gives
    // PARENT_ID 12.
    const int parent = level < 0 || tbCliClasif->IsEmpty()
                           ? 0
                           : tbCliClasif->FieldByName(QStringLiteral("CLI_CLASIF_ID"))->AsInteger();
    InsertCliClasif(parent);
}

void TwndCliClasif::acEditExecute()
{
    // The root record is not a classification to open, so edit and view both ignore it.
    if (!IsRootRecord())
        EditCliClasif(*tbCliClasif);
}

void TwndCliClasif::acViewExecute()
{
    if (!IsRootRecord())
        ViewCliClasif(*tbCliClasif);
}

void InsertCliClasif(int ParentID)
{
    const TCatalogMember& member = CliClasifMember();
    TFBClientDataSet& record = *member.Record();
    // The row is appended and given its parent before the dialog is created, because the dialog
    // has no field for PARENT_ID.
    RunOnRecord(record, member.Key, -1, [&] {
        record.Append();
        record.FieldByName(QStringLiteral("PARENT_ID"))->SetAsInteger(ParentID);
        auto dialog = CreateUnownedForm<TdlgCatalog>(member);
        return dialog->ShowWithParamsNoResult({int(dmInsert), 0});
    });
}

void EditCliClasif(TFBClientDataSet& List)
{
    EditCatalogRecord(CliClasifMember(), List);
}

void ViewCliClasif(TFBClientDataSet& List)
{
    ViewCatalogRecord(CliClasifMember(), List);
}

#include "moc_uCliClasif.cpp"
