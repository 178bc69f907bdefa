#pragma once

#include <QString>

// This computer's short host name in upper case, at most 15 characters (the
// length of a Windows computer name); empty when the system gives none.
QString GetComputerNameStr();
// The computer name the program gives a host of that name.
QString ComputerNameOf(const QString& hostName);
// A non-loopback IPv4 address of this computer in dotted form; empty when it
// has none.
QString GetLocalIP();

// The version value Key ("FileVersion", "ProductName", ...) of the program file
// FileName. Only this program carries version values: any other file raises,
// and so does a key without a value.
QString GetVersionInfoValue(const QString& FileName, const QString& Key);
QString GetAppVersionInfoValue(const QString& Key);
