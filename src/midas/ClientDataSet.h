#pragma once

#include "midas/Aggregates.h"
#include "midas/DataSetTypes.h"
#include "midas/DataStore.h"
#include "midas/DeltaBuilder.h"
#include "midas/Field.h"
#include "midas/RowSequence.h"
#include "midas/FieldDefs.h"
#include "common/Variant.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

class DataExpression;
class DataSetIndex;
struct IndexField;
class EReconcileError;
class IAppServer;
class TDataSource;
class TParams;

// A position a dataset can come back to while its row lives.
struct TBookmark
{
    DataStore::RowId row = DataStore::NoRow;
    bool isValid() const { return row != DataStore::NoRow; }
    bool operator==(const TBookmark&) const = default;
};

enum class TDataPacketFormat : quint8 { dfBinary, dfXML };

// The client dataset: a cursor over the rows of a data store, with fields,
// editing, events, calculated fields, the change log, nested datasets,
// indexes, filters, aggregates, clones and the provider contract of an
// application server. QtCore only: forms own and name it (objectName is its
// component name) and grids listen through data sources.
class TClientDataSet : public QObject
{
    Q_OBJECT

public:
    using RowId = DataStore::RowId;
    using DataSetEvent = std::function<void(TClientDataSet& dataSet)>;
    using FilterRecordEvent = std::function<void(TClientDataSet& dataSet, bool& accept)>;
    using RemoteEvent = std::function<void(TClientDataSet& dataSet, Variant& ownerData)>;
    using ReconcileErrorEvent = std::function<void(TClientDataSet& dataSet, const EReconcileError& error,
                                                   TUpdateKind updateKind, TReconcileAction& action)>;

    explicit TClientDataSet(QObject* owner = nullptr);
    ~TClientDataSet() override;

    // ---- fields
    int FieldCount() const { return int(m_fields.size()); }
    TField* Fields(int index) const;
    // Raises "No se encontró el campo '...'" for a name the dataset lacks.
    TField* FieldByName(const QString& name) const;
    TField* FindField(const QString& name) const;
    // The same for a name spelled in code, compared without making a QString.
    TField* FieldByName(QLatin1StringView name) const;
    TField* FindField(QLatin1StringView name) const;
    // The fields of "A;B"; raises for any missing name.
    QList<TField*> GetFieldList(const QString& names) const;
    QStringList GetFieldNames() const;
    // Persistent fields, declared before the dataset opens.
    TField* AddField(const QString& name, TFieldType type, int size = 0, TFieldKind kind = fkData);
    TDataSetField* AddDataSetField(const QString& name);
    // An aggregate field: "SUM(IMPORTE)", "MAX(CLI_ID)".
    TField* AddAggregate(const QString& name, const QString& expression, bool active = true);
    TFieldDefs& FieldDefs() { return m_fieldDefs; }
    TAggregates& Aggregates() { return m_aggregates; }
    // On by default, so that an aggregate declared active computes.
    bool AggregatesActive() const { return m_aggregatesActive; }
    void SetAggregatesActive(bool active) { m_aggregatesActive = active; }

    // ---- opening and closing
    bool Active() const { return m_state != dsInactive; }
    void SetActive(bool active);
    void Open() { SetActive(true); }
    void Close() { SetActive(false); }
    TDataSetState State() const { return m_state; }
    // An empty client-only table from FieldDefs, or from the persistent fields.
    void CreateDataSet();
    // Removes every row and the change log: the table starts again. On a
    // nested dataset, the details of the current master row are deleted.
    void EmptyDataSet();
    // Room for Count more rows of this level made at once, before a long run
    // of appends, so that no row is moved to bigger room on the way.
    void ReserveRows(int Count);
    // The data as a packet in a Bytes variant (Null while closed); setting it
    // opens the dataset on a copy (the change log starts empty). A nested
    // dataset's rows travel with its master's.
    Variant Data() const;
    // Data, but Null for an open dataset without rows too: for receivers
    // that take both alike, so an empty field list does not travel.
    Variant DataWithRows() const;
    void SetData(const Variant& data);
    DataPacket DataPacketSnapshot() const;
    void LoadFromPacket(DataPacket packet);
    void LoadFromFile(const QString& fileName);
    void SaveToFile(const QString& fileName, TDataPacketFormat format = TDataPacketFormat::dfBinary) const;

