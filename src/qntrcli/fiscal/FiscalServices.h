#pragma once

// Makes the taxes subsystem's dialogs reachable from the subsystems below it.
void RegisterFiscalServices();
