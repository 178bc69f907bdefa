/*
 * Serves one saved voucher with its lines to the header-edit dialogs and vets every change before
 * it is written. Header changes go through headerRule and line changes through lineRule. Both
 * first put the old values back over columns the clerk may not touch, then check what remains, and
 * finish by recording the change in the audit. Which columns stay open depends on the business
 * object of the voucher's definition, looked up in the database and not taken from the client.
 */
#include "server/vouchers/VoucherHeaderEdit.h"

#include "common/Exceptions.h"
#include "server/Database.h"
#include "server/ProviderColumns.h"
#include "server/accounting/JournalEntries.h"
#include "server/purchases/ProviderVoucherEditRules.h"
#include "server/vouchers/VoucherAnnulment.h"
#include "server/vouchers/VoucherNumbering.h"
#include "server/vouchers/VoucherSaveChecks.h"
#include "server/vouchers/VoucherStateLog.h"
#include "server/vouchers/VouchersSchema.h"

#include <QSet>
#include <QSqlQuery>

namespace VoucherHeaderEditDetail {

// A provider voucher's fiscal data and fixed fund are the clerk's transcription
// of the provider's paper, corrected as the rest of its header.
constexpr int ProviderBusinessObject = 2;

// The columns whose new values survive headerRule; a change to any other column is replaced by its
// old value without an error. Opening a further column to correction therefore starts here. Both
// sets are static, so the returned reference stays valid.
const QSet<QString>& editableColumns(bool provider)
{
    static const QSet<QString> columns{u"FEC_EMISION"_qs, u"FEC_IMPUT"_qs,   u"FEC_VENC"_qs, u"FEC_INGRESO"_qs,
                                       u"CBTE_PTOVTA"_qs, u"CBTE_NRO"_qs, u"CBTE_LETRA"_qs, u"NOTA"_qs};
    // Built on the common set, so a column added there opens for provider vouchers as well.
    static const QSet<QString> providers =
        columns + QSet<QString>{u"REGISTRO_FISCAL"_qs, u"CBTE_ELECTR"_qs,      u"CAE"_qs, u"CAE_FEC_VENC"_qs,
                                u"NRO_CBTE"_qs,        u"CTA_FONDO_FIJO_ID"_qs};
    return provider ? providers : columns;
}

// The stored voucher of a line, whatever the client says it belongs to.
qint64 lineVoucher(ApplyRow& row)
{
    return row.database
        .scalar(u"SELECT CBTE_ID FROM CBTE_DET WHERE CBTEDET_ID = ?"_qs, {row.oldValues.value(u"CBTEDET_ID"_qs).toInt64()})
        .toLongLong();
}

// Decided through the voucher's definition, as the voucher row itself holds no business object
// here. A null result converts to 0, which is not 2, so such a voucher gets the narrower rules.
bool isProviderVoucher(Database& database, qint64 cbteId)
{
    return database
               .scalar(u"SELECT d.BZO_ID FROM CBTES c JOIN CBTE_DEF d ON d.CBTEDEF_ID = c.CBTEDEF_ID "
                       "WHERE c.CBTE_ID = ?"_qs,
                       {cbteId})
               .toInt()
           == ProviderBusinessObject;
}

// Goods move on their voucher's issue date: a corrected date moves them too.
void moveStockToIssueDate(ApplyRow& row, qint64 cbteId, const Variant& issued)
{
    // A cleared or unchanged issue date leaves the movements alone, so an edit of the note never
    // touches stock.
    if (issued.isEmptyOrNull() || issued == row.oldValues.value(u"FEC_EMISION"_qs))
        return;
    // Movements are found through the voucher's lines. If the issue date goes from 3 to 5 March,
    // every movement tied to one of those lines is dated 5 March, whatever date it had before.
    row.database.exec(u"UPDATE STOCK_MOV SET FEC_MOV = ? WHERE CBTEDET_ID IN "
                      "(SELECT CBTEDET_ID FROM CBTE_DET WHERE CBTE_ID = ?)"_qs,
                      {SqlDialect::dateText(issued.toDateTime()), cbteId});
}

// Of a provider voucher's line the clerk corrects the article transcribed and
// its description; its code and class are the article's, its description
// the article's unless the article lets it be edited.
void lineRule(ApplyRow& row)
{
    // The voucher is looked up from the line's old key, so a CBTE_ID sent by the client cannot
    // make a line pass as a provider voucher's.
    const qint64 cbteId = lineVoucher(row);
    if (row.kind != ApplyKind::Modify || !isProviderVoucher(row.database, cbteId))
        throw Exception(u"Las líneas de un comprobante guardado no se corrigen desde su encabezado."_qs);
    // Must run before the article is read: it also restores the old COD_ART and ART_CLASIF_ID,
    // which would otherwise overwrite the ones copied from the new article below. A changed
    // quantity or price is dropped here, not refused.
    for (auto it = row.oldValues.cbegin(); it != row.oldValues.cend(); ++it)
        if (it.key() != u"ART_ID" && it.key() != u"DESCRIPCION")
            row.values.insert(it.key(), it.value());
    const qint64 article = row.current(u"ART_ID"_qs).toInt64();
    // Set by the row callback, to tell a missing article from one whose columns are empty.
    bool found = false;
    QString description;
    bool editable = false;
    row.database.select(u"SELECT COD_ART, ART_CLASIF_ID, DESCRIPCION, ART_DSCR_EDIT FROM ARTICULOS WHERE ART_ID = ?"_qs,
                        {article}, [&](const QSqlQuery& stored) {
                            found = true;
                            row.values.insert(u"COD_ART"_qs, Variant(stored.value(0).toString()));
                            row.values.insert(u"ART_CLASIF_ID"_qs, Variant(stored.value(1).toInt()));
                            description = stored.value(2).toString();
                            editable = stored.value(3).toString() == u"S";
                        });
    if (!found)
        throw Exception(u"No existe el artículo %1."_qs.arg(article));
    // With a stored description "Tornillo" and a flag other than "S", a typed "Tornillo 5 mm" is
    // saved as "Tornillo". A null flag reads as an empty string and so locks the description too.
    if (!editable && row.current(u"DESCRIPCION"_qs).toString() != description)
        row.values.insert(u"DESCRIPCION"_qs, Variant(description));
    RecordVoucherAudit(row.database, cbteId, VoucherAuditKind::Changed, row.userId());
}

std::shared_ptr<const ProviderDecl> lines()
{
    // The left join keeps a line whose article is missing or null; its two computed columns then
    // come back null. COD_ART and ART_CLASIF_ID are not marked unwritten because lineRule fills
    // them in.
    return ProviderBuilder(u"qrCbteDetEditar", Tables::CbteDet(), u"CBTE_DET")
        .join(u"LEFT JOIN ARTICULOS ARTICULOS ON ARTICULOS.ART_ID = CBTE_DET.ART_ID")
        .take({u"CBTEDET_ID", u"CBTE_ID", u"ART_ID", u"COD_ART", u"ART_CLASIF_ID", u"DESCRIPCION", u"CANT", u"PR_NETO",
               u"PR_FINAL", u"IMPORTE", u"SALDO"})
        .computed(u"DESCRIPCION_ORIGINAL", u"ARTICULOS.DESCRIPCION", ftString, 150)
        .computed(u"ART_DSCR_EDIT", u"ARTICULOS.ART_DSCR_EDIT", ftString, 1)
        .unwritten({u"CBTE_ID", u"CANT", u"PR_NETO", u"PR_FINAL", u"IMPORTE", u"SALDO"})
        .beforeUpdateRecord(lineRule)
        .build();
}

// A number corrected by hand must stay free in its book's series, as the
// number of a new voucher must.
void checkNumberStaysFree(ApplyRow& row, qint64 cbteId)
{
    // Point of sale, number and letter identify the voucher together, so a change in any one of
    // them calls for the check. Without one, an edit of dates or notes skips it.
    bool renumbered = false;
    for (const QString& name : {u"CBTE_PTOVTA"_qs, u"CBTE_NRO"_qs, u"CBTE_LETRA"_qs})
        renumbered = renumbered || !(row.current(name) == row.oldValues.value(name));
    if (!renumbered)
        return;
    // Stays empty when the voucher has no book (TAL_ID null); there is then no series to check
    // against. The type comes from the voucher and, failing that, from its definition.
    std::optional<VoucherBook> series;
    int period = 0;
    row.database.select(u"SELECT c.TAL_ID, COALESCE(c.NRO_PERIODO, 0), COALESCE(c.CBTETIPO_ID, d.CBTETIPO_ID) "
                        "FROM CBTES c JOIN CBTE_DEF d ON d.CBTEDEF_ID = c.CBTEDEF_ID "
                        "WHERE c.CBTE_ID = ? AND c.TAL_ID IS NOT NULL"_qs,
                        {cbteId}, [&](const QSqlQuery& stored) {
                            series = VoucherBook{};
                            series->talId = stored.value(0).toInt();
                            period = stored.value(1).toInt();
                            series->voucherType = stored.value(2).toInt();
                        });
    if (!series)
        return;
    // The series is the corrected one, not the stored one: moving number 120 from letter A to B
    // looks for a clash among the B numbers.
    series->pointOfSale = row.current(u"CBTE_PTOVTA"_qs).toInt();
    series->letter = row.current(u"CBTE_LETRA"_qs).toString();
    CheckNumberFree(row.database, *series, period, row.current(u"CBTE_NRO"_qs).toInt(), int(cbteId));
}

void headerRule(ApplyRow& row)
{
    // Insertions and deletions stop here, before the old key is read.
    if (row.kind != ApplyKind::Modify)
        throw Exception(u"Los comprobantes guardados sólo admiten la corrección de su encabezado."_qs);
    const qint64 cbteId = row.oldValues.value(u"CBTE_ID"_qs).toInt64();
    // Needed before the loop below, since it decides which columns keep the client's values.
    const bool provider = isProviderVoucher(row.database, cbteId);
    // What the rules read is the stored row, whatever the client says it was.
    for (auto it = row.oldValues.cbegin(); it != row.oldValues.cend(); ++it)
        if (!editableColumns(provider).contains(it.key()))
            row.values.insert(it.key(), it.value());
    // Read from the table itself because the state is not among the columns this provider loads.
    const int state = row.database.scalar(u"SELECT CBTE_EST_ID FROM CBTES WHERE CBTE_ID = ?"_qs, {cbteId}).toInt();
    if (state == AnnulledVoucherState || state == RejectedVoucherState || state == FormerRejectedVoucherState)
        throw Exception(u"No es posible editar comprobantes anulados o rechazados."_qs);
    // The checks from here on read the row, so they must follow the loop that restores the
    // protected columns.
    CheckDateInControlPeriod(row);
    checkNumberStaysFree(row, cbteId);
    const Variant issued = row.current(u"FEC_EMISION"_qs);
    const Variant due = row.current(u"FEC_VENC"_qs);
    // Equal dates pass: issued on 10 May, a voucher may fall due that day but not on the 9th. If
    // either date is missing there is nothing to compare.
    if (!due.isEmptyOrNull() && !issued.isEmptyOrNull() && due.toDateTime() < issued.toDateTime())
        throw Exception(u"La fecha de vencimiento del comprobante no puede ser menor que la fecha de emisión."_qs);
    if (JournalEntries::VoucherEntryId(row.database, cbteId) > 0)
        throw Exception(u"No es posible editarlo.\r\nEl comprobante tiene asiento."_qs);
    if (provider)
        CheckProviderVoucherEdit(row);
    // Kept below the refusals above, so that stock is not redated for an edit that is then turned
    // down.
    moveStockToIssueDate(row, cbteId, issued);
    RecordVoucherAudit(row.database, cbteId, VoucherAuditKind::Changed, row.userId());
}

} // namespace VoucherHeaderEditDetail

