#pragma once

class Database;

// The catalogs of persons and a few Argentine persons in every role: members
// with their family, plan and state histories, a provider, a bank with two
// branches, a company, a staff member and the own company.
void InsertPersonsDemo(Database& database);
