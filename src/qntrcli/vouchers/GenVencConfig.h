#pragma once

// Lends the batch generators below the voucher library the definitions'
// due-date configurations.
void RegisterGenVencServices();
