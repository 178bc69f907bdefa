/*
 * Builds the server's settings from an INI file, then lets environment variables replace a few of
 * them. load() starts from the defaults, reads each key through helpers that check ranges and
 * convert units, and throws on a malformed number, port or address instead of falling back.
 * applyEnvironment() works on the loaded object, so it has to follow load() to win over the file.
 * databaseSettings() and listenerOptions() then derive what the database and the listener are
 * opened with.
 */
#include "server/ServerSettings.h"

#include "common/Exceptions.h"

#include <QDir>
#include <QFileInfo>
#include <QSettings>

#include <limits>

namespace ServerSettingsUnit {

// A whole number from minimum to maximum; a missing key keeps the default.
qint64 readNumber(const QSettings& ini, const QString& key, qint64 current, qint64 minimum, qint64 maximum)
{
    // The default returns as it is, without the range check below.
    if (!ini.contains(key))
        return current;
    const QString text = ini.value(key).toString().trimmed();
    bool ok = false;
    const qint64 value = text.toLongLong(&ok);
    // A key present with no text fails the conversion and throws; only a missing key keeps the
    // default.
    if (!ok || value < minimum || value > maximum)
        throw Exception(QStringLiteral("Valor inválido para %1: \"%2\" (se espera un número entre %3 y %4).")
                            .arg(key, text)
                            .arg(minimum)
                            .arg(maximum));
    return value;
}

// Seconds in the file, milliseconds in the options; 0 turns a limit off.
int readSeconds(const QSettings& ini, const QString& key, int currentMs)
{
    // 2147483647 / 1000 gives 2147483 seconds, which is 2147483000 ms and still fits an int; one
    // second more would not.
    constexpr qint64 MaxSeconds = std::numeric_limits<int>::max() / 1000;
    // The default makes the trip through seconds too, so it must be a whole number of seconds to
    // come back unchanged.
    return int(readNumber(ini, key, currentMs / 1000, 0, MaxSeconds) * 1000);
}

qint64 readMebibytes(const QSettings& ini, const QString& key, qint64 currentBytes)
{
    // Shifting by 20 bits turns mebibytes into bytes: 64 becomes 67108864. The maximum of 2^24 MiB
    // gives 2^44 bytes, well inside a qint64. A default has to be at least in whole mebibytes to
    // return unchanged.
    return readNumber(ini, key, currentBytes >> 20, 1, qint64(1) << 24) << 20;
}

// Whole numbers of 0 or more separated by commas; an empty setting, like a
// missing one, lists none.
QList<int> readNumberList(const QSettings& ini, const QString& key, const QString& notANumber)
{
    QList<int> numbers;
    // QSettings splits an unquoted value at its commas but keeps a quoted one whole. Joining and
    // splitting again reads 1, 2 and "1, 2" alike.
    const QString text = ini.value(key).toStringList().join(u',');
    for (const QString& item : text.split(u',', Qt::SkipEmptyParts)) {
        // SkipEmptyParts drops only items of no length; this drops those made of spaces, as in "1,
        // ,2".
        if (item.trimmed().isEmpty())
            continue;
        bool ok = false;
        const int number = item.trimmed().toInt(&ok);
        if (!ok || number < 0)
            throw Exception(QStringLiteral("%1: \"%2\" %3.").arg(key, item.trimmed(), notANumber));
        numbers.append(number);
    }
    return numbers;
}

} // namespace ServerSettingsUnit

