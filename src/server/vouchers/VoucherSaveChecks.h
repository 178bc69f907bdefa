#pragma once

#include <QString>

class Database;
struct ApplyRequest;
struct ApplyRow;
struct DataPacket;

// Who may issue a voucher where, and when: the checks of a voucher's save
// that look beyond its own columns. Each raises an Exception in Spanish that
// refuses the row, and the whole apply rolls back.

// A voucher definition's property by name: its own value, else the
// property's default; empty when the property does not exist.
QString DefinitionProperty(Database& database, int definition, const QString& name);

// A voucher created on a book, or moved to another one, must be issued by a
// user the book is assigned to at the session's computer for the voucher's
// definition: the computer the session logged in from, never one a request
// names.
void CheckBookAssigned(const ApplyRow& row);

// A client voucher on current account (its sale condition's payment form 2)
// of a definition with CTRL_CCTE_SALDO may not take its account above the
// account's maximum balance or its month's limit; a limit of 0 is none.
void CheckAccountLimits(const ApplyRow& row);

// A definition with CTRL_FECHA takes only vouchers whose controlled date (the
// column its CTRL_FEC_FIELD names) lies inside the period in force for its
// voucher type; checked when the voucher is created or that date changes.
void CheckDateControl(const ApplyRow& row);
// The same check whether or not the date changed.
void CheckDateInControlPeriod(const ApplyRow& row);

// Every value must move an account the session's user may operate at the
// session's computer.
void CheckValueAccounts(Database& database, const DataPacket& values, const ApplyRequest& request);
