#pragma once

// Lends the core's computer and branch windows the data modules' records,
// lists and calls.
void RegisterBranchServices();
