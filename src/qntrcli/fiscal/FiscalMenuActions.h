#pragma once

// Binds the main menu's taxes, withholdings and script-function windows.
void RegisterFiscalMenuActions();
