#pragma once

// Shared by the tests of the application server's modules, sessions and
// handler: the core schema with known demo passwords, login arguments and
// delta packets built row by row.

#include "server/CoreSchema.h"
#include "server/Database.h"
#include "packet/DataPacket.h"
#include "packet/PacketCodec.h"
#include "server/ProviderDecl.h"
#include "server/ProviderPacket.h"
#include "server/ServerMigrations.h"
#include "common/Variant.h"

#include <QList>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QPair>
#include <QString>

namespace AppServerTestSupport {

inline const QString AdminPassword = QStringLiteral("Clave de prueba 1");
inline const QString ClerkPassword = QStringLiteral("Otra clave 2");

inline void MigrateCore(Database& database)
{
    MigrateServerDatabase(database, [](const QString& userName) {
        return userName == QStringView(DemoAdminUser) ? AdminPassword : ClerkPassword;
    });
}

inline Variant LoginInfo()
{
    return Variant::arrayOf({u"1.0.0"_qs, u"1.0.0"_qs, u"PC-CAJA-1"_qs, u"192.168.0.10"_qs});
}

inline VariantArray LoginArguments(const QString& user, const QString& password)
{
    return VariantArray{user, password, LoginInfo()};
}

inline Variant SessionEnvelope(const QString& sessionId, const Variant& callerData = Variant())
{
    return Variant::arrayOf({Variant::arrayOf({u"SID"_qs, sessionId}), Variant(), Variant(), Variant(), callerData});
}

using Values = QList<QPair<QString, Variant>>;

// Every value of a row as read, for a delta that tells the server what the
// client read (nested datasets aside).
inline Values ReadValues(const RecordStore& store, RecordStore::RowId row)
{
    Values values;
    for (int field = 0; field < store.fieldCount(); ++field)
        if (store.field(field).type != ftDataSet)
            values.append({store.field(field).name, store.value(row, field)});
    return values;
}

// The provider's columns of a stored row of its update table, as a client
// reads them: what a delta's original row says when it tells the truth.
inline Values StoredValues(Database& database, const ProviderDecl& provider, const QString& keyField, const Variant& key)
{
    Values values;
    database.select(QStringLiteral("SELECT * FROM %1 WHERE %2 = ?").arg(provider.updateTable, keyField),
                    {database.dialect().toSqlValue(key, ftLargeint, keyField)}, [&](const QSqlQuery& row) {
                        const QSqlRecord record = row.record();
                        for (const ProviderColumn& column : provider.columns) {
                            const int at = record.indexOf(column.name);
                            if (at >= 0 && !column.table.isEmpty())
                                values.append({column.name,
                                               database.dialect().fromSqlValue(row.value(at), column.type, column.name)});
                        }
                    });
    return values;
}

// A delta in the layout of a provider's packets, built row by row.
struct ProviderDelta
{
    explicit ProviderDelta(const ProviderDecl& provider) : packet(EmptyProviderPacket(ProviderLevels(provider)))
    {
        packet.isDelta = true;
    }

    RecordStore::RowId add(int level, RowState state, const Values& values, RecordStore::RowId parent = RecordStore::NoRow)
    {
        PacketLevel& target = packet.levels[level];
        const RecordStore::RowId row = target.store.appendRow(parent);
        for (const auto& [name, value] : values)
            target.store.setValue(row, target.store.indexOf(name), value);
        target.rowStates.push_back(state);
        return row;
    }

    DataPacket packet;
};

// A delta of one level of a provider, with inserted rows only.
inline Variant InsertDelta(const ProviderDecl& provider, const QList<Values>& rows)
{
    ProviderDelta delta(provider);
    for (const Values& values : rows)
        delta.add(0, rsInserted, values);
    return Variant(encodePacket(delta.packet));
}

} // namespace AppServerTestSupport
