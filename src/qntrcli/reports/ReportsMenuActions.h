#pragma once

// Registers the windows of the reports library under the class names the
// main menu's table opens ("TwndReportes" for acReportes).
void RegisterReportsMenuActions();
