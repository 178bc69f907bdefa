#pragma once

class Database;

// The definitions and books of the approval voucher (9002), the customer
// payment order (9001) and the cashier's payment (9003), and aids of a
// member waiting in each of the trays: pending approval, approved (one
// refinancing a receipt), rejected, and an order waiting for the cashier.
void InsertAidPaymentDemo(Database& database);

// The demo's order 9001 as databases made before hold it, where it is still
// as shipped, takes what the order dialog saves: the row of the aid it pays
// and the current-account condition that leaves it to the cashier.
void CompleteShippedAidPaymentOrder(Database& database);
