#pragma once

#include <QString>

#include <vector>

class QAbstractItemView;
class QFontMetrics;
class QHeaderView;
class QTableView;
class TField;

// The characters a field shows in a grid unless told otherwise: a text its
// size up to a readable line, a number or date what its longest value takes.
int FieldDisplayWidth(const TField& Field);

// What a cell of View takes beside its text: the style's text margins on
// both sides and the grid line the cell gives up.
int CellTextPadding(const QTableView& View);
// The same for a view whose cells give up a grid line or not (a tree list).
int CellTextPadding(const QAbstractItemView& View, bool GridLine);

// What Header's Section needs to show its caption whole as the header paints
// it, with room for the sort arrow, so sorting by the column later cuts nothing.
int CaptionWidth(const QHeaderView& Header, int Section);

// The room a cell's text needs before the columns are measured: the cells'
// font and what a cell takes beside its text.
struct CellTextRoom
{
    QFontMetrics font;
    int padding = 0;
};

// A column's width before the user or a layout sets one: the field's display
// width in the cells' font, or its caption's width when that is wider.
int DefaultColumnWidth(const TField& Field, const CellTextRoom& Cells, int CaptionWidth);

// How narrow a column's default width may get when the grid's columns do not
// fit its room: a text column down to a short phrase (its cell's hint shows
// the rest), never below its caption; numbers and dates never, a cut amount
// misleads.
int NarrowestDefaultColumnWidth(const TField& Field, const CellTextRoom& Cells, int CaptionWidth);

// Where a long text column stops when columns that share a room (and so
// never scroll sideways) do not fit even at their narrowest: its caption,
// the hint shows the rest.
int LeastDefaultColumnWidth(const TField& Field, const CellTextRoom& Cells, int CaptionWidth);

struct ColumnWidthRange
{
    int natural = 0;
    int narrowest = 0;
    // Zero: the narrowest.
    int least = 0;
};

// The widths of columns laid side by side in room pixels: each its natural
// width when they all fit, else those that may give way narrowed in
// proportion to what they can give, none below its narrowest; when even
// those do not fit, the grid scrolls sideways.
std::vector<int> FitColumnWidths(const std::vector<ColumnWidthRange>& Columns, int Room);

// The widths of columns that share all of room between them: fitted as
// above, the texts further down to their least when even the narrowest do
// not fit, then grown or narrowed in proportion to fill it exactly, so each
// keeps its share of the grid instead of an equal one.
std::vector<int> ShareColumnWidths(const std::vector<ColumnWidthRange>& Columns, int Room);
