#pragma once

#include <QColor>

#include <optional>

// How one cell is drawn, as the row-style handlers of a view set it: the
// cell painters of the program strike out annulled rows, make pending ones
// bold and colour balances.
struct GridCellStyle
{
    bool bold = false;
    bool strikeOut = false;
    bool italic = false;
    std::optional<QColor> textColor;
    std::optional<QColor> background;

    bool changesFont() const { return bold || strikeOut || italic; }
};
