/*
 * Lists the accounting operations by configuring the shared catalog browser; the class adds no
 * behaviour beyond the settings it passes.
 */
#include "qntrcli/accounting/uCblOperaciones.h"

#include "qntrcli/accounting/AccountingModules.h"
#include "qntrcli/accounting/uCblOper.h"
#include "qntrcli/datamodules/uMDB.h"

// The run callback drops the key and passes only the mode, because the dialog works on the current
// record of tbCblOper.
TwndCblOperaciones::TwndCblOperaciones(QWidget* owner)
    : TwndCblCatalog(owner, {QStringLiteral("Operaciones contables"),
                             QStringLiteral("rdmMDB"),
                             QStringLiteral("prCblOperaciones"),
                             QStringLiteral("CBL_OPER_ID"),
                             {{"CBL_OPER_ID", "Id."}, {"CBL_OPERACION", "Operación"}, {"CBL_OPER_DEVENG", "Deveng."}},
                             [] { return AccountingModules::MDB().tbCblOper; },
                             [](int Mode, int) { return Execute<TdlgCblOper>({Mode, 0}); },
                             })
{
}

#include "moc_uCblOperaciones.cpp"
