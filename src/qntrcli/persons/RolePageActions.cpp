/*
 * Adds one page's handlers to the dialog's shared insert, edit, delete and select actions. Each
 * action's present handlers are kept and wrapped, so calls for several pages form a chain in which
 * a page's own handler runs only while that page is active.
 */
#include "qntrcli/persons/RolePageActions.h"

#include "midas/FBSnap.h"
#include "qntrcli/persons/uCustomPersona.h"
#include "vcl/Actions.h"
#include "vcl/PageControl.h"

void AddRolePageActions(TdlgCustomPersona& Dialog, TTabSheet* Page, TFBClientDataSet* Rows,
                        RolePageHandlers Handlers)
{
    struct Entry
    {
        TAction* action;
        std::function<void()> handler;
        bool runPrevious;
        bool needsRow;
    };
    for (const Entry& entry : {Entry{Dialog.acInsert, Handlers.Insert, true, false},
                               Entry{Dialog.acEdit, Handlers.Edit, true, true},
                               Entry{Dialog.acDelete, Handlers.Delete, false, true},
                               Entry{Dialog.acSelectPer, Handlers.Select, false, false}}) {
        TAction* action = entry.action;
        const TAction::NotifyEvent previous = action->OnExecute();
        action->SetOnExecute([&Dialog, Page, entry, previous](TAction& sender) {
            const bool onPage = Dialog.pcDatos->ActivePage() == Page;
            // With the page active, insert and edit run the earlier handler first and then the
            // page's, while delete and select run the page's alone. On another page only the
            // earlier one runs.
            if ((!onPage || entry.runPrevious) && previous)
                previous(sender);
            if (onPage && entry.handler)
                entry.handler();
        });
        const TAction::NotifyEvent previousUpdate = action->OnUpdate();
        action->SetOnUpdate([&Dialog, Page, Rows, entry, previousUpdate](TAction& sender) {
            if (previousUpdate)
                previousUpdate(sender);
            // On the first page and on other pages the earlier handler's decision stands.
            if (Dialog.OnFirstPage() || Dialog.pcDatos->ActivePage() != Page)
                return;
            const bool hasRow = Rows && Rows->Active() && !Rows->IsEmpty();
            // An action without a handler for this page is disabled here; edit and delete need a
            // current row as well.
            sender.SetEnabled(entry.handler && (!entry.needsRow || hasRow));
        });
    }
}
