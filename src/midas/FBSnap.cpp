/*
 * Puts a request envelope around the records and apply calls of a client dataset, and reads back
 * the state a server returns in it. Conditions, orders, session id and row offset collect in the
 * dataset's members; DoGetRecords sends them and then takes over what the reply holds, so each
 * request depends on the one before. The free functions handle several datasets at once:
 * PackDeltas and PackProviders build lists in dataset order, and ReconcileAll matches the results
 * to the datasets by that same position.
 */
#include "midas/FBSnap.h"

#include "midas/AppServer.h"
#include "midas/DataSetErrors.h"
#include "common/Exceptions.h"
#include "midas/KeyFieldName.h"
#include "midas/ReconcileErrors.h"
#include "midas/RemoteAppServer.h"
#include "midas/SharedConnection.h"

#include <QPointer>

#include <memory>

namespace FBSnapUnit {

const QString SessionTag = QStringLiteral("SID");
const QString PagingTag = QStringLiteral("OffsetRow");
// envelope builds exactly this many elements and isReplyEnvelope accepts no other count, so a
// change to the layout must touch both of them and the indexes in readReplyEnvelope.
constexpr int EnvelopeSize = 5;

// The text form the skip-empty test looks at; Unassigned and Null are empty.
bool hasEmptyText(const Variant& value)
{
    switch (value.type()) {
    case VarType::Unassigned:
    case VarType::Null: return true;
    case VarType::Bytes: return value.toBytes().isEmpty();
    case VarType::Object: return false;
    default: return value.toString().isEmpty();
    }
}

// The offset of a paging element, or -1 when the element is anything else.
int pagingOffset(const Variant& element)
{
    // The count is tested before the elements are indexed. Two elements are enough, because a page
    // size in third place is not read here.
    if (!element.isArray() || element.count() < 2 || !element[0].isString() || element[0].toString() != PagingTag)
        return -1;
    // An offset that does not convert to an integer is treated like a foreign element instead of
    // failing the whole fetch.
    try {
        return element[1].toInt();
    } catch (const Exception&) {
        return -1;
    }
}

// Tests the shape only, so that owner data which is not an envelope can be told apart and left as
// it came.
bool isReplyEnvelope(const Variant& reply)
{
    if (!reply.isArray() || reply.count() != EnvelopeSize)
        return false;
    const Variant& session = reply[0];
    if (!session.isArray() || session.count() < 2 || !session[0].isString() || session[0].toString() != SessionTag)
        return false;
    // The id is read as text; a list or bytes in its place is not a session element.
    const VarType idType = session[1].type();
    return idType != VarType::Array && idType != VarType::Object && idType != VarType::Bytes;
}

// What the server knows a dataset's module by.
QString serverModuleName(IAppServer* server)
{
    if (auto* shared = dynamic_cast<TSharedConnection*>(server))
        return shared->ChildName();
    if (auto* remote = dynamic_cast<RemoteAppServer*>(server))
        return remote->ModuleName();
    return QString();
}

// Results are matched to datasets by index, so a list of another length is refused as a whole; a
// value that is no array is reported as 0 results.
void checkResultsFor(const TFBClientDataSets& dataSets, const Variant& results)
{
    if (!results.isArray() || results.count() != dataSets.size())
        throw EDatabaseError(QStringLiteral("El servidor devolvió %1 resultados para %2 conjuntos de datos")
                                 .arg(results.isArray() ? results.count() : 0)
                                 .arg(dataSets.size()));
}

// The current row of a dataset seen as an object: its properties are the fields.
class RecordVariant : public VariantObject
{
public:
    explicit RecordVariant(TFBCustomClientDataSet* dataSet)
        : m_dataSet(dataSet)
    {
    }

    QString className() const override
    {
        const TFBCustomClientDataSet& rows = dataSet();
        return rows.objectName().isEmpty() ? QString::fromLatin1(rows.metaObject()->className()) : rows.objectName();
    }

    Variant property(const QString& name) const override { return field(name)->Value(); }

