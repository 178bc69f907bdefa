#pragma once

#include <QString>
#include <Qt>

#include <functional>
#include <optional>

// What a footer or group summary computes over a column's values.
enum class TcxSummaryKind { skNone, skSum, skMin, skMax, skCount, skAverage };

// One column of a grid view, bound to a field of the view's dataset by name.
struct GridColumn
{
    QString fieldName;
    // Empty: the field's display label.
    QString caption;
    // Pixels; 0 leaves the width to the view (and to best fit).
    int width = 0;
    // The width is the view's default for the field, not the window's, the
    // clerk's or a layout's: the view narrows it to fit its room again.
    bool defaultWidth = false;
    bool visible = true;
    // Unset: the field's own alignment.
    std::optional<Qt::Alignment> alignment;
    // Only columns marked editable are edited in the grid, and only while the
    // field and the dataset allow it.
    bool editable = false;
    // Set: an editable column is edited only on the rows this accepts; it
    // reads the row's fields, the dataset being on that row.
    std::function<bool()> editableOnRow;
    // A text field holding "S"/"N", shown as "Si"/"No" with a check box.
    bool checkColumn = false;
    // Shows a button in each cell (beside the value in an editable column);
    // onButtonClick gets the row, which is the dataset's current row by then.
    bool buttonColumn = false;
    QString buttonText = QStringLiteral("...");
    std::function<void(int row)> onButtonClick;
    // The footer's summary of this column.
    TcxSummaryKind footerSummary = TcxSummaryKind::skNone;
    // Set: the footer's summary counts only the rows this accepts; it reads
    // the row's fields, the dataset being on that row.
    std::function<bool()> footerRows;
    // The footer's format; empty: the field's display format.
    QString footerFormat;
    // The summary of this column over each group, shown in the group's row.
    TcxSummaryKind groupSummary = TcxSummaryKind::skNone;
    // Set: a column bound to no field, showing this text for each data row of
    // the view (by the view's row, so it may follow the grouping and filter).
    std::function<QString(int row)> unboundText;
};
