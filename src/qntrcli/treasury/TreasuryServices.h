#pragma once

// Lends the treasury's accounts frame and account picker to the layers below
// it (the entity dialogs' "Cuentas" pages, the user assignments).
void RegisterTreasuryServices();
