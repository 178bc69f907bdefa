#pragma once

#include <QByteArray>
#include <QLatin1String>
#include <QString>

// The corpus of a fuzz target in the checkout, whose folder ctest gives at run
// time (QNTR_SOURCE_DIR); run by hand, set it to the checkout's folder.
inline QString FuzzCorpusFolder(const char* target)
{
    return QString::fromLocal8Bit(qgetenv("QNTR_SOURCE_DIR")) + QStringLiteral("/fuzz/corpus/")
        + QLatin1String(target);
}
