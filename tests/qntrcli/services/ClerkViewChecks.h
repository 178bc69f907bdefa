#pragma once

#include "vcl/grid/GridTableView.h"

#include <QComboBox>
#include <QRegularExpression>
#include <QStringList>
#include <QStyle>
#include <QStyleOptionComboBox>

// The headers of a grid's shown columns that read as a field's name rather
// than a caption: capitals joined by underscores (CBTE_ID), or the column's
// own upper-case field name (IMPORTE).
inline QStringList FieldNameHeaders(const GridTableView& Grid)
{
    static const QRegularExpression withUnderscores(QStringLiteral("^[A-Z][A-Z0-9]*(_[A-Za-z0-9]+)+$"));
    QStringList raw;
    for (int column = 0; column < Grid.Columns().size(); ++column) {
        const GridColumn& item = Grid.Columns().at(column);
        if (!item.visible || Grid.isColumnHidden(column))
            continue;
        const QString header = Grid.model()->headerData(column, Qt::Horizontal).toString();
        if (withUnderscores.match(header).hasMatch() || (header == item.fieldName && header == header.toUpper()))
            raw.append(header);
    }
    return raw;
}

// Whether the box's text area holds its current text whole.
inline bool ShowsItsTextWhole(const QComboBox& Box)
{
    QStyleOptionComboBox option;
    option.initFrom(&Box);
    option.editable = Box.isEditable();
    const QRect field = Box.style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, &Box);
    return field.width() >= Box.fontMetrics().horizontalAdvance(Box.currentText());
}
