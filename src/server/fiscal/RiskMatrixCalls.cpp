/*
 * Answers which risk level a score gives, how many options a matrix needs, and stores a member's
 * filled-in matrix. levelOf and requiredOptions serve both the two query calls and the saving
 * call, so the client's preview and the server's verdict follow the same tables. Saving reads the
 * ticked options out of the client's packet, checks them against the stored ones, adds up the
 * stored scores and derives the level from that sum. All of this happens before the first write,
 * so a failed check leaves the earlier matrix in force.
 */
#include "server/fiscal/RiskMatrixCalls.h"

#include "common/Currency.h"
#include "common/DateTime.h"
#include "common/Exceptions.h"
#include "server/Database.h"
#include "server/ServerModule.h"
#include "server/Session.h"
#include "server/SqlDialect.h"
#include "server/StoredAmounts.h"
#include "server/fiscal/ComplianceCallSupport.h"

#include <QHash>
#include <QSet>
#include <QSqlQuery>

namespace RiskMatrixCallsDetail {

constexpr int MemberClients = 2;

// Index 0 holds SessionID, so a call's own parameters start at 1 in the order the header lists
// them.
const Variant& argument(CallContext& context, int index) { return context.arguments[index]; }

// The level of the matrix whose bounds, both included, hold score; 0 when none.
int levelOf(Database& database, qint64 matrix, const Currency& score)
{
    // 0 doubles as "not found yet" in the row callback and as the answer when no bounds hold the
    // score, so a level stored with key 0 could not be told from none.
    int level = 0;
    database.select(u"SELECT UIF_NIVEL_RIESGO_ID, CAST(LIMITE_INF AS VARCHAR(40)), CAST(LIMITE_SUP AS VARCHAR(40)) "
                    "FROM UIF_MATRIZ_NIVEL_RGO WHERE UIF_MATRIZ_ID = ? ORDER BY LIMITE_INF"_qs,
                    {matrix}, [&](const QSqlQuery& row) {
                        // Rows come by ascending lower bound and the first match is kept. With
                        // levels 0 to 10 and 10 to 20, a score of 10 fits both and gets the lower
                        // one. A score that falls in a gap between two levels gets 0.
                        if (level == 0 && StoredAmount(database, row.value(1), u"LIMITE_INF"_qs) <= score
                            && score <= StoredAmount(database, row.value(2), u"LIMITE_SUP"_qs))
                            level = row.value(0).toInt();
                    });
    return level;
}

int requiredOptions(Database& database, qint64 matrix)
{
    // Several options of one classification count once: five options spread over three
    // classifications require three ticks. A matrix without options requires 0.
    return database
        .scalar(u"SELECT COUNT(DISTINCT UIF_FAC_CLASIF_ID) FROM UIF_FAC_RIESGO WHERE UIF_MATRIZ_ID = ?"_qs, {matrix})
        .toInt();
}

// The options the packet's rows tick, as the client sent them.
QList<qint64> tickedOptions(const Variant& factores)
{
    const DataPacket packet = ComplianceCallSupport::DecodedRows(factores, u"las opciones de la matriz"_qs);
    QList<qint64> ticked;
    // A packet without levels means nothing was ticked; whether that is acceptable is left to the
    // count check in SaveCliUifMatriz.
    if (packet.levels.isEmpty())
        return ticked;
    const RecordStore& store = packet.levels[0].store;
    const int option = store.indexOf(u"UIF_FAC_RIESGO_ID"_qs);
    const int selected = store.indexOf(u"SELEC"_qs);
    // Without both columns no tick can be read, so this is an error rather than an empty choice.
    if (option < 0 || selected < 0)
        throw Exception(u"Las opciones de la matriz no traen UIF_FAC_RIESGO_ID y SELEC."_qs);
    // Repeated keys are kept as they come: SaveCliUifMatriz sees the second one as another option
    // of the same classification and refuses it.
    for (const RecordStore::RowId row : ComplianceCallSupport::CurrentRows(packet))
        if (store.value(row, selected).toString() == u"S")
            ticked.append(store.value(row, option).toInt64());
    return ticked;
}

struct Option
{
    qint64 classification = 0;
    Currency score;
};

// The matrix's options by key, as stored.
QHash<qint64, Option> optionsOf(Database& database, qint64 matrix)
{
    // Loaded in one query so that each ticked key can be checked, classified and scored without
    // going back to the database.
    QHash<qint64, Option> options;
    database.select(u"SELECT UIF_FAC_RIESGO_ID, UIF_FAC_CLASIF_ID, CAST(PUNTAJE AS VARCHAR(40)) FROM UIF_FAC_RIESGO "
                    "WHERE UIF_MATRIZ_ID = ?"_qs,
                    {matrix}, [&](const QSqlQuery& row) {
                        options.insert(row.value(0).toLongLong(),
                                       {row.value(1).toLongLong(), StoredAmount(database, row.value(2), u"PUNTAJE"_qs)});
                    });
    return options;
}

void checkMember(Database& database, const Variant& cliId)
{
    if (cliId.isEmptyOrNull() || cliId.toInt64() <= 0)
        throw Exception(u"Debe seleccionar un asociado."_qs);
    // An invalid result means there is no such client, a null one that it has no kind; both are
    // refused with the same message as a client of another kind.
    const QVariant kind = database.scalar(u"SELECT CLI_TIPO_ID FROM CLIENTES WHERE CLI_ID = ?"_qs, {cliId.toInt64()});
    if (!kind.isValid() || kind.isNull() || kind.toInt() != MemberClients)
        throw Exception(u"El cliente %1 no es un asociado."_qs.arg(cliId.toInt64()));
}

} // namespace RiskMatrixCallsDetail

