// Orders, filters and searches of a client dataset's view.
#include "midas/ClientDataSet.h"

#include "midas/FoldedAggregate.h"
#include "midas/DataExpression.h"
#include "midas/DataSetErrors.h"
#include "midas/DataSetIndex.h"
#include "midas/TextCollation.h"

namespace ClientDataSetSearchUnit {

// An empty key matches only an empty value. As a prefix, "GAR" matches "GARCIA" but not "GA"; a
// key that is not text is compared whole even when a prefix is asked for.
bool keyMatches(const Variant& value, const Variant& key, bool caseInsensitive, bool asPrefix)
{
    if (key.isEmptyOrNull())
        return value.isEmptyOrNull();
    if (value.isEmptyOrNull())
        return false;
    if (asPrefix && key.isString()) {
        const QString text = value.toString();
        const QString prefix = key.toString();
        return text.size() >= prefix.size() &&
               CompareText(QStringView(text).left(prefix.size()), prefix, caseInsensitive) == 0;
    }
    return CompareValues(value, key, caseInsensitive) == 0;
}

// Spreads the search values over the fields. For one field, a plain value or an array of one gives
// one key, and an array of three is itself that single key. Two fields need an array of exactly
// two; a plain value raises.
VariantArray keysFor(int fieldCount, const Variant& keyValues)
{
    const bool oneValuePerField = keyValues.isArray() && (fieldCount > 1 || keyValues.count() == 1);
    if (oneValuePerField ? keyValues.count() != fieldCount : fieldCount != 1)
        throw EDatabaseError(QStringLiteral("La cantidad de valores buscados no coincide con la de campos"));
    return oneValuePerField ? keyValues.array() : VariantArray{keyValues};
}

} // namespace ClientDataSetSearchUnit

// The field list wins over the index name; the setters clear one when they set the other, so at
// most one applies. No value means that no index orders the rows.
std::optional<TClientDataSet::NamedIndex> TClientDataSet::currentIndexDefinition() const
{
    if (!m_indexFieldNames.trimmed().isEmpty())
        return NamedIndex{QString(), m_indexFieldNames, 0, QString(), QString()};
    if (m_indexName.isEmpty())
        return std::nullopt;
    for (const NamedIndex& index : m_indexes) {
        if (index.name.compare(m_indexName, Qt::CaseInsensitive) == 0)
            return index;
    }
    return std::nullopt;
}

void TClientDataSet::SetIndexFieldNames(const QString& names)
{
    if (Active()) {
        // Called for its check alone, before any member changes. On a closed dataset the names are
        // stored as given.
        GetFieldList(names);
        CheckBrowseMode();
    }
    m_indexFieldNames = names;
    m_indexName.clear();
    m_viewDirty = true;
    if (Active()) {
        ensureView();
        refreshActiveRecord();
        dataEvent(TDataEvent::DataSetChange);
    }
}

// Only records the definition; the current order stays until SetIndexName picks the new index.
// Names are compared without regard to case, and an existing one raises.
void TClientDataSet::AddIndex(const QString& name, const QString& fields, TIndexOptions options,
                              const QString& descFields, const QString& caseInsFields)
{
    if (name.trimmed().isEmpty())
        RaiseDataSetError(QStringLiteral("Un índice necesita un nombre"));
    if (Active()) {
        GetFieldList(fields);
        GetFieldList(descFields);
        GetFieldList(caseInsFields);
    }
    for (const NamedIndex& index : std::as_const(m_indexes)) {
        if (index.name.compare(name, Qt::CaseInsensitive) == 0)
            RaiseDataSetError(QStringLiteral("El índice '%1' ya existe").arg(name));
    }
    m_indexes.append(NamedIndex{name, fields, options, descFields, caseInsFields});
}

void TClientDataSet::DeleteIndex(const QString& name)
{
    const qsizetype removed = m_indexes.removeIf(
        [&](const NamedIndex& index) { return index.name.compare(name, Qt::CaseInsensitive) == 0; });
    if (removed == 0)
        RaiseDataSetError(QStringLiteral("No se encontró el índice '%1'").arg(name));
    // Deleting the index in use goes back to no index. The empty name passes the check in
    // SetIndexName, so this works although the definition is already gone.
    if (m_indexName.compare(name, Qt::CaseInsensitive) == 0)
        SetIndexName(QString());
}

