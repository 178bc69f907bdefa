#pragma once

// Registers the persons library's windows by class name, for the main menu
// to open. Called once, before the main window builds its actions.
void RegisterPersonsMenuActions();

// Lends the core what it asks of the layers above it (the data and dialogs
// of the locality pickers and of the computer and branch windows). Called once, after the data modules exist.
void RegisterPersonsServices();
