#pragma once

// Binds the accounting windows to their main-menu actions.
void RegisterAccountingMenuActions();
