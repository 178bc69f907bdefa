#pragma once

class Database;

// The demo's file format of the tax agency's return of withholdings made
// (SICORE), one fixed-width line per certificate of a national tax.
void InsertWithholdingsReturnFormat(Database& database);
// A database made when the return counted pending and rejected
// certificates leaves them out, unless its query was edited since.
void LeaveUncountedCertificatesOutOfTheReturn(Database& database);
