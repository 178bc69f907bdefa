#pragma once

// Registers the vouchers library's windows that the main menu opens by class
// name. Called once, before the main window builds its actions.
void RegisterVouchersMenuActions();
