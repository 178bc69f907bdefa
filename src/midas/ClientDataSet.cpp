/*
 * A cursor over a shared DataStore: it opens rows from a packet, a master dataset or another
 * cursor, shows one level of them as a sorted and filtered view, and edits them through a scratch
 * row. Edit and Insert point m_recordRow at the scratch row, Post hands it to the store and mends
 * the view, and Cancel leaves the store's row as it was. ensureView brings the view up to date on
 * demand by comparing the store's generation with its own. Moving the cursor recomputes the
 * calculated fields and then tells the open nested datasets, whose rows depend on the master's.
 */
#include "midas/ClientDataSet.h"

#include "midas/DataExpression.h"
#include "midas/DataLink.h"
#include "midas/DataSetErrors.h"
#include "midas/DataSetIndex.h"
#include "common/Exceptions.h"
#include "common/QntrAssert.h"

#include <algorithm>

namespace ClientDataSetUnit {

// Names, case included, and types must match in the same order. Sizes and flags do not count, so a
// difference in those alone keeps the existing field objects.
bool sameFieldLayout(const std::vector<std::unique_ptr<TField>>& fields, const FieldDescs& descs)
{
    if (fields.size() != size_t(descs.size()))
        return false;
    for (size_t i = 0; i < fields.size(); ++i) {
        if (fields[i]->FieldName() != descs[int(i)].name || fields[i]->DataType() != descs[int(i)].type)
            return false;
    }
    return true;
}

// Decides whether a declared field may read a stored column of another type: integers among
// themselves, strings among themselves, and currency with BCD. For other pairs bindFields raises
// an error.
bool compatibleTypes(TFieldType declared, TFieldType stored)
{
    if (declared == stored)
        return true;
    if (IsIntegerFieldType(declared) && IsIntegerFieldType(stored))
        return true;
    if (IsStringFieldType(declared) && IsStringFieldType(stored))
        return true;
    const auto isMoney = [](TFieldType t) { return t == ftCurrency || t == ftBCD; };
    return isMoney(declared) && isMoney(stored);
}

// Calls visit with each open nested dataset of the fields (nested: the
// field's member naming it): a master that scrolls or posts reaches its
// details without building a list of them each time.
template <class Visit>
void forEachOpenNested(const std::vector<std::unique_ptr<TField>>& fields, TClientDataSet* TDataSetField::*nested,
                       Visit&& visit)
{
    for (const auto& field : fields) {
        if (field->DataType() != ftDataSet)
            continue;
        TClientDataSet* detail = static_cast<const TDataSetField&>(*field).*nested;
        if (detail && detail->Active())
            visit(*detail);
    }
}

} // namespace ClientDataSetUnit

// ---------------------------------------------------------------- RecordSwitch

TClientDataSet::RecordSwitch::RecordSwitch(TClientDataSet& dataSet, RowId row, TDataSetState state)
    : m_dataSet(dataSet), m_savedRow(dataSet.m_recordRow), m_savedState(dataSet.m_state)
{
    // The current record's calculated values are set aside by swapping, and the destructor swaps
    // them back, so leaving the switch needs no new calculation. The row changes before
    // computeCalcFields, which works on m_recordRow.
    m_savedCalc.swap(dataSet.m_calcValues);
    dataSet.m_calcValues.assign(size_t(dataSet.m_calcFieldCount), Variant::null());
    dataSet.m_recordRow = row;
    try {
        // For dsInternalCalc the caller runs OnCalcFields itself; computing here as well would run
        // the handler twice.
        if (state != dsInternalCalc)
            dataSet.computeCalcFields();
    } catch (...) {
        // An object whose constructor throws gets no destructor call, so the switch is undone
        // here. The state needs nothing: it is set after this block, and computeCalcFields puts
        // back its own change.
        dataSet.m_recordRow = m_savedRow;
        dataSet.m_calcValues.swap(m_savedCalc);
        throw;
    }
    dataSet.m_state = state;
}

TClientDataSet::RecordSwitch::~RecordSwitch()
{
    m_dataSet.m_recordRow = m_savedRow;
    m_dataSet.m_state = m_savedState;
    m_dataSet.m_calcValues.swap(m_savedCalc);
}

// ---------------------------------------------------------------- construction and fields

TClientDataSet::TClientDataSet(QObject* owner) : QObject(owner) {}

// Data sources, the field of a master and nested datasets hold pointers to this object or to its
// fields. Each link is cut here, before the fields are destroyed.
TClientDataSet::~TClientDataSet()
{
    for (TDataSource* source : std::as_const(m_dataSources))
        source->dataSetDestroyed(this);
    for (const auto& field : m_fields) {
        if (field->DataType() != ftDataSet)
            continue;
        auto* nestedField = static_cast<TDataSetField*>(field.get());
        // A nested dataset owned by its field goes away with it; only one that lives outside has
        // to forget the field.
        if (nestedField->m_nested && nestedField->m_nested != nestedField->m_ownedNested.get())
            nestedField->m_nested->m_dataSetField = nullptr;
    }
    if (m_dataSetField && m_dataSetField->m_nested == this)
        m_dataSetField->m_nested = nullptr;
}

TField* TClientDataSet::Fields(int index) const
{
    if (index < 0 || index >= FieldCount())
        RaiseDataSetError(QStringLiteral("Índice de campo fuera de rango: %1").arg(index));
    return m_fields[size_t(index)].get();
}

namespace ClientDataSetUnit {

template <class Name>
TField* findField(const std::vector<std::unique_ptr<TField>>& fields, Name name)
{
    // Rows written by name look their fields up each time. Names nearly always
    // come as the provider spells them, so an exact match is tried first; case
    // folding keeps a name's length, so the second pass skips most fields on it.
    for (const auto& field : fields) {
        if (field->FieldName() == name)
            return field.get();
    }
    for (const auto& field : fields) {
        const QString& fieldName = field->FieldName();
        if (fieldName.size() == name.size() && fieldName.compare(name, Qt::CaseInsensitive) == 0)
            return field.get();
    }
    return nullptr;
}

} // namespace ClientDataSetUnit

TField* TClientDataSet::FindField(const QString& name) const
{
    return ClientDataSetUnit::findField(m_fields, QStringView(name));
}

TField* TClientDataSet::FindField(QLatin1StringView name) const { return ClientDataSetUnit::findField(m_fields, name); }

TField* TClientDataSet::FieldByName(const QString& name) const
{
    TField* field = FindField(name);
    if (!field)
        RaiseFieldNotFound(name);
    return field;
}

TField* TClientDataSet::FieldByName(QLatin1StringView name) const
{
    TField* field = FindField(name);
    if (!field)
        RaiseFieldNotFound(name);
    return field;
}

QList<TField*> TClientDataSet::GetFieldList(const QString& names) const
{
    // Searches name their fields on every call: the names are read in place.
    QList<TField*> fields;
    // "A; B;" gives A and B: blanks around a name are trimmed and the empty part after the last
    // semicolon is skipped.
    for (const QStringView part : QStringView(names).tokenize(u';', Qt::SkipEmptyParts)) {
        const QStringView name = part.trimmed();
        TField* field = ClientDataSetUnit::findField(m_fields, name);
        if (!field)
            RaiseFieldNotFound(name.toString());
        fields.append(field);
    }
    return fields;
}

QStringList TClientDataSet::GetFieldNames() const
{
    QStringList names;
    for (const auto& field : m_fields)
        names.append(field->FieldName());
    return names;
}

