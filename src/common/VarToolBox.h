#pragma once

#include "common/Currency.h"
#include "common/Variant.h"

#include <QByteArray>
#include <QString>

class QIODevice;

// Conversions of variants and one-dimensional variant arrays, as the server's
// replies and the numbered calls' arguments need them.

bool VarIsEmptyOrNull(const Variant& V);

// Parse V's text; a text that is not an integer (Null and Unassigned included)
// raises EConvertError.
int VarToInt(const Variant& V);
// V's text parsed as an integer, or Default when it does not parse.
int VarToIntDef(const Variant& V, int Default);

// Parse V's text as an amount; a bad text raises EConvertError.
Currency VarToCurr(const Variant& V);
// Default for Unassigned and Null, else V converted to currency.
Currency VarToCurrDef(const Variant& V, Currency Default);

// Appends Item as one element (an array item nests). A target that is not an
// array becomes a one-element array.
void VarArrayAppend(Variant& A, const Variant& Item);
// A[Index], or Default when Index is outside the array's bounds.
Variant VarArrayItemDef(const Variant& A, int Index, const Variant& Default);

// Null for an empty text, else the text.
Variant StrToVarOrNull(const QString& S);
// The whole stream, from position 0, as a byte array.
void StreamToVarBytes(QIODevice& Stream, Variant& V);
// Null for no bytes, else the bytes.
void StrToVarBytes(const QByteArray& S, Variant& V);