    void setProperty(const QString& name, const Variant& value) override
    {
        // The field is looked up before Edit, so an unknown name raises without leaving the
        // dataset in edit state.
        TField* target = field(name);
        // A row already being edited or inserted stays in its state, so several writes gather in
        // one edit. Nothing here posts it.
        if (!dataSet().IsEditing())
            dataSet().Edit();
        target->SetValue(value);
    }

private:
    TFBCustomClientDataSet& dataSet() const
    {
        // The variant can outlive the dataset. QPointer turns null when the dataset is destroyed,
        // and a late access then raises instead of reading freed memory.
        if (!m_dataSet)
            throw EVariantError(QStringLiteral("El conjunto de datos del registro ya no existe"));
        return *m_dataSet;
    }

    TField* field(const QString& name) const
    {
        TField* found = dataSet().FindField(name);
        if (!found)
            throw EVariantError(
                QStringLiteral("El objeto %1 no tiene el miembro '%2'").arg(className(), name));
        return found;
    }

    QPointer<TFBCustomClientDataSet> m_dataSet;
};

} // namespace FBSnapUnit

TFBCustomClientDataSet::TFBCustomClientDataSet(QObject* owner)
    : TClientDataSet(owner)
{
}

// ---------------------------------------------------------------- conditions and orders

void ConditionListAdd(Variant& List, const QString& Field, const Variant& Value, quint8 Op, bool SkipEmpty)
{
    if (SkipEmpty && !Value.isArray() && FBSnapUnit::hasEmptyText(Value))
        return;
    VariantArray items = List.isArray() ? List.array() : VariantArray();
    // For example, field "NAME", value "Jo" and coStartsWith append ["NAME", "Jo", 7]. The
    // operator goes as a plain int, and entries keep the order in which they were added.
    items.append(Variant::arrayOf({Field, Value, int(Op)}));
    List = Variant(items);
}

void OrderListAdd(Variant& List, const QString& Field, bool Descending)
{
    VariantArray items = List.isArray() ? List.array() : VariantArray();
    items.append(Variant::arrayOf({Field, Descending ? 1 : 0}));
    List = Variant(items);
}

void TFBCustomClientDataSet::AddCondition(const QString& Field, const Variant& Value, quint8 Op, bool SkipEmpty)
{
    ConditionListAdd(m_conditions, Field, Value, Op, SkipEmpty);
}

// Back to Unassigned rather than an empty array, which is how the envelope says that there are no
// conditions.
void TFBCustomClientDataSet::ClearConditions() { m_conditions = Variant(); }

void TFBCustomClientDataSet::AddOrderBy(const QString& Field, bool Descending)
{
    OrderListAdd(m_orders, Field, Descending);
}

void TFBCustomClientDataSet::ClearOrderBy() { m_orders = Variant(); }

// ---------------------------------------------------------------- the envelope

Variant TFBCustomClientDataSet::envelope(const Variant& ownerData) const
{
    return Variant::arrayOf(
        {Variant::arrayOf({FBSnapUnit::SessionTag, m_sid}), m_paging, m_conditions, m_orders, ownerData});
}

void TFBCustomClientDataSet::readReplyEnvelope(Variant& ownerData)
{
    if (!FBSnapUnit::isReplyEnvelope(ownerData))
        return;
    // A copy is kept because ownerData itself is overwritten at the end with the reply's fifth
    // element.
    const Variant reply = ownerData;
    m_sid = reply[0][1].toString();
    const int offset = FBSnapUnit::pagingOffset(reply[1]);
    if (offset >= 0)
        m_rowOffset = offset;
    // The reply's lists replace the local ones, so an Unassigned element here clears the
    // conditions for the following requests too.
    m_conditions = reply[2];
    m_orders = reply[3];
    ownerData = reply[4];
}

