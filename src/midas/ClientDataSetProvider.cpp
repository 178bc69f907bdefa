// The provider contract of a client dataset: records, parameters and
// apply-updates requests to an application server, and the data as packets
// and files.
#include "midas/ClientDataSet.h"

#include "midas/AppServer.h"
#include "midas/DataSetErrors.h"
#include "midas/Params.h"
#include "packet/PacketCodec.h"
#include "midas/RowCopy.h"


// The list is created on first use, and a null m_params means no parameters: requests then carry
// an unassigned Variant. Calling this, even just to read, makes later requests send the list.
TParams& TClientDataSet::Params()
{
    if (!m_params)
        m_params = std::make_shared<TParams>();
    return *m_params;
}

// Anything but a non-empty array leaves the current parameters as they are, so a reply without
// parameters does not wipe them.
void TClientDataSet::UnpackParams(const Variant& params)
{
    if (params.isArray() && params.count() > 0)
        Params().FromVariant(params);
}

void TClientDataSet::DoBeforeGetRecords(Variant& ownerData)
{
    if (BeforeGetRecords)
        BeforeGetRecords(*this, ownerData);
}

void TClientDataSet::DoAfterGetRecords(Variant& ownerData)
{
    if (AfterGetRecords)
        AfterGetRecords(*this, ownerData);
}

void TClientDataSet::DoBeforeApplyUpdates(Variant& ownerData)
{
    if (BeforeApplyUpdates)
        BeforeApplyUpdates(*this, ownerData);
}

void TClientDataSet::DoAfterApplyUpdates(Variant& ownerData)
{
    if (AfterApplyUpdates)
        AfterApplyUpdates(*this, ownerData);
}

// One ownerData travels through the whole exchange: the before handler can fill it, the server
// call receives it and the after handler gets it last. The parameters are unpacked before the
// after handler runs, so that handler already sees the values the server returned.
Variant TClientDataSet::DoGetRecords(int count, int& recsOut, int options, const QString& commandText, Variant& params)
{
    Variant ownerData;
    DoBeforeGetRecords(ownerData);
    const Variant packet =
        m_remoteServer->AS_GetRecords(m_providerName, count, recsOut, options, commandText, params, ownerData);
    UnpackParams(params);
    DoAfterGetRecords(ownerData);
    return packet;
}

DataPacket TClientDataSet::decodeReply(Variant reply)
{
    if (reply.type() != VarType::Bytes)
        RaiseDataSetError(QStringLiteral("El servidor no devolvió un paquete de datos"));
    // The reply's bytes become ours alone, so they go page by page as the rows are read.
    QByteArray wire = reply.toBytes();
    // QByteArray copies share one buffer, so the Variant must let go of its hold before the
    // decoder consumes the bytes.
    reply = Variant();
    return decodePacketConsuming(std::move(wire));
}

void TClientDataSet::openFromProvider()
{
    if (!m_remoteServer || m_providerName.isEmpty())
        RaiseDataSetError(QStringLiteral("Falta el proveedor de datos o el paquete de datos"));
    int recsOut = 0;
    Variant params = m_params ? m_params->ToVariant() : Variant();
    // The reply is fetched and decoded into a new store before any member changes, so a failed
    // request or a bad packet leaves the dataset as it was.
    auto data = std::make_shared<DataStore>(
        decodeReply(DoGetRecords(m_packetRecords, recsOut, grMetaData | grReset, m_commandText, params)));
    m_isClone = false;
    openOn(std::move(data), 0);
    // A full packet suggests that more rows wait. With 50 asked for, 50 received keeps fetching
    // possible and 30 received ends it; a total of exactly 100 takes a third request that brings
    // 0. A packet size of zero or less turns paging off.
    m_hasMore = m_packetRecords > 0 && recsOut >= m_packetRecords;
}

// Appends the next packet to the open data and returns the number of records the server reported.
// It returns 0 without asking when nothing is pending, and for nested datasets and clones. Unlike
// the opening request, this one leaves out grReset.
int TClientDataSet::GetNextPacket()
{
    checkActive();
    if (!m_hasMore || !m_remoteServer || m_dataSetField || m_isClone)
        return 0;
    CheckBrowseMode();
    int recsOut = 0;
    Variant params = m_params ? m_params->ToVariant() : Variant();
    const DataPacket packet = decodeReply(DoGetRecords(m_packetRecords, recsOut, grMetaData, m_commandText, params));
    // The row counts of all levels must be taken before the append, because they mark where the
    // new rows start. If a level holds 50 rows and gains 20, its calculated fields are computed
    // from row 50 on.
    std::vector<int> firstNewRows;
    for (int level = 0; level < m_data->levelCount(); ++level)
        firstNewRows.push_back(m_data->store(level).rowCount());
    m_data->appendPacket(packet);
    m_hasMore = m_packetRecords > 0 && recsOut >= m_packetRecords;
    // The new rows' stored calculated fields, on every nested dataset that shows their level.
    std::function<void(TClientDataSet*)> computeFetched = [&](TClientDataSet* dataSet) {
        dataSet->computeInternalCalcFieldsFrom(firstNewRows[size_t(dataSet->m_level)]);
        for (TClientDataSet* nested : dataSet->nestedDataSets())
            computeFetched(nested);
    };
    // Starts here and descends through the nested datasets, each picking its own level's first new
    // row. The view is rebuilt afterwards, once the stored calculated values are in place.
    computeFetched(this);
    m_viewDirty = true;
    ensureView();
    dataEvent(TDataEvent::DataSetChange);
    return recsOut;
}

