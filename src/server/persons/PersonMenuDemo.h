#pragma once

class Database;

// The menu trees of the entity dialogs (persons, clients, members,
// providers, banks, companies, staff): one row per tab, under a root item
// per group of tabs.
void InsertPersonMenuDemo(Database& database);

// Menus made before the provider's tree listed its accounts and the bank's
// tree left out the person pages the bank dialog hides: brought to that shape.
void MendPersonMenuDemo(Database& database);