namespace RiskMatrixCalls {

using namespace RiskMatrixCallsDetail;

Variant GetUifNivelRgo(CallContext& context)
{
    // The score is taken from the client here because nothing is stored; SaveCliUifMatriz works
    // out its own.
    const Variant& score = argument(context, 2);
    return levelOf(context.database, argument(context, 1).toInt64(),
                   AmountOrZero(score));
}

Variant GetUifMatrizOpcReq(CallContext& context)
{
    return requiredOptions(context.database, argument(context, 1).toInt64());
}

Variant SaveCliUifMatriz(CallContext& context)
{
    Database& database = context.database;
    const Variant& cliId = argument(context, 1);
    // An empty matrix key becomes 0, which the check inside the transaction refuses.
    const qint64 matrix = argument(context, 2).isEmptyOrNull() ? 0 : argument(context, 2).toInt64();
    // The client's level is compared with the server's, never stored by itself. Argument 4, the
    // client's score, is not read at all.
    const Variant& sentLevel = argument(context, 3);
    const Variant& nota = argument(context, 6);
    const QList<qint64> ticked = tickedOptions(argument(context, 7));
    qint64 saved = 0;
    database.writeTransaction([&] {
        checkMember(database, cliId);
        if (matrix <= 0)
            throw Exception(u"Debe seleccionar una matriz."_qs);
        const TDateTime day = ComplianceCallSupport::CheckedDate(argument(context, 5));
        const QHash<qint64, Option> options = optionsOf(database, matrix);
        QSet<qint64> classifications;
        Currency total;
        for (const qint64 id : ticked) {
            const auto option = options.constFind(id);
            // The lookup is limited to this matrix's options, so a key that exists but belongs to
            // another matrix is refused too.
            if (option == options.constEnd())
                throw Exception(u"La opción %1 no es de la matriz %2."_qs.arg(id).arg(matrix));
            if (classifications.contains(option->classification))
                throw Exception(u"Se eligió más de una opción de una misma clasificación."_qs);
            classifications.insert(option->classification);
            total += option->score;
        }
        const int required = requiredOptions(database, matrix);
        // No classification repeats by now, so equal counts mean that each one has its option.
        // With three classifications and two ticks the message shows [2] against [3].
        if (ticked.size() != required)
            throw Exception(u"El total de opciones seleccionadas [%1] no coincide con la cantidad de opciones "
                            "requeridas [%2]."_qs.arg(ticked.size())
                                .arg(required));
        const int level = levelOf(database, matrix, total);
        if (level <= 0)
            throw Exception(u"La información seleccionada no es suficiente para determinar el nivel de riesgo."_qs);
        // A difference means the user saw another level than the one about to be stored, for
        // instance because scores or bounds changed after the form was loaded.
        if (sentLevel.isEmptyOrNull() || sentLevel.toInt64() != level)
            throw Exception(u"El nivel de riesgo enviado no corresponde al puntaje de las opciones elegidas (%1)."_qs.arg(
                QString::number(total.toDouble(), 'f', 2).replace(u'.', u',')));
        const QVariant days =
            database.scalar(u"SELECT DIAS_VENC FROM UIF_MATRICES WHERE UIF_MATRIZ_ID = ?"_qs, {matrix});
        const SqlDialect& dialect = database.dialect();
        // A matrix kind with DIAS_VENC null, zero or negative gives a matrix that does not expire,
        // stored as NULL. With 30 days, a matrix dated 1 March expires on 31 March.
        const QVariant expiry = days.isValid() && !days.isNull() && days.toInt() > 0
                                    ? dialect.toSqlValue(Variant(day.addDays(days.toInt())), ftDate, u"FEC_VENC"_qs)
                                    : QVariant();
        // The member's earlier matrix of this kind stops being the one in force.
        database.exec(u"UPDATE CLI_UIF_MATRIZ SET VIGENTE = 'N' WHERE CLI_ID = ? AND UIF_MATRIZ_ID = ? "
                      "AND VIGENTE = 'S'"_qs,
                      {cliId.toInt64(), matrix});
        // Must follow the UPDATE above: the new row goes in with VIGENTE 'S', and in the opposite
        // order it would be switched off with the earlier ones.
        saved = database
                    .insertReturning(u"INSERT INTO CLI_UIF_MATRIZ (CLI_ID, UIF_MATRIZ_ID, FECHA, FEC_VENC, PUNTAJE_TOT, "
                                     "UIF_NIVEL_RIESGO_ID, NOTA, USR_ID, FEC_HORA, VIGENTE) "
                                     "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, 'S')"_qs,
                                     {cliId.toInt64(), matrix, dialect.toSqlValue(Variant(day), ftDate, u"FECHA"_qs),
                                      expiry, double(total.toDouble()), level,
                                      nota.isEmptyOrNull() ? QVariant() : QVariant(nota.toString()),
                                      context.user ? context.user->userId : 0,
                                      dialect.toSqlValue(Variant(TDateTime::now()), ftDateTime, u"FEC_HORA"_qs)},
                                     u"CLI_MATRIZ_ID"_qs)
                    .toLongLong();
        // RESULTADO keeps the score as it was on saving, so a later change of the option's PUNTAJE
        // does not alter what this matrix shows.
        for (const qint64 id : ticked)
            database.exec(u"INSERT INTO CLI_UIF_MATRIZ_DET (CLI_MATRIZ_ID, UIF_FAC_RIESGO_ID, RESULTADO) "
                          "VALUES (?, ?, ?)"_qs,
                          {saved, id, dialect.toSqlValue(Variant(options.value(id).score), ftCurrency, u"RESULTADO"_qs)});
    });
    return saved;
}

} // namespace RiskMatrixCalls
