/*
 * Builds one action for each row of the menu table and decides what it runs. AddMenuActions asks
 * HandlerFor for a handler, which comes from the core's own map, from the shared map filled by
 * RegisterMenuAction, or from a registered window class wrapped in a call to OpenWindow. Both
 * registries are read while the actions are built, so windows and handlers have to be registered
 * before that. The opening parameters are worked out later, on each run of the action.
 */
#include "qntrcli/core/uMenuActions.h"

#include "vcl/Actions.h"
#include "qntrcli/core/qnSessions.h"
#include "qntrcli/core/uCustomWinForm.h"
#include "qntrcli/core/uDataBaseDialog.h"
#include "qntrcli/core/uLegalVoucherParams.h"
#include "qntrcli/core/uMenuActionsTable.h"
#include "qntrcli/core/uPcs.h"
#include "qntrcli/core/uSucursales.h"
#include "qntrcli/core/uUsuarioChgPsw.h"
#include "qntrcli/core/uUsuarios.h"
#include "qntrcli/core/uWindowClasses.h"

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

// The "own" rows the core runs itself.
QHash<QString, Handler> CoreHandlers(IMenuActionHost& Host)
{
    // The handlers hold a reference to Host and are copied into the actions, so the host must
    // outlive them. The user's id is read on each run, so a change of user is picked up.
    return {
        {u"acCloseSession"_qs, [&Host] { Host.OpenSession(); }},
        {u"acPrnSetup"_qs, [&Host] { Host.PrinterSetup(); }},
        {u"acUsuarioChgPsw"_qs, [] { TdlgUsuarioChgPsw::ExecuteForUser(UserSession().UsrID); }},
        // Designed to do nothing: the menu offers them, their work is elsewhere.
        {u"acCliAyudasGtiaReal"_qs, [] {}},
        {u"acCliAyudasPagoIntOrd"_qs, [] {}},
    };
}

void OpenWindow(const TMenuActionDef& Def, const TWindowClass& Class)
{
    if (Def.Way == TMenuWay::Browser) {
        // A class registered without an IsInstance test matches no form here, instead of being
        // called through an empty function.
        ShowMDIChildOf([&Class](TForm* form) { return Class.IsInstance && Class.IsInstance(*form); },
                       [&Class](TForm* mainForm) -> TForm* { return Class.Create(mainForm); });
        return;
    }
    // A voucher rule that fails stops the action before any window exists.
    const VariantArray params = MenuActionParams(Def);
    TFormPtr<TCustomWinForm> form(Class.Create(nullptr));
    form->ShowWithParamsNoResult(params);
}

Handler WindowHandler(const TMenuActionDef& Def)
{
    const TWindowClass* registered = FindWindowClass(QString::fromUtf16(Def.Class));
    if (!registered)
        return RegisteredHandlers().value(QString::fromUtf16(Def.Name));
    // The row is captured by reference, which works because the table is static; the window class
    // is copied, so the handler keeps no pointer into the registry.
    return [&Def, windowClass = *registered] { OpenWindow(Def, windowClass); };
}

Handler HandlerFor(const TMenuActionDef& Def, const QHash<QString, Handler>& CoreOwn)
{
    const QString name = QString::fromUtf16(Def.Name);
    switch (Def.Way) {
    case TMenuWay::None:
        return {};
    case TMenuWay::Own:
        // The core's map is asked first: a handler registered as acPrnSetup is ignored, while
        // acCierre_Z, which the core lacks, comes from the registered ones. With neither, value()
        // gives an empty handler.
        return CoreOwn.contains(name) ? CoreOwn.value(name) : RegisteredHandlers().value(name);
    default:
        return WindowHandler(Def);
    }
}

} // namespace MenuActionsDetail

void RegisterMenuAction(const QString& Name, TMenuActionHandler Handler)
{
    // An empty handler is removed, not stored, because WaitingMenuActions tests with contains()
    // and would count a stored empty one as bound.
    if (Handler)
        MenuActionsDetail::RegisteredHandlers().insert(Name, std::move(Handler));
    else
        MenuActionsDetail::RegisteredHandlers().remove(Name);
}

void RegisterCoreWindowClasses()
{
    RegisterWindowClass<TwndUsuarios>();
    RegisterWindowClass<TwndPcs>();
    RegisterWindowClass<TwndSucursales>();
}

VariantArray MenuActionParams(const TMenuActionDef& Def)
{
    switch (Def.Way) {
    case TMenuWay::Insert:
        return {int(dmInsert), 0};
    case TMenuWay::NoMode:
        return {int(dmNone), 0};
    case TMenuWay::Voucher:
        break;
    default:
        return {};
    }
    // acCliFactura gives [1, 1, 39]; acEmpCajaIngreso, which does not continue inserting, gives
    // [1, 0, 64]. Extras go after these three, so acProvOrdenPago ends as [1, 1, 52, 2, -1].
    VariantArray params{int(dmInsert), Def.ContinueInsert ? 1 : 0, Def.PrcId};
    switch (Def.Extra) {
    case TVoucherExtra::None:
        break;
    case TVoucherExtra::NoAccount:
        params << -1;
        break;
    case TVoucherExtra::ManualPayment:
        params << 2 << -1;
        break;
    case TVoucherExtra::LegalArticle:
        params << LegalVoucherExtras(Def.PrcId);
        break;
    }
    return params;
}

QList<const TMenuActionDef*> WaitingMenuActions()
{
    using namespace MenuActionsDetail;
    QList<const TMenuActionDef*> waiting;
    for (const TMenuActionDef& def : MenuActionDefs()) {
        // A row without a way has nothing to wait for. An own row of subsystem 1 counts as bound
        // without a look at CoreHandlers, so a new one needs its entry there.
        const QString name = QString::fromUtf16(def.Name);
        // The core runs its own rows itself.
        const bool bound = def.Way == TMenuWay::None || RegisteredHandlers().contains(name)
                           || (def.Way == TMenuWay::Own ? def.Subsystem == 1
                                                        : FindWindowClass(QString::fromUtf16(def.Class)) != nullptr);
        if (!bound)
            waiting << &def;
    }
    return waiting;
}

void AddMenuActions(TActionList& MenuActions, IMenuActionHost& Host)
{
    using namespace MenuActionsDetail;
    QObject* owner = MenuActions.parent() ? MenuActions.parent() : &MenuActions;
    const QHash<QString, Handler> coreOwn = CoreHandlers(Host);
    for (const TMenuActionDef& def : MenuActionDefs()) {
        const QString name = QString::fromUtf16(def.Name);
        auto* action = new TAction(owner);
        action->setObjectName(name);
        action->SetCaption(def.Caption ? QString::fromUtf16(def.Caption) : name);
        action->SetCategory(QString::fromUtf16(def.Category));
        // An empty handler tests false, and the action then gets no execute handler; the
        // do-nothing lambdas of the core test true and do get one.
        if (Handler run = HandlerFor(def, coreOwn))
            action->SetOnExecute([run = std::move(run)](TAction&) { run(); });
        MenuActions.Add(action);
    }
}
