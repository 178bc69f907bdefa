#pragma once

#include "common/Exceptions.h"
#include "common/Variant.h"

#include <QList>
#include <QPair>
#include <QString>

// The error codes a rejected row carries.
enum ApplyErrorCode : int {
    aecInvalidValue = 1, // a required value missing, too long, or not of the field's type
    aecRowChanged = 2,   // the row to update or delete no longer matches
    aecConstraint = 3,   // the database refused the row (unique, reference, check)
    aecRule = 4,         // a business rule of the provider refused the row
    aecDatabase = 5,     // any other failure of the database
};

// What an apply-updates request answers, as the server builds it and the
// client dataset reconciles it.
//
// Null: every row of the delta was applied and the server changed nothing
// the client has to take back. Otherwise an array of three elements:
//   [0] rolled back (Boolean): the server undid the whole apply; every change
//       stays pending on the client;
//   [1] rejected rows: an array of [level, ordinal, message, error code,
//       context] items. level is the delta's nesting level (0 the root);
//       ordinal the row's position among that level's delta rows (either row
//       of an rsOriginal/rsModified pair names the change); message the
//       Spanish text for the clerk; error code an Integer; context a String
//       (the table or the constraint);
//   [2] values the server set on applied rows, such as the real key
//       replacing a temporary negative one: an array of runs of rows of one
//       level that name the same fields, each [level, [field name, ...],
//       [ordinal, value, ..., ordinal, value, ...]] with one value per name
//       after each ordinal. A large apply answers every row with the same few
//       fields: the names travel once and a run is one flat array.
//       Unassigned or an empty array when none.
struct ApplyError
{
    int level = 0;
    int ordinal = 0;
    QString message;
    int errorCode = 0;
    QString context;
};

struct AppliedRowValues
{
    int level = 0;
    int ordinal = 0;
    QList<QPair<QString, Variant>> values;
};

struct ApplyResult
{
    bool rolledBack = false;
    QList<ApplyError> errors;
    QList<AppliedRowValues> changedValues;

    bool isClean() const { return !rolledBack && errors.isEmpty() && changedValues.isEmpty(); }
    Variant toVariant() const;
    // Raises EDatabaseError in Spanish for a result of another shape.
    static ApplyResult fromVariant(const Variant& result);
};

// A rejected row as OnReconcileError receives it.
class EReconcileError : public EDatabaseError
{
public:
    explicit EReconcileError(const ApplyError& error);
    int ErrorCode() const { return m_error.errorCode; }
    const QString& Context() const { return m_error.context; }
    int Level() const { return m_error.level; }
    int Ordinal() const { return m_error.ordinal; }

private:
    ApplyError m_error;
};
