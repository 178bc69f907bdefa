/*
 * Shows a classification tree read from the catalogue's provider and leaves inserting, editing and
 * viewing to the catalogue's two callbacks. The constructor wires data set, source, tree and
 * actions, FormCreate opens the data and FormClose closes it. Each callback answers with a modal
 * result, and the list is read again only after mrOk.
 */
#include "qntrcli/stock/ArticleTreeBrowser.h"

#include "midas/DataLink.h"
#include "midas/FBSnap.h"
#include "midas/Field.h"
#include "qntrcli/core/uMD.h"
#include "qntrcli/stock/ArticleGrids.h"
#include "qntrcli/stock/ArticleModules.h"
#include "vcl/Actions.h"
#include "vcl/ModalResult.h"
#include "vcl/grid/GridTreeListView.h"

TwndArtTree::TwndArtTree(QWidget* owner, Catalogue Catalogue)
    : TTreeBrowser(owner)
    , tbNodes(CreateComponent<TFBClientDataSet>(QStringLiteral("tbNodes")))
    , dsNodes(CreateComponent<TDataSource>(QStringLiteral("dsNodes")))
    , m_catalogue(std::move(Catalogue))
    , m_shcMDA(MD().SharedConnectionParent(), QStringLiteral("rdmMDA"))
{
    tbNodes->SetRemoteServer(&m_shcMDA);
    tbNodes->SetProviderName(m_catalogue.Provider);
    tbNodes->SetFetchOnDemand(false);
    dsNodes->SetDataSet(tbNodes);
    GridTreeListView* tree = trlBrowser();
    tree->SetKeyField(m_catalogue.KeyField);
    tree->SetParentField(QStringLiteral("PARENT_ID"));
    tree->SetDataSource(dsNodes);
    QList<GridColumn> columns;
    for (const auto& [field, caption] : m_catalogue.Columns) {
        GridColumn column;
        column.fieldName = QString::fromLatin1(field);
        column.caption = QString::fromUtf8(caption);
        columns.append(column);
    }
    tree->SetColumns(columns);
    acInsert()->SetOnExecute([this](TAction&) { insertChild(); });
    acEdit()->SetOnExecute([this](TAction&) { openNode(dmEdit); });
    acView()->SetOnExecute([this](TAction&) { openNode(dmView); });
}

void TwndArtTree::FormCreate()
{
    TTreeBrowser::FormCreate();
    SetCaption(m_catalogue.Caption);
    tbNodes->Open();
    GridTreeListView* tree = trlBrowser();
    tree->FullExpand();
    if (m_catalogue.Columns.size() < 2)
        return;
    // Several columns need their captions, and the names their room.
    tree->SetHeaderVisible(true);
    // Stays 0, the first column, when TreeField is empty or names no column. The family catalogue
    // has ART_FLIA_ID and FAMILIA with TreeField FAMILIA, which gives 1.
    int treeColumn = 0;
    for (qsizetype column = 0; column < m_catalogue.Columns.size(); ++column)
        if (QLatin1String(m_catalogue.Columns[column].first) == m_catalogue.TreeField)
            treeColumn = int(column);
    ArticleGrids::ShowTreeInColumn(*tree, treeColumn);
}

void TwndArtTree::FormClose(TCloseAction& action)
{
    TTreeBrowser::FormClose(action);
    tbNodes->Close();
}

void TwndArtTree::insertChild()
{
    // 0 stands for no usable key; the insert is then skipped, because a new node needs a current
    // row to hang from.
    const int parent = ArticleModules::IntegerOr(*tbNodes, m_catalogue.KeyField.toLatin1().constData(), 0);
    if (parent > 0 && m_catalogue.Insert(parent) == mrOk)
        tbNodes->Refresh();
}

void TwndArtTree::openNode(TDataDialogMode Mode)
{
    if (IsRootRecord() || !tbNodes->Active() || tbNodes->IsEmpty())
        return;
    const int key = ArticleModules::IntegerOr(*tbNodes, m_catalogue.KeyField.toLatin1().constData(), 0);
    // The key has to be above 0 before the callback runs. Only an edit reloads the list; a view
    // that ends in mrOk leaves it as it is.
    if (key > 0 && m_catalogue.Edit(key, Mode) == mrOk && Mode == dmEdit)
        tbNodes->Refresh();
}

#include "moc_ArticleTreeBrowser.cpp"
