#pragma once

// Registers the stock windows that stand on the voucher engine (the stock
// query and voucher browsers and the stock vouchers) for the main menu, and
// the inventory card as the stock view of every voucher viewer.
void RegisterStockVoucherWindows();
