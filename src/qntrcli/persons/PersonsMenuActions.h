#pragma once

// Binds the main-menu actions whose windows live in the persons library.
// Called once, before the main window builds its actions.
void RegisterPersonsMenuActions();

// Lends the core what it asks of the layers above it (the data and dialogs
// of the locality pickers and of the computer and branch windows). Called once, after the data modules exist.
void RegisterPersonsServices();