Variant TFBCustomClientDataSet::DoGetRecords(int count, int& recsOut, int options, const QString& commandText,
                                             Variant& params)
{
    // Opening or resetting starts again at the first row, and the paging element of an earlier run
    // must not go out with the new request.
    if (!Active() || (options & grReset)) {
        m_rowOffset = 0;
        m_paging = Variant();
    }
    Variant ownerData;
    DoBeforeGetRecords(ownerData);
    // With fetch-on-demand off, browsers ask for one packet at a time and the
    // server pages by offset.
    if (!FetchOnDemand() && ((!Active() && PacketRecords() >= 1) || (Active() && HasMore())))
        m_paging = Variant::arrayOf({FBSnapUnit::PagingTag, m_rowOffset, PacketRecords()});
    // Wrapped only after the before-handler has run and the paging element is set, since the
    // envelope copies both as they are now.
    ownerData = envelope(ownerData);
    const Variant packet =
        RemoteServer()->AS_GetRecords(ProviderName(), count, recsOut, options, commandText, params, ownerData);
    UnpackParams(params);
    readReplyEnvelope(ownerData);
    // Added after the reply is read, because the reply may set the offset itself. With packets of
    // 50, a reply repeating offset 50 and bringing 50 rows gives 100; adding first would let the
    // repeated offset undo the step.
    m_rowOffset += recsOut;
    DoAfterGetRecords(ownerData);
    return packet;
}

void TFBCustomClientDataSet::DoBeforeApplyUpdates(Variant& ownerData)
{
    TClientDataSet::DoBeforeApplyUpdates(ownerData);
    ownerData = envelope(ownerData);
}

// ---------------------------------------------------------------- temporary keys

void TFBCustomClientDataSet::DoBeforeOpen()
{
    // Numbering restarts with each opening, so the first new row gets -1 again.
    m_newKey = 0;
    TClientDataSet::DoBeforeOpen();
}

void TFBCustomClientDataSet::DoOnNewRecord()
{
    // After OnNewRecord, so a key a handler assigned gives way to the temporary one.
    TClientDataSet::DoOnNewRecord();
    if (m_negativeKeys)
        FieldByName(GetKeyField())->SetAsInteger(m_newKey - 1);
}

void TFBCustomClientDataSet::DoAfterPost()
{
    // The counter moves on post, not on insert, so a cancelled insert gives its number to the next
    // one. Posting an edit moves it too: insert -1, edit a row, and the next insert gets -3. Gaps
    // do no harm, as the keys only have to differ.
    if (m_negativeKeys)
        --m_newKey;
    TClientDataSet::DoAfterPost();
}

QString TFBCustomClientDataSet::GetKeyField()
{
    // The name stays cached for the life of the object, even if the key flags change later; only
    // an empty result is computed again.
    if (m_keyFieldName.isEmpty())
        m_keyFieldName = GetKeyFieldName(*this);
    return m_keyFieldName;
}

// ---------------------------------------------------------------- opening and closing

void TFBCustomClientDataSet::OpenRef()
{
    if (m_openCount == 0) {
        // The count is set after Open, so an opening that raises leaves it at 0 and the next
        // OpenRef tries again.
        Open();
        m_openCount = 1;
    } else {
        ++m_openCount;
    }
}

int TFBCustomClientDataSet::CloseRef()
{
    if (m_openCount == 0)
        return -1;
    // Only the last holder really closes. After two OpenRef calls, CloseRef returns 1, then 0 with
    // the dataset closed, then -1.
    if (m_openCount == 1) {
        Close();
        m_openCount = 0;
        return 0;
    }
    return --m_openCount;
}

void TFBCustomClientDataSet::Reopen(bool FetchAll)
{
    if (Active())
        Close();
    const int packetRecords = PacketRecords();
    const bool fetchOnDemand = FetchOnDemand();
    if (FetchAll) {
        SetPacketRecords(-1);
        // Fetch-on-demand also keeps DoGetRecords from sending a paging element, which would limit
        // the rows. Both settings are put back once Open has finished or failed.
        SetFetchOnDemand(true);
    }
    DisableControls();
    try {
        Open();
    } catch (...) {
        EnableControls();
        if (FetchAll) {
            SetPacketRecords(packetRecords);
            SetFetchOnDemand(fetchOnDemand);
        }
        throw;
    }
    EnableControls();
    if (FetchAll) {
        SetPacketRecords(packetRecords);
        SetFetchOnDemand(fetchOnDemand);
    }
}

