/*
 * Builds a two-column tree, key and description, over its own list and offers it as the drop-down
 * of a popup edit. The constructor only configures it; AttachTo hooks it into an edit and opens
 * the list, and the owner later calls CloseData and Detach.
 */
#include "qntrcli/stock/ArticleTreeFrame.h"

#include "midas/DataLink.h"
#include "midas/FBSnap.h"
#include "qntrcli/datamodules/uMDL.h"
#include "qntrcli/stock/ArticleGrids.h"
#include "qntrcli/stock/ArticleModules.h"
#include "vcl/PopupEdit.h"
#include "vcl/grid/GridTreeListView.h"

// The source is named after the list, with its first two characters replaced by ds.
TfrmArtTree::TfrmArtTree(QWidget* AOwner, const QString& ListName, const QString& Provider, const QString& KeyField,
                         const QString& TextField, const QString& ParentField)
    : TfrmTreeList(AOwner)
    , m_list(CreateComponent<TFBClientDataSet>(ListName))
    , m_source(CreateComponent<TDataSource>(QStringLiteral("ds") + ListName.mid(2)))
{
    m_list->SetProviderName(Provider);
    m_list->SetFetchOnDemand(false);
    m_source->SetDataSet(m_list);
    GridTreeListView* tree = cxDBTreeList();
    tree->SetKeyField(KeyField);
    tree->SetParentField(ParentField);
    QList<GridColumn> columns;
    GridColumn key;
    key.fieldName = KeyField;
    key.caption = QStringLiteral("Id.");
    columns.append(key);
    GridColumn text;
    text.fieldName = TextField;
    text.caption = QStringLiteral("Descripción");
    columns.append(text);
    tree->SetColumns(columns);
    tree->SetDataSource(m_source);
}

void TfrmArtTree::OpenData()
{
    // An open list is kept, so attaching again reads nothing anew.
    if (m_list->Active())
        return;
    // Set here and not in the constructor, so building the tree does not touch the lookup module
    // yet.
    m_list->SetRemoteServer(&ArticleModules::MDL().shcMDL());
    m_list->Open();
    cxDBTreeList()->FullExpand();
    ArticleGrids::FitTreePicker(*cxDBTreeList());
}

void TfrmArtTree::CloseData() { m_list->Close(); }

void TfrmArtTree::AttachTo(TPopupEdit* Edit, bool AllowParents)
{
    PopupEdit = Edit;
    AllowParentSelect = AllowParents;
    Edit->SetPopupControl(this);
    OpenData();
}

void TfrmArtTree::Detach()
{
    // Clears the drop-down only while it is still this tree; another control put there since
    // stays.
    if (PopupEdit && PopupEdit->PopupControl() == this)
        PopupEdit->SetPopupControl(nullptr);
}

int TfrmArtTree::SelectedID() const { return IsKeyEmpty() ? 0 : KeyValue().toInt(); }

#include "moc_ArticleTreeFrame.cpp"
