#pragma once

#include <QString>
#include <QStringView>

#include <string>
#include <string_view>

class QSqlDatabase;

// Case- and accent-insensitive form of a text, for matching and ordering:
// "Ábaco" and "ABACO" both give "abaco"; ñ gives "n" followed by a character
// above 'z', so "ñandú" sorts after every word in n and before o. Characters
// outside the Spanish letters are kept as they are, so that the C++ form, the
// SQLite function and the PostgreSQL function agree on every text.
QString qfold(QStringView text);
std::string qfoldUtf8(std::string_view utf8);

// Registers qfold as a deterministic SQLite function on an open connection.
// Raises EDatabaseError when the connection is not SQLite.
void registerSqliteFold(QSqlDatabase& database);
// CREATE OR REPLACE of the IMMUTABLE PostgreSQL function giving the same
// result as qfold, and the body it stores (pg_proc.prosrc), which tells
// whether a database already has this very function.
QString postgresFoldFunctionSql();
QString postgresFoldFunctionBody();
