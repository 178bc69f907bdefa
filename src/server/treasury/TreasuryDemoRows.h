#pragma once

#include <QString>
#include <QVariant>

class Database;

// The rows the treasury demos write for their vouchers.

// A named property's value for a voucher definition.
void InsertDefinitionProperty(Database& database, int definition, const QString& name, const QString& value);
// A value-state rule of the process (its values section): the type taken in
// the initial state (0: a new value) leaves in the final state, moving an
// account of the type in the direction, the movement in state 1.
void InsertValueRule(Database& database, int process, int valueType, int initialState, int finalState, int accountType,
                     int direction);
// A concept article of the group, shaped as the demo's first concept; its key.
QVariant InsertConceptArticle(Database& database, const QString& code, const QString& name, int group);
