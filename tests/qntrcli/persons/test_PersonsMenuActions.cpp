/*
 * Checks that registering the persons library's windows leaves none of the listed menu actions
 * waiting for its class. The names still waiting are gathered once into a set, and each expected
 * name is then looked up in it.
 */
#include "qntrcli/persons/PersonsMenuActions.h"

#include "qntrcli/core/uMenuActions.h"
#include "qntrcli/core/uMenuActionsTable.h"

#include <QSet>
#include <QString>

#include <gtest/gtest.h>

namespace PersonsMenuActionsTests {

// Each window the persons library builds is registered under the class name
// the menu's table opens, so none of its actions waits any longer.
TEST(PersonsMenuActions, EveryPersonsWindowActionHasItsClass)
{
    // Registration has to come first, because the waiting actions are collected only once, right
    // after it.
    RegisterPersonsMenuActions();
    QSet<QString> waiting;
    for (const TMenuActionDef* def : WaitingMenuActions())
        waiting << QString::fromUtf16(def->Name);
    // Each name must be spelled exactly as in the menu's table for its lookup to mean anything. A
    // failure prints the name and the loop goes on to the next.
    for (const char* name :
         {"acPaises", "acHobbys", "acProfesiones", "acProvincias", "acLocalidades", "acObSociales", "acZonas",
          "acDoctipos", "acEstadoCivil", "acClientes", "acDomClasif", "acTelClasif", "acMailClasif", "acCliClasif",
          "acEmpresas", "acIvaClasif", "acPersonas", "acBancos", "acProveedores", "acFeriados", "acPlanesTal",
          "acPersonal", "acCbteGrupos", "acImpresoras", "acProvTipos", "acAvisosPrioridad", "acArtRetenciones",
          "acImprFiscales", "acIIBBActividades", "acTarjetas", "acMonedasCotiz", "acDepartamentos", "acAfiliados",
          "acAfiImagenes", "acDepClasif", "acAfiliadosUsr", "acFondosClasif", "acCanales", "acSitLaboral",
          "acRechazoClasif", "acCliReps", "acBzoEditPermiso", "acConjuntos", "acCliCtasAll", "acParamsSys",
          "acPerMenu", "acParams"})
        EXPECT_FALSE(waiting.contains(QString::fromLatin1(name))) << name;
}

} // namespace PersonsMenuActionsTests
