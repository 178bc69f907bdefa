/*
 * Declares what the post-edit of a saved voucher reads and writes: its header, its images and a
 * read-only view of the loan. The header and image providers each carry a rule that runs before a
 * record is updated and throws to refuse it. The header rule first limits which columns may
 * change, then reads the stored loan and checks the due date, channel and agreement against it.
 * The same SQL for the paid amount serves that check and the balance shown, so both agree on what
 * counts as paid.
 */
#include "server/credit/LoanPostEditProviders.h"

#include "common/Exceptions.h"
#include "server/AmountSums.h"
#include "server/Database.h"
#include "server/ProviderColumns.h"
#include "server/articles/ArticlesSchema.h"
#include "server/vouchers/VouchersSchema.h"

#include <QSet>
#include <QSqlQuery>

namespace LoanPostEditProvidersDetail {

// Compared with BZO_ID in the image rule; the images provider repeats the 15 in its SQL filter, so
// the two must change together.
constexpr int VoucherImages = 15;
constexpr int AnnulledState = 0;

// These seven are the columns, apart from the key CBTE_ID, that the header provider takes and does
// not list as unwritten. A new editable column has to be added here too, or the header rule
// refuses its changes.
const QSet<QString>& administrativeColumns()
{
    static const QSet<QString> columns{u"NRO_CBTE"_qs,    u"FEC_VENC"_qs, u"CBTEGRP_ID"_qs, u"PERSONAL_ID"_qs,
                                       u"CONV_CLI_ID"_qs, u"CANAL_ID"_qs, u"NOTA"_qs};
    return columns;
}

// A field counts as changed only if it was sent, is assigned and differs from its old value.
// Clearing a field that had a value is therefore a change, while resending the same value is not.
bool changed(const ApplyRow& row, const QString& field)
{
    const auto sent = row.values.constFind(field);
    return sent != row.values.constEnd() && !sent->isUnassigned() && *sent != row.oldValues.value(field);
}

// What was paid of a loan: the live imputations against its instalments,
// or, without instalments, what its own balance went down by.
QString paidOf(const QString& loan)
{
    // The loan argument is a table name or alias and must not be R, M or MA, which the subqueries
    // use themselves. With instalments, live imputations of 300 give 300 paid, and none give 0
    // through the COALESCE. Without instalments, an IMPORTE of 1200 and a SALDO of 1000 give 200.
    return u"(CASE WHEN EXISTS (SELECT 1 FROM CBTE_CBTE R WHERE R.CBTE_REL_ID = %1.CBTE_ID AND R.CBTEREL_CLASIF_ID = 2) "
           "THEN (SELECT COALESCE(%2, 0) FROM CBTE_CBTE R JOIN CBTE_IMPUT M ON M.CBTE_CANCEL_ID = R.CBTE_ID "
           "JOIN CBTES MA ON MA.CBTE_ID = M.CBTE_APLIC_ID WHERE R.CBTE_REL_ID = %1.CBTE_ID AND R.CBTEREL_CLASIF_ID = 2 "
           "AND MA.CBTE_EST_ID <> 0) ELSE %1.IMPORTE - %1.SALDO END)"_qs.arg(loan, AmountSum(u"M.MONTO_IMPUT"_qs));
}

// The facts the header rule needs, read from the database and not from the submitted row. The
// defaults remain when the voucher is not there, so found has to be tested before the rest is
// used.
struct StoredLoan
{
    bool found = false;
    int state = 0;
    bool equalInstalments = false;
    bool partlyPaid = false;
    int channel = 0;
    TDateTime issued;
    qint64 client = 0;
};

// The credit line comes through a left join: a voucher without one is still found and counts as
// not having equal instalments. A null channel reads as 0.
StoredLoan storedLoan(Database& database, qint64 cbteId)
{
    StoredLoan loan;
    database.select(u"SELECT C.CBTE_EST_ID, COALESCE(L.CUOTAS_IGUALES, 'N'), CASE WHEN %1 > 0 THEN 1 ELSE 0 "
                    "END, COALESCE(C.CANAL_ID, 0), C.FEC_EMISION, C.ID FROM CBTES C LEFT JOIN LINEAS_CREDITO L ON "
                    "L.LN_CRED_ID = C.LN_CRED_ID WHERE C.CBTE_ID = ?"_qs.arg(paidOf(u"C"_qs)),
                    {cbteId}, [&](const QSqlQuery& row) {
                        loan.found = true;
                        loan.state = row.value(0).toInt();
                        loan.equalInstalments = row.value(1).toString() == u"S";
                        loan.partlyPaid = row.value(2).toInt() == 1;
                        loan.channel = row.value(3).toInt();
                        loan.issued = database.dialect().fromSqlValue(row.value(4), ftDate, u"FEC_EMISION"_qs).toDateTime();
                        loan.client = row.value(5).toLongLong();
                    });
    return loan;
}

// The server decides what a post-edit may change, from the stored loan.
void headerRule(ApplyRow& row)
{
    // Inserts and deletes stop here; the rest of the rule can count on a row with old values.
    if (row.kind != ApplyKind::Modify)
        throw Exception(u"Los comprobantes guardados sólo admiten la corrección de sus datos administrativos."_qs);
    // Other columns may travel with the row as long as they are unchanged: an IMPORTE of 500 sent
    // over an old 500 passes, 600 is refused.
    for (auto it = row.values.cbegin(); it != row.values.cend(); ++it)
        if (!administrativeColumns().contains(it.key()) && changed(row, it.key()))
            throw Exception(u"El dato %1 del comprobante no se puede corregir: sólo se corrigen sus datos "
                            "administrativos."_qs.arg(it.key()));
    // The key is taken from the old values, which identify the stored row; a changed CBTE_ID has
    // already been refused above.
    const qint64 cbteId = row.oldValues.value(u"CBTE_ID"_qs).toInt64();
    const StoredLoan loan = storedLoan(row.database, cbteId);
    if (!loan.found)
        throw Exception(u"El comprobante ya no existe."_qs);
    if (loan.state == AnnulledState)
        throw Exception(u"No es posible editar comprobantes anulados."_qs);
    // Each check below runs only for a changed field, so a note can still be corrected on a loan
    // whose due date is fixed.
    if (changed(row, u"FEC_VENC"_qs)) {
        // The first due date moves only on a line of equal instalments with nothing paid yet; a
        // single live payment fixes it.
        if (!loan.equalInstalments || loan.partlyPaid)
            throw Exception(u"La fecha de primer vencimiento de este préstamo no se puede modificar."_qs);
        const Variant due = row.current(u"FEC_VENC"_qs);
        // Tested before the comparison, which needs a real date.
        if (due.isEmptyOrNull())
            throw Exception(u"Debe ingresar una fecha de vencimiento."_qs);
        // Only the days are compared: a loan issued at 15:30 may fall due that same day at 00:00.
        if (due.toDateTime().datePart() < loan.issued.datePart())
            throw Exception(
                u"La fecha de primer vencimiento no puede ser menor que la fecha de emisión del comprobante."_qs);
    }
    if (changed(row, u"CANAL_ID"_qs)) {
        // This looks at the stored channel, so a loan already in 9 or 10 keeps it even if the new
        // channel is active.
        if (loan.channel == 9 || loan.channel == 10)
            throw Exception(u"El canal de este préstamo no se puede modificar."_qs);
        // The clerk chooses among the active channels only.
        const Variant channel = row.current(u"CANAL_ID"_qs);
        // An empty channel skips the lookup, so the field can be cleared.
        if (!channel.isEmptyOrNull()
            && row.database.scalar(u"SELECT COUNT(*) FROM CANALES WHERE CANAL_ID = ? AND ACTIVO = 'S'"_qs,
                                   {channel.toInt64()})
                       .toInt()
                   == 0)
            throw Exception(u"El canal elegido no está activo."_qs);
    }
    // A loan's agreement is one its client holds, as the dialog offers them.
    if (changed(row, u"CONV_CLI_ID"_qs)) {
        // Clearing the agreement is accepted as well. The client is the one stored with the
        // voucher, not one sent in the row.
        const Variant agreement = row.current(u"CONV_CLI_ID"_qs);
        if (!agreement.isEmptyOrNull()
            && row.database.scalar(u"SELECT COUNT(*) FROM CLI_CONVENIOS WHERE CLI_ID = ? AND CONV_ID = ?"_qs,
                                   {loan.client, agreement.toInt64()})
                       .toInt()
                   == 0)
            throw Exception(u"El convenio elegido no es un convenio del cliente del comprobante."_qs);
    }
}

// An image belongs to a saved voucher, whatever the rows say they were.
void imageRule(ApplyRow& row)
{
    // An insert has no stored image to look up. For a change or a delete the kind is read from
    // IMAGES by the old key, so an image of another kind of object cannot be altered through this
    // provider.
    if (row.kind != ApplyKind::Insert) {
        const qint64 image = row.oldValues.value(u"IMG_ID"_qs).toInt64();
        const int kind = row.database.scalar(u"SELECT BZO_ID FROM IMAGES WHERE IMG_ID = ?"_qs, {image}).toInt();
        if (kind != VoucherImages)
            throw Exception(u"La imagen no pertenece a un comprobante."_qs);
    }
    // The remaining checks concern the content to be saved, which a delete does not have.
    if (row.kind == ApplyKind::Delete)
        return;
    // Together with the stored kind tested above, this keeps a change from moving a voucher image
    // to another kind of object.
    if (row.current(u"BZO_ID"_qs).toInt() != VoucherImages)
        throw Exception(u"La imagen no pertenece a un comprobante."_qs);
    // ID holds the voucher's CBTE_ID, which must already exist, so the voucher has to be saved
    // before its images.
    const Variant voucher = row.current(u"ID"_qs);
    if (voucher.isEmptyOrNull()
        || row.database.scalar(u"SELECT COUNT(*) FROM CBTES WHERE CBTE_ID = ?"_qs, {voucher.toInt64()}).toInt() == 0)
        throw Exception(u"La imagen no pertenece a un comprobante guardado."_qs);
    // A description of blanks alone counts as empty.
    if (row.current(u"DESCRIPCION"_qs).toString().trimmed().isEmpty())
        throw Exception(u"Debe ingresar la Descripción de la Imagen."_qs);
    if (row.current(u"IMAGEN"_qs).isEmptyOrNull())
        throw Exception(u"Debe cargar una Imagen."_qs);
}

// The definition is joined strictly, so a voucher without one returns no row; the left joins keep
// vouchers that lack a payment condition, group or agreement. Descriptions come as computed
// columns beside the ids they explain.
std::shared_ptr<const ProviderDecl> header()
{
    // SALDO here is worked out and may differ from the stored column: an IMPORTE of 1200 with 300
    // paid on its instalments shows 900. The unwritten list and the header rule both hold back the
    // non-administrative columns.
    ProviderBuilder provider(u"prCbteEdit", Tables::Cbtes(), u"CBTES");
    provider
        .join(u"JOIN CBTE_DEF D ON D.CBTEDEF_ID = CBTES.CBTEDEF_ID "
              "LEFT JOIN BIZ_OBJ B ON B.BZO_ID = D.BZO_ID "
              "LEFT JOIN COND_VTA CV ON CV.COND_VTA_ID = CBTES.COND_VTA_ID "
              "LEFT JOIN CBTE_GRUPOS G ON G.CBTEGRP_ID = CBTES.CBTEGRP_ID "
              "LEFT JOIN CONVENIOS CC ON CC.CONV_ID = CBTES.CONV_CLI_ID")
        .take({u"CBTE_ID"})
        .computed(u"BZO_ID", u"D.BZO_ID", ftSmallint)
        .computed(u"OBJ_NAME", u"B.BZO_DSCR", ftString, 50)
        .take({u"FEC_EMISION", u"FEC_IMPUT", u"FEC_VENC", u"CBTE_PTOVTA", u"CBTE_NRO", u"CBTE_LETRA", u"TAL_ID",
               u"COND_VTA_ID"})
        .computed(u"F_PAGO_ID", u"CV.F_PAGO_ID", ftSmallint)
        .computed(u"FORMA_PAGO", u"(SELECT FP.F_PAGO FROM F_PAGOS FP WHERE FP.F_PAGO_ID = CV.F_PAGO_ID)", ftString, 50)
        .take({u"PERSONAL_ID"})
        .computed(u"NOM_FANTASIA",
                  u"(SELECT P.RZ_SOC FROM PERSONAL S JOIN PERSONAS P ON P.PER_ID = S.PER_ID "
                  "WHERE S.PERSONAL_ID = CBTES.PERSONAL_ID)",
                  ftString, 170)
        .take({u"USR_ID", u"NOTA", u"CBTEGRP_ID"})
        .computed(u"GRP_DSCR", u"G.CBTE_GRUPO", ftString, 50)
        .take({u"CBTEDEF_ID", u"CBTE_EST_ID", u"ID", u"IMPORTE"})
        // A loan's balance is its instalments': the amount less what they were paid.
        .computed(u"SALDO", u"CBTES.IMPORTE - "_qs + paidOf(u"CBTES"_qs), ftBCD)
        .take({u"IMP_DOCUMENTADO", u"IMP_SOLICITADO", u"PORC_INTERES", u"PUNIT_TASA_PORC", u"NRO_CBTE", u"CONV_CLI_ID"})
        .computed(u"CONV_DSCR", u"CC.CONV_DSCR", ftString, 100)
        .take({u"CANAL_ID"})
        .unwritten({u"FEC_EMISION", u"FEC_IMPUT", u"CBTE_PTOVTA", u"CBTE_NRO", u"CBTE_LETRA", u"TAL_ID",
                    u"COND_VTA_ID", u"USR_ID", u"CBTEDEF_ID", u"CBTE_EST_ID", u"ID", u"IMPORTE",
                    u"IMP_DOCUMENTADO", u"IMP_SOLICITADO", u"PORC_INTERES", u"PUNIT_TASA_PORC"})
        .label(u"NRO_CBTE", u"Nro. Solicitud")
        .label(u"FEC_VENC", u"Fec. 1er. Venc.")
        .where(u"CBTES.CBTE_ID = :CBTE_ID")
        .param(u"CBTE_ID")
        .beforeUpdateRecord(headerRule);
    return provider.build();
}

// Lists the images of one voucher. IMAGES is shared by several kinds of object, so the filter
// needs both BZO_ID and ID: the same ID under another kind is a different object.
std::shared_ptr<const ProviderDecl> images()
{
    return ProviderBuilder(u"prCbteImagen", Tables::Images(), u"IMAGES")
        .take({u"IMG_ID", u"BZO_ID", u"ID", u"IMAGEN", u"DESCRIPCION"})
        .where(u"IMAGES.BZO_ID = 15 AND IMAGES.ID = :CBTE_ID")
        .param(u"CBTE_ID")
        .label(u"DESCRIPCION", u"Descripción")
        .label(u"IMAGEN", u"Imagen")
        .beforeUpdateRecord(imageRule)
        .build();
}

} // namespace LoanPostEditProvidersDetail

