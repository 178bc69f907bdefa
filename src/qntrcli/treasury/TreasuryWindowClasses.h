#pragma once

// Registers the treasury windows the main menu opens by class name.
void RegisterTreasuryWindowClasses();