    // ---- navigation
    void First();
    void Last();
    void Next();
    void Prior();
    int MoveBy(int distance);
    bool Bof() const { return m_bof; }
    bool Eof() const { return m_eof; }
    bool IsEmpty() const;
    int RecordCount() const;
    // 1-based; 0 when empty or inserting.
    int RecNo() const;
    void SetRecNo(int recNo);
    TBookmark GetBookmark() const;
    // While a row is being inserted: the position of the view it is shown at
    // until posted (RecordCount() for an append) and the bookmark it will
    // have once posted; -1 and an invalid bookmark otherwise.
    int InsertPosition() const;
    TBookmark InsertedBookmark() const;
    void GotoBookmark(const TBookmark& bookmark);
    bool BookmarkValid(const TBookmark& bookmark) const;

    // ---- editing
    void Append();
    void Insert();
    void Edit();
    void Post();
    void Cancel();
    void Delete();
    // Posts a modified edit, cancels an unmodified one.
    void CheckBrowseMode();
    // Writes Value into a stored field of the row at Row as one logged
    // modification, the row left as GotoBookmark, Edit, setting the field and
    // Post would leave it, while the cursor stays where it is: a pass that
    // writes many rows moves no cursor. Where scrolling, editing or posting
    // has handlers, or the field validates or notifies, or details are open,
    // that road is taken and the cursor brought back, so every handler runs.
    void SetRowValue(const TBookmark& Row, TField& Field, const Variant& Value);
    bool Modified() const { return m_modified; }
    bool ReadOnly() const { return m_readOnly; }
    void SetReadOnly(bool readOnly) { m_readOnly = readOnly; }
    bool CanModify() const { return Active() && !m_readOnly; }
    // The provider sent every column read-only: a list it gives only to be
    // read, which takes no changes. False while closed and for a table of the
    // client's own.
    bool ProviderReadOnly() const;
    // Reads the current row again from the provider (a row with pending
    // changes raises) and recomputes its calculated fields.
    void RefreshRecord();
    // A dataset of a provider reads its rows again (refused while changes
    // are pending) and keeps its place; any other rebuilds its view.
    void Refresh();

    // ---- change log
    int ChangeCount() const;
    Variant Delta() const;
    BuiltDelta DeltaPacket() const;
    void MergeChangeLog();
    void CancelUpdates();
    void RevertRecord();
    bool UndoLastChange(bool followChange = true);
    TUpdateStatus UpdateStatus() const;
    int SavePoint() const;
    void SetSavePoint(int savePoint);

    // ---- nested datasets and clones
    TDataSetField* DataSetField() const { return m_dataSetField; }
    // Makes this dataset the detail of a nested-dataset field of its master.
    void SetDataSetField(TDataSetField* field);
    // Shares the source's rows and change log with a cursor of its own;
    // reset drops the source's index and filter, keepSettings keeps its
    // ReadOnly, filter and index.
    void CloneCursor(TClientDataSet* source, bool reset, bool keepSettings = false);

    // ---- indexes, filters, searches
    const QString& IndexFieldNames() const { return m_indexFieldNames; }
    void SetIndexFieldNames(const QString& names);
    const QString& IndexName() const { return m_indexName; }
    void SetIndexName(const QString& name);
    void AddIndex(const QString& name, const QString& fields, TIndexOptions options = 0,
                  const QString& descFields = {}, const QString& caseInsFields = {});
    void DeleteIndex(const QString& name);
    QStringList IndexNames() const;
    const QString& Filter() const { return m_filterText; }
    void SetFilter(const QString& filter);
    bool Filtered() const { return m_filtered; }
    void SetFiltered(bool filtered);
    TFilterOptions FilterOptions() const { return m_filterOptions; }
    void SetFilterOptions(TFilterOptions options);
    bool Locate(const QString& keyFields, const Variant& keyValues, TLocateOptions options = 0);
    // The positions [first, end) of the view whose leading keys under the
    // current index equal KeyValues (one value, or an array for as many
    // leading fields), without moving; first == end when none. Raises without
    // an index. A pass over one key's rows costs a search, not a Locate a row.
    std::pair<int, int> IndexRange(const Variant& KeyValues);
    // The result fields of the first row matching, without moving; Null when none.
    Variant Lookup(const QString& keyFields, const Variant& keyValues, const QString& resultFields);

