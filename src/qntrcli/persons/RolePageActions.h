#pragma once

#include <functional>

class TAction;
class TFBClientDataSet;
class TTabSheet;
class TdlgCustomPersona;

// What "Nuevo", "Editar", "Eliminar" and "Seleccionar" do on a page a role
// dialog adds to the person pages; an empty handler leaves the action
// disabled there. A page that adds existing persons only selects them.
struct RolePageHandlers
{
    std::function<void()> Insert;
    std::function<void()> Edit;
    std::function<void()> Delete;
    std::function<void()> Select{};
};

// Routes the person dialog's four actions to Handlers while Page is shown:
// "Nuevo" and "Editar" run the person dialog's own dispatch first, as every
// page does; "Eliminar" and "Seleccionar" run only the page's handler. Edit
// and delete need a row of Rows.
void AddRolePageActions(TdlgCustomPersona& Dialog, TTabSheet* Page, TFBClientDataSet* Rows,
                        RolePageHandlers Handlers);
