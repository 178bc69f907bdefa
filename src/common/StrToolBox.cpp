/*
 * Small string helpers for padding, removing text and picking tokens at a separator.
 */
#include "common/StrToolBox.h"

QString PadZeros(const QString& S, int Len) { return S.rightJustified(Len, u'0'); }

QString RemoveAll(const QString& S, const QString& Sub)
{
    if (Sub.isEmpty())
        return S;
    QString result = S;
    return result.remove(Sub, Qt::CaseSensitive);
}

QString GetToken(const QString& S, QChar Sep, int N)
{
    qsizetype start = 0;
    // For "a;b;c" and N = 2 one separator is skipped, start becomes 2 and the token is "b".
    for (int skipped = 1; skipped < N; ++skipped) {
        const qsizetype separator = S.indexOf(Sep, start);
        if (separator < 0)
            break;
        start = separator + 1;
    }
    const qsizetype end = S.indexOf(Sep, start);
    return end < 0 ? S.mid(start) : S.mid(start, end - start);
}

int TokenCount(const QString& S, QChar Sep)
{
    const qsizetype separators = S.count(Sep);
    // "a;b" counts 2, but "a" counts 0 although GetToken returns it.
    return separators == 0 ? 0 : int(separators) + 1;
}
