#pragma once

// Binds the main-menu actions whose windows live in the persons library.
// Called once, before the main window builds its actions.
void RegisterPersonsMenuActions();

// Lends the core what it asks of the persons library (the locality
// pickers' data and dialogs). Called once, after the data modules exist.
void RegisterPersonsServices();