TField* TClientDataSet::AddField(const QString& name, TFieldType type, int size, TFieldKind kind)
{
    if (Active())
        RaiseDataSetError(QStringLiteral("No se pueden agregar campos a un conjunto de datos abierto"));
    // A semicolon separates names in GetFieldList, so a name that held one could not be found
    // there.
    if (name.trimmed().isEmpty() || name.contains(u';'))
        RaiseDataSetError(QStringLiteral("'%1' no es un nombre de campo válido").arg(name));
    if (FindField(name))
        RaiseDataSetError(QStringLiteral("El campo '%1' ya existe").arg(name));
    // Fields made from an earlier packet give way to the declared ones.
    std::erase_if(m_fields, [](const std::unique_ptr<TField>& f) { return !f->m_persistent; });
    // The new number tells bindFields that the columns it found at the last opening no longer
    // match the fields.
    ++m_fieldsLayout;
    std::unique_ptr<TField> field = type == ftDataSet ? std::make_unique<TDataSetField>(this, name, kind)
                                                      : std::make_unique<TField>(this, name, type, size, kind);
    field->m_persistent = true;
    // Read after the erase and before the push, so it is the field's own place in m_fields.
    field->m_index = FieldCount();
    m_fields.push_back(std::move(field));
    return m_fields.back().get();
}

TDataSetField* TClientDataSet::AddDataSetField(const QString& name)
{
    return static_cast<TDataSetField*>(AddField(name, ftDataSet));
}

TField* TClientDataSet::AddAggregate(const QString& name, const QString& expression, bool active)
{
    TField* field = AddField(name, ftUnknown, 0, fkAggregate);
    field->SetExpression(expression);
    field->SetActive(active);
    return field;
}

void TClientDataSet::createDefaultFields(const FieldDescs& descs)
{
    if (ClientDataSetUnit::sameFieldLayout(m_fields, descs))
        return; // keeps the fields callers hold while the layout is the same
    // The old fields are destroyed here, and pointers to them that callers kept are invalid from
    // now on.
    m_fields.clear();
    ++m_fieldsLayout;
    for (const FieldDesc& desc : descs) {
        const TFieldKind kind = desc.has(ffInternalCalc) ? fkInternalCalc : fkData;
        std::unique_ptr<TField> field = desc.type == ftDataSet
                                            ? std::make_unique<TDataSetField>(this, desc.name, kind)
                                            : std::make_unique<TField>(this, desc.name, desc.type, desc.size, kind);
        field->m_index = FieldCount();
        m_fields.push_back(std::move(field));
    }
}

// Ties each field to its column in the store, or to a slot of m_calcValues, and raises an error
// when a stored field has no column or one of an unfit type. It runs on each opening, before the
// view is built, because filters and index keys read through these columns.
void TClientDataSet::bindFields()
{
    const RecordStore& store = recordStore();
    const bool declared = std::any_of(m_fields.begin(), m_fields.end(),
                                      [](const auto& f) { return f->m_persistent; });
    if (!declared)
        createDefaultFields(store.fields());

    // The same column list with the same fields lets the columns found last time serve again,
    // without a search by name. Empty lists are left out, since two unrelated ones may pass as
    // shared.
    const bool boundBefore = !store.fields().isEmpty() && store.fields().isSharedWith(m_boundColumns.storeFields)
                             && m_boundColumns.fieldsLayout == m_fieldsLayout;
    if (!boundBefore) {
        // An internally calculated field needs a real column. Those the data did not bring are
        // added before the columns are looked up below, or the lookup would fail.
        FieldDescs missingCalcColumns;
        for (const auto& field : m_fields) {
            if (field->FieldKind() == fkInternalCalc && store.indexOf(field->FieldName()) < 0)
                missingCalcColumns.append(field->toFieldDesc());
        }
        if (!missingCalcColumns.isEmpty())
            m_data->addColumns(m_level, missingCalcColumns);
    }

    // Calculated fields are numbered among themselves: for A stored, B calculated, C stored and D
    // calculated, B gets slot 0 and D slot 1.
    int calcSlot = 0;
    m_hasInternalCalc = false;
    std::vector<int> columns;
    columns.reserve(m_fields.size());
    for (size_t index = 0; index < m_fields.size(); ++index) {
        TField* const field = m_fields[index].get();
        field->m_column = -1;
        field->m_calcSlot = -1;
        columns.push_back(-1);
        switch (field->FieldKind()) {
        case fkData:
        case fkInternalCalc: {
            const int column =
                boundBefore ? m_boundColumns.columns[index] : recordStore().indexOf(field->FieldName());
            columns.back() = column;
            if (column < 0)
                RaiseFieldNotFound(field->FieldName());
            const FieldDesc& desc = recordStore().field(column);
            if (!ClientDataSetUnit::compatibleTypes(field->DataType(), desc.type))
                RaiseDataSetError(QStringLiteral("El campo '%1' es de tipo %2 y los datos traen %3")
                                      .arg(field->FieldName(), FieldTypeName(field->DataType()),
                                           FieldTypeName(desc.type)));
            field->m_column = column;
            if (field->m_persistent) {
                // The provider's key flags replace the ones declared.
                TProviderFlags flags = field->ProviderFlags() & ~TProviderFlags(pfInKey);
                if (desc.has(ffKey))
                    flags |= pfInKey;
                field->SetProviderFlags(flags);
                // What the provider says of the field shows unless the declaration says otherwise.
                if (field->m_displayLabel.isEmpty())
                    field->m_displayLabel = desc.displayLabel;
                if (field->m_displayFormat.isEmpty())
                    field->m_displayFormat = desc.displayFormat;
                if (field->m_editFormat.isEmpty())
                    field->m_editFormat = desc.editFormat;
            } else {
                field->assignFlagsFrom(desc);
            }
            m_hasInternalCalc = m_hasInternalCalc || field->FieldKind() == fkInternalCalc;
            break;
        }
        case fkCalculated:
            field->m_calcSlot = calcSlot++;
            break;
        case fkAggregate:
            break;
        }
    }
    m_calcFieldCount = calcSlot;
    m_calcValues.assign(size_t(m_calcFieldCount), Variant::null());
    // The column list is read from the store again because adding calculated columns may have
    // changed it above.
    m_boundColumns = {recordStore().fields(), m_fieldsLayout, std::move(columns)};
}

// One writable column settles the answer as false. With no column that counts the answer is false
// too, so a dataset of nested rows alone is not taken for read-only.
bool TClientDataSet::ProviderReadOnly() const
{
    if (!Active())
        return false;
    const RecordStore& store = recordStore();
    bool anyColumn = false;
    for (int i = 0; i < store.fieldCount(); ++i) {
        const FieldDesc& column = store.field(i);
        // Nested rows and the client's own calculated columns say nothing of the provider.
        if (column.type == ftDataSet || column.has(ffInternalCalc))
            continue;
        if (!column.has(ffReadOnly))
            return false;
        anyColumn = true;
    }
    return anyColumn;
}

// ---------------------------------------------------------------- opening and closing

void TClientDataSet::checkActive() const
{
    if (!Active())
        RaiseDataSetClosed();
}

void TClientDataSet::SetActive(bool active)
{
    if (active == Active())
        return;
    if (!active) {
        fire(BeforeClose);
        // The details close while this dataset still has its data; closeCursor then lets go of it.
        closeNestedDataSets();
        closeCursor();
        fire(AfterClose);
        dataEvent(TDataEvent::UpdateState);
        return;
    }
    // A nested dataset has no data of its own: it shares the master's store and looks at the level
    // that its field's column leads to. That is why the master has to be open first.
    if (m_dataSetField) {
        TClientDataSet* master = m_dataSetField->DataSet();
        if (!master->Active())
            RaiseDataSetError(QStringLiteral("No se puede abrir '%1': su conjunto de datos maestro está cerrado")
                                  .arg(objectName()));
        DoBeforeOpen();
        const int level = master->m_data->childLevel(master->m_level, m_dataSetField->m_column);
        if (level < 0)
            RaiseDataSetError(QStringLiteral("Los datos no traen el detalle '%1'").arg(m_dataSetField->FieldName()));
        openOn(master->m_data, level);
        return;
    }
    DoBeforeOpen();
    openFromProvider();
}

