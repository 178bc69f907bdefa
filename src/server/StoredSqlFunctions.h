#pragma once

#include <QString>
#include <QStringList>
#include <QStringView>

// The functions stored SQL may call, as a list of those allowed: a function
// that switches role, reads files, holds locks, runs a text of its own or
// exposes pointers is refused without having to be named, and so is one a
// database version adds later. Case does not matter.
bool IsAllowedStoredSqlFunction(QStringView name);

// A statement as PostgreSQL's lexer reads it: its first word, in upper case,
// and every name it calls as a function (a name or quoted name followed by an
// opening parenthesis), keywords that take parentheses included. Strings of
// every form (E'', U&'', dollar quotes), quoted names and nested comments
// hide what they hold, exactly as they do from the database.
struct PostgresStatementWords
{
    QString firstWord;
    QStringList calls;
};
PostgresStatementWords ScanPostgresStatement(const QString& sql);
