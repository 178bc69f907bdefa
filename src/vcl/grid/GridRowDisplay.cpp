/*
 * Turns dataset records into what a grid shows: texts, check states and styles, kept in lists that
 * run parallel to the columns. BindGridColumns() resolves each column to its field once, and the
 * read functions then take that list for every row. The resulting GridRowDisplay answers a model's
 * roles through cellData() without going back to the dataset. The text for a cell's editor is made
 * apart from the displayed one, by GridEditText().
 */
#include "vcl/grid/GridRowDisplay.h"

#include "midas/Field.h"
#include "common/FormatStrings.h"

#include <QFont>

QString GridCellText(const TField& field)
{
    const TFieldType type = field.DataType();
    // A text handler on the field takes precedence even for memos, so they are cut to one line
    // only without one.
    if ((type != ftMemo && type != ftFmtMemo) || field.OnGetText)
        return field.DisplayText();
    // The platform's "(MEMO)" mark tells a clerk nothing about the row.
    const QString text = field.AsString();
    // Stops at either line-break character, so "Uno\r\nDos" gives "Uno"; a memo that begins with a
    // break gives an empty text.
    qsizetype end = 0;
    while (end < text.size() && text[end] != u'\r' && text[end] != u'\n')
        ++end;
    return text.left(end);
}

namespace GridRowDisplayUnit {

// The edit format of a display format: as many decimals, required and
// optional, as its first section shows, and nothing else ("$ #,##0.00" gives
// "0.00").
QString editFormatOf(const QString& displayFormat)
{
    QString decimals;
    bool afterPoint = false;
    QChar quote;
    for (const QChar c : displayFormat) {
        // Quoted text is skipped whole, so a point, semicolon or digit inside it does not count as
        // part of the format.
        if (!quote.isNull()) {
            if (c == quote)
                quote = QChar();
            continue;
        }
        if (c == u'"' || c == u'\'') {
            quote = c;
        } else if (c == u';') {
            break;
        } else if (c == u'.') {
            afterPoint = true;
        } else if (afterPoint && (c == u'0' || c == u'#')) {
            // Required and optional digits are kept as written: "#,##0.0#" gives "0.0#". The first
            // other character after the point ends the decimals.
            decimals.append(c);
        } else if (afterPoint) {
            break;
        }
    }
    // With no decimals found the point is dropped too, so "#,##0" gives "0".
    return decimals.isEmpty() ? QStringLiteral("0") : QStringLiteral("0.") + decimals;
}

} // namespace GridRowDisplayUnit

QString GridEditText(const TField& field)
{
    const TFieldType type = field.DataType();
    const bool fractional = type == ftFloat || type == ftCurrency || type == ftBCD;
    // The field's own text serves when a handler or an edit format decides it, when no display
    // format decorates it, when the value is null, or when the type is not a number. Null must
    // leave here, since the numeric reads below would have no value to show.
    if (field.OnGetText || !field.EditFormat().isEmpty() || field.DisplayFormat().isEmpty() || field.IsNull()
        || (!fractional && !IsIntegerFieldType(type)))
        return field.Text();
    if (!fractional)
        return QString::number(field.AsLargeInt());
    const QString format = GridRowDisplayUnit::editFormatOf(field.DisplayFormat());
    return type == ftFloat ? FormatFloat(format, static_cast<long double>(field.AsFloat()))
                           : FormatCurr(format, field.AsCurrency());
}

GridRowDisplay ReadGridRow(TClientDataSet& dataSet, int position, const QList<GridColumn>& columns,
                           const std::vector<TField*>& fields, const GridCellStyleEvent& cellStyle)
{
    // The record is switched only while the callback runs, so everything taken from the fields has
    // to be read inside it.
    return dataSet.withRecord(position, [&] { return ReadGridActiveRow(dataSet, columns, fields, cellStyle); });
}

