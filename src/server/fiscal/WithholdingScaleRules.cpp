/*
 * Checks the withholding scales a save has touched, reading them back from the database and
 * throwing an exception with the clerk's message at the first rule broken. ScalesHold collects the
 * scale and bracket keys from the save's delta, loads each scale with its brackets, and tests the
 * order of its dates, then the brackets, then its period against the type's other scales. Because
 * it reads stored rows, it has to run once the save has written them and while an exception can
 * still undo them. The row lock it takes on PostgreSQL lasts until the transaction ends, so save
 * and check belong in one transaction.
 */
#include "server/fiscal/WithholdingScaleRules.h"

#include "common/Exceptions.h"
#include "common/FormatStrings.h"
#include "common/RetEscalaBrackets.h"
#include "server/Database.h"
#include "server/ProviderDecl.h"
#include "server/SqlDialect.h"
#include "server/StoredAmounts.h"
#include "server/accounting/AccountingRules.h"

#include <QSet>
#include <QSqlQuery>

#include <algorithm>
#include <optional>

namespace WithholdingScaleRulesDetail {

using RetEscalaRules::Bracket;

QString dayText(TDateTime date) { return FormatDateTime(u"dd/mm/yyyy"_qs, date); }

// A scale's header together with the gap setting of its type; both dates belong to the period.
struct Scale
{
    int type = 0;
    TDateTime first, last;
    // The type's ESC_TRAMOS_CTRL; "E" is the value that makes a gap an error.
    QString gapControl;
};

std::optional<Scale> storedScale(Database& database, qint64 id)
{
    // Stays empty when no row has the id, which is how the caller recognises a scale deleted by
    // the same save.
    std::optional<Scale> scale;
    const SqlDialect& dialect = database.dialect();
    database.select(u"SELECT s.RET_TIPO_ID, %1, %2, t.ESC_TRAMOS_CTRL FROM RET_ESCALAS s "
                    "JOIN RET_TIPOS t ON t.RET_TIPO_ID = s.RET_TIPO_ID WHERE s.RET_ESCALA_ID = ?"_qs.arg(
                        dialect.selectExpression(u"s.FEC_INI"_qs, ftDate),
                        dialect.selectExpression(u"s.FEC_FIN"_qs, ftDate)),
                    {id}, [&](const QSqlQuery& row) {
                        // The setting is trimmed so that padding around the stored code cannot
                        // make the comparison with "E" fail.
                        scale = Scale{row.value(0).toInt(),
                                      SqlDialect::parseDateTimeText(row.value(1).toString(), u"FEC_INI"_qs),
                                      SqlDialect::parseDateTimeText(row.value(2).toString(), u"FEC_FIN"_qs),
                                      row.value(3).toString().trimmed()};
                    });
    return scale;
}

QList<Bracket> storedBrackets(Database& database, qint64 scale)
{
    const SqlDialect& dialect = database.dialect();
    QList<Bracket> brackets;
    database.select(u"SELECT RET_ESC_DET_ID, %1, %2 FROM RET_ESCALA_DET WHERE RET_ESCALA_ID = ? "
                    "ORDER BY RET_ESC_DET_ID"_qs.arg(dialect.selectExpression(u"IMP_DESDE"_qs, ftBCD),
                                                     dialect.selectExpression(u"IMP_HASTA"_qs, ftBCD)),
                    {scale}, [&](const QSqlQuery& row) {
                        // Both ends go through StoredAmount, which is given the column's name
                        // along with the value.
                        const auto amount = [&](int column, const QString& name) {
                            return StoredAmount(dialect, row.value(column), name);
                        };
                        brackets.append({row.value(0).toInt(), amount(1, u"IMP_DESDE"_qs), amount(2, u"IMP_HASTA"_qs)});
                    });
    return brackets;
}

// A bracket the dialog compares: both ends not negative, "from" below "to".
bool comparable(const Bracket& bracket)
{
    // Equal ends fail the test: 0 to 0 or 100 to 100 is not comparable, while 0 to 100 is.
    return bracket.from >= Currency() && bracket.to >= Currency() && bracket.from < bracket.to;
}

// Each bracket the save wrote is compared with the others, as the bracket
// dialog compares the one it posts; those left as they were are not asked again.
void checkBrackets(const QList<Bracket>& brackets, const QSet<qint64>& written, const QString& gapControl)
{
    // A scale without brackets is refused whatever the type's gap setting says.
    if (brackets.isEmpty())
        throw Exception(u"Debe cargar al menos un tramo a la escala"_qs);
    QList<Bracket> compared;
    for (const Bracket& bracket : brackets)
        if (comparable(bracket))
            compared.append(bracket);
    // Only a comparable bracket is put to the test, but it is tested against the full list, which
    // still holds the ones filtered out above.
    for (const Bracket& bracket : compared) {
        if (!written.contains(bracket.id))
            continue;
        // The bracket's own id goes along with its range, since the list being searched contains
        // that bracket too.
        if (const auto other = RetEscalaRules::FirstOverlap(brackets, bracket.id, bracket.from, bracket.to))
            throw Exception(u"El tramo ingresado (%1 - %2) se superpone con el siguiente:\r\n- Monto desde: %3\r\n"
                            "- Monto hasta: %4"_qs.arg(AmountText(bracket.from), AmountText(bracket.to),
                                                        AmountText(other->from), AmountText(other->to)));
    }
    // A flexible control only asks the clerk; none asks nothing.
    if (gapControl != u"E")
        return;
    // The whole scale is examined, not just the written brackets: lowering the end of one bracket
    // can open a gap before a neighbour that was left alone.
    if (const auto gap = RetEscalaRules::FirstGap(brackets))
        throw Exception(u"La escala presenta saltos entre tramos.\r\nPrimer salto (%1) detectado entre:\r\n"
                        "- Monto hasta (anterior): %2\r\n- Monto desde (siguiente): %3"_qs.arg(
                            AmountText(gap->amount), AmountText(gap->previousTo), AmountText(gap->nextFrom)));
}

} // namespace WithholdingScaleRulesDetail

