/*
 * Answers questions about the machine and the running program: its computer name, its local IPv4
 * address and its version values. The version values come from a table built into the program, so
 * they can be given for the running executable alone. Failed version lookups throw, while a
 * missing address gives an empty string.
 */
#include "common/SysToolBox.h"

#include "common/BuildVersion.h"
#include "common/Exceptions.h"

#include <QFileInfo>
#include <QHostAddress>
#include <QNetworkInterface>
#include <QSysInfo>

namespace SysToolBoxUnit {

constexpr int MaxComputerNameLength = 15;
constexpr int MaxVersionValueLength = 260;

struct VersionValue
{
    const char* key;
    const char* value;
};

const VersionValue VersionValues[] = {
    {"FileVersion", BuildVersion::FileVersion},
    {"ProductVersion", BuildVersion::ProductVersion},
    {"ProductName", BuildVersion::ProductName},
    {"FileDescription", BuildVersion::FileDescription},
    {"CompanyName", BuildVersion::CompanyName},
    {"InternalName", BuildVersion::InternalName},
    {"OriginalFilename", BuildVersion::OriginalFilename},
    {"LegalCopyright", BuildVersion::LegalCopyright},
};

// On Linux this link points to the executable of the current process, and the canonical path
// resolves it to the real file.
QString runningProgramPath() { return QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath(); }

bool isRunningProgram(const QString& fileName)
{
    // A file that does not exist has an empty canonical path. Without the check for empty, it
    // would match if the program's own path could not be resolved either.
    const QString path = QFileInfo(fileName).canonicalFilePath();
    return !path.isEmpty() && path == runningProgramPath();
}

// Version resources look their keys up without regard to case.
QString versionValue(const QString& key)
{
    for (const VersionValue& entry : VersionValues) {
        if (key.compare(QLatin1String(entry.key), Qt::CaseInsensitive) == 0)
            return QString::fromUtf8(entry.value).left(MaxVersionValueLength);
    }
    return QString();
}

} // namespace SysToolBoxUnit

QString ComputerNameOf(const QString& hostName)
{
    // Keeps the host part only, in capitals and at most 15 characters: "pc-ventas.local" gives
    // "PC-VENTAS".
    return hostName.section(u'.', 0, 0).toUpper().left(SysToolBoxUnit::MaxComputerNameLength);
}

QString GetComputerNameStr()
{
    return ComputerNameOf(QSysInfo::machineHostName());
}

QString GetLocalIP()
{
    const auto interfaces = QNetworkInterface::allInterfaces();
    for (const QNetworkInterface& networkInterface : interfaces) {
        const auto flags = networkInterface.flags();
        // Loopback interfaces and those that are down are passed over.
        if (flags.testFlag(QNetworkInterface::IsLoopBack) || !flags.testFlag(QNetworkInterface::IsUp))
            continue;
        const auto entries = networkInterface.addressEntries();
        for (const QNetworkAddressEntry& entry : entries) {
            const QHostAddress address = entry.ip();
            // The first IPv4 address in the system's order wins, so a machine with several
            // networks gets just one of them.
            if (address.protocol() == QAbstractSocket::IPv4Protocol && !address.isLoopback())
                return address.toString();
        }
    }
    return QString();
}

QString GetVersionInfoValue(const QString& FileName, const QString& Key)
{
    if (!SysToolBoxUnit::isRunningProgram(FileName))
        throw Exception(QStringLiteral("No hay VersionInfo disponible en este ejecutable."));
    return GetAppVersionInfoValue(Key);
}

QString GetAppVersionInfoValue(const QString& Key)
{
    // An unknown key and a key whose value is empty look the same here, and both throw.
    const QString value = SysToolBoxUnit::versionValue(Key);
    if (value.isEmpty())
        throw Exception(QStringLiteral("No se encontró informacion sobre %1 en este ejecutable.").arg(Key));
    return value;
}