// The last step of opening, whatever the source of the data. The store is shared, not copied, and
// a failure leaves the dataset closed and passes the error on.
void TClientDataSet::openOn(std::shared_ptr<DataStore> data, int level)
{
    // A use count of 1 means that no other cursor holds the store, so its stored calculated values
    // have to be computed now. A nested dataset computes those of its own level, while a clone
    // leaves alone the values it shares with its source.
    const bool freshRows = data.use_count() == 1 || (!m_isClone && m_dataSetField);
    m_data = std::move(data);
    m_level = level;
    m_scratchRow = DataStore::NoRow;
    try {
        bindFields();
        m_state = dsBrowse;
        // Computed before the view is built, because the filter and the index may read these
        // values.
        if (freshRows)
            computeInternalCalcFieldsFrom(0);
        m_viewDirty = true;
        m_position = -1;
        ensureView();
        setPosition(0);
        m_bof = true;
        // The details open last, once this dataset has a current row for them to hang from.
        openNestedDataSets();
    } catch (...) {
        closeCursor();
        throw;
    }
    DoAfterOpen();
    dataEvent(TDataEvent::UpdateState);
    if (!IsEmpty())
        fire(AfterScroll);
}

// Lets go of the store and resets what depends on it, firing no events, so openOn can also use it
// to undo a failed opening. The field objects stay; they only lose their columns.
void TClientDataSet::closeCursor()
{
    m_state = dsInactive;
    m_data.reset();
    m_rows.clear();
    m_index.reset();
    m_viewDirty = true;
    m_position = -1;
    m_bof = m_eof = true;
    m_recordRow = m_scratchRow = m_editedRow = DataStore::NoRow;
    m_modified = false;
    m_calcValues.assign(size_t(m_calcFieldCount), Variant::null());
    m_lastDelta.reset();
    m_hasMore = false;
    for (const auto& field : m_fields)
        field->m_column = -1;
}

void TClientDataSet::openNestedDataSets()
{
    for (const auto& field : m_fields) {
        if (field->DataType() != ftDataSet)
            continue;
        TClientDataSet* nested = static_cast<TDataSetField*>(field.get())->m_nested;
        if (nested && !nested->Active())
            nested->Open();
    }
}

void TClientDataSet::closeNestedDataSets()
{
    for (TClientDataSet* nested : nestedDataSets())
        nested->Close();
}

QList<TClientDataSet*> TClientDataSet::nestedDataSets() const
{
    QList<TClientDataSet*> nested;
    ClientDataSetUnit::forEachOpenNested(m_fields, &TDataSetField::m_nested,
                                         [&nested](TClientDataSet& detail) { nested.append(&detail); });
    return nested;
}

void TClientDataSet::CreateDataSet()
{
    if (m_dataSetField)
        RaiseDataSetError(QStringLiteral("Un conjunto de datos anidado se crea con su maestro"));
    DataPacket packet;
    // Field definitions take precedence; the declared fields are used only when there are none.
    if (m_fieldDefs.Count() > 0) {
        packet = m_fieldDefs.toEmptyPacket();
    } else {
        // From the declared fields, nested datasets included.
        TFieldDefs defs;
        // Calls itself for each nested dataset, so the packet gets the whole tree of levels. It is
        // a std::function because a lambda cannot refer to itself by an auto name.
        std::function<void(const TClientDataSet&, TFieldDefs&)> describe = [&](const TClientDataSet& dataSet,
                                                                               TFieldDefs& into) {
            for (const auto& field : dataSet.m_fields) {
                // Calculated and aggregate fields have no column in a packet, and bindFields adds
                // those of internally calculated fields on opening.
                if (field->FieldKind() != fkData)
                    continue;
                TFieldDef& def = into.Add(field->FieldName(), field->DataType(), field->Size(), field->Required());
                def.Precision = field->Precision();
                // A BCD definition carries the field's scale in its size, in place of the size
                // passed to Add.
                if (field->DataType() == ftBCD)
                    def.Size = field->Scale();
                auto* nestedField = dynamic_cast<TDataSetField*>(field.get());
                if (nestedField && nestedField->m_nested)
                    describe(*nestedField->m_nested, def.ChildDefs());
            }
        };
        describe(*this, defs);
        if (defs.Count() == 0)
            RaiseDataSetError(QStringLiteral("No se puede crear un conjunto de datos sin campos"));
        packet = defs.toEmptyPacket();
    }
    LoadFromPacket(std::move(packet));
}

void TClientDataSet::LoadFromPacket(DataPacket packet)
{
    if (packet.isDelta)
        RaiseDataSetError(QStringLiteral("Un paquete de cambios no puede abrirse como datos"));
    // Built before anything is closed, so a packet that fails here leaves the open data as it was.
    auto data = std::make_shared<DataStore>(std::move(packet));
    // Data that does not fit the declared fields must not cost the rows already here.
    const bool restorable = Active() && !m_isClone && !m_dataSetField;
    std::shared_ptr<DataStore> previous = restorable ? m_data : nullptr;
    Close();
    m_isClone = false;
    try {
        DoBeforeOpen();
        openOn(std::move(data), 0);
    } catch (...) {
        // The old store is opened anew: the cursor goes to the first row and AfterOpen fires
        // again. The error still reaches the caller.
        if (previous)
            openOn(std::move(previous), 0);
        throw;
    }
}

void TClientDataSet::ReserveRows(int Count)
{
    checkActive();
    if (Count > 0)
        m_data->reserveRows(m_level, Count);
}

void TClientDataSet::EmptyDataSet()
{
    checkActive();
    cancelEditing();
    if (m_dataSetField && !m_isClone) {
        // Only the details of the current master row go.
        DisableControls();
        try {
            // deleteCurrent settles on a neighbouring row while there is one, so the loop ends
            // when the view is empty.
            while (!IsEmpty())
                deleteCurrent();
        } catch (...) {
            EnableControls();
            throw;
        }
        EnableControls();
        return;
    }
    // The details hold the old store, so they are closed before it is replaced and opened again on
    // the new one. Row ids of the old store mean nothing in the new, which is why the scratch and
    // edited rows are reset.
    closeNestedDataSets();
    m_data = std::make_shared<DataStore>(m_data->emptyCopy());
    m_level = 0;
    m_scratchRow = m_editedRow = DataStore::NoRow;
    m_lastDelta.reset();
    m_hasMore = false;
    m_viewDirty = true;
    setPosition(0);
    openNestedDataSets();
    dataEvent(TDataEvent::DataSetChange);
}

DataPacket TClientDataSet::DataPacketSnapshot() const
{
    checkActive();
    if (m_level != 0)
        RaiseDataSetError(QStringLiteral("Los datos de un conjunto de datos anidado se obtienen de su maestro"));
    return m_data->snapshot();
}

void TClientDataSet::DoBeforeOpen() { fire(BeforeOpen); }
void TClientDataSet::DoAfterOpen() { fire(AfterOpen); }
void TClientDataSet::DoAfterPost() { fire(AfterPost); }
void TClientDataSet::DoOnNewRecord() { fire(OnNewRecord); }

// ---------------------------------------------------------------- the view

TClientDataSet::RowId TClientDataSet::parentRowForView() const
{
    if (m_isClone)
        return m_fixedParent;
    if (m_dataSetField) {
        const TClientDataSet* master = m_dataSetField->DataSet();
        // While the master is being edited its active record is a scratch row that owns no
        // details; they still hang from the stored row.
        if (master->m_state == dsEdit)
            return master->m_editedRow;
        if (master->m_state == dsInsert)
            return DataStore::NoRow; // a new master has no details until it is posted
        return master->currentRow();
    }
    return DataStore::NoRow;
}

