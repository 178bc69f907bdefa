#pragma once

#include "common/Variant.h"
#include "vcl/grid/GridColumn.h"

#include <QHash>
#include <QString>

#include <functional>

class TField;

// The summaries a view's footer shows, one per column: each computed when
// first asked for and kept until the view's rows or a column's kind change.
class GridFooterSummaries
{
public:
    // Sets the column's kind; one its field's type does not allow raises.
    void Set(GridColumn& column, const TField* field, TcxSummaryKind kind);
    void Forget() { m_values.clear(); }
    // Null without a field or with a kind the field's type does not allow;
    // otherwise what compute gives, computed once.
    Variant Value(int index, const GridColumn& column, const TField* field, const std::function<Variant()>& compute);

private:
    QHash<int, Variant> m_values;
};

// A column's summary as the footer shows it, in the column's own footer
// format; empty without a field.
QString FooterText(const GridColumn& column, const TField* field, const Variant& value);