QStringList TClientDataSet::IndexNames() const
{
    QStringList names;
    for (const NamedIndex& index : m_indexes)
        names.append(index.name);
    return names;
}

// An empty name selects no index. A name must be defined before it can be chosen, even while the
// dataset is closed.
void TClientDataSet::SetIndexName(const QString& name)
{
    if (!name.isEmpty() && !IndexNames().contains(name, Qt::CaseInsensitive))
        RaiseDataSetError(QStringLiteral("No se encontró el índice '%1'").arg(name));
    if (Active())
        CheckBrowseMode();
    m_indexName = name;
    m_indexFieldNames.clear();
    m_viewDirty = true;
    if (Active()) {
        ensureView();
        refreshActiveRecord();
        dataEvent(TDataEvent::DataSetChange);
    }
}

void TClientDataSet::SetFilter(const QString& filter)
{
    std::shared_ptr<DataExpression> expression;
    if (!filter.trimmed().isEmpty()) {
        // Parsing and the field check work on a local expression, so bad text raises and leaves
        // the previous filter in force. Blank text yields no expression at all.
        expression = std::make_shared<DataExpression>(DataExpression::parseFilter(filter));
        if (Active()) {
            for (const QString& name : expression->fieldNames())
                FieldByName(name);
        }
    }
    m_filterText = filter;
    m_filterExpression = std::move(expression);
    // The text can change while filtering is off; the view is then left alone until SetFiltered
    // turns it on. When the filter does apply, the cursor goes to the first row.
    if (Active() && m_filtered) {
        CheckBrowseMode();
        m_viewDirty = true;
        setPosition(0);
        dataEvent(TDataEvent::DataSetChange);
    }
}

void TClientDataSet::SetFiltered(bool filtered)
{
    if (filtered == m_filtered)
        return;
    if (Active())
        CheckBrowseMode();
    m_filtered = filtered;
    if (Active()) {
        m_viewDirty = true;
        setPosition(0);
        dataEvent(TDataEvent::DataSetChange);
    }
}

void TClientDataSet::SetFilterOptions(TFilterOptions options)
{
    m_filterOptions = options;
    if (Active() && m_filtered) {
        m_viewDirty = true;
        setPosition(0);
        dataEvent(TDataEvent::DataSetChange);
    }
}

// Returns a position in the view, not a row id, or -1 when nothing matches. The index answers when
// it can; otherwise the rows are scanned in view order and the first match wins.
int TClientDataSet::findRow(const QList<TField*>& fields, const VariantArray& keys, TLocateOptions options)
{
    const bool caseInsensitive = (options & loCaseInsensitive) != 0;
    const bool partialKey = (options & loPartialKey) != 0;
    ensureView();
    // The index serves only if the searched fields are its leading ones in the same order: one on
    // A;B answers a search for A or A;B, but not for B or B;A.
    if (m_index && fields.size() <= m_index->fields().size()) {
        bool leading = true;
        for (int i = 0; i < fields.size() && leading; ++i)
            leading = m_index->fields()[i].name.compare(fields[i]->FieldName(), Qt::CaseInsensitive) == 0;
        if (leading)
            return m_index->find(keys, caseInsensitive, partialKey);
    }
    // A copy: reading a calculated field may run handlers that touch the view.
    const std::vector<RowId> rows = viewRows().toVector();
    for (size_t position = 0; position < rows.size(); ++position) {
        bool all = true;
        // A partial key applies to the last field only; the ones before it must match in full.
        for (int i = 0; i < fields.size() && all; ++i)
            all = ClientDataSetSearchUnit::keyMatches(readField(rows[position], *fields[i]), keys[i], caseInsensitive,
                             partialKey && i == fields.size() - 1);
        if (all)
            return int(position);
    }
    return -1;
}

