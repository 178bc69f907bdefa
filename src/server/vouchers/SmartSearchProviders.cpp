/*
 * Declares the read-only query behind the voucher picker: one row per CBTE_ID, with descriptions
 * joined in from the definition, type, class, state and user tables. The chained builder calls fix
 * the columns, their captions, the state parameter and the three columns offered for searching.
 * Each call builds a new declaration, and the caller supplies CBTE_EST_ID when it asks for
 * records.
 */
#include "server/vouchers/SmartSearchProviders.h"

#include "server/ProviderColumns.h"
#include "server/CoreSchema.h"
#include "server/TableDecl.h"
#include "server/vouchers/VouchersSchema.h"
#include "server/vouchers/VoucherTypeCodes.h"

// A CBTE_EST_ID that is null, 0 or negative lets every state through; 3 leaves only vouchers in
// state 3. Type, class and user are left joins, so a voucher lacking one is still listed with
// nulls there. OBJ_NAME, F_PAGO_ID, CONV_CLI and CONV_PROV are typed nulls: the columns exist for
// the reader but carry no value. CbteDscr joins its parts unpadded, so 'Factura', 1 and 25 read
// 'Factura 1-25', and one null part makes the whole text null.
std::shared_ptr<const ProviderDecl> SmartSearchVouchersProvider()
{
    // Reads a CBTE_DATOS column through a scalar subquery instead of a join: several rows for one
    // voucher still give a single value, the greatest, and no row gives null, so the voucher is
    // neither repeated nor lost.
    const auto counterparty = [](QStringView column) {
        return u"(SELECT MAX(x.%1) FROM CBTE_DATOS x WHERE x.CBTE_ID = CBTE.CBTE_ID)"_qs.arg(column);
    };
    // The picker's conditions name the voucher view's columns; the view is
    // rebuilt here from the voucher and its definition.
    return ProviderBuilder(u"prVwCbtesSmart", Tables::Cbtes(), u"CBTE")
        .join(u"JOIN (SELECT C.CBTE_ID, D.BZO_ID, C.CBTEDEF_ID, C.CBTE_EST_ID, C.ID FROM CBTES C "
              "JOIN CBTE_DEF D ON D.CBTEDEF_ID = C.CBTEDEF_ID) VW_CBTES ON VW_CBTES.CBTE_ID = CBTE.CBTE_ID "
              "JOIN CBTE_DEF DEF ON DEF.CBTEDEF_ID = CBTE.CBTEDEF_ID "
              "LEFT JOIN CBTE_TIPOS TIPO ON TIPO.CBTETIPO_ID = DEF.CBTETIPO_ID "
              "LEFT JOIN CBTES_CLASIF CLASIF ON CLASIF.CBTECLASIF_ID = DEF.CBTECLASIF_ID "
              "JOIN CBTE_ESTADOS EST ON EST.CBTE_EST_ID = CBTE.CBTE_EST_ID "
              "LEFT JOIN USUARIOS USR ON USR.USR_ID = CBTE.USR_ID")
        .take({u"CBTE_ID"})
        .label(u"CBTE_ID", u"CID")
        .computed(u"CBTEDEF_ID", u"VW_CBTES.CBTEDEF_ID", ftSmallint)
        .computed(u"BZO_ID", u"VW_CBTES.BZO_ID", ftSmallint)
        .computed(u"OBJ_NAME", u"CAST(NULL AS VARCHAR(50))", ftString, 50)
        .show(Tables::CbteDef(), u"DEF", {u"CBTETIPO_ID"})
        .computed(u"COD_CBTE", VoucherTypeCodeColumn(u"TIPO"_qs), ftString, 5)
        .label(u"COD_CBTE", u"Cód.Cbte.")
        .show(Tables::CbteDef(), u"DEF", {u"CBTE_DSCR"})
        .label(u"CBTE_DSCR", u"Comprobante")
        .show(Tables::CbteDef(), u"DEF", {u"CBTECLASIF_ID"})
        .show(Tables::CbtesClasif(), u"CLASIF", {u"CBTE_CLASIF"})
        .computed(u"CBTE_EST_ID", u"VW_CBTES.CBTE_EST_ID", ftSmallint)
        .show(Tables::CbteEstados(), u"EST", {u"CBTE_ESTADO"})
        .label(u"CBTE_ESTADO", u"Estado actual")
        .computed(u"ID", u"VW_CBTES.ID", ftInteger)
        .take({u"TAL_ID", u"CBTE_PTOVTA", u"CBTE_NRO", u"CBTE_LETRA", u"FEC_EMISION", u"FEC_IMPUT", u"FEC_VENC",
               u"TASA_INT_ID", u"PORC_INTERES", u"COND_VTA_ID", u"IMPORTE", u"SALDO", u"PERSONAL_ID", u"USR_ID",
               u"FEC_ALTA", u"CONV_CLI_ID"})
        .label(u"CBTE_PTOVTA", u"Pto.Vta")
        .label(u"CBTE_NRO", u"Número")
        .label(u"CBTE_LETRA", u"Letra")
        .computed(u"F_PAGO_ID", u"CAST(NULL AS INTEGER)", ftSmallint)
        .computed(u"CONV_CLI", u"CAST(NULL AS VARCHAR(50))", ftString, 50)
        .take({u"CONV_PROV_ID"})
        .computed(u"CONV_PROV", u"CAST(NULL AS VARCHAR(50))", ftString, 50)
        .take({u"NOTA", u"IMP_DOCUMENTADO", u"IMP_SOLICITADO", u"CUOTAS", u"LN_CRED_ID", u"NRO_CBTE"})
        .show(Tables::Usuarios(), u"USR", {u"USR_NAME"})
        .computed(u"RZ_SOC", counterparty(u"RZ_SOC"), ftString, 170)
        .computed(u"CbteDscr",
                  u"CAST(DEF.CBTE_DSCR || ' ' || CBTE.CBTE_PTOVTA || '-' || CBTE.CBTE_NRO AS VARCHAR(100))",
                  ftString, 100)
        .where(u"COALESCE(CAST(:CBTE_EST_ID AS INTEGER), 0) <= 0 OR CBTE.CBTE_EST_ID = :CBTE_EST_ID")
        .param(u"CBTE_EST_ID", ftSmallint)
        .searchable(u"CBTE_NRO", u"Número")
        .searchable(u"RZ_SOC", u"Razón social")
        .searchable(u"CBTE_DSCR", u"Comprobante")
        .keys({u"CBTE_ID"})
        .readOnly()
        .build();
}
