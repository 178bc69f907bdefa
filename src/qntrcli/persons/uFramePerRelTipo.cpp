/*
 * Sets up a tree of relation types fed by the prPerRelTipo provider of the MDL module. The
 * constructor only wires dataset, source and columns; rows are fetched when OpenData is called and
 * released by CloseData.
 */
#include "qntrcli/persons/uFramePerRelTipo.h"

#include "midas/DataLink.h"
#include "midas/FBSnap.h"
#include "qntrcli/datamodules/uMDL.h"
#include "qntrcli/persons/PersonsModules.h"
#include "vcl/grid/GridTreeListView.h"

TfrmPerRelTipo::TfrmPerRelTipo(QWidget* AOwner)
    : TfrmTreeList(AOwner)
    , tbPerRelTipo(CreateComponent<TFBClientDataSet>(QStringLiteral("tbPerRelTipo")))
    , dsPerRelTipo(CreateComponent<TDataSource>(QStringLiteral("dsPerRelTipo")))
{
    SetName(QStringLiteral("frmPerRelTipo"));
    tbPerRelTipo->SetRemoteServer(&PersonsModules::MDL().shcMDL());
    tbPerRelTipo->SetProviderName(QStringLiteral("prPerRelTipo"));
    dsPerRelTipo->SetDataSet(tbPerRelTipo);
    GridTreeListView* tree = cxDBTreeList();
    // Each row hangs under the row whose PER_RELTIPO_ID equals its PARENT_ID.
    tree->SetKeyField(QStringLiteral("PER_RELTIPO_ID"));
    tree->SetParentField(QStringLiteral("PARENT_ID"));
    GridColumn key;
    key.fieldName = QStringLiteral("PER_RELTIPO_ID");
    key.caption = QStringLiteral("Id.");
    // The key is a column of the tree but is not shown to the clerk.
    key.visible = false;
    GridColumn name;
    name.fieldName = QStringLiteral("PER_RELACION");
    name.caption = QStringLiteral("Relación");
    tree->SetColumns({key, name});
    tree->SetDataSource(dsPerRelTipo);
}

void TfrmPerRelTipo::OpenData()
{
    tbPerRelTipo->Open();
    // Expanding comes after the open, since there are no nodes before the rows arrive.
    cxDBTreeList()->FullExpand();
}

void TfrmPerRelTipo::CloseData()
{
    tbPerRelTipo->Close();
}

#include "moc_uFramePerRelTipo.cpp"
