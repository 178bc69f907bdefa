#pragma once

// Binds the main-menu actions whose windows live in the stock library.
// Called once, before the main window builds its actions.
void RegisterStockMenuActions();
