#pragma once

class Database;
class Migrations;

// The demo members' fees, aids, instalments and notes are owed on their
// current account (type 301), where the account statements look for them,
// and no longer on their savings account (302), which keeps its deposits
// and withdrawals. A member without a current account gets one, its
// default when it has none. Only the demo members A000001 and A000002.
void MoveDemoMemberVouchersToCurrentAccounts(Database& database);
// Module "member_accounts_demo": the move above, for new and existing demo
// databases alike; runs after every demo that books a member's voucher.
void AddMemberAccountsDemoMigrations(Migrations& migrations);
