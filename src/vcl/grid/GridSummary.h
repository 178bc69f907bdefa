#pragma once

#include "midas/ClientDataSet.h"
#include "common/FieldTypes.h"
#include "vcl/grid/GridColumn.h"
#include "common/Variant.h"

#include <QString>
#include <QtGlobal>

#include <vector>

class TField;

// The summary options of a view.
enum TcxSummaryOption : quint8 {
    soNullIgnore = 0x01,      // "Ignorar valores nulos"
    soSelectedRecords = 0x02, // "Solo registros seleccionados"
};
using TcxSummaryOptions = quint8;

// Count suits every field; minimum and maximum numbers, dates and times; sum
// and average numbers only.
bool SummaryKindAllowed(TFieldType type, TcxSummaryKind kind);

// The summary of a field over rows of the dataset's view (positions), or over
// every row when rows is null; read through the record switch, so the cursor
// stays where it is. Null values are left out of minimum and maximum; with
// ignoreNulls they are left out of count and average too, else they count as
// rows worth zero. Money adds up in Currency. Null when no value qualifies
// (a count is 0 then). A kind the field's type does not allow raises.
// withRowBeingInserted: the row being inserted, as typed so far, counts too
// (it has no position until it is posted).
Variant ComputeSummary(TClientDataSet& dataSet, const TField& field, TcxSummaryKind kind, bool ignoreNulls,
                       const std::vector<int>* rows = nullptr, bool withRowBeingInserted = false);

// "Suma", "Mínimo", "Máximo", "Contar", "Promedio"; empty for none.
QString SummaryKindCaption(TcxSummaryKind kind);

// The text a footer shows for a summary: counts plainly, the rest with the
// format given, else the field's display format (its type's general form
// without one).
QString SummaryText(const TField& field, TcxSummaryKind kind, const Variant& value, const QString& ownFormat = {});
