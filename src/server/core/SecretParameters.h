#pragma once

#include <QString>
#include <QStringList>

class Database;
struct ProviderDecl;
struct SessionUser;

// The system parameters that hold a password or a key go only to the
// sessions of those who use them: the user administrators, whose clone
// dialog proposes the clone password. Every other session gets such a row
// with its value empty, and may not change it.
namespace SecretParameters {

// The parameters that hold a secret.
QStringList Names();
// False for a parameter that holds no secret; reader is null when no
// session reads.
bool MayRead(const SessionUser* reader, const QString& parameter);
// The value as reader is sent it.
QString Shown(const SessionUser* reader, const QString& parameter, const QString& value);
// Lets a provider of system parameters (columns PARAM and VALOR) send
// each reader only the values he may read.
void WithholdValues(ProviderDecl& provider);
// Raises a Spanish error when the user named by id may not change parameter.
void RequireWriter(Database& database, int userId, const QString& parameter);

} // namespace SecretParameters