void TClientDataSet::ensureView() const
{
    if (!m_data)
        return;
    auto* self = const_cast<TClientDataSet*>(this);
    // Three outcomes, the cheapest first: nothing changed, the changed rows alone are placed
    // again, or the view is built anew. The last is needed when the view is marked dirty, the
    // master row is another one, or catchUpView cannot do it.
    if (!m_viewDirty && m_viewParent == parentRowForView()) {
        if (m_viewGeneration == m_data->generation(m_level) || self->catchUpView()) {
            if (m_viewMerges != m_data->merges(m_level))
                self->orderEqualsNaturally();
            return;
        }
    }
    self->rebuildView(currentRowInView());
}

// Puts rows with equal index keys back into the store's own order after the store has merged its
// changes. Until then an edited row may stand after its equals, where the edit placed it.
void TClientDataSet::orderEqualsNaturally()
{
    m_viewMerges = m_data->merges(m_level);
    // A view without an index is in the natural order already, and so is one
    // whose equal keys no change has placed since it was built.
    if (!m_index || m_index->equalsInBuiltOrder())
        return;
    // The row is remembered instead of its position, which the new order may change.
    const RowId keep = currentRowInView();
    const RowSequence& natural = m_data->rowsOf(m_level, m_viewParent);
    // When the ids ascend they already rank the rows, which saves a positionOf for each one.
    const bool byId = naturalOrderFollowsIds();
    m_index->orderEqualsBy([&natural, byId](RowId row) { return byId ? qint64(row) : qint64(natural.positionOf(row)); });
    settleView(keep);
}

bool TClientDataSet::naturalOrderFollowsIds() const
{
    // Rows read or appended follow one another by id.
    return m_data->rowsOf(m_level, m_viewParent).ascending();
}

bool TClientDataSet::catchUpView()
{
    const auto changed = m_data->rowsChangedSince(m_level, m_viewGeneration);
    // Without an index a row whose values changed keeps its place; only a
    // filter could take it out or bring it in, and a row brought in has no
    // place to go without building the view again.
    if (!changed || (!m_index && m_filtered))
        return false;
    const RowId keep = currentRowInView();
    // Marked current first: a filter or calculation handler may read the dataset meanwhile.
    m_viewGeneration = m_data->generation(m_level);
    // A detail without a master row shows nothing, so there is nothing to place.
    const bool noRows = m_dataSetField && !m_isClone && m_viewParent == DataStore::NoRow;
    if (m_index && !noRows) {
        m_index->setEqualsRankById(naturalOrderFollowsIds());
        for (const RowId row : *changed) {
            // Below the root a change may belong to another master row; such rows are not in this
            // view.
            if (m_level > 0 && recordStore().parent(row) != m_viewParent)
                continue;
            // A row that was deleted, or that the filter now rejects, leaves the index; the others
            // go where their present keys put them.
            if (m_data->isLive(m_level, row) && passesFilter(row))
                m_index->updateRow(row, m_indexKeyReader);
            else
                m_index->removeRow(row);
        }
    }
    settleView(keep);
    return true;
}

// Builds the view from the live rows of the parent that pass the filter, either sorted into a new
// index or kept in the store's order, and then puts the cursor back on keepRow if that row is
// still there.
void TClientDataSet::rebuildView(RowId keepRow)
{
    const RowId parent = parentRowForView();
    // Marked clean first: a filter or calculation handler may read the dataset while it is rebuilt.
    m_viewGeneration = m_data->generation(m_level);
    m_viewMerges = m_data->merges(m_level);
    m_viewParent = parent;
    m_viewDirty = false;
    std::vector<RowId> rows;
    if (!(m_dataSetField && !m_isClone && parent == DataStore::NoRow)) {
        const RowSequence& candidates = m_data->rowsOf(m_level, parent);
        rows.reserve(size_t(candidates.size()));
        for (RowId row : candidates) {
            if (m_data->isLive(m_level, row) && passesFilter(row))
                rows.push_back(row);
        }
    }
    const std::optional<NamedIndex> definition = currentIndexDefinition();
    if (definition) {
        const bool descending = (definition->options & ixDescending) != 0;
        const bool caseInsensitive = (definition->options & ixCaseInsensitive) != 0;
        auto index = std::make_unique<DataSetIndex>(ParseIndexFields(
            definition->fields, definition->descFields, definition->caseInsFields, descending, caseInsensitive));
        // The key fields are found once for each build. The reader is called for single key
        // values, and a search by name on each call would cost far more.
        m_indexKeyFields = keyFields(index->fields());
        m_indexKeyReader = keyReader(index->fields(), m_indexKeyFields);
        index->build(std::move(rows), m_indexKeyReader);
        // Replaced only once it is complete: a calculated key may run a handler during the build,
        // and what that reads still follows the former order.
        m_index = std::move(index);
        m_rows.clear();
    } else {
        m_index.reset();
        m_indexKeyFields.clear();
        m_indexKeyReader = nullptr;
        m_rows.assign(rows);
    }
    settleView(keepRow);
}

// Finds the cursor's place after the view changed: on the same row if it is still there, otherwise
// at the same position within the new size. From position 4 with 3 rows left it goes to 2, and
// with none left to -1.
void TClientDataSet::settleView(RowId keepRow)
{
    // Tells those who remember positions that rows may have moved since.
    ++m_viewStamp;
    const RowSequence& ordered = orderedRows();
    int position = keepRow == DataStore::NoRow ? -1 : positionInView(keepRow);
    if (position < 0)
        position = std::min(std::max(m_position, 0), int(ordered.size()) - 1);
    m_position = ordered.empty() ? -1 : position;
    if (ordered.empty())
        m_bof = m_eof = true;
    // In an edit or insert the active record is the scratch row and must stay so; only while
    // browsing does it follow the cursor.
    if (m_state == dsBrowse && m_recordRow != currentRowInView()) {
        m_recordRow = currentRowInView();
        computeCalcFields();
    }
}

quint64 TClientDataSet::ViewOrderStamp() const
{
    ensureView();
    return m_viewStamp;
}

TClientDataSet::RowId TClientDataSet::currentRowInView() const
{
    // Takes the view as it stands. The code that rebuilds it calls this, and an ensureView here
    // would lead back into the rebuild.
    const RowSequence& rows = orderedRows();
    return (m_position >= 0 && m_position < rows.size()) ? rows.at(m_position) : DataStore::NoRow;
}

const RowSequence& TClientDataSet::viewRows() const
{
    ensureView();
    return orderedRows();
}

TClientDataSet::RowId TClientDataSet::currentRow() const
{
    if (!m_data)
        return DataStore::NoRow;
    ensureView();
    return currentRowInView();
}

TClientDataSet::RowId TClientDataSet::viewRowAt(int position) const
{
    const RowSequence& rows = viewRows();
    if (position < 0 || position >= rows.size())
        RaiseDataSetError(QStringLiteral("Posición de registro fuera de rango: %1").arg(position));
    return rows.at(position);
}

// The expression and the handler must both accept the row; without an active filter all rows pass.
bool TClientDataSet::passesFilter(RowId row) const
{
    if (!m_filtered || (!m_filterExpression && !OnFilterRecord))
        return true;
    auto* self = const_cast<TClientDataSet*>(this);
    // Makes the row the active record, calculated fields included, so that the expression and the
    // handler read its values. The former record and state come back on return, also when a
    // handler throws.
    const RecordSwitch activated(*self, row, dsFilter);
    if (m_filterExpression) {
        const bool matches = m_filterExpression->matches(
            [self](const QString& name) { return self->FieldByName(name)->Value(); },
            (m_filterOptions & foCaseInsensitive) != 0, (m_filterOptions & foNoPartialCompare) == 0);
        if (!matches)
            return false;
    }
    bool accept = true;
    if (OnFilterRecord)
        OnFilterRecord(*self, accept);
    return accept;
}

