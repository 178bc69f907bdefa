/*
 * Answers two lookups over the vouchers already stored for a provider: whether a number being
 * entered was used before, and which CAI the latest printed voucher carried.
 * AddProviderVoucherCalls registers the two handlers, and each reads its arguments from the
 * CallContext, runs one SELECT on CBTES and packs the result into an array Variant. Nothing is
 * written and no state is kept between calls, so neither handler depends on the other having run.
 */
#include "server/purchases/ProviderVoucherCalls.h"

#include "common/Variant.h"
#include "server/Database.h"
#include "server/ServerModule.h"
#include "server/SqlDialect.h"
#include "server/vouchers/VoucherCallTable.h"

#include <QSqlQuery>

namespace ProviderVoucherCallsDetail {

constexpr int Annulled = 0;

// The values go back to the caller and also rank the matches: a lower code is a closer match,
// except 0. Renumbering them would change which voucher is reported.
enum DuplicateCode { NoDuplicate = 0, SameNumberAndLetterAtPoint = 1, SameNumberAtPoint = 2, SameNumberAndLetter = 3 };

struct Stored
{
    qint64 cbteId = 0;
    int pointOfSale = 0;
    int number = 0;
    QString letter;
    Variant issued;
    Variant amount;
};

// The number is not compared, since the query has already fixed it. Against a stored
// 0003-00001301-A, point 3 with letter a gives 1, point 3 with B gives 2, point 5 with A gives 3,
// and point 5 with B gives 0.
int codeOf(const Stored& stored, int pointOfSale, const QString& letter)
{
    const bool samePoint = stored.pointOfSale == pointOfSale;
    const bool sameLetter = stored.letter.compare(letter, Qt::CaseInsensitive) == 0;
    if (samePoint && sameLetter)
        return SameNumberAndLetterAtPoint;
    if (samePoint)
        return SameNumberAtPoint;
    if (sameLetter)
        return SameNumberAndLetter;
    return NoDuplicate;
}

QString numberText(const Stored& stored)
{
    // Pads with zeros but never cuts: 3, 1301 and A give 0003-00001301-A.
    return u"%1-%2-%3"_qs.arg(stored.pointOfSale, 4, 10, QChar(u'0')).arg(stored.number, 8, 10, QChar(u'0')).arg(stored.letter);
}

// The closest match wins: a voucher with the same point of sale, number and
// letter before one that shares only two of them.
Variant checkProvCbteNro(CallContext& context)
{
    const int definition = CallArgument(context, 1).toInt();
    const int provider = CallArgument(context, 2).toInt();
    const int pointOfSale = CallArgument(context, 3).toInt();
    const int number = CallArgument(context, 4).toInt();
    const QString letter = CallArgument(context, 5).toString().trimmed();
    const Variant own = CallArgument(context, 6);
    // An empty id becomes -1 because CBTE_ID <> NULL is true for no row, which would hide every
    // duplicate.
    const qint64 ownId = own.isEmptyOrNull() ? -1 : own.toInt64();

    const SqlDialect& dialect = context.database.dialect();
    Stored best;
    int bestCode = NoDuplicate;
    context.database.select(
        u"SELECT CBTE_ID, CBTE_PTOVTA, CBTE_LETRA, %1, %2 FROM CBTES WHERE ID = ? AND CBTE_NRO = ? "
        "AND CBTEDEF_ID = ? AND CBTE_EST_ID <> ? AND CBTE_ID <> ? ORDER BY CBTE_ID"_qs.arg(
            dialect.selectExpression(u"FEC_EMISION"_qs, ftDate), dialect.selectExpression(u"IMPORTE"_qs, ftBCD)),
        {provider, number, definition, Annulled, ownId}, [&](const QSqlQuery& row) {
            Stored stored;
            stored.cbteId = row.value(0).toLongLong();
            stored.pointOfSale = row.value(1).toInt();
            stored.number = number;
            stored.letter = row.value(2).toString().trimmed();
            stored.issued = dialect.fromSqlValue(row.value(3), ftDate, u"FEC_EMISION"_qs);
            stored.amount = dialect.fromSqlValue(row.value(4), ftBCD, u"IMPORTE"_qs);
            const int code = codeOf(stored, pointOfSale, letter);
            // NoDuplicate is 0 and would beat any real code, so it is tested apart. As rows come
            // by ascending CBTE_ID and the comparison is strict, the lowest id wins among equal
            // codes.
            if (code != NoDuplicate && (bestCode == NoDuplicate || code < bestCode)) {
                bestCode = code;
                best = stored;
            }
        });
    // The reply keeps its five positions even when nothing matched.
    if (bestCode == NoDuplicate)
        return Variant::arrayOf({NoDuplicate, -1, QString(), Variant::null(), Variant::null()});
    return Variant::arrayOf({bestCode, best.cbteId, numberText(best), best.issued, best.amount});
}

Variant getProvUltCAI(CallContext& context)
{
    // The provider comes first here, the reverse of call 57.
    const int provider = CallArgument(context, 1).toInt();
    const int definition = CallArgument(context, 2).toInt();
    const SqlDialect& dialect = context.database.dialect();
    Variant reply = Variant::null();
    // When several vouchers share the latest issue date, the highest CBTE_ID decides. The reply
    // stays Null if no row qualifies.
    context.database.select(
        u"SELECT CAE, %1 FROM CBTES WHERE CBTEDEF_ID = ? AND ID = ? AND CBTE_EST_ID <> ? "
        "AND CBTE_ELECTR <> 'S' AND CAE IS NOT NULL AND CAE <> '' ORDER BY FEC_EMISION DESC, CBTE_ID DESC LIMIT 1"_qs.arg(
            dialect.selectExpression(u"CAE_FEC_VENC"_qs, ftDate)),
        {definition, provider, Annulled}, [&](const QSqlQuery& row) {
            reply = Variant::arrayOf({row.value(0).toString().trimmed(),
                                      dialect.fromSqlValue(row.value(1), ftDate, u"CAE_FEC_VENC"_qs)});
        });
    return reply;
}

} // namespace ProviderVoucherCallsDetail

void AddProviderVoucherCalls(ServerModule& module)
{
    using namespace ProviderVoucherCallsDetail;
    // The names stand in the order the handler reads them, the first being argument 1, so both
    // must change together.
    AddVoucherCall(module, 57, u"CheckProvCbteNro",
                   {u"CbteDefID", u"ProvID", u"PtoVta", u"CbteNro", u"Letra", u"CbteID"}, checkProvCbteNro);
    AddVoucherCall(module, 76, u"GetProvUltCAI", {u"ProvID", u"CbteDefID"}, getProvUltCAI);
}
