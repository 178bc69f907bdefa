#pragma once

// Registers the purchases library's voucher dialogs that the main menu opens
// by class name. Called once, before the main window builds its actions.
void RegisterPurchasesWindowClasses();
