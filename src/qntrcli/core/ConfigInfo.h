#pragma once

#include <QString>

class TIniFile;

inline constexpr char16_t ConnTypeSocket[] = u"SOCKET";
inline constexpr char16_t ConnTypeDCOM[] = u"DCOM";
// The application server inside the client's process, over a database file.
inline constexpr char16_t ConnTypeLocal[] = u"LOCAL";

// How the client reaches the application server.
struct TConnInfo
{
    QString ConnType;
    QString Address; // as written in the settings file
    QString Host;
    int Port = 0;
    bool Intrcpt = false;
    // The authority the server's TLS certificate must come from; empty: no TLS.
    QString CaFile;
    // The database the in-process server serves.
    QString LocalDatabase;
};

// The client's settings, read once at start and never written.
struct TConfigInfo
{
    TConnInfo Conn;
    QString Cache;   // expanded
    QString Profile; // expanded
    QString Temp;    // expanded
    QString PDF;     // as written

    // The folder of the vouchers' local PDFs, against the program's folder
    // unless a full path; empty when the setting is blank.
    QString PdfFolder() const;
};

TConfigInfo& ConfigInfo();

// The settings file: the program's own file with the extension ".ini".
QString DefaultSettingsFileName();
// Missing keys give the defaults: the socket server at 127.0.0.1, port 211.
TConfigInfo ReadConfigInfo(const TIniFile& Settings);

// A full path against the current folder; "\" and "/" both separate folders
// and a trailing separator stays. Empty stays empty.
QString ExpandFileName(const QString& FileName);
