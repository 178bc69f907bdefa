/*
 * Lists the script functions and opens the record dialog on them. The list has its own dataset,
 * while the dialog works on TMDG's tbExtFunction, so a saved change does not show in the list by
 * itself: an insert repeats the search and an edit rereads the current row. The list binding and
 * the three operations are static and take the list as an argument, so another form can use them
 * without this window.
 */
#include "qntrcli/fiscal/uExtFunctions.h"

#include "midas/DataLink.h"
#include "midas/FBSnap.h"
#include "qntrcli/core/uRequireModule.h"
#include "qntrcli/datamodules/uMDG.h"
#include "qntrcli/fiscal/uExtFunction.h"
#include "qntrcli/persons/RecordDialogRun.h"
#include "qntrcli/persons/RoleLists.h"
#include "vcl/Actions.h"
#include "vcl/ModalResult.h"
#include "vcl/grid/GridTableView.h"

TwndExtFunctions::TwndExtFunctions(QWidget* owner)
    : TSearchBrowser(owner)
    , tbExtFunctions(CreateComponent<TFBClientDataSet>(QStringLiteral("tbExtFunctions")))
    , dsExtFunctions(CreateComponent<TDataSource>(QStringLiteral("dsExtFunctions")))
{
    BindExtFunctionList(*this, *tbExtFunctions, *dsExtFunctions);
    // A new function has no row in the list yet, so an accepted insert repeats the search; a
    // cancelled one leaves the list alone.
    acInsert()->SetOnExecute([this](TAction&) {
        if (InsertExtFunction() == mrOk)
            DoSearch(false);
    });
    acEdit()->SetOnExecute([this](TAction&) { EditExtFunction(*tbExtFunctions); });
    acView()->SetOnExecute([this](TAction&) { ViewExtFunction(*tbExtFunctions); });
}

void TwndExtFunctions::FormCreate()
{
    TSearchBrowser::FormCreate();
    SetCaption(QStringLiteral("Funciones"));
}

// Takes the form, list and source as arguments instead of using members, which lets a browser of
// another class show the same columns.
void TwndExtFunctions::BindExtFunctionList(TCustomSearchBrowser& Form, TFBClientDataSet& List, TDataSource& Source)
{
    BindList(Form, List, Source, RequireModule<TMDG>().shcMDG(), QStringLiteral("prExtFunctions"),
             {{"EXT_FUNC_ID", "Id."},
              {"FUNCION", "Función"},
              {"DESCRIPCION", "Descripción"},
              {"EXT_FUNC_CATEGORIA", "Categoría"}});
    // Added separately because the pairs above carry only a field name and a caption, and this
    // column must also be drawn as a check box.
    GridColumn enabled;
    enabled.fieldName = QStringLiteral("ENABLED");
    enabled.caption = QStringLiteral("Habilitada");
    enabled.checkColumn = true;
    Form.grdBrowser()->AddColumn(enabled);
}

int TwndExtFunctions::InsertExtFunction()
{
    // An insert has no record to load, so -1 is passed as the key.
    return RunRecordDialog<TdlgExtFunction>(*RequireModule<TMDG>().tbExtFunction, "EXT_FUNC_ID", -1, dmInsert);
}

int TwndExtFunctions::EditExtFunction(TFBClientDataSet& List)
{
    const int id = RoleListID(List, "EXT_FUNC_ID");
    // Without a usable identifier no dialog opens, and the caller gets the same result as if the
    // clerk had cancelled.
    if (id <= 0)
        return mrCancel;
    const int result = RunRecordDialog<TdlgExtFunction>(*RequireModule<TMDG>().tbExtFunction, "EXT_FUNC_ID", id, dmEdit);
    // Only the current row is reread, so the list keeps its place; after a cancel there is nothing
    // new to fetch.
    if (result == mrOk)
        List.RefreshRecord();
    return result;
}

void TwndExtFunctions::ViewExtFunction(TFBClientDataSet& List)
{
    const int id = RoleListID(List, "EXT_FUNC_ID");
    // Viewing changes nothing, so there is neither a refresh nor a result to hand back.
    if (id > 0)
        RunRecordDialog<TdlgExtFunction>(*RequireModule<TMDG>().tbExtFunction, "EXT_FUNC_ID", id, dmView);
}

#include "moc_uExtFunctions.cpp"
