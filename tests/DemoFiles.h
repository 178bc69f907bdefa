#pragma once

#include <QLatin1String>
#include <QString>

// A sample file the demo offers the clerk (demo/ in the checkout, whose folder
// ctest gives at run time as QNTR_SOURCE_DIR; run by hand, set it).
inline QString DemoFile(const char* name)
{
    return QString::fromLocal8Bit(qgetenv("QNTR_SOURCE_DIR")) + QStringLiteral("/demo/") + QLatin1String(name);
}
