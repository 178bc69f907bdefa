#pragma once

#include <QString>

// Checks an invariant in every build: Release drops assert and Q_ASSERT, and a
// broken invariant must stop the operation loudly with its own text.
#define QNTR_ASSERT(condition, message)                                                            \
    do {                                                                                           \
        if (!(condition))                                                                          \
            ::qntrAssertFailed((message), __FILE__, __LINE__);                                     \
    } while (false)

[[noreturn]] void qntrAssertFailed(const QString& message, const char* file, int line);
