#pragma once

// Makes the taxes subsystem's dialogs reachable from the subsystems below it,
// and its windows from the main menu.
void RegisterFiscalServices();
