/*
 * Builds and numbers account codes from their segments and checks the level setup behind them.
 * Compose does the joining, with Pad giving each segment its width; ZeroCode feeds it zeros, and
 * Next uses Pad alone. The functions share no state.
 */
#include "qntrcli/accounting/CblCodCta.h"

#include "common/CliError.h"

#include <algorithm>

namespace CblCodCta {

QStringList Segments(const QString& Code) { return Code.split(u'.'); }

QString Pad(const QString& Text, int Digits) { return Text.size() >= Digits ? Text : Text.rightJustified(Digits, u'0'); }

// With 3 digits, "016" gives "017", and "999" gives "1000", wider than the level, since Pad does
// not cut.
QString Next(const QString& Last, int Digits)
{
    bool number = false;
    const qlonglong value = Last.trimmed().toLongLong(&number);
    return Pad(QString::number(number ? value + 1 : 1), Digits);
}

// Levels are matched by Nivel, not by list order. Widths 1, 2 and 3 turn 1, 2, 16 into "1.02.016";
// until a level matches, width -1 leaves segments unpadded.
QString Compose(const QStringList& Segments, const QList<Level>& Levels)
{
    QString code;
    QString separator = QStringLiteral(".");
    int digits = -1;
    for (int position = 1; position <= Segments.size(); ++position) {
        // A position without its level keeps the previous separator and width.
        for (const Level& level : Levels)
            if (level.Nivel == position) {
                separator = level.Separador;
                digits = level.Digito;
            }
        code += Pad(Segments[position - 1], digits);
        if (position < Segments.size())
            code += separator;
    }
    return code;
}

QString ZeroCode(const QList<Level>& Levels)
{
    QStringList zeros;
    for (const Level& level : Levels)
        zeros.append(QString(std::max(level.Digito, 1), u'0'));
    return Compose(zeros, Levels);
}

void CheckCorrelative(QList<int> Levels)
{
    if (Levels.isEmpty())
        throw ECliError(QStringLiteral("No ha ingresado ninguna configuración para el Plan."));
    // Sorting lets 2, 1, 3 pass, while a duplicate such as 1, 1, 2 fails at index 1.
    std::sort(Levels.begin(), Levels.end());
    for (int i = 0; i < Levels.size(); ++i)
        if (Levels[i] != i + 1)
            throw ECliError(
                QStringLiteral("Error en la configuración. La columna Nivel debe tener valores correlativos."));
}

} // namespace CblCodCta
