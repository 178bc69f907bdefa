#pragma once

// Lends the treasury's accounts frame, account picker and values frame to the
// layers below it (the entity dialogs' "Cuentas" pages, the user assignments,
// the voucher dialogs).
void RegisterTreasuryServices();

// Opens each kind of stored value in its viewer wherever a list shows values.
void RegisterValorViews();
