#pragma once

#include <QString>

class QFontMetrics;
class TField;

// The characters a field shows in a grid unless told otherwise: a text its
// size, a number or date what its longest value takes.
int FieldDisplayWidth(const TField& Field);

// A column's width before the user or a layout sets one: the field's display
// width in the cells' font, or the title's width when that is wider.
int DefaultColumnWidth(const TField& Field, const QString& Title, const QFontMetrics& Cells,
                       const QFontMetrics& Header);
