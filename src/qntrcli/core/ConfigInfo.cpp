/*
 * Turns the settings file into the TConfigInfo the client runs on, and resolves the folder and
 * file names in it. ReadConfigInfo() builds a new value and leaves the shared one behind
 * ConfigInfo() alone, so the result must be stored there to be seen by others. Two base folders
 * are in use: ExpandFileName() resolves against the current folder, PdfFolder() against the
 * program's.
 */
#include "qntrcli/core/ConfigInfo.h"

#include "qntrcli/core/IniFile.h"
#include "midas/SocketConnection.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

namespace ConfigInfoUnit {

const QString Setup = QStringLiteral("SETUP");
const QString Socket = QStringLiteral("SOCKET");
const QString DCOM = QStringLiteral("DCOM");
const QString Local = QStringLiteral("LOCAL");

} // namespace ConfigInfoUnit

TConfigInfo& ConfigInfo()
{
    static TConfigInfo info;
    return info;
}

QString DefaultSettingsFileName()
{
    const QFileInfo program(QCoreApplication::applicationFilePath());
    // "client.v2.exe" leads to "client.v2.ini", and a program without a suffix, "client", to
    // "client.ini".
    const QString name = program.suffix().isEmpty() ? program.fileName() : program.completeBaseName();
    return program.dir().filePath(name + QStringLiteral(".ini"));
}

TConfigInfo ReadConfigInfo(const TIniFile& Settings)
{
    using namespace ConfigInfoUnit;
    TConfigInfo info;
    TConnInfo& conn = info.Conn;
    conn.ConnType = Settings.ReadString(Setup, QStringLiteral("ConnType"), QString());
    // The transport names are compared exactly: "socket" selects nothing and
    // the program keeps its built-in socket connection.
    if (conn.ConnType == QStringView(ConnTypeSocket)) {
        conn.Address = Settings.ReadString(Socket, QStringLiteral("Address"), QStringLiteral("127.0.0.1"));
        conn.Port = Settings.ReadInteger(Socket, QStringLiteral("Port"), DefaultSocketPort);
        conn.Intrcpt = Settings.ReadBool(Socket, QStringLiteral("Intrcpt"), false);
        // An absent CaFile stays empty through ExpandFileName(), which keeps its meaning of no
        // TLS.
        conn.CaFile = ExpandFileName(Settings.ReadString(Socket, QStringLiteral("CaFile"), QString()));
    } else if (conn.ConnType == QStringView(ConnTypeDCOM)) {
        conn.Host = Settings.ReadString(DCOM, QStringLiteral("Host"), QStringLiteral("localhost"));
    } else if (conn.ConnType == QStringView(ConnTypeLocal)) {
        conn.LocalDatabase =
            ExpandFileName(Settings.ReadString(Local, QStringLiteral("Database"), QStringLiteral("qntr.sqlite")));
    }
    // With /opt/qntr/bin as the current folder the default becomes /opt/qntr/cache/, trailing
    // separator included.
    info.Cache = ExpandFileName(Settings.ReadString(Setup, QStringLiteral("Cache"), QStringLiteral("..\\cache\\")));
    info.Profile =
        ExpandFileName(Settings.ReadString(Setup, QStringLiteral("Profile"), QStringLiteral("..\\profiles\\")));
    info.Temp = ExpandFileName(Settings.ReadString(Setup, QStringLiteral("Temp"), QStringLiteral("..\\temp\\")));
    info.PDF = Settings.ReadString(Setup, QStringLiteral("PDF"), QString());
    return info;
}

QString TConfigInfo::PdfFolder() const
{
    QString setting = PDF.trimmed();
    if (setting.isEmpty())
        return {};
    // Done before the test for a full path: on Unix "\pdf" counts as relative, "/pdf" as absolute.
    setting.replace(u'\\', u'/');
    const QString folder = QDir::isAbsolutePath(setting)
                               ? setting
                               : QDir(QCoreApplication::applicationDirPath()).filePath(setting);
    return QDir::cleanPath(folder);
}

QString ExpandFileName(const QString& FileName)
{
    if (FileName.isEmpty())
        return FileName;
    QString path = FileName;
    path.replace(u'\\', u'/');
    // cleanPath() drops a trailing slash, so it is noted here and put back below; the root "/"
    // keeps its own, hence the second test there.
    const bool folder = path.endsWith(u'/');
    QString full = QDir::cleanPath(QDir::current().absoluteFilePath(path));
    if (folder && !full.endsWith(u'/'))
        full += u'/';
    return full;
}
