#include "qntrcli/core/uMenuActions.h"

#include "vcl/Actions.h"
#include "qntrcli/core/qnSessions.h"
#include "qntrcli/core/uCustomWinForm.h"
#include "qntrcli/core/uMenuActionsTable.h"
#include "qntrcli/core/uPcs.h"
#include "qntrcli/core/uSucursales.h"
#include "qntrcli/core/uUsuarioChgPsw.h"
#include "qntrcli/core/uUsuarios.h"

#include <QHash>
#include <QString>

#include <functional>
#include <utility>

namespace MenuActionsDetail {

using Handler = TMenuActionHandler;

QHash<QString, Handler>& RegisteredHandlers()
{
    static QHash<QString, Handler> handlers;
    return handlers;
}

// The actions whose windows exist. The others keep no handler, so they show
// disabled until their window is built.
QHash<QString, Handler> CoreHandlers(IMenuActionHost& Host)
{
    return {
        {u"acCloseSession"_qs, [&Host] { Host.OpenSession(); }},
        {u"acPrnSetup"_qs, [&Host] { Host.PrinterSetup(); }},
        {u"acUsuarioChgPsw"_qs, [] { TdlgUsuarioChgPsw::ExecuteForUser(UserSession().UsrID); }},
        {u"acUsuarios"_qs, [] { ShowMDIChild<TwndUsuarios>(); }},
        {u"acPc"_qs, [] { ShowMDIChild<TwndPcs>(); }},
        {u"acSucursales"_qs, [] { ShowMDIChild<TwndSucursales>(); }},
        // Designed to do nothing: the menu offers them, their work is elsewhere.
        {u"acCliAyudasGtiaReal"_qs, [] {}},
        {u"acCliAyudasPagoIntOrd"_qs, [] {}},
    };
}

QHash<QString, Handler> ExistingHandlers(IMenuActionHost& Host)
{
    QHash<QString, Handler> handlers = RegisteredHandlers();
    handlers.insert(CoreHandlers(Host));
    return handlers;
}

} // namespace MenuActionsDetail

void RegisterMenuAction(const QString& Name, TMenuActionHandler Handler)
{
    if (Handler)
        MenuActionsDetail::RegisteredHandlers().insert(Name, std::move(Handler));
    else
        MenuActionsDetail::RegisteredHandlers().remove(Name);
}

void AddMenuActions(TActionList& MenuActions, IMenuActionHost& Host)
{
    using namespace MenuActionsDetail;
    QObject* owner = MenuActions.parent() ? MenuActions.parent() : &MenuActions;
    const QHash<QString, Handler> handlers = ExistingHandlers(Host);
    for (const TMenuActionDef& def : MenuActionDefs()) {
        const QString name = QString::fromUtf16(def.Name);
        auto* action = new TAction(owner);
        action->setObjectName(name);
        action->SetCaption(def.Caption ? QString::fromUtf16(def.Caption) : name);
        action->SetCategory(QString::fromUtf16(def.Category));
        if (const auto handler = handlers.constFind(name); handler != handlers.cend()) {
            const Handler run = *handler;
            action->SetOnExecute([run](TAction&) { run(); });
        }
        MenuActions.Add(action);
    }
}
