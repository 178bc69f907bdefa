#include "vcl/grid/GridColumnWidth.h"

#include "common/FieldTypes.h"
#include "midas/Field.h"

#include <QFontMetrics>
#include <QHeaderView>
#include <QStyle>
#include <QStyleOptionHeader>
#include <QTableView>

#include <algorithm>

namespace GridColumnWidthUnit {

// A long text (an address, a note) is read in its cell's hint, not across
// the whole screen.
constexpr int MaxDisplayWidth = 40;
// An amount shown cut misleads: room for "$ 99.999.999,99".
constexpr int AmountDisplayWidth = 15;
// What a text column keeps when the columns are narrowed to fit the grid.
constexpr int ShrunkDisplayWidth = 15;
// What an amount keeps then, measured as written: its separators take less
// room than the digits a width in characters counts.
constexpr QStringView ShrunkAmount = u"-9.999.999.999,99";

} // namespace GridColumnWidthUnit

int FieldDisplayWidth(const TField& Field)
{
    using namespace GridColumnWidthUnit;
    int width = 10;
    switch (Field.DataType()) {
    case ftString:
    case ftFixedChar:
    case ftWideString:
        width = Field.Size() > 0 ? Field.Size() : 10;
        break;
    case ftMemo:
    case ftFmtMemo:
        width = MaxDisplayWidth;
        break;
    case ftSmallint:
        width = 6;
        break;
    case ftWord:
        width = 5;
        break;
    case ftInteger:
    case ftAutoInc:
        width = 11;
        break;
    case ftLargeint:
        width = 15;
        break;
    case ftBoolean:
        width = 5;
        break;
    case ftCurrency:
        width = AmountDisplayWidth;
        break;
    case ftBCD:
        width = Field.Precision() > 0 ? Field.Precision() + 2 : AmountDisplayWidth;
        break;
    case ftDate:
        width = 10;
        break;
    case ftTime:
        width = 8;
        break;
    case ftDateTime:
        width = 19;
        break;
    default:
        break;
    }
    return std::min(width, MaxDisplayWidth);
}

int CellTextPadding(const QTableView& View)
{
    return CellTextPadding(View, View.showGrid());
}

int CellTextPadding(const QAbstractItemView& View, bool GridLine)
{
    // The style lays a cell's text one pixel inside its focus frame's margin.
    const int margin = View.style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, &View) + 1;
    return 2 * margin + (GridLine ? 1 : 0);
}

int CaptionWidth(const QHeaderView& Header, int Section)
{
    QStyleOptionHeader option;
    option.initFrom(&Header);
    option.orientation = Header.orientation();
    option.section = Section;
    if (Header.model())
        option.text = Header.model()->headerData(Section, Header.orientation()).toString();
    option.sortIndicator = QStyleOptionHeader::SortDown;
    // Bold, as the header measures a section it may highlight.
    QFont font = Header.font();
    font.setBold(true);
    option.fontMetrics = QFontMetrics(font);
    const int withArrow = Header.style()->sizeFromContents(QStyle::CT_HeaderSection, &option, QSize(), &Header).width();
    return std::max(withArrow, Header.sectionSizeHint(Section));
}

int DefaultColumnWidth(const TField& Field, const CellTextRoom& Cells, int CaptionWidth)
{
    const int cells = FieldDisplayWidth(Field) * Cells.font.horizontalAdvance(QLatin1Char('0')) + Cells.padding;
    return std::max(cells, CaptionWidth);
}

int NarrowestDefaultColumnWidth(const TField& Field, const CellTextRoom& Cells, int CaptionWidth)
{
    using namespace GridColumnWidthUnit;
    const int natural = DefaultColumnWidth(Field, Cells, CaptionWidth);
    const TFieldType type = Field.DataType();
    const bool amount = type == ftBCD || type == ftCurrency;
    if (!IsStringFieldType(type) && !amount)
        return natural;
    const int phrase = (amount ? Cells.font.horizontalAdvance(ShrunkAmount.toString())
                               : ShrunkDisplayWidth * Cells.font.horizontalAdvance(QLatin1Char('0')))
                       + Cells.padding;
    return std::min(natural, std::max(phrase, CaptionWidth));
}

int LeastDefaultColumnWidth(const TField& Field, const CellTextRoom& Cells, int CaptionWidth)
{
    using namespace GridColumnWidthUnit;
    const int narrowest = NarrowestDefaultColumnWidth(Field, Cells, CaptionWidth);
    // A short text (a code, a CUIT) is read whole or not at all.
    const bool longText = IsStringFieldType(Field.DataType()) && FieldDisplayWidth(Field) > ShrunkDisplayWidth;
    return longText ? std::min(narrowest, CaptionWidth) : narrowest;
}

namespace GridColumnWidthUnit {

qint64 sum(const std::vector<int>& Widths)
{
    qint64 total = 0;
    for (int width : Widths)
        total += width;
    return total;
}

// Each column from its natural width towards its narrowest, in proportion to
// what it can give, until they fit or none can give more.
std::vector<int> narrowInProportion(const std::vector<ColumnWidthRange>& Columns, int Room)
{
    qint64 total = 0;
    qint64 slack = 0;
    for (const ColumnWidthRange& column : Columns) {
        total += column.natural;
        slack += std::max(0, column.natural - column.narrowest);
    }
    std::vector<int> widths;
    widths.reserve(Columns.size());
    const qint64 excess = total - Room;
    for (const ColumnWidthRange& column : Columns) {
        const qint64 own = std::max(0, column.natural - column.narrowest);
        if (excess <= 0 || slack == 0) {
            widths.push_back(column.natural);
            continue;
        }
        // Rounded up, so that the cuts together cover the excess.
        const qint64 cut = std::min(own, (own * excess + slack - 1) / slack);
        widths.push_back(column.natural - int(cut));
    }
    return widths;
}

// As narrowInProportion, and when even the narrowest do not fit, the texts
// further down to their least.
std::vector<int> squeezeToFit(const std::vector<ColumnWidthRange>& Columns, int Room)
{
    std::vector<int> widths = narrowInProportion(Columns, Room);
    if (sum(widths) <= Room)
        return widths;
    std::vector<ColumnWidthRange> squeezed;
    squeezed.reserve(Columns.size());
    for (size_t i = 0; i < Columns.size(); ++i)
        squeezed.push_back({widths[i], std::min(widths[i], Columns[i].least > 0 ? Columns[i].least : Columns[i].narrowest)});
    return narrowInProportion(squeezed, Room);
}

} // namespace GridColumnWidthUnit

std::vector<int> FitColumnWidths(const std::vector<ColumnWidthRange>& Columns, int Room)
{
    // A text cut below its narrowest reads as nothing: past it, the grid
    // scrolls sideways.
    return GridColumnWidthUnit::narrowInProportion(Columns, Room);
}

std::vector<int> ShareColumnWidths(const std::vector<ColumnWidthRange>& Columns, int Room)
{
    std::vector<int> widths = GridColumnWidthUnit::squeezeToFit(Columns, Room);
    const qint64 total = GridColumnWidthUnit::sum(widths);
    if (total <= 0 || Room <= 0)
        return widths;
    // Each column ends where its share of the room ends, so the rounding of
    // one never pushes the last past the edge.
    qint64 before = 0;
    qint64 edge = 0;
    for (int& width : widths) {
        before += width;
        const qint64 next = before * Room / total;
        width = std::max(1, int(next - edge));
        edge = next;
    }
    return widths;
}