std::shared_ptr<const ProviderDecl> VoucherHeaderEditProvider()
{
    using namespace VoucherHeaderEditDetail;
    ProviderBuilder provider(u"prCbteEditar", Tables::Cbtes(), u"CBTES");
    // The subquery picks the lowest matching letter row, so if rows 4 and 9 both match, 4 is
    // joined and the header is not doubled. The left joins let a voucher without a book or a
    // matching letter still load.
    provider.join(u"JOIN CBTE_DEF CBTE_DEF ON CBTE_DEF.CBTEDEF_ID = CBTES.CBTEDEF_ID "
                  "LEFT JOIN TALONARIOS TALONARIOS ON TALONARIOS.TAL_ID = CBTES.TAL_ID "
                  "LEFT JOIN CBTE_TIPOS_LETRAS CBTE_TIPOS_LETRAS ON CBTE_TIPOS_LETRAS.CBTETIPO_LETRA_ID = "
                  "(SELECT MIN(l.CBTETIPO_LETRA_ID) FROM CBTE_TIPOS_LETRAS l "
                  "WHERE l.CBTETIPO_ID = CBTE_DEF.CBTETIPO_ID AND l.CBTE_LETRA = CBTES.CBTE_LETRA)")
        .take({u"CBTE_ID", u"CBTEDEF_ID", u"ID", u"FEC_EMISION", u"FEC_IMPUT", u"FEC_VENC", u"FEC_INGRESO",
               u"CBTE_PTOVTA", u"CBTE_NRO", u"CBTE_LETRA", u"REGISTRO_FISCAL", u"CBTE_ELECTR", u"CAE",
               u"CAE_FEC_VENC", u"NOTA", u"CTA_FONDO_FIJO_ID", u"NRO_CBTE", u"COND_VTA_ID", u"PRC_ID"})
        .show(Tables::CbteTiposLetras(), u"CBTE_TIPOS_LETRAS", {u"AFIP_CBTETIPO_ID"})
        .take({u"TAL_ID"})
        .computed(u"TAL_DESCRIPCION", u"TALONARIOS.DESCRIPCION", ftString, 50)
        .show(Tables::CbteDef(), u"CBTE_DEF", {u"BZO_ID"})
        .unwritten({u"CBTEDEF_ID", u"ID", u"TAL_ID", u"COND_VTA_ID", u"PRC_ID"})
        .detail(u"qrCbteDetEditar", lines(), {u"CBTE_ID"}, {u"CBTE_ID"})
        .label(u"FEC_EMISION", u"Fec. emisión")
        .label(u"FEC_VENC", u"Fec. Venc.")
        .label(u"CBTE_NRO", u"Número")
        .label(u"NOTA", u"Nota")
        .where(u"CBTES.CBTE_ID = :CBTE_ID")
        .param(u"CBTE_ID")
        .beforeUpdateRecord(headerRule);
    return provider.build();
}
