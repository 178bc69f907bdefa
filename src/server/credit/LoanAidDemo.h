#pragma once

class Migrations;

// The demo of the economic aid's road: the aid (process 5) issues the
// loan definition of line 2, a loan request (process 147, definition 110)
// waits pending approval, member A000002 has a guarantee of every group, and
// three of its requests are pending, due the day the demo was made, and
// expired.
void AddLoanAidDemoMigrations(Migrations& migrations);
