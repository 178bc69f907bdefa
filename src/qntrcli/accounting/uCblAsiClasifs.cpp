/*
 * Sets up the catalog window for journal-entry labels purely through the settings it passes to its
 * base class.
 */
#include "qntrcli/accounting/uCblAsiClasifs.h"

#include "qntrcli/accounting/AccountingModules.h"
#include "qntrcli/accounting/uCblAsiClasif.h"
#include "qntrcli/datamodules/uMDB.h"

// Dataset and editor are passed as lambdas, so the data module is reached when they are called,
// not while the window is built.
TwndCblAsiClasif::TwndCblAsiClasif(QWidget* owner)
    : TwndCblCatalog(owner, {QStringLiteral("Clasificación de asientos"),
                             QStringLiteral("rdmMDB"),
                             QStringLiteral("prCblAsiClasifs"),
                             QStringLiteral("CBL_ASI_CLASIF_ID"),
                             {{"CBL_ASI_CLASIF_ID", "Id."}, {"CBL_ASI_CLASIF", "Clasificación"}},
                             [] { return AccountingModules::MDB().tbCblAsiClasif; },
                             [](int Mode, int) { return Execute<TdlgCblAsiClasif>({Mode, 0}); },
                             })
{
}

#include "moc_uCblAsiClasifs.cpp"
