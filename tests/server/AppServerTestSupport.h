#pragma once

// Shared by the tests of the application server's modules, sessions and
// handler: the core schema with known demo passwords, login arguments and
// delta packets built row by row.

#include "CoreSchema.h"
#include "Database.h"
#include "DataPacket.h"
#include "PacketCodec.h"
#include "ProviderDecl.h"
#include "ProviderPacket.h"
#include "ServerMigrations.h"
#include "Variant.h"

#include <QList>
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

// A delta of one level of a provider, with inserted rows only.
inline Variant InsertDelta(const ProviderDecl& provider, const QList<Values>& rows)
{
    DataPacket packet = EmptyProviderPacket(ProviderLevels(provider));
    packet.isDelta = true;
    PacketLevel& level = packet.levels[0];
    for (const Values& values : rows) {
        const RecordStore::RowId row = level.store.appendRow();
        for (const auto& [name, value] : values)
            level.store.setValue(row, level.store.indexOf(name), value);
        level.rowStates.push_back(rsInserted);
    }
    return Variant(encodePacket(packet));
}

} // namespace AppServerTestSupport
