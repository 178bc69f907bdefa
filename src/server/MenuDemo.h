#pragma once

class Database;

// The main menu of a new database: a submenu per area with its actions and
// separators, and a permission row for every entry: groups 1 and 2 reach
// everything, the cashiers (group 3) their daily work with clients, members,
// receipts and the cash desk. The "Ventanas" list is not a row: the main
// window appends it with its window actions.
void InsertDemoMenu(Database& database);