    // ---- controls
    void DisableControls();
    void EnableControls();
    bool ControlsDisabled() const { return m_disableCount > 0; }
    // Changes whenever rows of the view may have moved, come or gone; an edit
    // posted where its row stood leaves it, so a grid need not place every
    // row again after it.
    quint64 ViewOrderStamp() const;
    // Reads the row at a position of the view (0-based) as the active record:
    // calculated fields are computed, the cursor does not move and no event
    // but OnCalcFields fires. For grids.
    template <class F>
    decltype(auto) withRecord(int position, F&& read)
    {
        const RecordSwitch activated(*this, rowForReading(position));
        return read();
    }
    Variant displayValue(int position, int field);
    QString displayText(int position, int field);
    // Rows by position and back, for a grid that keeps its own row map while
    // controls are disabled: -1 when the row is not in the view.
    TBookmark bookmarkAt(int position) const;
    int positionOf(const TBookmark& bookmark) const;

    // ---- provider contract
    IAppServer* RemoteServer() const { return m_remoteServer; }
    void SetRemoteServer(IAppServer* server) { m_remoteServer = server; }
    const QString& ProviderName() const { return m_providerName; }
    void SetProviderName(const QString& name) { m_providerName = name; }
    const QString& CommandText() const { return m_commandText; }
    void SetCommandText(const QString& text) { m_commandText = text; }
    // -1 all rows, 0 metadata only, n rows per packet.
    int PacketRecords() const { return m_packetRecords; }
    void SetPacketRecords(int count) { m_packetRecords = count; }
    bool FetchOnDemand() const { return m_fetchOnDemand; }
    void SetFetchOnDemand(bool on) { m_fetchOnDemand = on; }
    // The provider said more rows remain (it sent as many as asked for).
    bool HasMore() const { return m_hasMore; }
    int GetNextPacket();
    TParams& Params();
    void FetchParams();
    // Returns the number of rows the server rejected.
    int ApplyUpdates(int maxErrors);
    // Merges the applied rows and hands each rejected one to OnReconcileError.
    // Returns True when nothing stays pending.
    bool Reconcile(const Variant& results);

    // ---- events
    DataSetEvent BeforeOpen, AfterOpen, BeforeClose, AfterClose;
    DataSetEvent BeforeInsert, AfterInsert, BeforeEdit, AfterEdit;
    DataSetEvent BeforePost, AfterPost, BeforeCancel, AfterCancel;
    DataSetEvent BeforeDelete, AfterDelete, BeforeScroll, AfterScroll;
    DataSetEvent BeforeRefresh, AfterRefresh;
    DataSetEvent OnNewRecord, OnCalcFields;
    FilterRecordEvent OnFilterRecord;
    ReconcileErrorEvent OnReconcileError;
    RemoteEvent BeforeGetRecords, AfterGetRecords, BeforeGetParams, AfterGetParams;
    RemoteEvent BeforeApplyUpdates, AfterApplyUpdates;

protected:
    // The steps a descendant may extend; each fires its event.
    virtual void DoBeforeOpen();
    virtual void DoAfterOpen();
    virtual void DoAfterPost();
    virtual void DoOnNewRecord();
    virtual void DoBeforeGetRecords(Variant& ownerData);
    virtual void DoAfterGetRecords(Variant& ownerData);
    virtual void DoBeforeApplyUpdates(Variant& ownerData);
    virtual void DoAfterApplyUpdates(Variant& ownerData);
    // The records request: asks the provider for count rows and unpacks the
    // parameters it returns.
    virtual Variant DoGetRecords(int count, int& recsOut, int options, const QString& commandText, Variant& params);
    // Reads the parameters a reply carried into Params.
    void UnpackParams(const Variant& params);

private:
    friend class TAggregate;
    friend class TField;
    friend class TDataSetField;
    friend class TDataSource;

