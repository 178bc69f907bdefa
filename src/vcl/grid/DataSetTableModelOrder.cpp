// The order, groups and filter of a grid's rows, all kept by its dataset.
#include "vcl/grid/DataSetTableModel.h"

#include "midas/DataSetErrors.h"
#include "vcl/ExceptionHandler.h"
#include "midas/Field.h"
#include "midas/TextCollation.h"
#include "vcl/grid/GridRowDisplay.h"

#include <QFont>
#include <QGuiApplication>
#include <QPalette>
#include <QChar>

#include <QScopedValueRollback>
#include <QSet>

#include <algorithm>
#include <exception>
#include <tuple>

// Resolves a name to a field the index can order by, and raises for one that is not stored.
// Callers keep the FieldName() of the result, not the text they passed in, so m_groupFields holds
// the dataset's own spelling.
TField* DataSetTableModel::orderableField(const QString& fieldName) const
{
    TField* field = DataSet()->FieldByName(fieldName);
    if (!field->IsStored())
        RaiseDataSetError(QStringLiteral("No se puede ordenar ni agrupar por el campo '%1'").arg(field->DisplayLabel()));
    return field;
}

// Replaces only the sort inside the groups; a negative column takes it off. On an open dataset the
// index is applied before the members are set, so a raise leaves the old sort column and direction
// in place.
void DataSetTableModel::SortByColumn(int column, Qt::SortOrder order)
{
    TClientDataSet* dataSet = DataSet();
    if (!dataSet || !dataSet->Active()) {
        adoptDataSet();
        // Without an open dataset no field can be checked, so the request is only remembered. An
        // index outside m_columns becomes -1, and m_orderPending leaves the rest to
        // applyPendingOrder.
        m_sortColumn = column >= 0 && column < m_columns.size() ? column : -1;
        m_sortOrder = order;
        m_orderPending = dataSet != nullptr;
        emit headerDataChanged(Qt::Horizontal, 0, columnCount() - 1);
        return;
    }
    QString sortField;
    if (column >= 0) {
        TField* field = FieldOf(column);
        if (!field)
            return;
        sortField = orderableField(field->FieldName())->FieldName();
    }
    applyOrder(m_groupFields, sortField, order);
    m_sortColumn = sortField.isEmpty() ? -1 : column;
    m_sortOrder = order;
    emit headerDataChanged(Qt::Horizontal, 0, columnCount() - 1);
}

void DataSetTableModel::SetGroupFields(const QStringList& fieldNames)
{
    TClientDataSet* dataSet = DataSet();
    if (!dataSet || !dataSet->Active()) {
        adoptDataSet();
        m_groupFields = fieldNames;
        m_orderPending = dataSet != nullptr;
        return;
    }
    // Every name is resolved before a member changes, so one bad name leaves the present grouping
    // whole.
    QStringList groups;
    for (const QString& name : fieldNames)
        groups.append(orderableField(name)->FieldName());
    TField* sortField = m_sortColumn >= 0 ? FieldOf(m_sortColumn) : nullptr;
    const QStringList previous = m_groupFields;
    // The new list has to be in place before applyOrder, because groups read again during that
    // call come from m_groupFields. If the index is refused, the previous list comes back and the
    // exception goes on to the caller.
    m_groupFields = groups;
    try {
        applyOrder(groups, sortField ? sortField->FieldName() : QString(), m_sortOrder);
    } catch (...) {
        m_groupFields = previous;
        throw;
    }
    // Taking the grouping off an order that stays gives no change of the dataset.
    followRowChanges();
}

// Adds the column's field as the innermost level: groups {City} and a column over Name give {City,
// Name}. A field already among the groups, in whatever letter case, keeps its level.
void DataSetTableModel::GroupByColumn(int column)
{
    TField* field = FieldOf(column);
    if (!field || m_groupFields.contains(field->FieldName(), Qt::CaseInsensitive))
        return;
    SetGroupFields(m_groupFields + QStringList{field->FieldName()});
}

// An empty m_filterCriteria means the dataset still carries its own filter; saving and restoring
// that filter both rest on this rule.
void DataSetTableModel::SetFilterCriteria(const QList<GridFilterCriterion>& criteria)
{
    TClientDataSet* dataSet = DataSet();
    if (!dataSet)
        return;
    // The result is not used: the lookup stops an unknown field name before the filter is touched.
    for (const GridFilterCriterion& criterion : criteria)
        dataSet->FieldByName(criterion.fieldName);
    // Saved only while no criteria are in force. Later the dataset's filter is the combined text,
    // and saving that would carry the old criteria into the next filter.
    if (m_filterCriteria.isEmpty()) {
        m_ownFilter = dataSet->Filter();
        m_ownFiltered = dataSet->Filtered();
    }
    const bool changed = criteria != m_filterCriteria;
    if (criteria.isEmpty()) {
        dataSet->SetFilter(m_ownFilter);
        dataSet->SetFiltered(m_ownFiltered);
        m_filterCriteria.clear();
    } else {
        QString filter = GridFilterText(criteria);
        // The own filter takes part only if it was switched on. A = 1 with criteria B = 2 gives (A
        // = 1) AND (B = 2); the brackets keep an OR inside its own part. Both texts go through one
        // arg call, so a %2 inside the first is not replaced.
        if (m_ownFiltered && !m_ownFilter.trimmed().isEmpty())
            filter = QStringLiteral("(%1) AND (%2)").arg(m_ownFilter, filter);
        // A filter the dataset cannot read raises before anything changes.
        dataSet->SetFilter(filter);
        m_filterCriteria = criteria;
        dataSet->SetFiltered(true);
    }
    if (changed)
        emit filterChanged();
}

