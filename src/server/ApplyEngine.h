#pragma once

#include "packet/ApplyResult.h"
#include "packet/DataPacket.h"
#include "server/ProviderDecl.h"

#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QVarLengthArray>
#include <QVariant>
#include <QVariantList>

#include <any>
#include <initializer_list>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

class Database;
class EStorageError;
namespace ApplyEngineDetail {
struct ApplyColumns;
}

// Writes one delta inside the caller's write transaction: per master row,
// deletions of details first, then the row itself, then its other details;
// inserted rows take keys from the database in place of their temporary
// negative ones, and their details' foreign keys follow. Only in-update
// columns of the provider's update table are written, located by key. A
// rejected row is reported with a Spanish message and the caller rolls the
// transaction back; the database's own text goes only to the log.
class ApplyEngine
{
public:
    // decoded: delta is as decodePacket checked it.
    ApplyEngine(Database& database, const ProviderDecl& provider, const DataPacket& delta, int maxErrors,
                TemporaryKeys& temporaryKeys, const ApplyRequest& request, bool decoded = false);
    // Raises EProviderError for a delta that does not fit the provider, and
    // lets a retryable conflict of the database through.
    ApplyResult apply();
    // Reading the stored row before changing it, on by default; the
    // benchmark alone turns it off to measure what it costs.
    static void SetStoredRowChecks(bool on);

private:
    // Values of a row by declared column; Unassigned where the delta lacks the field.
    using Values = std::vector<Variant>;

    struct Level
    {
        const ProviderDecl* provider = nullptr;
        const ProviderDetail* link = nullptr; // how it hangs from its parent level
        std::vector<int> deltaField;          // per declared column, its delta field or -1
        std::vector<int> masterColumns;       // the link's columns in the parent provider
        std::vector<int> detailColumns;       // and in this one
        std::vector<QString> tableColumn;     // per declared column written back, the column it writes
        QList<int> childLevels;
        QHash<quint32, std::vector<quint32>> rowsByParent; // this level's rows under each parent row
        std::unordered_map<std::string, QString> insertSql; // by the columns written
        QString storedSql;                                 // reads and locks the stored row by key
        std::vector<int> storedColumns;                    // the declared columns it reads, in order
        // The stored columns but the keys, as an UPDATE compares each with
        // what the client read.
        struct Compared
        {
            int column = -1;
            bool link = false; // the row's own link or its children's links take it
            QString equal, isNull; // " AND NAME = ?", " AND NAME IS NULL"
        };
        std::vector<Compared> compared;
        QString keyWhere; // every key column "= ?", built once
        std::unordered_map<std::string, QString> updateSql; // by the shape of the change (updateShape)
        QHash<QString, int> columnByName;                   // the rules' field names, each looked up once

        QSet<QString> checkedServerColumns; // the rule's server columns found to be plain, not written ones
        std::any state;                                     // the provider's hooks' (ApplyRow::applyState)
        std::shared_ptr<const ApplyEngineDetail::ApplyColumns> columns; // the provider's, made once
    };

    void prepareLevels();
    void applyRows(int level, const std::vector<quint32>& rows, const Values* master);
    void applyChildren(int level, std::initializer_list<quint32> rows, const Values& values);
    void deleteRow(int level, quint32 row);
    void insertRow(int level, quint32 row, const Values* master);
    // readFirst: read and lock the stored row before the UPDATE, never in it.
    void modifyRow(int level, quint32 original, quint32 modified, bool readFirst = false);

    Values rowValues(int level, quint32 row) const;
    // The stored row of a row the delta modifies or deletes, read and locked
    // inside the apply's transaction: the delta's originals with the table's
    // own values over them. Refuses the row (and returns false) when it is
    // gone or when a column the client compares against no longer holds the
    // value the client read: checked are the columns sent changed, or every
    // stored column for a deletion.
    bool readStoredRow(int level, quint32 row, const Values& original, const Values* sent, Values& stored);
    using CheckedBinds = QVarLengthArray<QVariant, 4>;
    // Per declared column, whether the client sent it as it read it.
    using KeptColumns = QVarLengthArray<bool, 64>;
    // Without a rule to hand the stored row to, an UPDATE checks it itself:
    // its WHERE carries what the client read of each column it changes and
    // of the links, which spares a read per row. Appends those conditions
    // and their binds; false when the stored row has to be read instead.
    bool checkInUpdate(int level, const Values& read, const KeptColumns& kept, std::string& shape,
                       CheckedBinds& binds) const;
    // The UPDATE of a row of the level writing the changed columns and the
    // rule's server columns, located by key and by the compared columns
    // checkInUpdate put in checkedShape: built once for each such shape.
    const QString& updateSql(int level, const std::vector<int>& changed, const QHash<QString, QVariant>& serverColumns,
                             const std::string& checkedShape);
    QString describeRecord(int level, const Values& values) const;
    // Runs the provider's rule; false when it refused the row. serverColumns
    // receives the table columns the rule filled beyond the provider's.
    int columnNamed(int level, const QString& name);
    bool runRule(int level, quint32 row, ApplyKind kind, Values& values, const Values& oldValues,
                 QHash<QString, QVariant>* serverColumns = nullptr);
    void runCompanions();
    // False when the hook refused the delta or answered it.
    bool runBeforeApply();
    // Checks the values of columns and appends them to binds; false when a
    // value is refused (the row is then reported).
    bool bindValues(int level, quint32 row, const Values& values, const std::vector<int>& columns, QVariantList& binds);
    const QString& insertSql(int level, const std::vector<int>& written, const QStringList& serverColumns);
    QString keyWhere(int level, const Values& values, QVariantList& binds);
    // Replaces temporary keys of rows created earlier in this apply; returns the columns changed.
    std::vector<int> resolveTemporaryKeys(int level, Values& values, int ownKey) const;
    void reportChanges(int level, quint32 row, const Values& sent, const Values& stored, const std::vector<int>& resolved,
                       QList<QPair<QString, Variant>> values);
    void reject(int level, quint32 row, const QString& message, int code);
    void rejectStorage(int level, quint32 row, const EStorageError& error);
    bool stopped() const;

    Database& m_database;
    const ProviderDecl& m_provider;
    const DataPacket& m_delta;
    int m_maxErrors;
    TemporaryKeys& m_temporaryKeys;
    const ApplyRequest& m_request;
    bool m_decoded;
    QList<Level> m_levels;
    ApplyResult m_outcome;
    bool m_databaseFailed = false;
};