    struct NamedIndex
    {
        QString name;
        QString fields;
        TIndexOptions options;
        QString descFields;
        QString caseInsFields;
    };

    // Makes another row the active record for fields, and puts it back.
    class RecordSwitch
    {
    public:
        RecordSwitch(TClientDataSet& dataSet, RowId row, TDataSetState state = dsCalcFields);
        ~RecordSwitch();
        RecordSwitch(const RecordSwitch&) = delete;
        RecordSwitch& operator=(const RecordSwitch&) = delete;

    private:
        TClientDataSet& m_dataSet;
        RowId m_savedRow;
        TDataSetState m_savedState;
        std::vector<Variant> m_savedCalc;
    };

    // opening
    void openFromProvider();
    // The packet of a records reply; raises when the reply holds none.
    static DataPacket decodeReply(Variant reply);
    void refetchFromProvider();
    void openOn(std::shared_ptr<DataStore> data, int level);
    void bindFields();
    void createDefaultFields(const FieldDescs& descs);
    void closeCursor();
    void openNestedDataSets();
    void closeNestedDataSets();
    void checkActive() const;
    void computeInternalCalcFields(RowId row);
    void computeInternalCalcFieldsFrom(int firstRow);

    // the view
    const RowSequence& orderedRows() const;
    const RowSequence& viewRows() const;
    void ensureView() const;
    void rebuildView(RowId keepRow);
    // Brings the view up to date by the rows whose values alone changed since
    // it was last current; false when it must be built again.
    bool catchUpView();
    // Puts the cursor back on keepRow, or as near its old position as the view allows.
    void settleView(RowId keepRow);
    // After a merge: rows of equal keys in their natural order, as a view built afresh has them.
    void orderEqualsNaturally();
    // Whether the natural order of the view's rows is their ids' order.
    bool naturalOrderFollowsIds() const;
    RowId parentRowForView() const;
    bool passesFilter(RowId row) const;
    RowId viewRowAt(int position) const;
    // The row at a view position as a reader should see it: the edit buffer for the row being edited.
    RowId rowForReading(int position) const;
    RowId currentRow() const;
    RowId currentRowInView() const;
    int positionInView(RowId row) const;
    void setPosition(int position);
    // Starts fetching the rows a walk of step (1 or -1) reaches next.
    void prefetchAhead(int step) const;
    // keysKept: the post changed no stored key of the index.
    void viewRowPosted(RowId row, bool inserted, quint64 generationBefore, bool keysKept = false);
    bool indexKeysUnchanged(RowId row, RowId newValues) const;
    std::optional<NamedIndex> currentIndexDefinition() const;
    std::vector<TField*> keyFields(const QList<IndexField>& fields) const;
    std::function<Variant(RowId, int)> keyReader(const QList<IndexField>& names, std::vector<TField*> fields);
    int findRow(const QList<TField*>& fields, const VariantArray& keys, TLocateOptions options);

    // the active record
    const RecordStore& recordStore() const { return m_data->store(m_level); }
    RecordStore& recordStore() { return m_data->store(m_level); }
    RowId recordRow() const { return m_recordRow; }
    bool hasRecord() const { return m_recordRow != DataStore::NoRow; }
    void refreshActiveRecord();
    void computeCalcFields();
    const Variant& calcValue(int slot) const { return m_calcValues[size_t(slot)]; }
    void writeField(TField& field, const Variant& value);
    Variant oldValueOf(const TField& field) const;
    Variant aggregateValue(const TField& field) const;
    Variant aggregateOf(const QString& expression) const;
    Variant readField(RowId row, const TField& field);