bool WithholdingScaleRules::PeriodIsFree(Database& database, TDateTime first, TDateTime last, int scaleId, int typeId)
{
    // Two periods share a day when each starts no later than the other ends, so last is bound
    // against FEC_INI and first against FEC_FIN. Beside a stored 01/01 to 30/06, a period from
    // 30/06 is refused and one from 01/07 is free. The scale's own id is left out, or a stored
    // scale would collide with itself.
    return database
               .scalar(u"SELECT COUNT(*) FROM RET_ESCALAS WHERE RET_TIPO_ID = ? AND RET_ESCALA_ID <> ? "
                       "AND FEC_INI <= ? AND FEC_FIN >= ?"_qs,
                       {typeId, scaleId, SqlDialect::dateText(last), SqlDialect::dateText(first)})
               .toInt()
        == 0;
}

void WithholdingScaleRules::ScalesHold(ApplyCompanions& companions)
{
    using namespace WithholdingScaleRulesDetail;
    Database& database = companions.database;
    QList<qint64> scales = AccountingRules::KeysInDelta(companions, u"RET_ESCALA_ID"_qs).values();
    const QSet<qint64> written = AccountingRules::KeysInDelta(companions, u"RET_ESC_DET_ID"_qs);
    // A set has no fixed order. Sorting makes saves that share the same scales lock their types in
    // the same sequence, and makes the first error reported predictable.
    std::sort(scales.begin(), scales.end());
    for (const qint64 id : scales) {
        const std::optional<Scale> scale = storedScale(database, id);
        if (!scale)
            continue; // deleted
        // Two clerks saving scales of one type take turns here, so that the
        // second sees the first's period.
        if (database.dialect().isPostgres())
            database.scalar(u"SELECT RET_TIPO_ID FROM RET_TIPOS WHERE RET_TIPO_ID = ? FOR UPDATE"_qs, {scale->type});
        // Must come before PeriodIsFree, whose overlap test only makes sense for a period in
        // order. Equal dates pass: a scale may last one day.
        if (scale->last < scale->first)
            throw Exception(u"La fecha de fin de la escala es anterior a la de inicio."_qs);
        checkBrackets(storedBrackets(database, id), written, scale->gapControl);
        if (!PeriodIsFree(database, scale->first, scale->last, int(id), scale->type))
            throw Exception(u"El período ingresado (%1 - %2) se superpone total o parcialmente con el de otra escala "
                            "de este tipo."_qs.arg(dayText(scale->first), dayText(scale->last)));
    }
}
