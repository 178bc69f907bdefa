/*
 * Declares the providers behind customer payment orders. Two read-only voucher lists are built on
 * the same joins and leading columns, a third read-only list gives the vouchers another one
 * refinances, and the fourth reads and saves what an order pays, with withholding details nested
 * under each row. Only that last one writes, and each of its rows passes a rule first: the order's
 * key is resolved, the order and the client are checked, and the amounts are compared with stored
 * ones. A mismatch throws before the row is written.
 */
#include "server/credit/PaymentOrderProviders.h"

#include "common/Exceptions.h"
#include "server/Database.h"
#include "server/ProviderColumns.h"
#include "server/StoredAmounts.h"
#include "server/TableDecl.h"
#include "server/credit/InstalmentParts.h"
#include "server/credit/PaymentOrderSchema.h"
#include "server/credit/PaymentProcesses.h"
#include "server/vouchers/VouchersSchema.h"

#include <QSqlQuery>
#include <QStringList>

namespace PaymentOrderProvidersDetail {

// Must stay the class under which CBTE_CBTE links an aid to the vouchers it refinances, since
// checkAidFigures sums by it.
constexpr int RefinancedRelation = 4;

// The voucher's business object and type as the trays filter them: the
// type the voucher was saved with, else its definition's.
const QString VoucherView =
    u"JOIN (SELECT C.CBTE_ID, D.BZO_ID, C.CBTEDEF_ID, COALESCE(C.CBTETIPO_ID, D.CBTETIPO_ID) AS CBTETIPO_ID, "
    "C.CBTE_EST_ID, C.ID, C.SALDO FROM CBTES C JOIN CBTE_DEF D ON D.CBTEDEF_ID = C.CBTEDEF_ID) VW_CBTES "
    "ON VW_CBTES.CBTE_ID = CBTE.CBTE_ID "
    "JOIN CBTE_DEF DEF ON DEF.CBTEDEF_ID = CBTE.CBTEDEF_ID "
    "LEFT JOIN CBTES_CLASIF CLASIF ON CLASIF.CBTECLASIF_ID = DEF.CBTECLASIF_ID "
    "JOIN CBTE_ESTADOS EST ON EST.CBTE_EST_ID = CBTE.CBTE_EST_ID "
    "LEFT JOIN USUARIOS USR ON USR.USR_ID = CBTE.USR_ID "
    "LEFT JOIN CLIENTES CL ON VW_CBTES.BZO_ID = 1 AND CL.CLI_ID = CBTE.ID "
    "LEFT JOIN PROVEEDORES PV ON VW_CBTES.BZO_ID = 2 AND PV.PROV_ID = CBTE.ID "
    "LEFT JOIN PERSONAS PP ON PP.PER_ID = COALESCE(CL.PER_ID, PV.PER_ID) "
    "LEFT JOIN CONVENIOS CC ON CC.CONV_ID = CBTE.CONV_CLI_ID "
    "LEFT JOIN CONVENIOS CP ON CP.CONV_ID = CBTE.CONV_PROV_ID "_qs;

// The counterparty as the voucher printed it, else as it is known today.
QString counterparty(QStringView column, QStringView today)
{
    // MAX reduces several CBTE_DATOS rows to one value and gives null when there are none, which
    // lets COALESCE fall through to the second argument. Both arguments become SQL text, so they
    // must be column names or expressions, and the query must know the voucher as CBTE.
    return u"COALESCE((SELECT MAX(x.%1) FROM CBTE_DATOS x WHERE x.CBTE_ID = CBTE.CBTE_ID), %2)"_qs.arg(column, today);
}

// Adds the columns both voucher lists begin with. The provider must use alias CBTE and have
// VoucherView among its joins, because the columns name VW_CBTES, DEF, CLASIF, EST, USR, PP, CC
// and CP. It returns the same builder, so callers go on chaining and can set captions of their own
// afterwards.
ProviderBuilder& voucherHead(ProviderBuilder& provider)
{
    // CbteDscr joins definition, point of sale, number and letter: "Orden", 3, 125 and "X" give
    // "Orden 3-125-X". The letter is wrapped in COALESCE because a null operand would make the
    // whole text null; without a letter the text ends in a dash.
    return provider.computed(u"CBTE_ID", u"VW_CBTES.CBTE_ID", ftInteger)
        .label(u"CBTE_ID", u"CID")
        .computed(u"CBTEDEF_ID", u"VW_CBTES.CBTEDEF_ID", ftSmallint)
        .computed(u"CBTETIPO_ID", u"VW_CBTES.CBTETIPO_ID", ftSmallint)
        .computed(u"BZO_ID", u"VW_CBTES.BZO_ID", ftSmallint)
        .computed(u"ID", u"VW_CBTES.ID", ftInteger)
        .computed(u"RZ_SOC", counterparty(u"RZ_SOC", u"PP.RZ_SOC"), ftString, 170)
        .label(u"RZ_SOC", u"Razón Social")
        .computed(u"CbteDscr",
                  u"DEF.CBTE_DSCR || ' ' || CAST(CBTE.CBTE_PTOVTA AS VARCHAR(5)) || '-' || "
                  "CAST(CBTE.CBTE_NRO AS VARCHAR(10)) || '-' || COALESCE(CBTE.CBTE_LETRA, '')",
                  ftString, 120)
        .label(u"CbteDscr", u"Comprobante")
        .show(Tables::CbtesClasif(), u"CLASIF", {u"CBTE_CLASIF"})
        .show(Tables::CbteDef(), u"DEF", {u"CBTE_DSCR"})
        .take({u"FEC_EMISION", u"CBTE_PTOVTA", u"CBTE_NRO", u"CBTE_LETRA", u"NRO_CBTE"})
        .label(u"FEC_EMISION", u"Fec. Emisión")
        .computed(u"CBTE_EST_ID", u"VW_CBTES.CBTE_EST_ID", ftSmallint)
        .show(Tables::CbteEstados(), u"EST", {u"CBTE_ESTADO"})
        .label(u"CBTE_ESTADO", u"Estado")
        .take({u"FEC_VENC", u"IMPORTE", u"IMP_SOLICITADO", u"IMP_DOCUMENTADO"})
        .computed(u"SALDO", u"VW_CBTES.SALDO", ftBCD)
        .computed(u"CONV_CLI", u"CC.CONV_DSCR", ftString, 50)
        .computed(u"CONV_PROV", u"CP.CONV_DSCR", ftString, 50)
        .computed(u"USR_NAME", u"USR.USR_NAME", ftString, 50)
        .label(u"USR_NAME", u"Usuario")
        .format(u"IMPORTE", u"#,##0.00")
        .format(u"IMP_SOLICITADO", u"#,##0.00")
        .format(u"IMP_DOCUMENTADO", u"#,##0.00")
        .format(u"SALDO", u"#,##0.00");
}

std::shared_ptr<const ProviderDecl> trays()
{
    ProviderBuilder provider(u"prCbteAprobManager", Tables::Cbtes(), u"CBTE");
    // VoucherView ends in a space, which keeps the appended LEFT JOIN apart from its last
    // condition. Its client and supplier joins depend on BZO_ID: ID 25 is looked up in CLIENTES
    // when BZO_ID is 1 and in PROVEEDORES when it is 2, so one number never brings in both.
    provider.join(VoucherView + u"LEFT JOIN TASAS_INT TI ON TI.TASAS_INT_ID = CBTE.TASA_INT_ID "
                                "LEFT JOIN LINEAS_CREDITO LN ON LN.LN_CRED_ID = CBTE.LN_CRED_ID "_qs);
    // COD_BZO can therefore take whichever of COD_CLI and COD_PROV is present, after the code
    // stored with the voucher. SELEC is a constant 'N' for the client's use and is not a stored
    // column.
    voucherHead(provider)
        .label(u"IMPORTE", u"Total Financiado")
        .label(u"CONV_CLI", u"Convenio Cliente")
        .label(u"CONV_PROV", u"Convenio Proveedor")
        .computed(u"TASA_INT", u"TI.DESCRIPCION", ftString, 50)
        .take({u"PORC_INTERES"})
        .computed(u"LN_COD", u"LN.LN_COD", ftString, 10)
        .computed(u"LN_DESCRIPCION", u"LN.LN_DESCRIPCION", ftString, 75)
        .clientOnly(u"SELEC", u"'N'", ftString, 1)
        .label(u"SELEC", u"Selec.")
        .take({u"LN_CRED_ID"})
        .computed(u"LN_CBTEDEF_ID", u"LN.CBTEDEF_ID", ftSmallint)
        .take({u"CUOTAS"})
        .computed(u"COD_BZO", counterparty(u"COD_BZO", u"COALESCE(CL.COD_CLI, PV.COD_PROV)"), ftString, 15)
        .computed(u"CUIT", counterparty(u"CUIT", u"PP.CUIT"), ftString, 11)
        .searchable(u"RZ_SOC", u"Razón Social")
        .searchable(u"CBTE_NRO", u"Número")
        .keys({u"CBTE_ID"});
    return provider.readOnly().build();
}

std::shared_ptr<const ProviderDecl> decidedVouchers()
{
    // Has the same joins and leading columns as trays, but other captions: IMP_SOLICITADO is shown
    // as "Capital" here, and CONV_CLI simply as "Convenio". The declaration sets no condition on
    // the voucher's state; it only offers CBTE_EST_ID as a column.
    ProviderBuilder provider(u"prCbtesAEC", Tables::Cbtes(), u"CBTE");
    provider.join(VoucherView);
    voucherHead(provider)
        .label(u"IMP_SOLICITADO", u"Capital")
        .label(u"CONV_CLI", u"Convenio")
        .label(u"IMP_DOCUMENTADO", u"Imp. Documentado")
        .take({u"LN_CRED_ID", u"CONV_PROV_ID"})
        .computed(u"CONV_PROV_TIPO_ID", u"CP.CONV_TIPO_ID", ftSmallint)
        .clientOnly(u"SELEC", u"'N'", ftString, 1)
        .keys({u"CBTE_ID"});
    return provider.readOnly().build();
}

std::shared_ptr<const ProviderDecl> refinanced()
{
    // The rows are relations, but CBTE_ID is the key of the related voucher and AEC_ID the one
    // that names it: a relation from 900 to 412 shows CBTE_ID 412 and AEC_ID 900. The relation
    // class is a column and not a condition, so relations of other classes are included unless the
    // request narrows them. State 0 is left out, as in the sum checkAidFigures makes.
    return ProviderBuilder(u"prCbtesAecImputDet", Tables::CbteCbte(), u"CBTE_CBTE")
        .join(u"JOIN CBTES R ON R.CBTE_ID = CBTE_CBTE.CBTE_REL_ID")
        .computed(u"CBTE_ID", u"R.CBTE_ID", ftInteger)
        .computed(u"MONTO_IMPUT", u"R.IMPORTE", ftBCD)
        .computed(u"AEC_ID", u"CBTE_CBTE.CBTE_ID", ftInteger)
        .computed(u"CBTEREL_CLASIF_ID", u"CBTE_CBTE.CBTEREL_CLASIF_ID", ftSmallint)
        .where(u"R.CBTE_EST_ID <> 0")
        .keys({u"CBTE_ID"})
        .readOnly()
        .build();
}

// Returns the order's key, or 0 when the row has none. An order saved together with its rows may
// still carry a provisional key of zero or less, which is exchanged here for the real one.
qint64 resolvedOrder(ApplyRow& row)
{
    const Variant sent = row.values.value(u"CBTE_ID"_qs);
    if (!sent.isEmptyOrNull() && sent.toInt64() <= 0 && row.resolveKey) {
        const Variant key = row.resolveKey(u"CBTE_ID"_qs, sent);
        // Writing the key back into the row makes later reads through current see it too: if -1
        // resolves to 5301, the row itself now holds 5301. An unassigned answer leaves the sent
        // key in place.
        if (!key.isUnassigned())
            row.values.insert(u"CBTE_ID"_qs, key);
    }
    const Variant order = row.current(u"CBTE_ID"_qs);
    return order.isEmptyOrNull() ? 0 : order.toInt64();
}

// What the order pays of an aid is read from the aid as stored: its capital
// is one of the aid's capital lines (the order pays each line on a row of its
// own) and its refinancing what the live vouchers the aid refinances come to.
void checkAidFigures(Database& database, qint64 aid, Currency capital, Currency refinancing)
{
    QList<Currency> lines;
    database.select(u"SELECT l.IMPORTE FROM CBTE_DET l WHERE l.CBTE_ID = ? AND %1 ORDER BY l.CBTEDET_ID"_qs.arg(
                        LineIsPart(u"l"_qs, InstalmentPart::Capital)),
                    {aid}, [&](const QSqlQuery& line) {
                        lines.append(StoredAmount(database, line.value(0), u"IMPORTE"_qs));
                    });
    // The capital must equal one line, not their sum. With lines of 600 and 400, a capital of 400
    // passes, while 1000 is refused with "600 / 400" in the message. An aid with no capital line
    // refuses every capital, even zero, and the message then shows a zero amount.
    if (!lines.contains(capital)) {
        QStringList stored;
        for (const Currency line : lines)
            stored.append(AmountText(line));
        throw Exception(u"El capital del comprobante %1 es %2, no %3."_qs.arg(aid).arg(
            stored.isEmpty() ? AmountText(Currency()) : stored.join(u" / "_qs), AmountText(capital)));
    }
    // Vouchers in state 0 do not count: if the aid refinances one of 300 and one of 200 and the
    // second is in state 0, the row must say 300. The amount has to match exactly, so leaving out
    // an existing refinancing is refused as well.
    const Currency refinanced = StoredAmountSum(
        database,
        u"SELECT r.IMPORTE FROM CBTE_CBTE x JOIN CBTES r ON r.CBTE_ID = x.CBTE_REL_ID "
        "WHERE x.CBTE_ID = ? AND x.CBTEREL_CLASIF_ID = ? AND r.CBTE_EST_ID <> 0"_qs,
        {aid, RefinancedRelation}, u"IMPORTE"_qs);
    if (refinancing != refinanced)
        throw Exception(u"El comprobante %1 refinancia %2, no %3."_qs.arg(aid).arg(AmountText(refinanced),
                                                                              AmountText(refinancing)));
}

// A row belongs to a new customer payment order, pays an aid of the order's
// client once, and its figures agree.
void paidAidRule(ApplyRow& row)
{
    // Updates and deletions both stop here, before any query runs.
    if (row.kind != ApplyKind::Insert)
        throw Exception(u"Lo que paga una orden de pago no se modifica: se anula la orden."_qs);
    // Has to come before the query below, which would find no voucher under a provisional key.
    const qint64 order = resolvedOrder(row);
    const Variant aidValue = row.current(u"CBTE_REL_ID"_qs);
    const qint64 aid = aidValue.isEmptyOrNull() ? 0 : aidValue.toInt64();
    int process = 0;
    qint64 client = 0;
    row.database.select(u"SELECT D.PRC_ID, C.ID FROM CBTES C JOIN CBTE_DEF D ON D.CBTEDEF_ID = C.CBTEDEF_ID "
                        "WHERE C.CBTE_ID = ?"_qs,
                        {order}, [&](const QSqlQuery& found) {
                            process = found.value(0).toInt();
                            client = found.value(1).toLongLong();
                        });
    // The process stays 0 when the order is not found, so a missing order is refused here along
    // with orders of any other process.
    if (process != PaymentProcesses::CustomerPaymentOrder)
        throw Exception(u"Los comprobantes pagados pertenecen a una orden de pago a cliente."_qs);
    // Counts the aid only if its ID equals the order's. A row without an aid searches for key 0,
    // and an unknown key counts nothing either, so both end in the same refusal.
    const bool clients = row.database
                             .scalar(u"SELECT COUNT(*) FROM CBTES WHERE CBTE_ID = ? AND ID = ?"_qs, {aid, client})
                             .toInt()
                         > 0;
    if (!clients)
        throw Exception(u"El comprobante %1 no es del cliente de la orden de pago."_qs.arg(aid));
    // Capital and refinancing are held to the stored aid first, so the arithmetic below starts
    // from confirmed figures.
    checkAidFigures(row.database, aid, AmountOrZero(row.current(u"IMP_CBTE"_qs)),
                    AmountOrZero(row.current(u"IMP_REFINANC"_qs)));
    // Capital 1000, refinancing 300 and withholdings 50 require a SUBTOTAL of 650.
    const Currency subtotal = AmountOrZero(row.current(u"IMP_CBTE"_qs)) - AmountOrZero(row.current(u"IMP_REFINANC"_qs))
                              - AmountOrZero(row.current(u"IMP_RETENC"_qs));
    if (subtotal != AmountOrZero(row.current(u"SUBTOTAL"_qs)))
        throw Exception(u"El total a pagar del comprobante %1 no es su capital menos la refinanciación y las "
                        "retenciones."_qs.arg(aid));
    // Agreement is not enough: 1000 less 1100 gives -100 and is refused even when SUBTOTAL says
    // the same. Exactly zero is accepted, as when the refinancing takes up the whole capital.
    if (subtotal < Currency())
        throw Exception(u"El total a pagar por cada comprobante debe ser mayor o igual a 0."_qs);
}

std::shared_ptr<const ProviderDecl> withholdingDetails()
{
    // Takes the table's columns as they are; paidAids nests these rows under their parent by
    // CBTE_RETENC_ID.
    return ProviderBuilder(u"qrCbteRetencDet", Tables::CbteRetencDet(), u"CBTE_RETENC_DET").takeAll().build();
}

std::shared_ptr<const ProviderDecl> paidAids()
{
    // The clientOnly columns follow the aid as it stands now, so its state here may differ from
    // the one it had when the order was saved. The IMP_ and AEC_ amounts and SUBTOTAL are stored
    // with the row and do not follow later changes. The joins are left joins, so a row is still
    // listed if its aid is not found.
    ProviderBuilder provider(u"prCbteRetenc", Tables::CbteRetenc(), u"CBTE_RETENC");
    provider.join(u"LEFT JOIN CBTES REL ON REL.CBTE_ID = CBTE_RETENC.CBTE_REL_ID "
                  "LEFT JOIN CBTE_DEF DEF ON DEF.CBTEDEF_ID = REL.CBTEDEF_ID "
                  "LEFT JOIN CBTES_CLASIF CLASIF ON CLASIF.CBTECLASIF_ID = DEF.CBTECLASIF_ID "
                  "LEFT JOIN CBTE_ESTADOS EST ON EST.CBTE_EST_ID = REL.CBTE_EST_ID")
        .take({u"CBTE_RETENC_ID", u"CBTE_ID", u"CBTE_REL_ID"})
        .label(u"CBTE_REL_ID", u"CID")
        // What the order copies of each aid to show it: read from the aid.
        .clientOnly(u"BZO_ID", u"DEF.BZO_ID", ftSmallint)
        .clientOnly(u"ID", u"REL.ID", ftInteger)
        .clientOnly(u"CBTETIPO_ID", u"COALESCE(REL.CBTETIPO_ID, DEF.CBTETIPO_ID)", ftSmallint)
        .clientOnly(u"CBTEDEF_ID", u"REL.CBTEDEF_ID", ftSmallint)
        .clientOnly(u"CBTE_DSCR", u"DEF.CBTE_DSCR", ftString, 50)
        .clientOnly(u"CBTE_CLASIF", u"CLASIF.CBTE_CLASIF", ftString, 50)
        .clientOnly(u"CBTE_PTOVTA", u"REL.CBTE_PTOVTA", ftSmallint)
        .clientOnly(u"CBTE_NRO", u"REL.CBTE_NRO", ftInteger)
        .clientOnly(u"CBTE_LETRA", u"REL.CBTE_LETRA", ftString, 1)
        .clientOnly(u"FEC_EMISION", u"REL.FEC_EMISION", ftDate)
        .clientOnly(u"FEC_IMPUT", u"REL.FEC_IMPUT", ftDate)
        .clientOnly(u"FEC_VENC", u"REL.FEC_VENC", ftDate)
        .clientOnly(u"CBTE_EST_ID", u"REL.CBTE_EST_ID", ftSmallint)
        .clientOnly(u"CBTE_ESTADO", u"EST.CBTE_ESTADO", ftString, 30)
        .take({u"IMP_CBTE", u"IMP_REFINANC", u"IMP_RETENC", u"SUBTOTAL", u"AEC_IMP_CAPITAL", u"AEC_IMP_TASA",
               u"AEC_IMP_SOLICITADO", u"AEC_IMP_DOCUMENTADO", u"AEC_IMPORTE"})
        .label(u"IMP_CBTE", u"Capital")
        .label(u"IMP_REFINANC", u"Refinanciación")
        .label(u"IMP_RETENC", u"Retenciones")
        .label(u"SUBTOTAL", u"Total a pagar")
        .where(u"CBTE_RETENC.CBTE_ID = :CBTE_ID")
        .param(u"CBTE_ID")
        .detail(u"qrCbteRetencDet", withholdingDetails(), {u"CBTE_RETENC_ID"}, {u"CBTE_RETENC_ID"})
        .beforeUpdateRecord(paidAidRule);
    // The four amounts paidAidRule ties together are shown with the same two decimals.
    for (const char16_t* amount : {u"IMP_CBTE", u"IMP_REFINANC", u"IMP_RETENC", u"SUBTOTAL"})
        provider.format(amount, u"#,##0.00");
    return provider.build();
}

} // namespace PaymentOrderProvidersDetail

QList<std::shared_ptr<const ProviderDecl>> PaymentOrderProviders()
{
    using namespace PaymentOrderProvidersDetail;
    return {trays(), decidedVouchers(), refinanced(), paidAids()};
}
