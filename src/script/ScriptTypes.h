#pragma once

#include "common/Variant.h"

#include <QString>

#include <optional>

// The types a formula declares. Every variable of a typed kind holds a value
// of that kind; a Variant variable holds whatever it is given.
enum class ScriptType : quint8 {
    Variant,
    Integer,  // Integer, Longint: 32 bits
    Word,
    Byte,
    Smallint,
    Int64,
    Double,   // Double, Extended, Real, Single
    Currency,
    String,   // String, Char
    Boolean,
    DateTime, // Date, Time, DateTime, TDateTime, TDate, TTime
};

// The type of a declared name ("integer", "TDateTime"...); nullopt for an unknown name.
std::optional<ScriptType> ScriptTypeFromName(const QString& name);
QString ScriptTypeName(ScriptType type);

// What a variable of the type holds before the formula assigns it.
Variant ScriptTypeInitialValue(ScriptType type);

// Converts a value into a variable of the type; raises a Spanish error when it
// cannot (Null into a number, a number out of an integer type's range...).
Variant CoerceToScriptType(const Variant& value, ScriptType type);