ServerSettings ServerSettings::load(const QString& iniFile)
{
    ServerSettings settings;
    const QDir beside = QFileInfo(iniFile).absoluteDir();
    // Set before the early return, so the default key file also sits beside the INI file when that
    // file does not exist. filePath leaves an absolute path as it is.
    settings.secretKeyFile = beside.filePath(settings.secretKeyFile);
    // A missing file is no error: the defaults serve.
    if (!QFileInfo::exists(iniFile))
        return settings;
    QSettings ini(iniFile, QSettings::IniFormat);
    if (ini.status() != QSettings::NoError)
        throw Exception(QStringLiteral("No se pudo leer la configuración \"%1\".").arg(iniFile));
    // The test matters because ParsePort throws on the empty text a missing key would give.
    if (ini.contains(QStringLiteral("server/port")))
        settings.port = ParsePort(ini.value(QStringLiteral("server/port")).toString());
    if (ini.contains(QStringLiteral("server/address")))
        settings.address = ParseListenAddress(ini.value(QStringLiteral("server/address")).toString());
    // Unlike the key file and the outbox, the certificate, private key and database paths are not
    // resolved against the INI file's folder.
    settings.certificateFile = ini.value(QStringLiteral("server/cert")).toString();
    settings.privateKeyFile = ini.value(QStringLiteral("server/key")).toString();
    settings.databaseFile = ini.value(QStringLiteral("database/file"), settings.databaseFile).toString();
    settings.postgres = ini.value(QStringLiteral("database/postgres")).toString();
    settings.adminPassword = ini.value(QStringLiteral("demo/admin_password")).toString();
    settings.clerkPassword = ini.value(QStringLiteral("demo/clerk_password")).toString();
    if (ini.contains(QStringLiteral("secrets/key_file")))
        settings.secretKeyFile = beside.filePath(ini.value(QStringLiteral("secrets/key_file")).toString());
    if (ini.contains(QStringLiteral("mail/outbox")))
        settings.mailOutbox = beside.filePath(ini.value(QStringLiteral("mail/outbox")).toString());
    using namespace ServerSettingsUnit;
    settings.enabledWebApis = readNumberList(ini, QStringLiteral("web/enabled_apis"),
                                             QStringLiteral("no es un número de interfaz web"));
    settings.einvoiceRefusedPointsOfSale = readNumberList(ini, QStringLiteral("einvoice/refused_points_of_sale"),
                                                          QStringLiteral("no es un punto de venta"));
    for (const QString& series : ini.value(QStringLiteral("legalization/refused_series")).toStringList())
        settings.legalizationRefusedSeries.append(series.trimmed());
    settings.digitalPaymentApiKey = ini.value(QStringLiteral("digital_payment/api_key")).toString();
    for (const QString& account : ini.value(QStringLiteral("digital_payment/refused_accounts")).toStringList())
        settings.digitalPaymentRefusedAccounts.append(account.trimmed());
    // From 0 to 1440 minutes, one day.
    settings.alertIntervalMinutes =
        int(readNumber(ini, QStringLiteral("alerts/interval_minutes"), settings.alertIntervalMinutes, 0, 24 * 60));
    settings.documentMaxBytes = readMebibytes(ini, QStringLiteral("documents/max_size_mb"), settings.documentMaxBytes);
    // A reference, so the limits below are stored in settings.listener; listenerOptions() later
    // adds the address, port and certificate.
    ServerOptions& options = settings.listener;
    options.maxConnections = int(readNumber(ini, QStringLiteral("server/max_connections"), options.maxConnections, 1, 4096));
    // Checked only against its own range, not against maxConnections.
    options.maxConnectionsPerPeer = int(readNumber(ini, QStringLiteral("server/max_connections_per_address"),
                                                   options.maxConnectionsPerPeer, 1, 4096));
    options.helloTimeoutMs = readSeconds(ini, QStringLiteral("server/hello_timeout"), options.helloTimeoutMs);
    options.loginTimeoutMs = readSeconds(ini, QStringLiteral("server/login_timeout"), options.loginTimeoutMs);
    options.idleTimeoutMs = readSeconds(ini, QStringLiteral("server/idle_timeout"), options.idleTimeoutMs);
    options.idleFrameTimeoutMs = readSeconds(ini, QStringLiteral("server/message_timeout"), options.idleFrameTimeoutMs);
    options.serverMemoryBytes = readMebibytes(ini, QStringLiteral("server/memory_limit"), options.serverMemoryBytes);
    options.connectionMemoryBytes =
        readMebibytes(ini, QStringLiteral("server/connection_memory_limit"), options.connectionMemoryBytes);
    return settings;
}

void ServerSettings::applyEnvironment()
{
    // A variable set to empty text still counts as set and replaces the file's password with an
    // empty one.
    if (qEnvironmentVariableIsSet("QNTR_ADMIN_PASSWORD"))
        adminPassword = qEnvironmentVariable("QNTR_ADMIN_PASSWORD");
    if (qEnvironmentVariableIsSet("QNTR_CLERK_PASSWORD"))
        clerkPassword = qEnvironmentVariable("QNTR_CLERK_PASSWORD");
    if (qEnvironmentVariableIsSet("QNTR_DEMO_COMPUTER"))
        demoTillComputer = qEnvironmentVariable("QNTR_DEMO_COMPUTER");
}

DatabaseSettings ServerSettings::databaseSettings() const
{
    // A postgres setting wins even when database/file is given as well.
    return postgres.isEmpty() ? DatabaseSettings::sqlite(databaseFile) : DatabaseSettings::postgres(postgres);
}

ServerOptions ServerSettings::listenerOptions() const
{
    // Works on a copy: the limits come from listener, while the four fields below always come from
    // the settings' own members.
    ServerOptions options = listener;
    options.port = port;
    options.address = address;
    options.certificateFile = certificateFile;
    options.privateKeyFile = privateKeyFile;
    return options;
}

quint16 ParsePort(const QString& text)
{
    bool ok = false;
    const uint port = text.trimmed().toUInt(&ok);
    // Without the upper bound the cast would wrap, turning 70000 into 4464. A negative number
    // already fails toUInt, and 0 passes.
    if (!ok || port > 65535)
        throw Exception(QStringLiteral("Puerto inválido: \"%1\".").arg(text));
    return quint16(port);
}

QHostAddress ParseListenAddress(const QString& text)
{
    // QHostAddress parses numeric addresses and looks up no names, so "localhost" comes out null
    // and is refused, as is empty text.
    const QHostAddress address(text.trimmed());
    if (address.isNull())
        throw Exception(QStringLiteral("Dirección de escucha inválida: \"%1\".").arg(text));
    return address;
}
