#include "qntrcli/accounting/uCblEjercicios.h"

#include "qntrcli/accounting/AccountingModules.h"
#include "qntrcli/accounting/uCblEjercicio.h"
#include "qntrcli/datamodules/uMDB.h"

TwndCblEjercicios::TwndCblEjercicios(QWidget* owner)
    : TwndCblCatalog(owner, {QStringLiteral("Ejercicios contables"),
                             QStringLiteral("rdmMDB"),
                             QStringLiteral("prCblEjercicios"),
                             QStringLiteral("CBL_EJER_ID"),
                             {{"NRO_EJERCICIO", "Número"},
                              {"CBL_EJER_DSCR", "Descripción"},
                              {"FEC_INI", "Fec. Inicio"},
                              {"FEC_FIN", "Fec. Fin"},
                              {"CBL_ESTADO", "Estado"},
                              {"CBL_PLAN", "Plan de cuentas"},
                              {"ROUND_ERROR_TOLER", "Máx. error tolerable"},
                              {"CBL_CODCTA", "Cód. cuenta ajuste"},
                              {"CBL_DSCR", "Cuenta ajuste"}},
                             [] { return AccountingModules::MDB().tbCblEjercicio; },
                             [](int Mode, int) { return Execute<TdlgCblEjercicio>({Mode, 0}); },
                             })
{
}

#include "moc_uCblEjercicios.cpp"
