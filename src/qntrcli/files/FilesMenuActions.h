#pragma once

// Registers the file-exchange windows under the class names the main menu's
// table opens ("TwndArchivos" for acArchivos, "TwndQueries" for acQueries,
// "TwndProcesos" for acProcesos, "TwndPrcLogs" for acPrcLogs, "TwndAlertas"
// for acAlertas).
void RegisterFilesMenuActions();