// Collects distinct values that are not null. The limit counts values, not rows, and ends the scan
// before the sort, so a cut list holds the first values met, not the lowest: rows 3, 1, 2 with
// limit 2 give 1, 3.
QList<GridColumnValue> DataSetTableModel::ColumnValues(int column, int limit) const
{
    QList<GridColumnValue> values;
    TClientDataSet* dataSet = DataSet();
    TField* field = FieldOf(column);
    if (!dataSet || !Active() || !field)
        return values;
    QSet<QString> seen;
    const int count = dataSet->RecordCount();
    for (int position = 0; position < count && values.size() < limit; ++position) {
        // The field reads whichever record withRecord has switched to, so the value and its
        // display text are both taken inside the lambda. A return there only skips to the next
        // record.
        dataSet->withRecord(position, [&] {
            if (field->IsNull())
                return;
            const Variant value = field->Value();
            const QString key = value.toString();
            if (seen.contains(key))
                return;
            seen.insert(key);
            values.append({value, GridCellText(*field)});
        });
    }
    std::sort(values.begin(), values.end(), [](const GridColumnValue& a, const GridColumnValue& b) {
        return CompareValues(a.value, b.value, true) < 0;
    });
    return values;
}

// Group fields lead the index so that the rows of a group lie together. Groups {City} sorted by
// Name descending give fields {City, Name} and descending {Name}; sorted by City itself, the field
// stays single and only its direction changes.
void DataSetTableModel::applyOrder(const QStringList& groupFields, const QString& sortField, Qt::SortOrder order)
{
    QStringList fields = groupFields;
    if (!sortField.isEmpty() && !fields.contains(sortField, Qt::CaseInsensitive))
        fields.append(sortField);
    QStringList descending;
    if (order == Qt::DescendingOrder && !sortField.isEmpty())
        descending.append(sortField);
    m_sortIndex.Apply(*DataSet(), fields, descending);
}

// The field names may come from a layout older than the dataset's fields: a
// sort or group that no longer fits is dropped rather than refusing the open.
void DataSetTableModel::applyPendingOrder()
{
    // Cleared first, so a raise from applyOrder does not leave the same request pending. The
    // rollback restores m_applyingPendingOrder on that path too.
    m_orderPending = false;
    const QScopedValueRollback<bool> applying(m_applyingPendingOrder, true);
    const auto orderable = [this](const QString& name) {
        const TField* field = DataSet()->FindField(name);
        return field && field->IsStored() ? field->FieldName() : QString();
    };
    QStringList groups;
    for (const QString& name : std::as_const(m_groupFields)) {
        if (const QString field = orderable(name); !field.isEmpty())
            groups.append(field);
    }
    const QString sortField =
        m_sortColumn >= 0 && m_sortColumn < m_columns.size() ? orderable(m_columns[m_sortColumn].fieldName) : QString();
    m_groupFields = groups;
    if (sortField.isEmpty())
        m_sortColumn = -1;
    applyOrder(groups, sortField, m_sortOrder);
}

// The entry point Qt's views call. Exceptions must not travel through Qt's event handling, so they
// end here; code that wants them calls SortByColumn.
void DataSetTableModel::sort(int column, Qt::SortOrder order)
{
    try {
        SortByColumn(column, order);
    } catch (...) {
        HandleException(std::current_exception());
    }
}

QVariant DataSetTableModel::groupData(const GridGroupRow& group, int column, int role) const
{
    if (column != 0)
        return {};
    switch (role) {
    case Qt::DisplayRole:
        // Level 2 is indented by 8 spaces. The summaries join the heading only while group footers
        // are off, since the footers show them under their own columns.
        return QString(group.level * 4, QLatin1Char(' ')) + group.text
               + (m_rowMap.GroupFooters() ? QString() : group.summaries);
    case Qt::FontRole: {
        QFont font;
        font.setBold(true);
        return font;
    }
    default:
        return {};
    }
}

QVariant DataSetTableModel::groupFooterData(const GridGroupRow& group, int column, int role) const
{
    switch (role) {
    case Qt::DisplayRole:
        for (const auto& [summarized, text] : group.columnSummaries)
            if (summarized == column)
                return text;
        return {};
    case Qt::TextAlignmentRole:
        return QVariant::fromValue(ColumnAlignment(column) | Qt::AlignVCenter);
    case Qt::FontRole: {
        QFont font;
        font.setBold(true);
        return font;
    }
    case Qt::BackgroundRole:
        // Set apart from the rows it sums, as the grid's own footer is.
        return QGuiApplication::palette().color(QPalette::Button);
    default:
        return {};
    }
}

