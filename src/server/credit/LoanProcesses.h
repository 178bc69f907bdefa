#pragma once

#include <QString>

// The processes that issue loans (the economic aids and their variants), as
// a list for an SQL IN.
inline QString LoanProcessList() { return QStringLiteral("5, 38, 46, 55"); }

// The processes whose aids members may take on electronic channels: the
// economic aid and the provider-agreement aid.
inline QString OnlineAidProcessList() { return QStringLiteral("5, 46"); }
