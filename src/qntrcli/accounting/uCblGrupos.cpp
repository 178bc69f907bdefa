/*
 * Lists the accounting groups by configuring the shared catalog browser, with no behaviour of its
 * own. The dialog receives only the mode, since it edits the record held in the module's
 * tbCblGrupo, the same dataset given here.
 */
#include "qntrcli/accounting/uCblGrupos.h"

#include "qntrcli/accounting/AccountingModules.h"
#include "qntrcli/accounting/uCblGrupo.h"
#include "qntrcli/datamodules/uMDB.h"

TwndCblGrupos::TwndCblGrupos(QWidget* owner)
    : TwndCblCatalog(owner, {QStringLiteral("Grupos"),
                             QStringLiteral("rdmMDL"),
                             QStringLiteral("prCblGrupos"),
                             QStringLiteral("CBL_GRP_ID"),
                             {{"CBL_GRP_ID", "Id."}, {"CBL_GRUPO_DSCR", "Descripción"}},
                             [] { return AccountingModules::MDB().tbCblGrupo; },
                             [](int Mode, int) { return Execute<TdlgCblGrupo>({Mode, 0}); },
                             })
{
}

#include "moc_uCblGrupos.cpp"
