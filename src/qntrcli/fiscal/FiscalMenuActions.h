#pragma once

// Binds the main menu's taxes, withholdings and script-function windows, and
// lends the article pickers the withholding definition's dialog.
void RegisterFiscalMenuActions();
