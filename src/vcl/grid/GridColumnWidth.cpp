#include "vcl/grid/GridColumnWidth.h"

#include "common/FieldTypes.h"
#include "midas/Field.h"

#include <QFontMetrics>

#include <algorithm>

namespace GridColumnWidthUnit {

// A long text (an address, a note) is read in its cell's hint, not across
// the whole screen.
constexpr int MaxDisplayWidth = 40;
// An amount shown cut misleads: room for "$ 99.999.999,99".
constexpr int AmountDisplayWidth = 15;
// What a text column keeps when the columns are narrowed to fit the grid.
constexpr int ShrunkDisplayWidth = 15;
// What an amount keeps then: "-9.999.999.999,99" whole.
constexpr int ShrunkAmountWidth = 17;
// The cell's margins and the header's sort indicator.
constexpr int CellPadding = 8;
constexpr int HeaderPadding = 24;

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

int DefaultColumnWidth(const TField& Field, const QString& Title, const QFontMetrics& Cells,
                       const QFontMetrics& Header)
{
    using namespace GridColumnWidthUnit;
    const int cells = FieldDisplayWidth(Field) * Cells.horizontalAdvance(QLatin1Char('0')) + CellPadding;
    const int title = Header.horizontalAdvance(Title) + HeaderPadding;
    return std::max(cells, title);
}

int NarrowestDefaultColumnWidth(const TField& Field, const QString& Title, const QFontMetrics& Cells,
                                const QFontMetrics& Header)
{
    using namespace GridColumnWidthUnit;
    const int natural = DefaultColumnWidth(Field, Title, Cells, Header);
    const TFieldType type = Field.DataType();
    const bool amount = type == ftBCD || type == ftCurrency;
    if (!IsStringFieldType(type) && !amount)
        return natural;
    const int phrase =
        (amount ? ShrunkAmountWidth : ShrunkDisplayWidth) * Cells.horizontalAdvance(QLatin1Char('0')) + CellPadding;
    const int title = Header.horizontalAdvance(Title) + HeaderPadding;
    return std::min(natural, std::max(phrase, title));
}

std::vector<int> FitColumnWidths(const std::vector<ColumnWidthRange>& Columns, int Room)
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
