/*
 * Builds grid column descriptions from field names and captions, with CaptionedColumn() as the
 * base that the other two functions start from.
 */
#include "qntrcli/treasury/uTreasuryGridColumns.h"

GridColumn CaptionedColumn(const char* FieldName, const char* Caption, bool Editable, bool Check)
{
    GridColumn column;
    column.fieldName = QString::fromLatin1(FieldName);
    // Field names are read as Latin-1 but captions as UTF-8, which keeps their accents. A null
    // caption leaves the column's default.
    if (Caption)
        column.caption = QString::fromUtf8(Caption);
    column.editable = Editable;
    column.checkColumn = Check;
    return column;
}

QList<GridColumn> CaptionedColumns(std::initializer_list<std::pair<const char*, const char*>> Columns)
{
    QList<GridColumn> result;
    for (const auto& [field, caption] : Columns)
        result.append(CaptionedColumn(field, caption));
    return result;
}

GridColumn HiddenColumn(const char* FieldName)
{
    GridColumn column = CaptionedColumn(FieldName);
    column.visible = false;
    return column;
}
