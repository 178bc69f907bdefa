#pragma once

#include "midas/ClientDataSet.h"
#include "common/Currency.h"
#include "common/Variant.h"

#include <QList>
#include <QObject>
#include <QString>

// Operator codes of a condition; the server evaluates them, the client only
// carries them.
enum TConditionOp : quint8 {
    coEqual = 1,
    coNotEqual = 2,
    coGreater = 3,
    coLess = 4,
    coGreaterOrEqual = 5,
    coLessOrEqual = 6,
    coStartsWith = 7,
    coEndsWith = 8,
    coContains = 9,
    coTextSearch = 10,
    coBetween = 11,
    coInList = 12,
    coNotInList = 13,
    coIsNull = 14,
    coIsNotNull = 15,
};

// The client dataset bound to a provider of the application server. Every
// records and apply request carries the five-element envelope
//   [["SID", session id], ["OffsetRow", offset, size] or Unassigned,
//    conditions or Unassigned, orders or Unassigned, the caller's OwnerData]
// from which the server builds its query: filtering and ordering happen on the
// server, never here. New rows get temporary negative keys (-1, -2, ...) that
// the server replaces with its own.
class TFBCustomClientDataSet : public TClientDataSet
{
    Q_OBJECT

public:
    explicit TFBCustomClientDataSet(QObject* owner = nullptr);

    // The session id sent with every request; a reply may hand back another.
    const QString& SID() const { return m_sid; }
    void SetSID(const QString& sid) { m_sid = sid; }
    // Data a dialog attaches for the save envelopes of its data module; never
    // part of the request envelope.
    const Variant& ExtraData() const { return m_extraData; }
    void SetExtraData(const Variant& data) { m_extraData = data; }
    bool NegativeKeys() const { return m_negativeKeys; }
    void SetNegativeKeys(bool on) { m_negativeKeys = on; }

    // With SkipEmpty, a Null or empty scalar adds nothing; arrays always go.
    void AddCondition(const QString& Field, const Variant& Value, quint8 Op, bool SkipEmpty);
    void SetCondition(const QString& Field, const Variant& Value, quint8 Op, bool SkipEmpty)
    {
        AddCondition(Field, Value, Op, SkipEmpty);
    }
    void ClearConditions();
    void AddOrderBy(const QString& Field, bool Descending);
    void SetOrderBy(const QString& Field, bool Descending) { AddOrderBy(Field, Descending); }
    void ClearOrderBy();

    // Reference-counted open and close for datasets several owners share.
    void OpenRef();
    // The count left; -1 when the dataset was not opened through OpenRef.
    int CloseRef();
    // Closes and opens again; FetchAll reads every row in one packet.
    void Reopen(bool FetchAll);
    // Deletes every row with its nested rows (on a detail: the current master's rows).
    void DeleteAll();
    bool IsEditing() const;
    // Sum of a field over every row, read through a clone: the cursor stays put.
    Currency SumField(const QString& FieldName);
    // V := an Object variant whose properties are the current row's fields;
    // writing one puts the dataset in edit state.
    void AsRecordVariant(Variant& V);
    // The key field's name, computed once from the key flags.
    QString GetKeyField();

protected:
    void DoBeforeOpen() override;
    void DoAfterPost() override;
    void DoOnNewRecord() override;
    void DoBeforeApplyUpdates(Variant& ownerData) override;
    Variant DoGetRecords(int count, int& recsOut, int options, const QString& commandText,
                         Variant& params) override;

private:
    Variant envelope(const Variant& ownerData) const;
    void readReplyEnvelope(Variant& ownerData);

    QString m_sid;
    int m_rowOffset = 0;
    int m_openCount = 0;
    Variant m_conditions;
    Variant m_orders;
    Variant m_paging;
    Variant m_extraData;
    bool m_negativeKeys = true;
    int m_newKey = 0;
    QString m_keyFieldName;
};

// The class placed on data modules and forms.
class TFBClientDataSet : public TFBCustomClientDataSet
{
    Q_OBJECT

public:
    using TFBCustomClientDataSet::TFBCustomClientDataSet;
};

using TFBClientDataSets = QList<TFBCustomClientDataSet*>;

// The steps of a multi-dataset apply (numbered call 3000 of a child module):
// deltas and providers go out, per-dataset results come back.

// Finishes pending edits; one element per dataset: Null without changes, else
// its delta. Starts a new apply, so the error collector is emptied.
void PackDeltas(const TFBClientDataSets& DataSets, Variant& Deltas);
// One [module name, provider name] per dataset. The module is named as the
// server knows it ("rdmMDC"): the name of the shared connection or remote
// module the dataset talks to, empty for any other server.
void PackProviders(const TFBClientDataSets& DataSets, Variant& Providers);
// Reconciles only the first dataset whose result is not Null, so every
// dataset keeps its changes; when all are Null, merges them all, last first.
void ReconcileAll(const TFBClientDataSets& DataSets, const Variant& Results);

// The list-building steps behind AddCondition and AddOrderBy.
void ConditionListAdd(Variant& List, const QString& Field, const Variant& Value, quint8 Op, bool SkipEmpty);
void OrderListAdd(Variant& List, const QString& Field, bool Descending);