// Works on a closed dataset too, since only the server and the provider name are needed.
void TClientDataSet::FetchParams()
{
    if (!m_remoteServer || m_providerName.isEmpty())
        RaiseDataSetError(QStringLiteral("Falta el proveedor de datos"));
    Variant ownerData;
    if (BeforeGetParams)
        BeforeGetParams(*this, ownerData);
    UnpackParams(m_remoteServer->AS_GetParams(m_providerName, ownerData));
    if (AfterGetParams)
        AfterGetParams(*this, ownerData);
}

int TClientDataSet::ApplyUpdates(int maxErrors)
{
    // A nested dataset hands the call to the dataset that owns its field, so the whole tree goes
    // to the server as one delta. Clones do not take this route.
    checkActive();
    if (m_dataSetField && !m_isClone)
        return m_dataSetField->DataSet()->ApplyUpdates(maxErrors);
    // Runs before the changes are counted and the delta is taken, so both see the state it leaves.
    CheckBrowseMode();
    if (ChangeCount() == 0)
        return 0;
    if (!m_remoteServer || m_providerName.isEmpty())
        RaiseDataSetError(QStringLiteral("Falta el proveedor de datos"));
    Variant ownerData;
    DoBeforeApplyUpdates(ownerData);
    const Variant delta = Delta();
    int errorCount = 0;
    const Variant results = m_remoteServer->AS_ApplyUpdates(m_providerName, delta, maxErrors, errorCount, ownerData);
    DoAfterApplyUpdates(ownerData);
    // The after handler has already run by now; the server's results are merged last, and the
    // caller gets the server's error count.
    Reconcile(results);
    return errorCount;
}

Variant TClientDataSet::Data() const
{
    return Active() ? Variant(encodePacket(DataPacketSnapshot())) : Variant::null();
}

// An open top-level dataset without live rows gives Null here, where Data() would still encode a
// packet. A closed one gives Null through Data().
Variant TClientDataSet::DataWithRows() const
{
    // Rows the filter hides still travel; a nested dataset's Data refuses as ever.
    if (Active() && m_level == 0 && !m_data->hasLiveRows(0))
        return Variant::null();
    return Data();
}

void TClientDataSet::SetData(const Variant& data)
{
    if (data.isEmptyOrNull()) {
        Close();
        return;
    }
    if (data.type() != VarType::Bytes)
        RaiseDataSetError(QStringLiteral("Los datos asignados no son un paquete de datos"));
    LoadFromPacket(decodePacket(data.toBytes()));
}

// Rereads the current row from the server and writes the answer over it. Without a row or a
// provider, and for nested datasets and clones, only the active record is refreshed and the event
// sent.
void TClientDataSet::RefreshRecord()
{
    checkActive();
    CheckBrowseMode();
    const RowId row = currentRow();
    if (row != DataStore::NoRow && m_remoteServer && !m_providerName.isEmpty() && !m_dataSetField && !m_isClone) {
        // The server's values would overwrite pending edits, so a changed row is refused.
        if (m_data->updateStatus(m_level, row) != usUnmodified)
            RaiseDataSetError(QStringLiteral("El registro tiene cambios sin grabar: grábelos antes de actualizarlo"));
        // The row's own values name it; its nested rows stay out of the request.
        FieldDescs requestFields;
        // Maps each store column to its request column, with -1 for those left out. If column 1 of
        // three is a nested dataset, the map is 0, -1, 1.
        std::vector<int> requestMap(size_t(recordStore().fieldCount()), -1);
        for (int f = 0; f < recordStore().fieldCount(); ++f) {
            if (recordStore().field(f).type == ftDataSet)
                continue;
            requestMap[size_t(f)] = int(requestFields.size());
            requestFields.append(recordStore().field(f));
        }
        DataPacket request;
        request.levels.append(PacketLevel{RecordStore(requestFields), -1, -1, {}});
        CopyRow(recordStore(), row, request.levels[0].store, request.levels[0].store.appendRow(), &requestMap);
        Variant ownerData;
        const Variant reply =
            m_remoteServer->AS_RowRequest(m_providerName, Variant(encodePacket(request)), 1, ownerData);
        // A reply that is not bytes becomes an empty packet and so fails the same check as a reply
        // with no row.
        const DataPacket current = reply.type() == VarType::Bytes ? decodePacket(reply.toBytes()) : DataPacket();
        if (current.levels.isEmpty() || current.levels[0].store.rowCount() != 1)
            RaiseDataSetError(QStringLiteral("El registro ya no existe o fue modificado por otro usuario"));
        const RecordStore& values = current.levels[0].store;
        // Columns are paired by name and must have the same type; one without a partner stays at
        // -1, so the reply's column order does not matter.
        std::vector<int> columnMap(size_t(values.fieldCount()), -1);
        for (int f = 0; f < values.fieldCount(); ++f) {
            const int target = recordStore().indexOf(values.field(f).name);
            if (target >= 0 && recordStore().field(target).type == values.field(f).type &&
                values.field(f).type != ftDataSet)
                columnMap[size_t(f)] = target;
        }
        CopyRow(values, 0, recordStore(), row, &columnMap);
        computeInternalCalcFields(row);
        // The values went straight into the record store, not through modifyRow or modifyCell, so
        // the data must be told that this level changed.
        m_data->touch(m_level);
    }
    refreshActiveRecord();
    dataEvent(TDataEvent::RecordChange);
}