const RowSequence& TClientDataSet::orderedRows() const
{
    return m_index ? m_index->order() : m_rows;
}

// Null for a name no field has: reading it raises the missing field's error.
std::vector<TField*> TClientDataSet::keyFields(const QList<IndexField>& fields) const
{
    std::vector<TField*> found;
    found.reserve(size_t(fields.size()));
    for (const IndexField& field : fields)
        found.push_back(FindField(field.name));
    return found;
}

std::function<Variant(TClientDataSet::RowId, int)> TClientDataSet::keyReader(const QList<IndexField>& names,
                                                                            std::vector<TField*> fields)
{
    // The reader keeps plain pointers to the fields. It stays usable because opening marks the
    // view dirty, and the rebuild then makes a new reader for the fields of that moment.
    return [this, names, fields = std::move(fields)](RowId row, int keyField) {
        const TField* field = fields[size_t(keyField)];
        return readField(row, field ? *field : *FieldByName(names[keyField].name));
    };
}

// Brings the position into range instead of failing: 12 in a view of 10 rows becomes 9, and an
// empty view gives -1. Callers that know better how the cursor got there set m_bof and m_eof again
// afterwards.
void TClientDataSet::setPosition(int position)
{
    const RowSequence& rows = viewRows();
    m_position = rows.empty() ? -1 : std::clamp(position, 0, rows.size() - 1);
    m_bof = m_position <= 0;
    m_eof = rows.empty();
    refreshActiveRecord();
}

// Makes the cursor's row the active record and passes the move on to the open details. The
// position has to be final by now, because a detail asks for the current row to choose its own
// rows.
void TClientDataSet::refreshActiveRecord()
{
    m_recordRow = currentRowInView();
    computeCalcFields();
    ClientDataSetUnit::forEachOpenNested(m_fields, &TDataSetField::m_nested,
                                         [](TClientDataSet& detail) { detail.masterScrolled(); });
}

void TClientDataSet::masterScrolled()
{
    // Reached when the master moved, and also when it was posted or cancelled on the same row.
    // Only a different parent row sends the detail back to its first record.
    if (m_viewParent == parentRowForView() && !m_viewDirty) {
        // The master row stayed (it was posted or refreshed): keep the detail's place and edit.
        ensureView();
        if (m_state == dsBrowse)
            refreshActiveRecord();
        dataEvent(TDataEvent::DataSetChange);
        return;
    }
    // The row being edited belonged to the former master row. What CheckBrowseMode did not settle
    // before the master moved is dropped here.
    if (m_state == dsEdit || m_state == dsInsert)
        Cancel();
    ensureView();
    m_position = -1;
    setPosition(0);
    dataEvent(TDataEvent::DataSetChange);
    fire(AfterScroll);
}

// ---------------------------------------------------------------- navigation

void TClientDataSet::First()
{
    checkActive();
    CheckBrowseMode();
    fire(BeforeScroll);
    setPosition(0);
    m_bof = true;
    dataEvent(TDataEvent::DataSetScroll);
    fire(AfterScroll);
}

void TClientDataSet::Last()
{
    checkActive();
    CheckBrowseMode();
    // The last row is known only when the remaining packets are in, so they are fetched before
    // moving.
    while (m_hasMore && m_fetchOnDemand && m_remoteServer)
        GetNextPacket();
    fire(BeforeScroll);
    setPosition(viewRows().size() - 1);
    // Set after setPosition, which in a view of a single row marks the beginning.
    m_bof = viewRows().empty();
    m_eof = true;
    dataEvent(TDataEvent::DataSetScroll);
    fire(AfterScroll);
}

// Returns how many rows the cursor really moved, negative when going back. At position 8 of 10
// rows, MoveBy(5) stops at 9, sets m_eof and returns 1.
int TClientDataSet::MoveBy(int distance)
{
    checkActive();
    CheckBrowseMode();
    if (distance == 0)
        return 0;
    fire(BeforeScroll);
    int target = m_position + distance;
    if (distance > 0 && target >= viewRows().size() && m_hasMore && m_fetchOnDemand && m_remoteServer) {
        // Packets are fetched only until the target exists, not to the end as in Last.
        while (target >= viewRows().size() && m_hasMore)
            GetNextPacket();
    }
    const int count = viewRows().size();
    const int from = m_position;
    bool hitEnd = false;
    if (target >= count) {
        target = count - 1;
        hitEnd = true;
    } else if (target < 0) {
        target = 0;
        hitEnd = true;
    }
    setPosition(target);
    // Standing on the last row does not set m_eof; trying to go past it does. A loop that calls
    // Next until the end therefore still handles the last row.
    if (distance > 0) {
        m_bof = false;
        m_eof = hitEnd || count == 0;
    } else {
        m_eof = false;
        m_bof = hitEnd || count == 0;
    }
    if (!hitEnd && (distance == 1 || distance == -1))
        prefetchAhead(distance);
    dataEvent(TDataEvent::DataSetScroll);
    fire(AfterScroll);
    return m_position - from;
}

void TClientDataSet::prefetchAhead(int step) const
{
    // A walk reaches the next rows of the view soon: fetching them now lets
    // that wait overlap this row's work. Sorted, they lie anywhere in memory.
    const RowSequence& rows = orderedRows();
    const RecordStore& store = recordStore();
    // Having stepped forward to position 7, this fetches the slots of 9 and the text of 8.
    const int next = m_position + step;
    const int further = next + step;
    if (further >= 0 && further < rows.size())
        store.prefetchRow(rows.at(further));
    // Its slots were fetched a step ago: the text they point to follows.
    if (next >= 0 && next < rows.size())
        store.prefetchText(rows.at(next));
}

void TClientDataSet::Next() { MoveBy(1); }
void TClientDataSet::Prior() { MoveBy(-1); }

bool TClientDataSet::IsEmpty() const { return !Active() || viewRows().empty(); }

int TClientDataSet::RecordCount() const { return Active() ? viewRows().size() : 0; }

// Counts from 1. An empty view is at position -1 and so gives 0, like a closed dataset or a row
// being inserted.
int TClientDataSet::RecNo() const
{
    if (!Active() || m_state == dsInsert)
        return 0;
    ensureView();
    return m_position + 1;
}

void TClientDataSet::SetRecNo(int recNo)
{
    checkActive();
    CheckBrowseMode();
    // A number out of range is ignored without an error, and asking for the current record fires
    // no scroll events. Pending edits have been settled by then in either case.
    if (recNo < 1 || recNo > RecordCount() || recNo == RecNo())
        return;
    fire(BeforeScroll);
    setPosition(recNo - 1);
    m_bof = m_eof = false;
    dataEvent(TDataEvent::DataSetScroll);
    fire(AfterScroll);
}

// A bookmark holds a row id, not a position, so sorting or filtering does not spoil it. positionOf
// turns it back into a position, or into -1 when the row is not in the view.
TBookmark TClientDataSet::GetBookmark() const
{
    if (!Active())
        return {};
    return TBookmark{m_state == dsEdit ? m_editedRow : currentRow()};
}

int TClientDataSet::InsertPosition() const
{
    if (!Active() || m_state != dsInsert)
        return -1;
    // Limited to the present count, since the view may have lost rows after the insertion began.
    return std::clamp(m_insertPosition, 0, RecordCount());
}

// The row's buffer becomes the row itself when it is posted.
TBookmark TClientDataSet::InsertedBookmark() const
{
    return TBookmark{Active() && m_state == dsInsert ? m_scratchRow : DataStore::NoRow};
}

TBookmark TClientDataSet::bookmarkAt(int position) const { return TBookmark{viewRowAt(position)}; }

int TClientDataSet::positionOf(const TBookmark& bookmark) const
{
    if (!Active() || !bookmark.isValid())
        return -1;
    ensureView();
    return positionInView(bookmark.row);
}

