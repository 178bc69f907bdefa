/*
 * Declares the read-only voucher list prCbtesLib: each voucher with its definition, type, state,
 * payment terms and counterparty. The query is put together from two pieces, VoucherListJoins for
 * the joined tables and VoucherListHead for the leading columns. The head refers to the aliases
 * DEF, TIPO, CLASIF and EST that the joins define, so a provider using the head needs those joins
 * too.
 */
#include "server/vouchers/ProcessVoucherListProvider.h"

#include "server/ProviderColumns.h"
#include "server/TableDecl.h"
#include "server/vouchers/VouchersSchema.h"
#include "server/vouchers/VoucherTypeCodes.h"

// The alias replaces every %1 and must be the one the provider gives its voucher table. DEF and
// EST are inner joins, so a voucher without its definition or state drops out of the list; the
// other tables only leave their columns NULL. FP is reached through COND, so a voucher without
// payment terms has no payment form either.
QString VoucherListJoins(QStringView Alias)
{
    return u"JOIN CBTE_DEF DEF ON DEF.CBTEDEF_ID = %1.CBTEDEF_ID "
           "LEFT JOIN CBTE_TIPOS TIPO ON TIPO.CBTETIPO_ID = DEF.CBTETIPO_ID "
           "LEFT JOIN CBTES_CLASIF CLASIF ON CLASIF.CBTECLASIF_ID = DEF.CBTECLASIF_ID "
           "JOIN CBTE_ESTADOS EST ON EST.CBTE_EST_ID = %1.CBTE_EST_ID "
           "LEFT JOIN COND_VTA COND ON COND.COND_VTA_ID = %1.COND_VTA_ID "
           "LEFT JOIN F_PAGOS FP ON FP.F_PAGO_ID = COND.F_PAGO_ID "
           "LEFT JOIN CUENTAS FF ON FF.CTA_ID = %1.CTA_FONDO_FIJO_ID "
           "LEFT JOIN USUARIOS USR ON USR.USR_ID = %1.USR_ID "_qs.arg(Alias);
}

ProviderBuilder& VoucherListHead(ProviderBuilder& Provider)
{
    return Provider.take({u"CBTE_ID"})
        .show(Tables::CbteDef(), u"DEF", {u"BZO_ID"})
        .take({u"FEC_EMISION", u"FEC_IMPUT", u"FEC_VENC", u"FEC_INGRESO"})
        .show(Tables::CbteDef(), u"DEF", {u"CBTETIPO_ID"})
        .computed(u"COD_CBTE", VoucherTypeCodeColumn(u"TIPO"_qs), ftString, 5)
        .show(Tables::CbteDef(), u"DEF", {u"CBTE_DSCR", u"CBTECLASIF_ID"})
        .show(Tables::CbtesClasif(), u"CLASIF", {u"CBTE_CLASIF"})
        .take({u"CBTE_EST_ID"})
        .show(Tables::CbteEstados(), u"EST", {u"CBTE_ESTADO"})
        .take({u"CBTE_PTOVTA", u"CBTE_NRO", u"CBTE_LETRA"});
}

std::shared_ptr<const ProviderDecl> ProcessVouchersProvider()
{
    // The counterparty as the voucher printed it, else as its client or
    // provider is known today.
    const auto counterparty = [](QStringView column, QStringView today) {
        // MAX makes the subquery yield a single value even if CBTE_DATOS has several rows for the
        // voucher. With no row, or only NULLs in that column, it is NULL and COALESCE falls
        // through to today's value.
        return u"COALESCE((SELECT MAX(x.%1) FROM CBTE_DATOS x WHERE x.CBTE_ID = CBTE.CBTE_ID), %2)"_qs.arg(column,
                                                                                                          today);
    };
    ProviderBuilder provider(u"prCbtesLib", Tables::Cbtes(), u"CBTE");
    // CBTE.ID is a client or a provider depending on DEF.BZO_ID, so the test sits in each join: ID
    // 7 with BZO_ID 2 finds provider 7 and not client 7. At most one of CL and PV matches, which
    // lets COALESCE choose the person. For any other BZO_ID both stay NULL and only the data in
    // CBTE_DATOS can name the counterparty. These joins use DEF and so must follow
    // VoucherListJoins.
    provider.join(VoucherListJoins(u"CBTE") +
                  u"LEFT JOIN BIZ_OBJ BO ON BO.BZO_ID = DEF.BZO_ID "
                  "LEFT JOIN CLIENTES CL ON DEF.BZO_ID = 1 AND CL.CLI_ID = CBTE.ID "
                  "LEFT JOIN PROVEEDORES PV ON DEF.BZO_ID = 2 AND PV.PROV_ID = CBTE.ID "
                  "LEFT JOIN PERSONAS PP ON PP.PER_ID = COALESCE(CL.PER_ID, PV.PER_ID)"_qs);
    // FEC_CBL is the earliest date among the accounting entries linked to the voucher, NULL when
    // there are none; as a subquery it keeps one row per voucher where a join would repeat it for
    // each entry. The casts give the columns that are always NULL a type matching their declared
    // field.
    return VoucherListHead(provider)
        .computed(u"COD_BZO", counterparty(u"COD_BZO", u"COALESCE(CL.COD_CLI, PV.COD_PROV)"), ftString, 15)
        .computed(u"RZ_SOC", counterparty(u"RZ_SOC", u"PP.RZ_SOC"), ftString, 170)
        .computed(u"NOM_FANTASIA", counterparty(u"NOM_FANTASIA", u"COALESCE(CL.NOM_FANTASIA, PV.NOM_FANTASIA)"),
                  ftString, 110)
        .computed(u"CUIT", counterparty(u"CUIT", u"PP.CUIT"), ftString, 11)
        .take({u"SALDO", u"IMPORTE", u"COND_VTA_ID"})
        .show(Tables::CondVta(), u"COND", {u"COND_VTA"})
        .computed(u"FORMA_PAGO", u"FP.F_PAGO", ftString, 50)
        .take({u"CBTEDEF_ID"})
        .computed(u"USR_NAME", u"USR.USR_NAME", ftString, 50)
        .take({u"IMP_DOCUMENTADO"})
        .computed(u"CUENTA_FF", u"FF.CUENTA", ftString, 90)
        // Payment orders are confirmed or rejected by treasury, which keeps
        // no confirmation of its own here yet.
        .computed(u"FEC_CONFIRM", u"CAST(NULL AS DATE)", ftDate)
        .computed(u"MOTIVO_RECHAZO", u"CAST(NULL AS VARCHAR(255))", ftString, 255)
        .computed(u"USR_CONFIRM", u"CAST(NULL AS VARCHAR(50))", ftString, 50)
        .take({u"TAL_ID", u"NRO_CBTE"})
        .computed(u"OBJ_NAME", u"BO.BZO_DSCR", ftString, 50)
        .take({u"FEC_ALTA"})
        .computed(u"FEC_CBL",
                  u"(SELECT MIN(ASI.FECHA) FROM CBL_ASI_CBTES AC JOIN CBL_ASIENTOS ASI ON ASI.CBL_ASI_ID = AC.CBL_ASI_ID "
                  "WHERE AC.CBTE_ID = CBTE.CBTE_ID)",
                  ftDate)
        .take({u"NOTA"})
        .searchable(u"CBTE_NRO", u"Número")
        .searchable(u"RZ_SOC", u"Razón Social")
        .conditionsInCallerData()
        .readOnly()
        .build();
}
