/*
 * Declares the two read-only queries behind a fixed-fund rendition: the vouchers that can still be
 * rendered from a fund, and the rows a stored rendition holds. The first reads the CBTES balances
 * that StoreRenditionRows lowers, the second the CBTE_LIQ rows it inserts. Both require the
 * voucher's definition through an inner join, while descriptive tables come through left joins, so
 * a missing description leaves an empty column and not a missing row.
 */
#include "server/treasury/FixedFundProviders.h"

#include "server/ProviderColumns.h"
#include "server/vouchers/LiquidationSchema.h"
#include "server/vouchers/VouchersSchema.h"

std::shared_ptr<const ProviderDecl> FixedFundPendingProvider()
{
    // C.ID is read as a provider's key only when D.BZO_ID = 2. That test sits in the join and not
    // in the where clause, so a voucher of another object is still listed, with RZ_SOC and CUIT
    // empty. A voucher leaves the list once nothing is owed: one of 100.00 with 40.00 rendered
    // stays with SALDO 60.00, and goes when the other 60.00 is rendered.
    return ProviderBuilder(u"prCbteSaldosFF", Tables::Cbtes(), u"C")
        .take({u"CBTE_ID", u"CBTEDEF_ID"})
        .join(u"JOIN CBTE_DEF D ON D.CBTEDEF_ID = C.CBTEDEF_ID "
              "LEFT JOIN BIZ_OBJ B ON B.BZO_ID = D.BZO_ID "
              "LEFT JOIN CBTE_TIPOS T ON T.CBTETIPO_ID = D.CBTETIPO_ID "
              "LEFT JOIN CBTES_CLASIF K ON K.CBTECLASIF_ID = D.CBTECLASIF_ID "
              "LEFT JOIN CBTE_ESTADOS E ON E.CBTE_EST_ID = C.CBTE_EST_ID "
              "LEFT JOIN PROVEEDORES PV ON D.BZO_ID = 2 AND PV.PROV_ID = C.ID "
              "LEFT JOIN PERSONAS P ON P.PER_ID = PV.PER_ID "
              "LEFT JOIN USUARIOS U ON U.USR_ID = C.USR_ID "
              "LEFT JOIN CUENTAS F ON F.CTA_ID = C.CTA_FONDO_FIJO_ID")
        .computed(u"BZO_ID", u"D.BZO_ID", ftSmallint)
        .take({u"ID"})
        .computed(u"OBJ_NAME", u"B.BZO_DSCR", ftString, 50)
        .computed(u"CBTETIPO_ID", u"D.CBTETIPO_ID", ftSmallint)
        .computed(u"CBTE_DSCR", u"D.CBTE_DSCR", ftString, 50)
        .computed(u"CBTECLASIF_ID", u"D.CBTECLASIF_ID", ftSmallint)
        .computed(u"CBTE_CLASIF", u"K.CBTE_CLASIF", ftString, 50)
        .take({u"CBTE_EST_ID", u"FEC_EMISION", u"FEC_VENC", u"FEC_IMPUT", u"FEC_INGRESO", u"FEC_ALTA", u"IMPORTE",
               u"SALDO", u"CBTE_ELECTR", u"REGISTRO_FISCAL", u"CAE", u"CAE_FEC_VENC"})
        .computed(u"CBTE_ESTADO", u"E.CBTE_ESTADO", ftString, 30)
        .computed(u"RZ_SOC", u"P.RZ_SOC", ftString, 170)
        .computed(u"CUIT", u"P.CUIT", ftString, 11)
        .computed(u"USR_NAME", u"U.USR_NAME", ftString, 30)
        .take({u"CTA_FONDO_FIJO_ID"})
        .computed(u"NRO_CTA", u"F.NRO_CTA", ftString, 30)
        .computed(u"CUENTA", u"F.CUENTA", ftString, 100)
        .take({u"CBTE_PTOVTA", u"CBTE_NRO", u"CBTE_LETRA"})
        .format(u"IMPORTE", u"#,##0.00")
        .format(u"SALDO", u"#,##0.00")
        .where(u"D.BZO_ID = :BZO_ID AND C.CTA_FONDO_FIJO_ID = :CTA_FONDO_FIJO_ID AND C.SALDO > 0 "
               "AND C.CBTE_EST_ID <> 0")
        .param(u"BZO_ID", ftSmallint)
        .param(u"CTA_FONDO_FIJO_ID")
        .readOnly()
        .build();
}

std::shared_ptr<const ProviderDecl> FixedFundRowsProvider()
{
    // L.CBTE_ID is the rendition and L.CBTE_CANCEL_ID the voucher it rendered, which is joined as
    // R; the owner, state, fund and number shown are therefore the rendered voucher's. No state is
    // filtered, so the row still appears if that voucher was annulled later.
    return ProviderBuilder(u"prCbteLiqFF", Tables::CbteLiq(), u"L")
        .take({u"CBTE_LIQ_ID", u"CBTE_ID", u"CBTE_CANCEL_ID", u"SALDO_CBTE", u"IMP_DTO", u"IMP_RGO", u"IMPORTE",
               u"MONTO_IMPUT"})
        .join(u"JOIN CBTES R ON R.CBTE_ID = L.CBTE_CANCEL_ID JOIN CBTE_DEF D ON D.CBTEDEF_ID = R.CBTEDEF_ID "
              "LEFT JOIN CBTES_CLASIF K ON K.CBTECLASIF_ID = D.CBTECLASIF_ID")
        .computed(u"BZO_ID", u"D.BZO_ID", ftSmallint)
        .computed(u"ID", u"R.ID", ftInteger)
        .computed(u"CBTE_EST_ID", u"R.CBTE_EST_ID", ftSmallint)
        .computed(u"CTA_ID", u"R.CTA_FONDO_FIJO_ID", ftInteger)
        .computed(u"USR_ID", u"R.USR_ID", ftSmallint)
        .computed(u"CBTECLASIF_ID", u"D.CBTECLASIF_ID", ftSmallint)
        .computed(u"CBTE_DSCR", u"D.CBTE_DSCR", ftString, 50)
        .computed(u"CBTE_CLASIF", u"K.CBTE_CLASIF", ftString, 50)
        .computed(u"CBTE_PTOVTA", u"R.CBTE_PTOVTA", ftSmallint)
        .computed(u"CBTE_NRO", u"R.CBTE_NRO", ftInteger)
        .computed(u"CBTE_LETRA", u"R.CBTE_LETRA", ftString, 1)
        .where(u"L.CBTE_ID = :CBTE_ID")
        .param(u"CBTE_ID")
        .readOnly()
        .build();
}
