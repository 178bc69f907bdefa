/*
 * Lists the alerts in a search browser and routes its actions to the alert's record functions and
 * to the delete routine. Edit, view and delete take the id of the current row and do nothing
 * unless it is above zero. A confirmed insert runs the search again, while a confirmed edit reads
 * just the current row again.
 */
#include "qntrcli/files/uAlertas.h"

#include "midas/DataLink.h"
#include "midas/FBSnap.h"
#include "midas/Field.h"
#include "qntrcli/core/uDBDialogs.h"
#include "qntrcli/core/uRequireModule.h"
#include "qntrcli/datamodules/uMDG.h"
#include "qntrcli/datamodules/uMDL.h"
#include "qntrcli/files/uAlerta.h"
#include "qntrcli/persons/RoleLists.h"
#include "vcl/Actions.h"
#include "vcl/ModalResult.h"
#include "vcl/grid/DataSetTableModel.h"
#include "vcl/grid/GridTableView.h"

TwndAlertas::TwndAlertas(QWidget* owner)
    : TSearchBrowser(owner)
    , tbAlertas(CreateComponent<TFBClientDataSet>(QStringLiteral("tbAlertas")))
    , dsAlertas(CreateComponent<TDataSource>(QStringLiteral("dsAlertas")))
{
    BindList(*this, *tbAlertas, *dsAlertas, RequireModule<TMDL>().shcMDL(), QStringLiteral("prAlertas"),
             {{"ALERTA_ID", "Id."}, {"DESCRIPCION", "Descripción"}, {"ACTIVO", "Activa"}});
    // The value comes from the row handed to the callback, so each row is judged by its own ACTIVO
    // and not by that of the selected alert.
    grdBrowser()->DataController()->SetCellStyle([](TClientDataSet& Row, const GridColumn&, GridCellStyle& Style) {
        Style.strikeOut = Row.FieldByName(QStringLiteral("ACTIVO"))->AsString() == u"N";
    });
    // A new alert has no row in the list that could be refreshed, hence the full search.
    acInsert()->SetOnExecute([this](TAction&) {
        if (InsertAlerta() == mrOk)
            DoSearch(true);
    });
    acEdit()->SetOnExecute([this](TAction&) {
        const int id = RoleListID(*tbAlertas, "ALERTA_ID");
        if (id > 0 && EditAlerta(id) == mrOk)
            tbAlertas->RefreshRecord();
    });
    acView()->SetOnExecute([this](TAction&) {
        const int id = RoleListID(*tbAlertas, "ALERTA_ID");
        if (id > 0)
            ViewAlerta(id);
    });
    // The list is read only: the alert goes through its own record.
    acDelete()->SetOnUpdate([this](TAction& action) { action.SetEnabled(RoleListID(*tbAlertas, "ALERTA_ID") > 0); });
    // The id is checked again here, so the action does not depend on its enabled state being up to
    // date.
    acDelete()->SetOnExecute([this](TAction&) {
        const int id = RoleListID(*tbAlertas, "ALERTA_ID");
        if (id > 0)
            DeleteByParamConfirm(*RequireModule<TMDG>().tbAlerta, QStringLiteral("ALERTA_ID"), id, tbAlertas);
    });
}

void TwndAlertas::FormCreate()
{
    TSearchBrowser::FormCreate();
    SetCaption(QStringLiteral("Alertas"));
}

void TwndAlertas::FormClose(TCloseAction& action)
{
    tbAlertas->Close();
    TSearchBrowser::FormClose(action);
}

#include "moc_uAlertas.cpp"
