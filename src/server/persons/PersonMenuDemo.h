#pragma once

class Database;

// The menu trees of the entity dialogs (persons, clients, members,
// providers, banks, companies, staff): one row per tab, under a root item
// per group of tabs.
void InsertPersonMenuDemo(Database& database);
