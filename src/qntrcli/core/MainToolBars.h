#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

class QMainWindow;
class QToolBar;
class TAction;
class TActionList;

// The main window's tool bars "General", "Comprobantes", "Caja" and
// "Proveedores", with buttons bound to the menu actions, and the further
// buttons the user may place on them. Buttons share their action, so a menu
// row that hides an action hides its buttons too.
class TMainToolBars
{
public:
    // Creates the bars, docked on top in design order, with their design buttons.
    TMainToolBars(QMainWindow& Window, TActionList& MenuActions);

    QMainWindow& Window() const { return m_window; }
    const QList<QToolBar*>& Bars() const { return m_bars; }
    QToolBar* Bar(const QString& Name) const;
    // The names of the actions a bar may hold: those placed at design time
    // and the further ones, in that order.
    static QStringList ItemNames();
    TAction* ItemAction(const QString& Name) const;
    // The bar's buttons as action names, in order.
    QStringList Items(const QToolBar& Bar) const;
    // Puts buttons for the named actions on the bar, in that order; names
    // that are no bar item are skipped.
    void SetItems(QToolBar& Bar, const QStringList& Names);
    // Positions, visibility and buttons as designed.
    void ResetToDesign();

private:
    QMainWindow& m_window;
    TActionList& m_actions;
    QList<QToolBar*> m_bars;
    QByteArray m_designState;
};
