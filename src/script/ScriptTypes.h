#pragma once

#include "common/Variant.h"

#include <QString>

#include <memory>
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
    Array,    // array[Low..High] of T, array of T
};

// The shape of an array variable: static arrays have their declared bounds,
// open (dynamic) arrays start empty and index from 0.
struct ScriptArrayType
{
    bool isStatic = false;
    qint64 low = 0;
    qint64 high = -1;
    ScriptType elementType = ScriptType::Variant;
    std::shared_ptr<const ScriptArrayType> element; // for arrays of arrays

    qint64 staticCount() const { return high - low + 1; }
    Variant elementInitialValue() const;
    // The bytes the initial value takes, to check before it is made.
    qint64 initialBytes() const;
};

// The type of a declared name ("integer", "TDateTime"...); nullopt for an unknown name.
std::optional<ScriptType> ScriptTypeFromName(const QString& name);
QString ScriptTypeName(ScriptType type);

// What a variable of the type holds before the formula assigns it; an array
// variable's shape comes with it.
Variant ScriptTypeInitialValue(ScriptType type, const ScriptArrayType* array = nullptr);

// Converts a value into a variable of the type; raises a Spanish error when it
// cannot (Null into a number, a number out of an integer type's range...).
Variant CoerceToScriptType(const Variant& value, ScriptType type);

// A value the host hands to a variable of the type. Integers arrive whole, as
// the host's fields hold them: a null Word field is -1, a large integer keeps
// its 64 bits. Other types convert as CoerceToScriptType does.
Variant HostValueForScriptType(const Variant& value, ScriptType type);
