/*
 * Loads the accounts of one chart into tbCbl and shows them as a tree that a popup edit can drop
 * down. SetCblPlanID() picks the chart, and AttachTo() puts the tree into the edit and loads it.
 * From then on the level, root and code of an account are answered from the loaded rows, whichever
 * node is picked.
 */
#include "qntrcli/accounting/uFrameCblTree.h"

#include "midas/DataLink.h"
#include "midas/FBSnap.h"
#include "midas/Params.h"
#include "qntrcli/accounting/AccountingModules.h"
#include "qntrcli/datamodules/uMDL.h"
#include "vcl/PopupEdit.h"
#include "vcl/grid/GridTreeListView.h"

TfrmCblTree::TfrmCblTree(QWidget* AOwner)
    : TfrmTreeList(AOwner)
    , tbCbl(CreateComponent<TFBClientDataSet>(QStringLiteral("tbCbl")))
    , dsCbl(CreateComponent<TDataSource>(QStringLiteral("dsCbl")))
{
    setObjectName(QStringLiteral("frmCblTree"));
    tbCbl->SetProviderName(QStringLiteral("prCbl"));
    tbCbl->SetFetchOnDemand(false);
    tbCbl->Params().CreateParam(ftInteger, QStringLiteral("CBL_PLAN_ID"), TParamType::Input);
    dsCbl->SetDataSet(tbCbl);
    AllowParentSelect = true;
    GridTreeListView* tree = cxDBTreeList();
    // The tree is built from flat rows: a row hangs under the one whose CBL_ID equals its
    // PARENT_ID.
    tree->SetKeyField(QStringLiteral("CBL_ID"));
    tree->SetParentField(QStringLiteral("PARENT_ID"));
    QList<GridColumn> columns;
    for (const auto& [field, caption] :
         {std::pair{"CBL_ID", "Id."}, std::pair{"CBL_DSCR", "Cuenta"}, std::pair{"CBL_CODCTA", "Código"}}) {
        GridColumn column;
        column.fieldName = QString::fromLatin1(field);
        column.caption = QString::fromUtf8(caption);
        columns.append(column);
    }
    tree->SetColumns(columns);
    tree->SetDataSource(dsCbl);
}

void TfrmCblTree::SetCblPlanID(int CblPlanID)
{
    if (CblPlanID == m_cblPlanID)
        return;
    m_cblPlanID = CblPlanID;
    // An open list belongs to the old chart and is loaded again; a closed one takes the new id at
    // its next OpenData().
    if (tbCbl->Active()) {
        CloseData();
        OpenData();
    }
}

void TfrmCblTree::OpenData()
{
    if (tbCbl->Active())
        return;
    // The connection and the chart id must be in place before Open() asks the provider for rows.
    tbCbl->SetRemoteServer(&AccountingModules::MDL().shcMDL());
    tbCbl->Params().ParamByName(QStringLiteral("CBL_PLAN_ID")).SetValue(m_cblPlanID);
    tbCbl->Open();
    tbCbl->SetIndexFieldNames(QStringLiteral("CBL_CODCTA"));
    cxDBTreeList()->FullExpand();
}

void TfrmCblTree::CloseData() { tbCbl->Close(); }

// Loads the list at once, so accounts can be looked up before the drop-down is first shown. Edit
// must not be null.
void TfrmCblTree::AttachTo(TPopupEdit* Edit)
{
    PopupEdit = Edit;
    Edit->SetPopupControl(this);
    OpenData();
}

void TfrmCblTree::Detach()
{
    // The edit may have been given another drop-down since; that one is left alone.
    if (PopupEdit && PopupEdit->PopupControl() == this)
        PopupEdit->SetPopupControl(nullptr);
}

int TfrmCblTree::SelectedID() const { return IsKeyEmpty() ? 0 : KeyValue().toInt(); }

Variant TfrmCblTree::lookup(int CblID, const char* Field) const
{
    // The null returned here becomes 0 or an empty text in the three callers.
    if (CblID <= 0 || !tbCbl->Active())
        return Variant::null();
    return tbCbl->Lookup(QStringLiteral("CBL_ID"), CblID, QString::fromLatin1(Field));
}

int TfrmCblTree::GetNivel(int CblID) const
{
    const Variant level = lookup(CblID, "NRO_NIVEL");
    return level.isEmptyOrNull() ? 0 : level.toInt();
}

int TfrmCblTree::GetRootID(int CblID) const
{
    const Variant root = lookup(CblID, "ROOT_ID");
    return root.isEmptyOrNull() ? 0 : root.toInt();
}

QString TfrmCblTree::GetCodCta(int CblID) const
{
    const Variant code = lookup(CblID, "CBL_CODCTA");
    return code.isEmptyOrNull() ? QString() : code.toString();
}

#include "moc_uFrameCblTree.cpp"