// ---------------------------------------------------------------- rows

void TFBCustomClientDataSet::DeleteAll()
{
    // Refused before the first detail goes, so a read-only dataset is left whole.
    if (Active() && !IsEmpty() && !CanModify())
        RaiseDataSetReadOnly();
    DisableControls();
    try {
        First();
        // There is no Next: the loop relies on Delete leaving the cursor on the following row.
        while (!Eof()) {
            for (int i = 0; i < FieldCount(); ++i) {
                auto* nestedField = dynamic_cast<TDataSetField*>(Fields(i));
                if (!nestedField)
                    continue;
                // Details go before their master, while it is still the current row that selects
                // them.
                TClientDataSet* detail = nestedField->NestedDataSet();
                detail->First();
                while (!detail->IsEmpty())
                    detail->Delete();
            }
            Delete();
        }
    } catch (...) {
        EnableControls();
        throw;
    }
    EnableControls();
}

bool TFBCustomClientDataSet::IsEditing() const { return State() == dsEdit || State() == dsInsert; }

Currency TFBCustomClientDataSet::SumField(const QString& FieldName)
{
    Currency sum;
    if (!Active())
        return sum;
    TClientDataSet clone;
    clone.CloneCursor(this, true);
    // One lookup is enough, since the field reads whatever row the clone stands on. Null values
    // count as zero.
    const TField* field = clone.FieldByName(FieldName);
    for (clone.First(); !clone.Eof(); clone.Next())
        sum += field->AsCurrency();
    return sum;
}

void TFBCustomClientDataSet::AsRecordVariant(Variant& V)
{
    V = Variant(std::shared_ptr<VariantObject>(std::make_shared<FBSnapUnit::RecordVariant>(this)));
}

// ---------------------------------------------------------------- multi-dataset apply

void PackDeltas(const TFBClientDataSets& DataSets, Variant& Deltas)
{
    ClearReconcileErrors();
    VariantArray deltas;
    for (TFBCustomClientDataSet* dataSet : DataSets) {
        // Must come before ChangeCount and Delta are read, so that both reflect the settled row.
        if (dataSet->Active())
            dataSet->CheckBrowseMode();
        // A dataset without changes still takes its place as Null: with only the second of three
        // changed, the list is [Null, delta, Null].
        deltas.append(dataSet->Active() && dataSet->ChangeCount() >= 1 ? dataSet->Delta() : Variant::null());
    }
    Deltas = Variant(deltas);
}

void PackProviders(const TFBClientDataSets& DataSets, Variant& Providers)
{
    VariantArray providers;
    for (TFBCustomClientDataSet* dataSet : DataSets) {
        const QString moduleName = FBSnapUnit::serverModuleName(dataSet->RemoteServer());
        providers.append(Variant::arrayOf({moduleName, dataSet->ProviderName()}));
    }
    Providers = Variant(providers);
}

void ReconcileAll(const TFBClientDataSets& DataSets, const Variant& Results)
{
    FBSnapUnit::checkResultsFor(DataSets, Results);
    // The server applied all of them or none: on the first failed dataset
    // stop, so every dataset keeps its pending changes for another try.
    for (int i = 0; i < DataSets.size(); ++i) {
        if (!Results[i].isEmptyOrNull()) {
            DataSets[i]->Reconcile(Results[i]);
            return;
        }
    }
    for (int i = int(DataSets.size()) - 1; i >= 0; --i) {
        // Closed datasets were packed as Null and have nothing to merge.
        if (DataSets[i]->Active())
            DataSets[i]->Reconcile(Variant::null());
    }
}

#include "moc_FBSnap.cpp"