GridRowDisplay ReadGridActiveRow(TClientDataSet& dataSet, const QList<GridColumn>& columns,
                                 const std::vector<TField*>& fields, const GridCellStyleEvent& cellStyle)
{
    GridRowDisplay row;
    const int count = int(columns.size());
    row.texts.reserve(count);
    // Each list gets exactly one entry per column, as cellData() indexes them by column number. A
    // column without a field keeps -1, an empty text and the default style, and cellStyle is not
    // called for it.
    row.checks.assign(size_t(count), -1);
    row.styles.assign(size_t(count), GridCellStyle{});
    for (int c = 0; c < count; ++c) {
        TField* field = size_t(c) < fields.size() ? fields[size_t(c)] : nullptr;
        if (!field) {
            row.texts.append(QString());
            continue;
        }
        if (columns[c].checkColumn) {
            const QString flag = field->AsString();
            // Only "S" counts as checked. "N" shows as "No", and any other value, an empty one
            // included, is unchecked but keeps its own text.
            row.checks[size_t(c)] = flag == QLatin1String("S") ? 1 : 0;
            row.texts.append(flag == QLatin1String("S")   ? QStringLiteral("Si")
                             : flag == QLatin1String("N") ? QStringLiteral("No")
                                                          : flag);
        } else {
            row.texts.append(GridCellText(*field));
        }
        if (cellStyle)
            cellStyle(dataSet, columns[c], row.styles[size_t(c)]);
    }
    return row;
}

QVariant GridRowDisplay::cellData(const GridColumn& column, int columnIndex, int role) const
{
    // Read before the role is looked at, so columnIndex must lie within the row's lists for every
    // role.
    const GridCellStyle& style = styles[size_t(columnIndex)];
    switch (role) {
    case Qt::DisplayRole:
        return texts[columnIndex];
    case Qt::CheckStateRole:
        if (!column.checkColumn)
            return {};
        // A check column that had no field holds -1 and so shows an unchecked box.
        return checks[size_t(columnIndex)] == 1 ? Qt::Checked : Qt::Unchecked;
    case Qt::FontRole: {
        // An invalid value leaves the font to the view; one is built only for a cell whose style
        // alters it.
        if (!style.changesFont())
            return {};
        QFont font;
        font.setBold(style.bold);
        font.setStrikeOut(style.strikeOut);
        font.setItalic(style.italic);
        return font;
    }
    case Qt::ForegroundRole:
        return style.textColor ? QVariant(*style.textColor) : QVariant();
    case Qt::BackgroundRole:
        return style.background ? QVariant(*style.background) : QVariant();
    default:
        return {};
    }
}

std::vector<TField*> BindGridColumns(TClientDataSet* dataSet, const QList<GridColumn>& columns)
{
    // Sized to the columns even when the dataset is missing or closed, so callers can index it by
    // column either way.
    std::vector<TField*> fields(size_t(columns.size()), nullptr);
    if (!dataSet || !dataSet->Active())
        return fields;
    for (int c = 0; c < columns.size(); ++c)
        fields[size_t(c)] = dataSet->FindField(columns[c].fieldName);
    return fields;
}

QList<GridColumn> GridColumnsOfFields(const TClientDataSet& dataSet)
{
    QList<GridColumn> columns;
    for (int i = 0; i < dataSet.FieldCount(); ++i) {
        const TField* field = dataSet.Fields(i);
        if (!field->Visible() || field->DataType() == ftDataSet)
            continue;
        GridColumn column;
        column.fieldName = field->FieldName();
        columns.append(column);
    }
    return columns;
}

Qt::Alignment GridColumnAlignment(const GridColumn& column, const TField* field)
{
    if (column.alignment)
        return *column.alignment;
    // A column without a field, or whose field states no alignment of its own, goes to the left.
    switch (field ? field->Alignment() : FieldAlignment::Left) {
    case FieldAlignment::Right:
        return Qt::AlignRight;
    case FieldAlignment::Center:
        return Qt::AlignHCenter;
    case FieldAlignment::Left:
    case FieldAlignment::Default:
        break;
    }
    return Qt::AlignLeft;
}
