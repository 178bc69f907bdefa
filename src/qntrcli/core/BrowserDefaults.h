#pragma once

#include <QString>

// Rows per packet of every browser; the login replaces it with the system
// parameter PacketRecords.
int& BrowserPacketRecords();
// The user's grid-layout folder, set at login inside the profile folder.
QString& GridsFolder();
