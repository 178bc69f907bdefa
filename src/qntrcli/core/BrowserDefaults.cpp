/*
 * Keeps two process-wide defaults that callers change through the returned references.
 */
#include "qntrcli/core/BrowserDefaults.h"

int& BrowserPacketRecords()
{
    static int packetRecords = 20;
    return packetRecords;
}

QString& GridsFolder()
{
    static QString folder;
    return folder;
}
