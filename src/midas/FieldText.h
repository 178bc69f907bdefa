#pragma once

#include "common/Variant.h"

#include <QString>

class TField;

// The text of a field's value: DisplayText (displayText True: DisplayFormat,
// currency symbol, "(MEMO)") or Text for editors (EditFormat, then
// DisplayFormat). Null gives empty text.
QString FormatFieldText(const TField& field, bool displayText);
// The plain text of AsString, without formats.
QString FieldValueToString(const TField& field, const Variant& value);
// The value a text stands for in the field's type; empty text is Null.
// Raises EDatabaseError naming the field when the text does not parse.
Variant ParseFieldText(const TField& field, const QString& text);
