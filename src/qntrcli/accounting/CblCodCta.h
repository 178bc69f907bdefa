#pragma once

#include <QList>
#include <QString>
#include <QStringList>

// Account codes (CBL_CODCTA): one segment per level of the account's chart,
// each left-padded with "0" to its level's digits and joined by the level's
// separator ("1.02.016"); the segments below the account's own level repeat
// its parent's.
namespace CblCodCta {

struct Level
{
    int Nivel = 0;
    int Digito = 0;
    QString Separador = QStringLiteral(".");
};

// The segments of a code, split on "."; a code without one is one segment.
QStringList Segments(const QString& Code);
// Left-padded with "0" to Digits; a longer text is kept whole.
QString Pad(const QString& Text, int Digits);
// The segment proposed after Last: its number plus 1, or 1 when Last is
// empty or not a number, padded to Digits.
QString Next(const QString& Last, int Digits);
// The code of the segments, in level order, each padded to its level and
// followed by its separator except the last.
QString Compose(const QStringList& Segments, const QList<Level>& Levels);
// The code of a chart's first level's accounts' parent: every segment zeros.
QString ZeroCode(const QList<Level>& Levels);
// Raises the business error when the levels in order are not 1, 2, 3...,
// or there is none.
void CheckCorrelative(QList<int> Levels);

} // namespace CblCodCta