std::vector<GridGroupRow> DataSetTableModel::readGroups() const
{
    TClientDataSet* dataSet = DataSet();
    if (m_groupFields.isEmpty() || !dataSet || !Active())
        return {};
    std::vector<int> fieldIndexes;
    std::vector<QString> captions;
    // Both vectors grow in step, one entry per group level, so a name without a field must be
    // skipped in both.
    for (const QString& name : m_groupFields) {
        TField* field = dataSet->FindField(name);
        if (!field)
            continue;
        fieldIndexes.push_back(field->Index());
        const int column = ColumnOfField(name);
        captions.push_back(column >= 0 ? columnCaption(column) : field->DisplayLabel());
    }
    std::vector<GridGroupRow> groups = BuildGridGroups(*dataSet, fieldIndexes, captions);
    const std::vector<int> columns = groupSummaryColumns();
    for (GridGroupRow& group : groups)
        std::tie(group.summaries, group.columnSummaries) = groupSummaries(group, columns);
    return groups;
}

std::vector<int> DataSetTableModel::groupSummaryColumns() const
{
    std::vector<int> columns;
    for (int c = 0; c < m_columns.size(); ++c) {
        const TcxSummaryKind kind = m_columns[c].groupSummary;
        const TField* field = FieldOf(c);
        if (kind != TcxSummaryKind::skNone && field && SummaryKindAllowed(field->DataType(), kind))
            columns.push_back(c);
    }
    return columns;
}

// Returns the summaries twice: as one bracketed text for the heading, and per column in that
// column's footer format. The columns must come from groupSummaryColumns, which has checked that
// each has a field and an allowed kind.
std::pair<QString, std::vector<std::pair<int, QString>>>
DataSetTableModel::groupSummaries(const GridGroupRow& group, const std::vector<int>& columns) const
{
    if (columns.empty())
        return {};
    TClientDataSet* dataSet = DataSet();
    std::vector<int> rows;
    // Both ends belong to the group: start 5 and end 7 make three rows.
    rows.reserve(size_t(group.end - group.start + 1));
    for (int position = group.start; position <= group.end; ++position)
        rows.push_back(position);
    QStringList summaries;
    std::vector<std::pair<int, QString>> columnSummaries;
    for (int c : columns) {
        const TcxSummaryKind kind = m_columns[c].groupSummary;
        TField* field = FieldOf(c);
        const Variant value = ComputeSummary(*dataSet, *field, kind, (m_summaryOptions & soNullIgnore) != 0, &rows);
        summaries.append(
            QStringLiteral("%1 %2 = %3").arg(SummaryKindCaption(kind), columnCaption(c), SummaryText(*field, kind, value)));
        columnSummaries.emplace_back(c, SummaryText(*field, kind, value, m_columns[c].footerFormat));
    }
    return {QStringLiteral("  (") + summaries.join(QStringLiteral(", ")) + QLatin1Char(')'), std::move(columnSummaries)};
}

// Renews only the texts and keeps the group bounds, so it fits changes that move no row between
// groups.
void DataSetTableModel::summarizeGroupsAgain(bool onlyPostedRow)
{
    const std::vector<int> columns = groupSummaryColumns();
    if (columns.empty())
        return;
    const auto summarize = [&](int group) {
        auto [text, columnTexts] = groupSummaries(m_rowMap.Groups()[size_t(group)], columns);
        m_rowMap.SetGroupSummaries(group, std::move(text), std::move(columnTexts));
    };
    if (onlyPostedRow) {
        // RecNo counts from 1 and positions from 0: record 5 is position 4. A row can lie in one
        // group per level, hence the loop.
        for (int group : m_rowMap.GroupsOf(DataSet()->RecNo() - 1))
            summarize(group);
        return;
    }
    for (int group = 0; group < int(m_rowMap.Groups().size()); ++group)
        summarize(group);
}

void DataSetTableModel::SetSummaryOptions(TcxSummaryOptions options)
{
    m_summaryOptions = options;
    if (!m_groupFields.isEmpty())
        followRowChanges();
}

void DataSetTableModel::SetGroupFooters(bool shown)
{
    if (shown == m_rowMap.GroupFooters())
        return;
    m_rowMap.SetGroupFooters(shown);
    if (!m_groupFields.isEmpty())
        followRowChanges();
}

// The column must be a valid index. One without a field takes any kind here, and
// groupSummaryColumns checks the kind again once the field exists.
void DataSetTableModel::SetGroupSummary(int column, TcxSummaryKind kind)
{
    if (TField* field = FieldOf(column); field && !SummaryKindAllowed(field->DataType(), kind))
        RaiseDataSetError(QStringLiteral("El campo '%1' no admite ese resumen").arg(field->DisplayLabel()));
    m_columns[column].groupSummary = kind;
    if (!m_groupFields.isEmpty())
        followRowChanges();
}
