#pragma once

// Lends the core's users browser the user and clone dialogs.
void RegisterUserAdministration();
