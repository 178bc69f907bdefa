/*
 * Lists the file formats in a search window and opens the format dialog for inserting and editing.
 * The list has its own dataset, separate from the one the dialog edits, so a saved change shows
 * only after the search is repeated.
 */
#include "qntrcli/files/uArchivos.h"

#include "midas/DataLink.h"
#include "midas/FBSnap.h"
#include "qntrcli/core/uRequireModule.h"
#include "qntrcli/datamodules/uMDL.h"
#include "qntrcli/datamodules/uMDS.h"
#include "qntrcli/files/uArchivo.h"
#include "qntrcli/persons/RoleLists.h"
#include "vcl/Actions.h"
#include "vcl/ModalResult.h"

TwndArchivos::TwndArchivos(QWidget* owner)
    : TSearchBrowser(owner)
    , tbArchivos(CreateComponent<TFBClientDataSet>(QStringLiteral("tbArchivos")))
    , dsArchivos(CreateComponent<TDataSource>(QStringLiteral("dsArchivos")))
{
    BindList(*this, *tbArchivos, *dsArchivos, RequireModule<TMDL>().shcMDL(), QStringLiteral("prArchivos"),
             {{"ARCH_ID", "Id."},
              {"ARCH_DSCR", "Archivo"},
              {"ARCH_TIPO_ID", "Tipo Id."},
              {"COD_TIPO", "Cód. Tipo"},
              {"TIPO", "Tipo"},
              {"ACTIVO", "Activo"},
              {"NOTA", "Nota"}});
    acInsert()->SetOnExecute([this](TAction&) {
        // InsertArchivo works on this same dataset, so a format left open by an earlier edit is
        // closed first.
        RequireModule<TMDS>().tbArchivo->Close();
        if (InsertArchivo() == mrOk)
            DoSearch(false);
    });
    acEdit()->SetOnExecute([this](TAction&) {
        // An id of 0 or less opens no dialog. The search is repeated only after mrOk, so
        // cancelling leaves the list as it was.
        const int id = RoleListID(*tbArchivos, "ARCH_ID");
        if (id > 0 && EditArchivo(id) == mrOk)
            DoSearch(false);
    });
    // Formats are inserted and edited only.
    acView()->SetOnUpdate([](TAction& action) { action.SetEnabled(false); });
}

void TwndArchivos::FormCreate()
{
    TSearchBrowser::FormCreate();
    SetCaption(QStringLiteral("Archivos"));
    // Agreements and accounts name their formats: they are only kept, never taken away.
    SetAllowDelete(false);
}

#include "moc_uArchivos.cpp"
