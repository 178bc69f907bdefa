/*
 * Builds the main window's tool bars from a fixed table and translates between action names and
 * buttons. The constructor makes one bar per table row, fills it through SetItems and then records
 * the window state that ResetToDesign restores later. Names coming in pass through ItemAction,
 * which accepts only those in the two tables below and looks them up in the menu's action list.
 * The window and that list are held by reference and must outlive this object.
 */
#include "qntrcli/core/MainToolBars.h"

#include "vcl/Actions.h"
#include "qntrcli/core/MainMenuBuilder.h"

#include <QMainWindow>
#include <QToolBar>

#include <initializer_list>

namespace MainToolBarsUnit {

struct BarDesign
{
    const char* name;
    std::initializer_list<const char*> actions;
};

// Rows are docked in this order. A row's name becomes both the bar's title and its object name,
// which is also its section in the layout file, so renaming a row detaches it from saved layouts.
const std::initializer_list<BarDesign> Design{
    {"General", {"acClientes", "acAfiliados", "acProveedores"}},
    {"Comprobantes",
     {"acCliAyudasOrd", "acCliAecProv", "acCliAyudasPagoIntChq", "acCliRecibo", "acCliReciboFiscal", "acCliFactura"}},
    {"Caja", {"acCajero", "acCajaCtasMov", "acEmpCajaIngreso", "acEmpCajaEgreso"}},
    {"Proveedores", {"acProvFact", "acProvNDFinanciera", "acProvNCFinanciera", "acProvOrdenPago", "acProvRemito"}},
};

// Buttons the bar manager holds without placing them on a bar.
const std::initializer_list<const char*> FurtherItems{"acCliCbtes",        "acTesoreria", "acCliReciboCancel",
                                                      "acCbteAEC",         "acCliCtaCte", "acProvCbtes"};

// A bar name outside the table gives an empty list.
QStringList designItems(const QString& barName)
{
    QStringList names;
    for (const BarDesign& bar : Design) {
        if (barName == QLatin1String(bar.name)) {
            for (const char* action : bar.actions)
                names.append(QLatin1String(action));
        }
    }
    return names;
}

} // namespace MainToolBarsUnit

TMainToolBars::TMainToolBars(QMainWindow& Window, TActionList& MenuActions)
    : m_window(Window)
    , m_actions(MenuActions)
{
    using namespace MainToolBarsUnit;
    for (const BarDesign& design : Design) {
        const QString name = QLatin1String(design.name);
        auto* bar = new QToolBar(name, &m_window);
        // saveState() and restoreState() recognise a tool bar by its object name, so it must be
        // set before the state is taken and stay unique in the window.
        bar->setObjectName(name);
        bar->setFloatable(false);
        bar->setIconSize(QSize(24, 24));
        // A button shows its picture; one without a picture shows its caption.
        bar->setToolButtonStyle(Qt::ToolButtonIconOnly);
        m_window.addToolBar(Qt::TopToolBarArea, bar);
        m_bars.append(bar);
        SetItems(*bar, designItems(name));
    }
    // Taken after the loop so that the state covers all the bars.
    m_designState = m_window.saveState();
}

QToolBar* TMainToolBars::Bar(const QString& Name) const
{
    for (QToolBar* bar : m_bars) {
        if (bar->objectName() == Name)
            return bar;
    }
    return nullptr;
}

QStringList TMainToolBars::ItemNames()
{
    using namespace MainToolBarsUnit;
    QStringList names;
    for (const BarDesign& bar : Design) {
        for (const char* action : bar.actions)
            names.append(QLatin1String(action));
    }
    for (const char* action : FurtherItems)
        names.append(QLatin1String(action));
    return names;
}

TAction* TMainToolBars::ItemAction(const QString& Name) const
{
    // Case is ignored, but the lookup uses the table's spelling: "ACCAJERO" is searched for as
    // "acCajero". A name in neither table gives nullptr even if the menu has such an action.
    for (const QString& item : ItemNames()) {
        if (item.compare(Name, Qt::CaseInsensitive) == 0)
            return FindAction(m_actions, item);
    }
    return nullptr;
}

QStringList TMainToolBars::Items(const QToolBar& Bar) const
{
    QStringList names;
    for (QAction* action : Bar.actions()) {
        // Plain actions that are no TAction, such as separators, are left out.
        if (qobject_cast<TAction*>(action))
            names.append(action->objectName());
    }
    return names;
}

void TMainToolBars::SetItems(QToolBar& Bar, const QStringList& Names)
{
    // clear() only detaches the actions from the bar; it does not delete them, so the menu keeps
    // its own.
    Bar.clear();
    for (const QString& name : Names) {
        // A widget holds an action once, so a repeated name gives one button at its last place:
        // "acCajero,acProvFact,acCajero" ends as acProvFact, acCajero.
        if (TAction* action = ItemAction(name))
            Bar.addAction(action);
    }
}

void TMainToolBars::ResetToDesign()
{
    // The window state holds the bars' places and visibility but not their buttons, so these are
    // put back separately.
    for (QToolBar* bar : m_bars)
        SetItems(*bar, MainToolBarsUnit::designItems(bar->objectName()));
    m_window.restoreState(m_designState);
}
