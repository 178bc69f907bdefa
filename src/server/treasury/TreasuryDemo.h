#pragma once

class Database;

// The demo's client vouchers go to the clients' current accounts: the
// invoices and their notes offer accounts of that type only.
void InsertClientAccountTypesDemo(Database& database);
