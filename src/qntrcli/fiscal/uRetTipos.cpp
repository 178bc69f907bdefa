/*
 * Lists the withholding types in a search browser and sends its insert, edit and view actions to
 * the functions of the type dialog. BindList sets up the plain columns; the two flags and the two
 * controls are then added to the grid by hand.
 */
#include "qntrcli/fiscal/uRetTipos.h"

#include "midas/DataLink.h"
#include "midas/FBSnap.h"
#include "qntrcli/core/uRequireModule.h"
#include "qntrcli/datamodules/uMDL.h"
#include "qntrcli/fiscal/uRetTipo.h"
#include "qntrcli/persons/RoleLists.h"
#include "vcl/Actions.h"
#include "vcl/ModalResult.h"
#include "vcl/grid/GridTableView.h"

TwndRetTipos::TwndRetTipos(QWidget* owner)
    : TSearchBrowser(owner)
    , tbRetTipos(CreateComponent<TFBClientDataSet>(QStringLiteral("tbRetTipos")))
    , dsRetTipos(CreateComponent<TDataSource>(QStringLiteral("dsRetTipos")))
{
    // The list is read through TMDL, while the dialog edits a separate dataset of TMDA, so a saved
    // change shows here only after the list is read again.
    BindList(*this, *tbRetTipos, *dsRetTipos, RequireModule<TMDL>().shcMDL(), QStringLiteral("prRetTipos"),
             {{"RET_TIPO_ID", "Id."},
              {"RET_ABREV", "Abrev."},
              {"RET_TIPO", "Descripción"},
              {"CbteDscrEmp", "Comprobante"}});
    // These two need checkColumn, which the field and caption pairs given to BindList do not
    // carry.
    for (const auto& [field, caption] : {std::pair{"AUTO_CALC", "Cálculo automático"}, std::pair{"ENABLED", "Habilitado"}}) {
        GridColumn flag;
        flag.fieldName = QString::fromLatin1(field);
        // Captions hold accented letters and are read as UTF-8; field names are plain ASCII, for
        // which Latin-1 is enough.
        flag.caption = QString::fromUtf8(caption);
        flag.checkColumn = true;
        grdBrowser()->AddColumn(flag);
    }
    // The controls are added without checkColumn, as they hold a mode and not a yes or no.
    for (const auto& [field, caption] :
         {std::pair{"CtrlEscTramos", "Control de saltos"}, std::pair{"CtrlProvRet", "Control de asignación"}}) {
        GridColumn control;
        control.fieldName = QString::fromLatin1(field);
        control.caption = QString::fromUtf8(caption);
        grdBrowser()->AddColumn(control);
    }
    // The search is repeated here because InsertRetTipo does not know the list; EditRetTipo gets
    // it and refreshes it itself.
    acInsert()->SetOnExecute([this](TAction&) {
        if (InsertRetTipo() == mrOk)
            DoSearch(false);
    });
    acEdit()->SetOnExecute([this](TAction&) { EditRetTipo(*tbRetTipos); });
    acView()->SetOnExecute([this](TAction&) { ViewRetTipo(*tbRetTipos); });
}

void TwndRetTipos::FormCreate()
{
    TSearchBrowser::FormCreate();
    SetCaption(QStringLiteral("Tipos de retenciones"));
}

#include "moc_uRetTipos.cpp"
