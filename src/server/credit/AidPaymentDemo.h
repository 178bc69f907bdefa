#pragma once

class Database;

// The definitions and books of the approval voucher (9002), the customer
// payment order (9001) and the cashier's payment (9003), and aids of a
// member waiting in each of the trays: pending approval, approved (one
// refinancing a receipt), rejected, and an order waiting for the cashier.
void InsertAidPaymentDemo(Database& database);
