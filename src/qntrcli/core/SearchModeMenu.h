#pragma once

#include <QString>

class QAction;
class QMenu;
class QWidget;

// The match modes of the browsers' search: each is the operator the search
// condition is sent with.
inline const QString SearchModeStartsWith = QStringLiteral("Comenzando con...");
inline const QString SearchModeContains = QStringLiteral("Que contenga");
inline const QString SearchModeEndsWith = QStringLiteral("Finalizando con...");
inline const QString SearchModeExact = QStringLiteral("Valor exacto");

// The first ticked item of the menu; nullptr when none is or there is no menu.
QAction* GetCheckedMenuItem(const QMenu* Menu);
// The item's tag (the operator), kept in its data.
int SearchModeTag(const QAction* Item);
// An exclusive tickable item carrying Tag; a ticked one is also the default item.
QAction* AddSearchModeItem(QMenu& Menu, const QString& Caption, int Tag, bool Checked);
// The four match modes in their order, "Que contenga" ticked.
QMenu* SearchModeMenu(QWidget* Owner);
