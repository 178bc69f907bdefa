/*
 * Sets up the deposit tree window by giving TwndArtTree its provider, key, columns and the two
 * functions that open the deposit dialog. Both functions run the dialog through RunOnRecord on the
 * shared tbDeposito dataset, which the dialog edits as well.
 */
#include "qntrcli/stock/uDepositos.h"

#include "midas/FBSnap.h"
#include "qntrcli/datamodules/uMDA.h"
#include "qntrcli/stock/ArticleModules.h"
#include "qntrcli/stock/uDeposito.h"

TwndDepositos::TwndDepositos(QWidget* owner)
    : TwndArtTree(owner, {QStringLiteral("Depósitos"),
                          QStringLiteral("prDepositos"),
                          QStringLiteral("DEP_ID"),
                          {{"DEP_ID", "Id."}, {"DEP_COD", "Código"}, {"DEP_DSCR", "Descripción"},
                           {"DEP_CLASIF", "Clasificación"}},
                          InsertRecord,
                          EditRecord,
                          QStringLiteral("DEP_DSCR")})
{
}

int TwndDepositos::InsertRecord(int ParentID)
{
    return ArticleModules::RunOnRecord(*ArticleModules::MDA().tbDeposito, "DEP_ID", -1, [ParentID] {
        // The dataset is put into insert state first, so the dialog opens on the new row and its
        // bound boxes write to it.
        ArticleModules::MDA().tbDeposito->Insert();
        return TdlgDeposito::NewDeposito(ParentID);
    });
}

int TwndDepositos::EditRecord(int DepID, TDataDialogMode Mode)
{
    // No parent is passed, so the dialog falls back to the row's PARENT_ID.
    return ArticleModules::RunOnRecord(*ArticleModules::MDA().tbDeposito, "DEP_ID", DepID,
                                       [Mode] { return Execute<TdlgDeposito>({int(Mode), 0}); });
}

#include "moc_uDepositos.cpp"
