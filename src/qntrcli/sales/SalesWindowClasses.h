#pragma once

// The sales dialogs the main menu opens by class name.
void RegisterSalesWindowClasses();
