// Writing a row of a client dataset other than the one under its cursor.
#include "midas/ClientDataSet.h"

#include "midas/DataLink.h"
#include "midas/DataSetErrors.h"
#include "midas/DataSetIndex.h"

// Tells whether an edit has to go through the cursor: handlers expect the edited row to be the
// active record, and an open nested dataset follows the cursor's row. SetRowValue uses its quicker
// paths only when this is false.
bool TClientDataSet::rowEditRunsHandlers(const TField& Field) const
{
    if (BeforeScroll || AfterScroll || BeforeEdit || AfterEdit || BeforePost || AfterPost || Field.OnValidate ||
        Field.OnChange)
        return true;
    for (const auto& field : m_fields) {
        if (field->DataType() == ftDataSet && static_cast<const TDataSetField&>(*field).m_nested
            && static_cast<const TDataSetField&>(*field).m_nested->Active())
            return true;
    }
    return false;
}

// With a written field given, that field is judged by writtenNull and not by the store, so a value
// can be checked before it is written. Read-only, auto-increment, nested dataset and non-data
// fields are exempt.
void TClientDataSet::checkRequiredFields(RowId row, const TField* written, bool writtenNull) const
{
    const RecordStore& store = recordStore();
    for (const auto& field : m_fields) {
        const bool isNull = field.get() == written ? writtenNull : store.isNull(row, field->m_column);
        if (field->FieldKind() == fkData && field->Required() && !field->ReadOnly() && field->DataType() != ftAutoInc
            && field->DataType() != ftDataSet && isNull)
            RaiseFieldRequired(field->DisplayLabel());
    }
}

bool TClientDataSet::writesCellInPlace(const TField& Field) const
{
    // A number, amount or date, whose slot equals exactly when its value does,
    // that no stored calculation and no key of the current index reads.
    switch (Field.DataType()) {
    case ftSmallint:
    case ftInteger:
    case ftWord:
    case ftLargeint:
    case ftBoolean:
    case ftCurrency:
    case ftBCD:
    case ftDate:
    case ftTime:
    case ftDateTime:
        break;
    default:
        return false;
    }
    if (m_hasInternalCalc && OnCalcFields)
        return false;
    if (m_index) {
        // An unresolved key, the edited field itself or a key that is not stored rules the quick
        // write out; a key that is not stored may depend on the edited value. With an index on
        // A;B, both stored, a number in C can be written in place but one in A cannot.
        for (const TField* key : m_indexKeyFields) {
            if (!key || key == &Field || !key->IsStored())
                return false;
        }
    }
    return true;
}

// Writes one field of any visible row by one of three paths: a normal edit under the cursor when
// handlers must run, a write to the single cell when nothing depends on it, or a checked copy of
// the row otherwise.
void TClientDataSet::SetRowValue(const TBookmark& Row, TField& Field, const Variant& Value)
{
    checkActive();
    CheckBrowseMode();
    if (Field.DataSet() != this)
        RaiseDataSetError(QStringLiteral("El campo '%1' no pertenece a este conjunto de datos").arg(Field.FieldName()));
    if (rowEditRunsHandlers(Field) || Field.FieldKind() != fkData) {
        const TBookmark place = GetBookmark();
        GotoBookmark(Row);
        Edit();
        Field.SetValue(Value);
        Post();
        // Posting may have removed the starting row from the view or run handlers that did, so the
        // bookmark is tested again before the cursor returns.
        if (place.isValid() && BookmarkValid(place))
            GotoBookmark(place);
        return;
    }
    if (!Row.isValid() || !inView(Row.row))
        RaiseDataSetError(QStringLiteral("El registro marcado ya no existe"));
    if (!CanModify())
        RaiseDataSetReadOnly();
    if (Field.ReadOnly())
        RaiseFieldReadOnly(Field.FieldName());
    const RowId row = Row.row;
    if (writesCellInPlace(Field)) {
        // No copy of the row: its one cell is written where it stands.
        checkRequiredFields(row, &Field, Value.isEmptyOrNull());
        const quint64 generationBefore = m_data->generation(m_level);
        m_data->modifyCell(m_level, row, Field.m_column, Value);
        // writesCellInPlace has already ruled out edits of an index key, so the keys count as kept
        // whenever there is an index.
        viewRowChanged(row, generationBefore, m_index != nullptr);
        dataEvent(TDataEvent::DataSetChange);
        return;
    }
    // The change is built in a scratch row, so a missing required value or a failing calculation
    // raises while the stored row is still untouched.
    const RowId buffer = scratchRow();
    RecordStore& store = recordStore();
    store.copyValues(row, buffer);
    store.setValue(buffer, Field.m_column, Value);
    checkRequiredFields(buffer);
    computeInternalCalcFields(buffer);
    const quint64 generationBefore = m_data->generation(m_level);
    // Must run before modifyRow, while the row still holds its old key values to compare with.
    const bool keysKept = indexKeysUnchanged(row, buffer);
    m_data->modifyRow(m_level, row, buffer);
    viewRowChanged(row, generationBefore, keysKept);
    dataEvent(TDataEvent::DataSetChange);
}

bool TClientDataSet::inView(RowId row) const
{
    ensureView();
    return m_index ? m_index->contains(row) : m_rows.contains(row);
}

// Brings the view up to date after one row was written, patching it where possible. The caller
// passes the generation read before the write: if the view did not match it, the view was already
// stale and is rebuilt.
void TClientDataSet::viewRowChanged(RowId row, quint64 generationBefore, bool keysKept)
{
    const RowId current = currentRowInView();
    if (m_viewDirty || m_viewGeneration != generationBefore) {
        m_viewDirty = true;
        ensureView();
    } else {
        m_viewGeneration = m_data->generation(m_level);
        const bool visible = passesFilter(row);
        // An edit of no key of the index that keeps the row in the filter
        // leaves every row in its place: nothing is looked up.
        if (visible && (keysKept || !m_index)) {
            if (row == current)
                refreshActiveRecord();
            return;
        }
        // The set or order of visible rows is about to change; aggregateOf hands this stamp to its
        // kept folds.
        ++m_viewStamp;
        if (m_index) {
            m_index->setEqualsRankById(naturalOrderFollowsIds());
            if (visible)
                m_index->updateRow(row, m_indexKeyReader);
            else
                m_index->removeRow(row);
        } else {
            // Without an index, a row that is still visible has returned above, so only one that
            // left the filter gets here.
            m_rows.erase(row);
        }
    }
    // The cursor keeps its row; the rows around it may have moved.
    const int position = current == DataStore::NoRow ? -1 : positionInView(current);
    // A cursor row that left the view is replaced by whatever now stands at its position, limited
    // to the last row: position 9 in a view cut to 9 rows becomes 8.
    if (position >= 0) {
        m_position = position;
    } else if (!orderedRows().empty()) {
        m_position = std::clamp(m_position, 0, orderedRows().size() - 1);
    } else {
        m_position = -1;
        m_bof = m_eof = true;
    }
    // The active record is reloaded only if the edited row is the current one or the cursor ended
    // up on another row.
    if (row == current || currentRowInView() != current)
        refreshActiveRecord();
}
