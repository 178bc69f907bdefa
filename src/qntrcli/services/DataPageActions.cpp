/*
 * Wraps the update handlers of four list actions so that they go disabled off the data page.
 */
#include "qntrcli/services/DataPageActions.h"

#include "qntrcli/core/uCustomSearchBrowser.h"
#include "vcl/Actions.h"
#include "vcl/PageControl.h"

void KeepListActionsOnDataPage(TCustomSearchBrowser& Browser)
{
    for (TAction* action : {Browser.acEdit(), Browser.acDelete(), Browser.acView(), Browser.acRefresh()}) {
        const TAction::NotifyEvent previous = action->OnUpdate();
        action->SetOnUpdate([&Browser, previous](TAction& sender) {
            // Runs first, so that whatever it enables is still subject to the page test; this
            // handler itself never enables.
            if (previous)
                previous(sender);
            if (Browser.pcData()->ActivePage() != Browser.tsData())
                sender.SetEnabled(false);
        });
    }
}
