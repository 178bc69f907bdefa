/*
 * Connects a dataset to the prCliClasifs provider and shows it as a tree with one column, linking
 * rows by CLI_CLASIF_ID and PARENT_ID; it does not open the dataset, and all four objects remain
 * the caller's.
 */
#include "qntrcli/persons/CliClasifTree.h"

#include "midas/DataLink.h"
#include "midas/FBSnap.h"
#include "vcl/grid/GridTreeListView.h"

void ShowCliClasifTree(TFBClientDataSet& Rows, IAppServer& Server, TDataSource& Source, GridTreeListView& Tree)
{
    Rows.SetRemoteServer(&Server);
    Rows.SetProviderName(QStringLiteral("prCliClasifs"));
    Source.SetDataSet(&Rows);
    Tree.SetKeyField(QStringLiteral("CLI_CLASIF_ID"));
    Tree.SetParentField(QStringLiteral("PARENT_ID"));
    Tree.SetDataSource(&Source);
    GridColumn name;
    name.fieldName = QStringLiteral("CLI_CLASIF");
    name.caption = QStringLiteral("Clasificación");
    Tree.SetColumns({name});
}
