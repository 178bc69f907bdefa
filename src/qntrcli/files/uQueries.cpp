/*
 * Lists the stored queries and opens them for inserting, editing or viewing through the functions
 * of uQuery. The list changes only after a dialog ends with mrOk, so a cancelled one leaves it as
 * it was.
 */
#include "qntrcli/files/uQueries.h"

#include "midas/DataLink.h"
#include "midas/FBSnap.h"
#include "qntrcli/core/uRequireModule.h"
#include "qntrcli/datamodules/uMDL.h"
#include "qntrcli/files/uQuery.h"
#include "qntrcli/persons/RoleLists.h"
#include "vcl/Actions.h"
#include "vcl/ModalResult.h"

TwndQueries::TwndQueries(QWidget* owner)
    : TSearchBrowser(owner)
    , tbQueries(CreateComponent<TFBClientDataSet>(QStringLiteral("tbQueries")))
    , dsQueries(CreateComponent<TDataSource>(QStringLiteral("dsQueries")))
{
    BindList(*this, *tbQueries, *dsQueries, RequireModule<TMDL>().shcMDL(), QStringLiteral("prQueries"),
             {{"QRY_ID", "Id."},
              {"QRY_DSCR", "Descripción"},
              {"QRY_SQL", "SQL"},
              {"ACTIVO", "Activa"},
              {"NOTA", "Nota"},
              {"QRY_CATEG_ID", "Categoría Id."},
              {"QRY_CATEGORIA", "Categoría"}});
    // A new query has no row in the list yet, so the search is run again to bring it in.
    acInsert()->SetOnExecute([this](TAction&) {
        if (InsertQuery() == mrOk)
            DoSearch(false);
    });
    // The edited row is already listed, so refreshing that one record is enough and the search
    // need not run again. An id of 0 or below opens nothing.
    acEdit()->SetOnExecute([this](TAction&) {
        const int id = RoleListID(*tbQueries, "QRY_ID");
        if (id > 0 && EditQuery(id) == mrOk)
            tbQueries->RefreshRecord();
    });
    acView()->SetOnExecute([this](TAction&) {
        const int id = RoleListID(*tbQueries, "QRY_ID");
        if (id > 0)
            ViewQuery(id);
    });
}

void TwndQueries::FormCreate()
{
    TSearchBrowser::FormCreate();
    SetCaption(QStringLiteral("Queries"));
    // File sections and record sets name their queries: they are only kept, never taken away.
    SetAllowDelete(false);
}

#include "moc_uQueries.cpp"