    // editing
    RowId scratchRow();
    void beginInsert(bool append);
    void checkRequiredFields();
    // The same over a row of the store instead of the active record, the
    // field written (if any) null or not as it will be.
    void checkRequiredFields(RowId row, const TField* written = nullptr, bool writtenNull = false) const;
    // Whether a write of Field into another row can change that cell alone.
    bool writesCellInPlace(const TField& Field) const;
    // Whether writing Field of another row runs any handler of this dataset.
    bool rowEditRunsHandlers(const TField& Field) const;
    // The view after a row of it, not the current one's edit, changed its
    // values: the row moves or leaves as its keys and the filter say, the
    // cursor stays on its own row.
    void viewRowChanged(RowId row, quint64 generationBefore, bool keysKept);
    // Whether the row is in the current view, without finding its position.
    bool inView(RowId row) const;
    void deleteCurrent();

    // nested datasets
    QList<TClientDataSet*> nestedDataSets() const;
    void masterScrolled();
    // Moves the cursors of this dataset and its masters onto a row of a level, when visible.
    bool positionOnRow(RowId row);

    // change log
    void cancelEditing();
    void afterChangeLogMoved();

    // controls
    void dataEvent(TDataEvent event, TField* field = nullptr);
    void fire(const DataSetEvent& event) { if (event) event(*this); }

    // reconcile
    TClientDataSet* dataSetForLevel(int level);

    std::shared_ptr<DataStore> m_data;
    int m_level = 0;
    TDataSetState m_state = dsInactive;
    std::vector<std::unique_ptr<TField>> m_fields;
    // Bumped whenever m_fields gains, loses or replaces a field.
    quint64 m_fieldsLayout = 0;
    // Where the fields were last bound, and the field list of the store they
    // were found in: a store sharing that very list (a kept packet loaded
    // again, a clone) has them in the same places, so they are not looked up
    // by name again.
    struct BoundColumns
    {
        FieldDescs storeFields;
        quint64 fieldsLayout = 0;
        std::vector<int> columns; // per field, its column or -1
    };
    BoundColumns m_boundColumns;
    TFieldDefs m_fieldDefs;
    int m_calcFieldCount = 0;
    bool m_hasInternalCalc = false;
    bool m_aggregatesActive = true;
    TAggregates m_aggregates{this};

    // the view, rebuilt lazily when the data changed under it
    mutable RowSequence m_rows;
    mutable std::unique_ptr<DataSetIndex> m_index;
    // The index's key fields and their reader, found once per index: a post reads them.
    std::vector<TField*> m_indexKeyFields;
    std::function<Variant(RowId, int)> m_indexKeyReader;
    mutable quint64 m_viewGeneration = 0;
    mutable quint64 m_viewMerges = 0;
    mutable bool m_viewDirty = true;
    quint64 m_viewStamp = 0;
    mutable RowId m_viewParent = DataStore::NoRow;
    mutable int m_position = -1;
    bool m_bof = true;
    bool m_eof = true;

    RowId m_recordRow = DataStore::NoRow;
    RowId m_scratchRow = DataStore::NoRow;
    RowId m_editedRow = DataStore::NoRow;
    int m_insertPosition = -1;
    std::vector<Variant> m_calcValues;
    bool m_modified = false;
    bool m_readOnly = false;

    // nesting and clones
    TDataSetField* m_dataSetField = nullptr;
    bool m_isClone = false;
    RowId m_fixedParent = DataStore::NoRow;

    // index and filter
    QString m_indexFieldNames;
    QString m_indexName;
    QList<NamedIndex> m_indexes;
    QString m_filterText;
    std::shared_ptr<DataExpression> m_filterExpression;
    bool m_filtered = false;
    TFilterOptions m_filterOptions = 0;

    // controls
    QList<TDataSource*> m_dataSources;
    int m_disableCount = 0;
    bool m_changedWhileDisabled = false;

    // provider
    IAppServer* m_remoteServer = nullptr;
    QString m_providerName;
    QString m_commandText;
    int m_packetRecords = -1;
    bool m_fetchOnDemand = true;
    bool m_hasMore = false;
    std::shared_ptr<TParams> m_params;
    mutable std::optional<BuiltDelta> m_lastDelta;
    // Parsed aggregate expressions by their text.
    mutable QHash<QString, std::shared_ptr<DataExpression>> m_aggregateExpressions;
};
