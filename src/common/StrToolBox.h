#pragma once

#include <QChar>
#include <QString>

// S preceded by as many "0" as it takes to reach Len characters; a longer S
// comes back unchanged.
QString PadZeros(const QString& S, int Len);
// S with every occurrence of Sub removed, scanning left to right.
QString RemoveAll(const QString& S, const QString& Sub);
// The N-th token (from 1) of S split at Sep: N of 1 or less gives the first,
// N beyond the last gives the last.
QString GetToken(const QString& S, QChar Sep, int N);
// 0 when Sep does not occur in S, else the separators plus one.
int TokenCount(const QString& S, QChar Sep);