QList<std::shared_ptr<const ProviderDecl>> LoanPostEditProviders()
{
    using namespace LoanPostEditProvidersDetail;
    // The read-only loan provider is not part of this list; callers get it from LoanDataProvider.
    return {header(), images()};
}

// Shows one loan with its line, rate, agreements, channel and client in words. Each join is a left
// join, so a voucher missing some of these still appears with blanks. Unlike the header provider,
// SALDO is the stored balance of the voucher itself, so the two can differ for a loan with
// instalments. Being read-only, it needs no update rule.
std::shared_ptr<const ProviderDecl> LoanDataProvider()
{
    return ProviderBuilder(u"prAyudaEcon", Tables::Cbtes(), u"CBTES")
        .join(u"LEFT JOIN LINEAS_CREDITO L ON L.LN_CRED_ID = CBTES.LN_CRED_ID "
              "LEFT JOIN TASAS_INT T ON T.TASAS_INT_ID = CBTES.TASA_INT_ID "
              "LEFT JOIN CONVENIOS CC ON CC.CONV_ID = CBTES.CONV_CLI_ID "
              "LEFT JOIN COND_VTA CV ON CV.COND_VTA_ID = CBTES.COND_VTA_ID "
              "LEFT JOIN CANALES CN ON CN.CANAL_ID = CBTES.CANAL_ID "
              "LEFT JOIN CLIENTES CL ON CL.CLI_ID = CBTES.ID "
              "LEFT JOIN PERSONAS P ON P.PER_ID = CL.PER_ID")
        .take({u"CBTE_ID", u"NRO_CBTE", u"FEC_EMISION", u"FEC_VENC", u"CBTE_NRO", u"IMPORTE", u"SALDO",
               u"IMP_SOLICITADO", u"IMP_DOCUMENTADO", u"CUOTAS", u"LN_CRED_ID"})
        .computed(u"LN_DESCRIPCION", u"L.LN_DESCRIPCION", ftString, 75)
        .computed(u"LN_COD", u"L.LN_COD", ftString, 5)
        .take({u"TASA_INT_ID"})
        .computed(u"TASA_INT", u"T.DESCRIPCION", ftString, 50)
        .take({u"PORC_INTERES", u"CONV_CLI_ID"})
        .computed(u"CONV_CLI", u"CC.CONV_DSCR", ftString, 100)
        .take({u"CONV_PROV_ID"})
        .computed(u"CONV_PROV",
                  u"(SELECT PC.CONV_DSCR FROM CONVENIOS PC WHERE PC.CONV_ID = CBTES.CONV_PROV_ID)", ftString,
                  100)
        .computed(u"COND_VTA", u"CV.COND_VTA", ftString, 50)
        .computed(u"COD_CLI", u"CL.COD_CLI", ftString, 15)
        .computed(u"RZ_SOC", u"P.RZ_SOC", ftString, 170)
        .take({u"CANAL_ID"})
        .computed(u"CANAL", u"CN.DESCRIPCION", ftString, 50)
        .where(u"CBTES.CBTE_ID = :CBTE_ID")
        .param(u"CBTE_ID")
        .format(u"IMPORTE", u"#,##0.00")
        .format(u"SALDO", u"#,##0.00")
        .format(u"IMP_SOLICITADO", u"#,##0.00")
        .format(u"IMP_DOCUMENTADO", u"#,##0.00")
        .format(u"PORC_INTERES", u"#,##0.00")
        .readOnly()
        .build();
}
