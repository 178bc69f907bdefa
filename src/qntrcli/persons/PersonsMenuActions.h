#pragma once

// Binds the main-menu actions whose windows live in the persons library.
// Called once, before the main window builds its actions.
void RegisterPersonsMenuActions();
