#pragma once

#include <QString>

class TActionList;
class TForm;

// The seven "Window" actions of the main window's MDI area: cascade, tile
// horizontally and vertically, minimize all, arrange, close all
// (CloseMDIChildren) and close the active child (Esc). They are added to the
// form's components and to MenuActions, and are enabled while a child window
// is open (close: while one is active).
void AddWindowActions(TForm& MainForm, TActionList& MenuActions);

// Closes the MDI children newest first. A child that refuses (its clerk
// keeps data not yet saved) stops the sweep: it and the older ones stay open.
// True when every child closed.
bool CloseMDIChildren(TForm& MainForm);

// The category of those actions; the window list shows them.
inline const QString WindowActionCategory = QStringLiteral("Window");
