#pragma once

// Registers the purchases library's voucher dialogs that the main menu opens
// by class name, and the header-edit dialogs of stored provider vouchers.
// Called once, before the main window builds its actions.
void RegisterPurchasesWindowClasses();