int TClientDataSet::positionInView(RowId row) const
{
    if (m_index)
        return m_index->positionOf(row);
    return m_rows.positionOf(row);
}

bool TClientDataSet::BookmarkValid(const TBookmark& bookmark) const { return positionOf(bookmark) >= 0; }

void TClientDataSet::GotoBookmark(const TBookmark& bookmark)
{
    checkActive();
    CheckBrowseMode();
    const int position = positionOf(bookmark);
    if (position < 0)
        RaiseDataSetError(QStringLiteral("El registro marcado ya no existe"));
    fire(BeforeScroll);
    setPosition(position);
    m_bof = m_eof = false;
    dataEvent(TDataEvent::DataSetScroll);
    fire(AfterScroll);
}

// ---------------------------------------------------------------- the active record

void TClientDataSet::computeCalcFields()
{
    // Cleared first, so a field the handler leaves alone reads as null instead of showing the
    // value of the former row.
    std::fill(m_calcValues.begin(), m_calcValues.end(), Variant::null());
    if (m_calcFieldCount == 0 || !OnCalcFields || m_recordRow == DataStore::NoRow)
        return;
    // In dsCalcFields writeField accepts calculated fields even when nothing is being edited. The
    // former state comes back on an error too, or later edits would be taken for calculations.
    const TDataSetState saved = m_state;
    m_state = dsCalcFields;
    try {
        OnCalcFields(*this);
    } catch (...) {
        m_state = saved;
        throw;
    }
    m_state = saved;
}

void TClientDataSet::computeInternalCalcFields(RowId row)
{
    if (!m_hasInternalCalc || !OnCalcFields)
        return;
    // dsInternalCalc is the state in which writeField puts a value into the row's stored
    // calculated column.
    const RecordSwitch activated(*this, row, dsInternalCalc);
    OnCalcFields(*this);
}

// Goes through the store by row id and not through the view, so rows that the filter hides get
// their values too.
void TClientDataSet::computeInternalCalcFieldsFrom(int firstRow)
{
    if (!m_hasInternalCalc || !OnCalcFields)
        return;
    for (int r = firstRow; r < recordStore().rowCount(); ++r) {
        if (m_data->isLive(m_level, RowId(r)))
            computeInternalCalcFields(RowId(r));
    }
}

// Reads a field of some row without moving the cursor. A stored value comes straight from the
// store; a calculated one needs the row made active and the handler run, which costs much more. An
// aggregate does not depend on the row.
Variant TClientDataSet::readField(RowId row, const TField& field)
{
    if (field.IsStored())
        return recordStore().value(row, field.m_column);
    if (field.FieldKind() == fkAggregate)
        return aggregateValue(field);
    const RecordSwitch activated(*this, row);
    return field.Value();
}

void TClientDataSet::writeField(TField& field, const Variant& value)
{
    checkActive();
    if (field.FieldKind() == fkAggregate)
        RaiseFieldReadOnly(field.FieldName());
    // The state decides what may be written: inside a calculation handler just the calculated
    // fields, in an edit or insert the scratch row, and nothing in the other states.
    switch (m_state) {
    case dsCalcFields:
    case dsInternalCalc:
        if (field.FieldKind() == fkCalculated) {
            m_calcValues[size_t(field.m_calcSlot)] = value;
            return;
        }
        if (field.FieldKind() == fkInternalCalc) {
            // Stored calculated values change only while a row is fetched or posted.
            if (m_state == dsInternalCalc)
                recordStore().setValue(m_recordRow, field.m_column, value);
            return;
        }
        RaiseNotEditing();
    case dsEdit:
    case dsInsert:
        break;
    default:
        RaiseNotEditing();
    }
    // A calculated value lives outside the row and does not set m_modified, so CheckBrowseMode
    // would not post a record for it alone.
    if (field.FieldKind() == fkCalculated) {
        m_calcValues[size_t(field.m_calcSlot)] = value;
        dataEvent(TDataEvent::FieldChange, &field);
        return;
    }
    if (field.ReadOnly())
        RaiseFieldReadOnly(field.FieldName());
    RecordStore& store = recordStore();
    if (!field.OnValidate) {
        store.setValue(m_recordRow, field.m_column, value);
    } else {
        // Only a field that validates may have to take its value back.
        const Variant previous = store.value(m_recordRow, field.m_column);
        store.setValue(m_recordRow, field.m_column, value);
        try {
            // The handler finds the new value already in the record. When it throws, the former
            // one is put back, and neither m_modified nor OnChange is reached.
            field.OnValidate(field);
        } catch (...) {
            store.setValue(m_recordRow, field.m_column, previous);
            throw;
        }
    }
    m_modified = true;
    if (field.OnChange)
        field.OnChange(field);
    // Comes after OnChange, whose handler may have written other fields that the calculation
    // reads.
    computeCalcFields();
    dataEvent(TDataEvent::FieldChange, &field);
}

Variant TClientDataSet::oldValueOf(const TField& field) const
{
    if (!Active() || !field.IsStored())
        return field.Value();
    // In an edit the active record is the scratch row, of which the store has no original, so the
    // stored row is asked for instead. A row being inserted has no earlier value at all.
    RowId row = m_recordRow;
    if (m_state == dsEdit)
        row = m_editedRow;
    else if (m_state == dsInsert)
        return Variant::null();
    if (row == DataStore::NoRow)
        return Variant::null();
    const DataStore::RowValues original = m_data->originalValues(m_level, row);
    return original.exists() ? original.store->value(original.row, field.m_column) : Variant::null();
}

TClientDataSet::RowId TClientDataSet::rowForReading(int position) const
{
    // The row being edited is read from its scratch copy, so that values not yet posted show at
    // its position.
    const RowId row = viewRowAt(position);
    return (m_state == dsEdit && row == m_editedRow) ? m_scratchRow : row;
}

Variant TClientDataSet::displayValue(int position, int field)
{
    return withRecord(position, [&] { return Fields(field)->Value(); });
}

QString TClientDataSet::displayText(int position, int field)
{
    return withRecord(position, [&] { return Fields(field)->DisplayText(); });
}

// ---------------------------------------------------------------- editing

TClientDataSet::RowId TClientDataSet::scratchRow()
{
    // One scratch row serves edit after edit; a new one is made only at first and after an
    // inserted row has taken it.
    if (m_scratchRow == DataStore::NoRow)
        m_scratchRow = m_data->newScratchRow(m_level);
    return m_scratchRow;
}

void TClientDataSet::Edit()
{
    checkActive();
    if (m_state == dsEdit || m_state == dsInsert)
        return;
    if (IsEmpty()) {
        Insert();
        return;
    }
    if (!CanModify())
        RaiseDataSetReadOnly();
    fire(BeforeEdit);
    // Taken after BeforeEdit, whose handler may have moved the cursor.
    const RowId row = currentRow();
    const RowId buffer = scratchRow();
    // From here on the fields work on the copy. The stored row stays as it was until Post, so
    // other cursors do not see half an edit and Cancel has nothing to write back.
    recordStore().copyValues(row, buffer);
    m_editedRow = row;
    m_recordRow = buffer;
    m_state = dsEdit;
    m_modified = false;
    dataEvent(TDataEvent::UpdateState);
    fire(AfterEdit);
}

void TClientDataSet::Insert() { beginInsert(false); }
void TClientDataSet::Append() { beginInsert(true); }

