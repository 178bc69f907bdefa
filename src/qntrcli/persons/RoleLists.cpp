/*
 * Connects a browser window's grid to a list on the server. BindRoleList supplies the connection
 * of the persons module and leaves the rest to BindList, which sets provider, source and grid and
 * then adds the columns. The list is not opened here.
 */
#include "qntrcli/persons/RoleLists.h"

#include "midas/DataLink.h"
#include "midas/FBSnap.h"
#include "midas/Field.h"
#include "qntrcli/core/uCustomSearchBrowser.h"
#include "qntrcli/datamodules/uMDP.h"
#include "qntrcli/persons/PersonsModules.h"
#include "vcl/grid/GridTableView.h"

void BindRoleList(TCustomSearchBrowser& Form, TFBClientDataSet& List, TDataSource& Source, const QString& Provider,
                  std::initializer_list<RoleListColumn> Columns)
{
    BindList(Form, List, Source, PersonsModules::MDP().shcMDP(), Provider, Columns);
}

void BindList(TCustomSearchBrowser& Form, TFBClientDataSet& List, TDataSource& Source, TSharedConnection& Module,
              const QString& Provider, std::initializer_list<RoleListColumn> Columns)
{
    List.SetRemoteServer(&Module);
    List.SetProviderName(Provider);
    Source.SetDataSet(&List);
    Form.grdBrowser()->SetDataSource(&Source);
    AddListColumns(Form, Columns);
}

void AddListColumns(TCustomSearchBrowser& Form, std::initializer_list<RoleListColumn> Columns)
{
    for (const RoleListColumn& entry : Columns) {
        GridColumn column;
        column.fieldName = QString::fromLatin1(entry.field);
        // Without a caption the column's stays empty, which leaves the naming to the provider.
        if (entry.caption)
            column.caption = QString::fromUtf8(entry.caption);
        Form.grdBrowser()->AddColumn(column);
    }
}

int RoleListID(const TFBClientDataSet& List, const char* Field)
{
    // Tested before the field is looked up, because a closed or empty list has no current row to
    // read.
    if (!List.Active() || List.IsEmpty())
        return -1;
    const TField* field = List.FieldByName(QString::fromLatin1(Field));
    // A null is told apart from a stored 0, which is returned as 0.
    return field->IsNull() ? -1 : field->AsInteger();
}
