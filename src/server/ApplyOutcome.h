#pragma once

#include "Variant.h"

#include <QList>
#include <QPair>
#include <QString>

enum ApplyErrorCode : int {
    aecInvalidValue = 1, // a required value missing, too long, or not of the field's type
    aecRowChanged = 2,   // the row to update or delete no longer matches
    aecConstraint = 3,   // the database refused the row (unique, reference, check)
    aecRule = 4,         // a business rule of the provider refused the row
    aecDatabase = 5,     // any other failure of the database
};

// A delta row the server refused. level is the delta's nesting level (0 the
// root) and ordinal the row's position among that level's delta rows.
struct RejectedRow
{
    int level = 0;
    int ordinal = 0;
    QString message; // Spanish, naming the field when one is to blame
    int errorCode = aecInvalidValue;
    QString context; // the table written
};

// Values the server set on an applied row: the key that replaced a
// temporary negative one, foreign keys that now point at it, values filled
// by the provider's rules.
struct ServerRowValues
{
    int level = 0;
    int ordinal = 0;
    QList<QPair<QString, Variant>> values;
};

struct ApplyOutcome
{
    bool rolledBack = false; // nothing of the apply was kept
    QList<RejectedRow> errors;
    QList<ServerRowValues> changedValues;
};
