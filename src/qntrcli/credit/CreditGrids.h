#pragma once

#include "vcl/grid/GridColumn.h"

#include <QString>

// A grid column of the credit windows: the field, its caption (empty: the
// field's label), shown or hidden, with its footer's summary.
inline GridColumn FieldColumn(const char* fieldName, const QString& caption = {}, bool visible = true,
                              TcxSummaryKind footer = TcxSummaryKind::skNone)
{
    GridColumn made;
    made.fieldName = QString::fromLatin1(fieldName);
    made.caption = caption;
    made.visible = visible;
    made.footerSummary = footer;
    return made;
}