void TClientDataSet::beginInsert(bool append)
{
    checkActive();
    if (!CanModify())
        RaiseDataSetReadOnly();
    CheckBrowseMode();
    if (m_dataSetField && !m_isClone) {
        // Detail rows hang from a stored master row.
        TClientDataSet* master = m_dataSetField->DataSet();
        if (master->m_state == dsInsert)
            master->Post();
        if (parentRowForView() == DataStore::NoRow)
            RaiseDataSetError(QStringLiteral("No se puede agregar un detalle sin un registro maestro"));
    }
    fire(BeforeInsert);
    fire(BeforeScroll);
    const RowId buffer = scratchRow();
    RecordStore& store = recordStore();
    // The scratch row may still hold the values of an earlier edit.
    for (int f = 0; f < store.fieldCount(); ++f)
        store.setNull(buffer, f);
    const int count = viewRows().size();
    // Append goes after the last row and Insert before the current one. With an index the place is
    // provisional, because Post puts the row where its keys belong.
    m_insertPosition = append ? count : std::max(m_position, 0);
    m_recordRow = buffer;
    m_state = dsInsert;
    std::fill(m_calcValues.begin(), m_calcValues.end(), Variant::null());
    try {
        DoOnNewRecord();
    } catch (...) {
        // A handler that throws leaves the dataset browsing the row it was on, as if the insertion
        // had not begun.
        m_state = dsBrowse;
        m_recordRow = currentRowInView();
        computeCalcFields();
        throw;
    }
    // Cleared after OnNewRecord, so that default values alone do not count as an edit:
    // CheckBrowseMode cancels a new row that nobody touched instead of posting it.
    m_modified = false;
    computeCalcFields();
    // With the master in dsInsert the details have no parent row, so this empties them until the
    // master is posted.
    ClientDataSetUnit::forEachOpenNested(m_fields, &TDataSetField::m_nested,
                                         [](TClientDataSet& detail) { detail.masterScrolled(); });
    dataEvent(TDataEvent::DataSetChange);
    fire(AfterInsert);
    fire(AfterScroll);
}

void TClientDataSet::checkRequiredFields()
{
    for (const auto& field : m_fields) {
        // Read-only, auto-increment and nested fields are passed over even if required. The first
        // other one that is null stops the post before anything reaches the store.
        if (field->FieldKind() == fkData && field->Required() && !field->ReadOnly() && field->DataType() != ftAutoInc &&
            field->DataType() != ftDataSet && field->IsNull())
            RaiseFieldRequired(field->DisplayLabel());
    }
}

void TClientDataSet::Post()
{
    checkActive();
    if (m_state != dsEdit && m_state != dsInsert)
        return;
    // Sent before the checks, so that what a data source writes into the record on this event is
    // still validated and posted.
    dataEvent(TDataEvent::UpdateRecord);
    fire(BeforePost);
    checkRequiredFields();
    const RowId buffer = m_scratchRow;
    // Computed into the scratch row after BeforePost, so these values take in what its handler
    // wrote and are stored together with the rest.
    computeInternalCalcFields(buffer);
    // Lets viewRowPosted tell whether this post is the only change since the view was last
    // current.
    const quint64 generationBefore = m_data->generation(m_level);
    const bool inserting = m_state == dsInsert;
    bool keysKept = false;
    RowId row;
    if (inserting) {
        const RowSequence& rows = orderedRows();
        // Without an index the store's own order is what shows, so the row has to go before the
        // one now at the insert position. An index places it by its keys, and no neighbour is
        // named.
        const RowId before = (!m_index && m_insertPosition >= 0 && m_insertPosition < rows.size())
                                 ? rows.at(m_insertPosition)
                                 : DataStore::NoRow;
        m_data->insertRow(m_level, buffer, parentRowForView(), before);
        // The scratch row has become a row of the data. Used again as a buffer, the next edit
        // would overwrite the posted record.
        m_scratchRow = DataStore::NoRow;
        row = buffer;
    } else {
        row = m_editedRow;
        // Another cursor on the same store may have deleted the row since Edit. The dataset stays
        // in its edit, which Cancel can still end.
        if (!m_data->isLive(m_level, row))
            RaiseDataSetError(QStringLiteral("El registro fue eliminado mientras se editaba"));
        // Compared before modifyRow, after which the stored row holds the new values and no
        // difference would be left to see.
        keysKept = indexKeysUnchanged(row, buffer);
        m_data->modifyRow(m_level, row, buffer);
    }
    // Back to browsing before the view is touched, since settleView and the nested datasets look
    // at the state to choose their row.
    m_state = dsBrowse;
    m_modified = false;
    m_editedRow = DataStore::NoRow;
    viewRowPosted(row, inserting, generationBefore, keysKept);
    DoAfterPost();
    dataEvent(TDataEvent::DataSetChange);
}

// True promises that the row keeps its place in the index. False is the cautious answer and costs
// no more than placing the row again.
bool TClientDataSet::indexKeysUnchanged(RowId row, RowId newValues) const
{
    if (!m_index)
        return false;
    for (const TField* field : m_indexKeyFields) {
        // A calculated key is known only by computing it.
        if (!field || !field->IsStored() || !recordStore().sameValue(row, newValues, field->m_column))
            return false;
    }
    return true;
}

// Mends the view for a single posted row instead of building it anew. That is right only if the
// view was current just before the post; otherwise other changes would be missed, and the view is
// rebuilt.
void TClientDataSet::viewRowPosted(RowId row, bool inserted, quint64 generationBefore, bool keysKept)
{
    const bool inSync = !m_viewDirty && m_viewGeneration == generationBefore;
    if (!inSync) {
        m_viewDirty = true;
        rebuildView(row);
        refreshActiveRecord();
        return;
    }
    // Marked current before the filter runs: its handler may read the dataset, and ensureView
    // would otherwise start updating the view in the middle of this.
    m_viewGeneration = m_data->generation(m_level);
    const bool visible = passesFilter(row);
    if (m_index) {
        // An edited row is normally the one at the cursor, and its known position spares a search.
        // An inserted row is not in the index yet.
        const bool atCurrent = !inserted && m_position >= 0 && m_position < m_index->size();
        // An edit of no stored key field does no index work: the row keeps its place.
        if (!(keysKept && visible && atCurrent && m_index->order().at(m_position) == row)) {
            // An edit whose keys still sort as before keeps its place too; any other moves after its new equals.
            ++m_viewStamp;
            int position = -1;
            m_index->setEqualsRankById(naturalOrderFollowsIds());
            if (!visible)
                m_index->removeRow(row);
            else if (inserted)
                position = m_index->insertRow(row, m_indexKeyReader);
            else
                position = m_index->updateRowAt(atCurrent ? m_position : -1, row, m_indexKeyReader);
            // When the filter rejects the row, the cursor keeps its position, where the following
            // row now stands. Having been on the last of 5 rows, position 4, it moves to 3.
            m_position = position >= 0 ? position : std::min(m_position, m_index->size() - 1);
        }
    } else if (inserted) {
        if (visible) {
            ++m_viewStamp;
            const int at = std::clamp(m_insertPosition, 0, m_rows.size());
            m_rows.insert(at, row);
            m_position = at;
        }
    } else if (!visible) {
        ++m_viewStamp;
        m_rows.erase(row);
        m_position = std::min(m_position, m_rows.size() - 1);
    }
    if (orderedRows().empty())
        m_position = -1;
    // After a post the cursor stands on a record and at neither end, unless the filter left no
    // rows.
    m_bof = m_eof = orderedRows().empty();
    refreshActiveRecord();
}

void TClientDataSet::Cancel()
{
    checkActive();
    if (m_state != dsEdit && m_state != dsInsert)
        return;
    fire(BeforeCancel);
    const bool wasInserting = m_state == dsInsert;
    m_state = dsBrowse;
    m_modified = false;
    m_editedRow = DataStore::NoRow;
    // The stored row was not written during the edit, so pointing the active record back at the
    // cursor's row is all the undoing needed.
    refreshActiveRecord();
    dataEvent(TDataEvent::DataSetChange);
    fire(AfterCancel);
    // An insertion had left the current row, so coming back to it counts as a scroll; leaving an
    // edit does not.
    if (wasInserting)
        fire(AfterScroll);
}