bool TClientDataSet::Locate(const QString& keyFields, const Variant& keyValues, TLocateOptions options)
{
    checkActive();
    CheckBrowseMode();
    const QList<TField*> fields = GetFieldList(keyFields);
    const int position = findRow(fields, ClientDataSetSearchUnit::keysFor(int(fields.size()), keyValues), options);
    // A failed search leaves the cursor where it is and fires no scroll handler.
    if (position < 0)
        return false;
    fire(BeforeScroll);
    setPosition(position);
    // A successful search clears both flags, even when the row found is the first or the last.
    m_bof = m_eof = false;
    dataEvent(TDataEvent::DataSetScroll);
    fire(AfterScroll);
    return true;
}

// Accepts fewer values than the index has fields: with an index on A;B a single value limits A
// alone. It raises without an index or when there are too many values.
std::pair<int, int> TClientDataSet::IndexRange(const Variant& KeyValues)
{
    checkActive();
    ensureView();
    if (!m_index)
        RaiseDataSetError(QStringLiteral("El conjunto de datos no está ordenado por un índice"));
    const VariantArray keys = KeyValues.isArray() ? KeyValues.array() : VariantArray{KeyValues};
    if (keys.size() > m_index->fields().size())
        throw EDatabaseError(QStringLiteral("La cantidad de valores buscados no coincide con la de campos"));
    return m_index->equalRange(keys);
}

// Finds a row as Locate does but with no options, so the match is exact, and without moving the
// cursor. One result field gives its plain value, several give an array in the order asked, and no
// match gives Null.
Variant TClientDataSet::Lookup(const QString& keyFields, const Variant& keyValues, const QString& resultFields)
{
    checkActive();
    const QList<TField*> fields = GetFieldList(keyFields);
    const QList<TField*> results = GetFieldList(resultFields);
    const int position = findRow(fields, ClientDataSetSearchUnit::keysFor(int(fields.size()), keyValues), 0);
    if (position < 0)
        return Variant::null();
    const RowId row = viewRows().at(position);
    if (results.size() == 1)
        return readField(row, *results.front());
    VariantArray values;
    for (TField* field : results)
        values.append(readField(row, *field));
    return Variant(values);
}

Variant TClientDataSet::aggregateValue(const TField& field) const
{
    return field.Active() ? aggregateOf(field.Expression()) : Variant::null();
}

// Tries the kept fold first and folds all visible rows again only if that gives no answer. It
// returns Null while the dataset is closed or its aggregates are off.
Variant TClientDataSet::aggregateOf(const QString& text) const
{
    if (!m_aggregatesActive || !Active())
        return Variant::null();
    // Every aggregate of the dataset is parsed here, as one that keeps its fold.
    std::shared_ptr<DataExpression>& parsed = m_aggregateExpressions[text];
    // Expressions are cached by their text. If parsing raises, the entry stays null and the next
    // call parses again.
    if (!parsed)
        parsed = std::make_shared<FoldedAggregate>(DataExpression::parseAggregate(text));
    auto& aggregate = static_cast<FoldedAggregate&>(*parsed);
    ensureView();
    // The true or false value tells the fold whether every row counts: filtering is off, or it is
    // on with neither an expression nor a handler.
    const FoldedAggregate::View view{m_data, m_level, m_viewParent, m_viewStamp,
                                     !m_filtered || (!m_filterExpression && !OnFilterRecord), &orderedRows()};
    // The lambda gives the store column of a data field, and -1 for any other or unknown name,
    // since those cannot be read straight from the store.
    const std::optional<Variant> kept = aggregate.valueOver(view, [this](const QString& name) {
        const TField* field = FindField(name);
        return field && field->FieldKind() == fkData ? recordStore().indexOf(field->FieldName()) : -1;
    });
    if (kept)
        return *kept;
    // A calculated field is read through its row as the active record.
    auto* self = const_cast<TClientDataSet*>(this);
    DataExpression::Accumulator accumulator = aggregate.newAccumulator();
    // A copy of the row list, because reading calculated fields may run handlers that change the
    // view during the loop.
    const std::vector<RowId> rows = viewRows().toVector();
    for (RowId row : rows)
        accumulator.add([self, row](const QString& name) { return self->readField(row, *self->FieldByName(name)); });
    return accumulator.result();
}
