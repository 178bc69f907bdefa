#include "server/ServerSettings.h"

#include "common/Exceptions.h"

#include <QFileInfo>
#include <QSettings>

ServerSettings ServerSettings::load(const QString& iniFile)
{
    ServerSettings settings;
    if (!QFileInfo::exists(iniFile))
        return settings;
    QSettings ini(iniFile, QSettings::IniFormat);
    if (ini.status() != QSettings::NoError)
        throw Exception(QStringLiteral("No se pudo leer la configuración \"%1\".").arg(iniFile));
    if (ini.contains(QStringLiteral("server/port")))
        settings.port = ParsePort(ini.value(QStringLiteral("server/port")).toString());
    if (ini.contains(QStringLiteral("server/address")))
        settings.address = ParseListenAddress(ini.value(QStringLiteral("server/address")).toString());
    settings.certificateFile = ini.value(QStringLiteral("server/cert")).toString();
    settings.privateKeyFile = ini.value(QStringLiteral("server/key")).toString();
    settings.databaseFile = ini.value(QStringLiteral("database/file"), settings.databaseFile).toString();
    settings.postgres = ini.value(QStringLiteral("database/postgres")).toString();
    settings.adminPassword = ini.value(QStringLiteral("demo/admin_password")).toString();
    settings.clerkPassword = ini.value(QStringLiteral("demo/clerk_password")).toString();
    return settings;
}

void ServerSettings::applyEnvironment()
{
    if (qEnvironmentVariableIsSet("QNTR_ADMIN_PASSWORD"))
        adminPassword = qEnvironmentVariable("QNTR_ADMIN_PASSWORD");
    if (qEnvironmentVariableIsSet("QNTR_CLERK_PASSWORD"))
        clerkPassword = qEnvironmentVariable("QNTR_CLERK_PASSWORD");
}

DatabaseSettings ServerSettings::databaseSettings() const
{
    return postgres.isEmpty() ? DatabaseSettings::sqlite(databaseFile) : DatabaseSettings::postgres(postgres);
}

quint16 ParsePort(const QString& text)
{
    bool ok = false;
    const uint port = text.trimmed().toUInt(&ok);
    if (!ok || port > 65535)
        throw Exception(QStringLiteral("Puerto inválido: \"%1\".").arg(text));
    return quint16(port);
}

QHostAddress ParseListenAddress(const QString& text)
{
    const QHostAddress address(text.trimmed());
    if (address.isNull())
        throw Exception(QStringLiteral("Dirección de escucha inválida: \"%1\".").arg(text));
    return address;
}
