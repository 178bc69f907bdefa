#pragma once

#include <QString>

#include <vector>

class QFontMetrics;
class TField;

// The characters a field shows in a grid unless told otherwise: a text its
// size up to a readable line, a number or date what its longest value takes.
int FieldDisplayWidth(const TField& Field);

// A column's width before the user or a layout sets one: the field's display
// width in the cells' font, or the title's width when that is wider.
int DefaultColumnWidth(const TField& Field, const QString& Title, const QFontMetrics& Cells,
                       const QFontMetrics& Header);

// How narrow a column's default width may get when the grid's columns do not
// fit its room: a text column down to a short phrase (its cell's hint shows
// the rest) or its title; numbers and dates never, a cut amount misleads.
int NarrowestDefaultColumnWidth(const TField& Field, const QString& Title, const QFontMetrics& Cells,
                                const QFontMetrics& Header);

struct ColumnWidthRange
{
    int natural = 0;
    int narrowest = 0;
};

// The widths of columns laid side by side in room pixels: each its natural
// width when they all fit, else those that may give way narrowed in
// proportion to what they can give, none below its narrowest.
std::vector<int> FitColumnWidths(const std::vector<ColumnWidthRange>& Columns, int Room);
