#pragma once

enum class TCierreFiscal { X, Z };

// The daily closing of this computer's fiscal printer: the printer the
// server assigns to the session's computer, driven with its row's brand,
// port and model. A computer not registered, or without a printer, gets an
// information box and no printer is touched. The printer's row is closed
// again whatever happens; failures of the printer reach the caller.
void CierreFiscal(TCierreFiscal Kind);

// Binds the main menu's "Cierre X" and "Cierre Z".
void RegisterCierreFiscalActions();
