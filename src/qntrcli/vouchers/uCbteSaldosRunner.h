#pragma once

// Lends the report module the pending balances of the voucher engine.
void RegisterCbteSaldosRunner();
