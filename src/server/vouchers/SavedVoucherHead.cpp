/*
 * Reads the stored head of a voucher in one query and serves its columns by name. The values are
 * kept as a plain list whose positions match the array of names, so the array and the select list
 * must change together. The head is held through ApplyReads under the voucher's id, and an empty
 * list stands for a voucher that was not found.
 */
#include "server/vouchers/SavedVoucherHead.h"

#include "common/QntrAssert.h"
#include "server/ApplyReads.h"
#include "server/Database.h"

#include <QSqlQuery>

namespace SavedVoucherHeadDetail {

// The columns, as the head's query gives them.
const QStringView Columns[] = {
    u"CBTEDEF_ID", u"CTA_ID", u"CBTE_EST_ID", u"FEC_IMPUT", u"FEC_VENC", u"FEC_EMISION", u"FEC_PAGOS",
    u"TAL_ID", u"CBTE_PTOVTA", u"CBTE_NRO", u"CBTE_LETRA", u"PRC_ID", u"ID", u"IMPORTE", u"IMP_COMISION",
    u"LN_CRED_ID", u"IMP_SOLICITADO", u"IMP_DOCUMENTADO", u"CUOTAS",
    u"DEF_PRC_ID", u"BZO_ID", u"CBTETIPO_ID", u"SIGNO", u"CANT_DEC",
};

QString query(Database& database)
{
    const SqlDialect& dialect = database.dialect();
    // Columns are matched by position: index 11 is the voucher's own PRC_ID and index 19 the
    // definition's, named DEF_PRC_ID to tell them apart. The left joins keep a voucher whose type
    // or book is missing, with SIGNO or CANT_DEC null.
    return u"SELECT c.CBTEDEF_ID, c.CTA_ID, c.CBTE_EST_ID, c.FEC_IMPUT, c.FEC_VENC, c.FEC_EMISION, c.FEC_PAGOS, "
           "c.TAL_ID, c.CBTE_PTOVTA, c.CBTE_NRO, c.CBTE_LETRA, c.PRC_ID, c.ID, %1, %2, "
           "c.LN_CRED_ID, c.IMP_SOLICITADO, c.IMP_DOCUMENTADO, c.CUOTAS, "
           "d.PRC_ID, d.BZO_ID, d.CBTETIPO_ID, t.SIGNO, b.CANT_DEC FROM CBTES c "
           "JOIN CBTE_DEF d ON d.CBTEDEF_ID = c.CBTEDEF_ID LEFT JOIN CBTE_TIPOS t ON t.CBTETIPO_ID = d.CBTETIPO_ID "
           "LEFT JOIN TALONARIOS b ON b.TAL_ID = c.TAL_ID WHERE c.CBTE_ID = ?"_qs.arg(
               dialect.selectExpression(u"c.IMPORTE"_qs, ftBCD), dialect.selectExpression(u"c.IMP_COMISION"_qs, ftBCD));
}

} // namespace SavedVoucherHeadDetail

using namespace SavedVoucherHeadDetail;

SavedVoucherHead SavedVoucherHead::of(Database& database, qint64 cbteId)
{
    // Rules write a saved voucher's state, amount and number directly, so
    // any write reads it again.
    return ApplyReads::untilWritten<SavedVoucherHead>(database, u"CBTES"_qs, u"saved head"_qs, cbteId, [&] {
        SavedVoucherHead head;
        database.select(query(database), {cbteId}, [&](const QSqlQuery& row) {
            // Starting each row from an empty list keeps its length equal to the array of names.
            // With no row this never runs, and the list stays empty.
            head.m_values.clear();
            for (qsizetype column = 0; column < qsizetype(std::size(Columns)); ++column)
                head.m_values.append(row.value(int(column)));
        });
        return head;
    });
}

QVariant SavedVoucherHead::value(QStringView column) const
{
    // Names must match exactly, including case. A known column of a voucher that was not found
    // gives an empty value, so callers that need to tell this from a null column check found()
    // first.
    for (qsizetype i = 0; i < qsizetype(std::size(Columns)); ++i)
        if (Columns[i] == column)
            return found() ? m_values[i] : QVariant();
    // Reached only with a name outside the array, which is a mistake in the caller and not a
    // matter of data.
    QNTR_ASSERT(false, "a column the saved voucher's head does not read");
    return {};
}
