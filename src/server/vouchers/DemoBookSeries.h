#pragma once

class Migrations;

// Module "demo_book_series": every voucher the demo files on a book counts in
// the book's series and the book numbers on after it. The invoices of the
// shop clients (000003 and 000004) were shipped without their book, and
// several books with their counter behind the numbers the demo had already
// given them, so a new voucher took a number the series already held. Only
// what is still as shipped changes: a clerk's saved voucher always has its
// series, and a counter only ever moves forward. Runs after every demo that
// makes vouchers.
void AddDemoBookSeriesMigrations(Migrations& migrations);