void TClientDataSet::Delete()
{
    checkActive();
    // A row not yet posted is not in the data, so deleting it means giving up the insertion.
    if (m_state == dsInsert) {
        Cancel();
        return;
    }
    if (IsEmpty())
        RaiseDataSetEmpty();
    if (!CanModify())
        RaiseDataSetReadOnly();
    // Pending detail edits are settled first: the deletion takes the details with it.
    for (TClientDataSet* nested : nestedDataSets())
        nested->CheckBrowseMode();
    dataEvent(TDataEvent::CheckBrowseMode);
    fire(BeforeDelete);
    fire(BeforeScroll);
    // An edit of the row in progress is dropped without posting, since the row goes anyway. The
    // state has to be dsBrowse before the cursor settles on its next row.
    if (m_state == dsEdit) {
        m_state = dsBrowse;
        m_editedRow = DataStore::NoRow;
        m_modified = false;
    }
    deleteCurrent();
    fire(AfterDelete);
    dataEvent(TDataEvent::DataSetChange);
    fire(AfterScroll);
}

void TClientDataSet::deleteCurrent()
{
    const RowId row = currentRow();
    if (m_index)
        m_index->prefetch(row);
    const quint64 generationBefore = m_data->generation(m_level);
    m_data->deleteRow(m_level, row);
    // As after a post, a view that was current needs just this one row taken out. Otherwise it is
    // marked dirty, and setPosition below has it rebuilt.
    if (!m_viewDirty && m_viewGeneration == generationBefore) {
        m_viewGeneration = m_data->generation(m_level);
        ++m_viewStamp;
        // The deleted row was the current one: found at its position, not looked up.
        if (m_index)
            m_index->removeRowAt(m_position, row);
        else
            m_rows.eraseAt(m_position, row);
    } else {
        m_viewDirty = true;
    }
    // The following row has moved up into this position and becomes the current one; after
    // deleting the last row the position is brought back to the new last one.
    setPosition(m_position);
    m_eof = orderedRows().empty();
}

// Settles pending edits before the cursor moves or the data is read again. The details come first,
// while their master row is still the current one; then this record is posted if something was
// written to it and cancelled if not.
void TClientDataSet::CheckBrowseMode()
{
    checkActive();
    ClientDataSetUnit::forEachOpenNested(m_fields, &TDataSetField::m_nested,
                                         [](TClientDataSet& detail) { detail.CheckBrowseMode(); });
    dataEvent(TDataEvent::CheckBrowseMode);
    if (m_state == dsEdit || m_state == dsInsert) {
        // Read after the event, because a data source may write into the record when it receives
        // it.
        if (m_modified)
            Post();
        else
            Cancel();
    }
}

void TClientDataSet::Refresh()
{
    checkActive();
    CheckBrowseMode();
    // Only a root dataset with a provider reads its data again. A clone, a detail or a local
    // dataset just rebuilds its view and keeps its position.
    if (m_remoteServer && !m_providerName.isEmpty() && !m_dataSetField && !m_isClone) {
        refetchFromProvider();
        return;
    }
    fire(BeforeRefresh);
    m_viewDirty = true;
    ensureView();
    setPosition(m_position);
    dataEvent(TDataEvent::DataSetChange);
    fire(AfterRefresh);
}

void TClientDataSet::refetchFromProvider()
{
    // Reading again would drop what was not saved.
    if (ChangeCount() > 0)
        RaiseDataSetError(QStringLiteral("Grabe o cancele los cambios antes de actualizar los datos"));
    fire(BeforeRefresh);
    // Row ids do not outlive the reload, so the place is kept as a number and limited to the new
    // count: record 40 becomes 35 when 35 rows are there.
    const int recNo = RecNo();
    // Linked controls then see one change at the end and not the closed dataset in between. Both
    // ways out must enable them again, or they would stay silent.
    DisableControls();
    try {
        Close();
        Open();
        if (recNo > 1 && !IsEmpty())
            SetRecNo(std::min(recNo, RecordCount()));
    } catch (...) {
        EnableControls();
        throw;
    }
    EnableControls();
    fire(AfterRefresh);
}

// ---------------------------------------------------------------- controls

void TClientDataSet::DisableControls() { ++m_disableCount; }

// Calls nest, and only the one that ends the outermost DisableControls sends anything: a single
// DataSetChange stands for all the events held back. A call without its DisableControls does
// nothing.
void TClientDataSet::EnableControls()
{
    if (m_disableCount == 0)
        return;
    if (--m_disableCount == 0 && m_changedWhileDisabled) {
        m_changedWhileDisabled = false;
        dataEvent(TDataEvent::DataSetChange);
    }
}

void TClientDataSet::dataEvent(TDataEvent event, TField* field)
{
    if (m_disableCount > 0) {
        m_changedWhileDisabled = true;
        return;
    }
    // The loop walks a copy, so a source may attach or detach itself while it answers the event.
    const QList<TDataSource*> sources = m_dataSources;
    for (TDataSource* source : sources)
        source->dataEvent(event, field);
}

// ---------------------------------------------------------------- nesting and clones

void TClientDataSet::SetDataSetField(TDataSetField* field)
{
    if (field == m_dataSetField)
        return;
    if (field && field->DataSet() == this)
        RaiseDataSetError(QStringLiteral("Un conjunto de datos no puede ser detalle de sí mismo"));
    // Open rows belong to the former arrangement, so the dataset closes before its master changes.
    Close();
    // Field and dataset point at each other. The old pair is undone on both sides here, and below
    // the dataset that the new field had before is let go, so that no pointer to a former partner
    // remains.
    if (m_dataSetField && m_dataSetField->m_nested == this)
        m_dataSetField->m_nested = nullptr;
    m_dataSetField = field;
    m_isClone = false;
    if (!field)
        return;
    if (field->m_nested && field->m_nested != this)
        field->m_nested->m_dataSetField = nullptr;
    field->m_nested = this;
    // A master that is already open has passed the moment when it opens its details, so this one
    // opens itself.
    if (field->DataSet()->Active())
        Open();
}

// Opens a second cursor on the source's store: rows and changes are shared, while position, filter
// and index belong to each cursor.
void TClientDataSet::CloneCursor(TClientDataSet* source, bool reset, bool keepSettings)
{
    if (!source || source == this)
        RaiseDataSetError(QStringLiteral("No se puede clonar el cursor de ese conjunto de datos"));
    source->checkActive();
    if (m_dataSetField)
        RaiseDataSetError(QStringLiteral("Un conjunto de datos anidado no puede ser un clon"));
    Close();
    // Three cases: reset starts without index or filter, keepSettings leaves this dataset's own in
    // place, and with neither the source's are taken over. When both are given, reset wins.
    if (reset) {
        m_indexFieldNames.clear();
        m_indexName.clear();
        m_filterText.clear();
        m_filterExpression.reset();
        m_filtered = false;
    } else if (!keepSettings) {
        m_indexFieldNames = source->m_indexFieldNames;
        m_indexName = source->m_indexName;
        m_indexes = source->m_indexes;
        m_filterText = source->m_filterText;
        m_filterExpression = source->m_filterExpression;
        m_filtered = source->m_filtered;
        m_filterOptions = source->m_filterOptions;
        m_readOnly = source->m_readOnly;
    }
    m_isClone = true;
    // The master row is fixed at this moment, so a clone of a detail keeps showing the same rows
    // when the source's master scrolls.
    m_fixedParent = source->parentRowForView();
    // openOn puts the clone on its first row, so the source's row is noted here and looked for
    // afterwards.
    const RowId sourceRow = source->currentRow();
    DoBeforeOpen();
    openOn(source->m_data, source->m_level);
    if (sourceRow != DataStore::NoRow)
        positionOnRow(sourceRow);
}

#include "moc_ClientDataSet.cpp"
