#include "server/vouchers/BatchGenerationProviders.h"

#include "server/ProviderColumns.h"
#include "server/ScriptSchema.h"
#include "server/TableDecl.h"
#include "server/persons/ClientListProviders.h"
#include "server/persons/PersonsSchema.h"
#include "server/vouchers/QueryProviders.h"
#include "server/vouchers/VouchersSchema.h"

namespace BatchGenerationProvidersDetail {

constexpr int FeeLine = -1;

// The member's active current account, the default one first.
const QString MemberAccount = u"(SELECT x.CTA_ID FROM CUENTAS x WHERE x.BZO_ID = 1 AND x.ID = CLIENTES.CLI_ID AND "
                              "x.CTA_TIPO_ID = 301 AND x.ACTIVA = 'S' ORDER BY CASE WHEN x.DEFECTO = 'S' THEN 0 ELSE 1 "
                              "END, x.CTA_ID LIMIT 1)"_qs;

std::shared_ptr<const ProviderDecl> members()
{
    ProviderBuilder rows = ClientListRows(u"prCliGenCuotas");
    rows.computed(u"CONV_ID", u"CLIENTES.CONV_CLI_ID", ftInteger)
        .computed(u"CTA_ID", MemberAccount, ftInteger)
        .computed(u"CTA_ESTADO",
                  u"(SELECT e.CTA_ESTADO FROM CUENTAS x JOIN CTAS_ESTADOS e ON e.CTA_EST_ID = x.CTA_EST_ID WHERE "
                  "x.CTA_ID = "_qs + MemberAccount + u")"_qs,
                  ftString, 30)
        .computed(u"CTA_EST_ID", u"(SELECT x.CTA_EST_ID FROM CUENTAS x WHERE x.CTA_ID = "_qs + MemberAccount + u")"_qs,
                  ftSmallint)
        .computed(u"LN_DESCRIPCION",
                  u"(SELECT l.LN_DESCRIPCION FROM LINEAS_CREDITO l WHERE l.LN_CRED_ID = CLIENTES.LN_CRED_ID)", ftString,
                  75)
        .computed(u"IVA_CLASIF_ID", u"PERSONAS.IVA_CLASIF_ID", ftSmallint)
        .label(u"CTA_ESTADO", u"Estado Cta.")
        .label(u"LN_DESCRIPCION", u"Línea")
        .where(u"CLIENTES.CLI_TIPO_ID = 2");
    return ClientRowsProvider(rows);
}

std::shared_ptr<const ProviderDecl> savingsAccounts()
{
    return ProviderBuilder(u"prCliCtasGenCbtes", Tables::Cuentas(), u"CUENTAS")
        .take({u"CTA_ID"})
        .computed(u"CLI_ID", u"CUENTAS.ID", ftInteger)
        .take({u"NRO_CTA", u"CUENTA", u"CTA_EST_ID", u"OPERA_DESCUBIERTO", u"TASA_INT_ID", u"TASA_INT_DESCUBIERTO_ID"})
        .where(u"CUENTAS.BZO_ID = 1 AND CUENTAS.CTA_TIPO_ID = 302")
        .readOnly()
        .build();
}

// The members' fee (process 2) and service (process 83) vouchers.
const QString FeeVouchers = u"CUOTA.CBTEDEF_ID IN (SELECT d.CBTEDEF_ID FROM CBTE_DEF d WHERE d.PRC_ID IN (2, 83))"_qs;

std::shared_ptr<const ProviderDecl> fees()
{
    return ProviderBuilder(u"prCliCuotas", Tables::Cbtes(), u"CUOTA")
        .join(u"JOIN CLIENTES CL ON CL.CLI_ID = CUOTA.ID "
              "JOIN CBTE_ESTADOS EST ON EST.CBTE_EST_ID = CUOTA.CBTE_EST_ID "
              "LEFT JOIN CBTE_DEF DEF ON DEF.CBTEDEF_ID = CUOTA.CBTEDEF_ID "
              "LEFT JOIN COND_VTA COND ON COND.COND_VTA_ID = CUOTA.COND_VTA_ID "
              "LEFT JOIN F_PAGOS FP ON FP.F_PAGO_ID = COND.F_PAGO_ID "
              "LEFT JOIN PLANES PL ON PL.PLAN_ID = CL.PLAN_ID "
              "LEFT JOIN USUARIOS USR ON USR.USR_ID = CUOTA.USR_ID "
              "LEFT JOIN CBTES_CLASIF CLASIF ON CLASIF.CBTECLASIF_ID = DEF.CBTECLASIF_ID "
              "LEFT JOIN CBTE_GRUPOS GRP ON GRP.CBTEGRP_ID = CUOTA.CBTEGRP_ID")
        .take({u"CBTE_ID", u"FEC_IMPUT", u"FEC_EMISION", u"FEC_VENC"})
        .computed(u"FEC_PAGO", VoucherPaymentDate(u"CUOTA"_qs), ftDate)
        .take({u"IMPORTE", u"SALDO"})
        .computed(u"CBTE_ESTADO", u"EST.CBTE_ESTADO", ftString, 30)
        .computed(u"COND_VTA", u"COND.COND_VTA", ftString, 50)
        .computed(u"FORMA_PAGO", u"FP.F_PAGO", ftString, 50)
        .computed(u"ABREV", u"PL.ABREV", ftString, 5)
        .computed(u"USR_NAME", u"USR.USR_NAME", ftString, 50)
        .take({u"FEC_ALTA", u"CBTETIPO_ID"})
        .computed(u"BZO_ID", u"DEF.BZO_ID", ftSmallint)
        .take({u"CBTE_EST_ID", u"CBTEDEF_ID"})
        .computed(u"CLI_ID", u"CUOTA.ID", ftInteger)
        .computed(u"COD_CLI", u"CL.COD_CLI", ftString, 15)
        .computed(u"PRC_ID", u"DEF.PRC_ID", ftSmallint)
        .computed(u"CBTE_DSCR", u"DEF.CBTE_DSCR", ftString, 50)
        .computed(u"CBTE_CLASIF", u"CLASIF.CBTE_CLASIF", ftString, 50)
        .take({u"CBTE_PTOVTA", u"CBTE_NRO", u"CBTE_LETRA", u"TAL_ID", u"CONV_CLI_ID"})
        .computed(u"GRP_DSCR", u"GRP.CBTE_GRUPO", ftString, 50)
        .label(u"CBTE_DSCR", u"Comprobante")
        .label(u"CBTE_CLASIF", u"Clasificación")
        .label(u"GRP_DSCR", u"Grupo")
        .label(u"CBTE_ID", u"Cbte ID")
        .label(u"FEC_EMISION", u"Fec. Emisión")
        .label(u"FEC_VENC", u"Fec. Venc.")
        .label(u"FEC_PAGO", u"Fec. Pago")
        .label(u"IMPORTE", u"Importe")
        .label(u"SALDO", u"Saldo")
        .label(u"CBTE_ESTADO", u"Estado")
        .label(u"COND_VTA", u"Cond. Vta.")
        .label(u"FORMA_PAGO", u"Forma de Pago")
        .label(u"ABREV", u"Categ.")
        .label(u"USR_NAME", u"Usuario")
        .label(u"FEC_ALTA", u"Fec. Alta")
        .where(FeeVouchers)
        .readOnly()
        .build();
}

std::shared_ptr<const ProviderDecl> feeLines()
{
    return ProviderBuilder(u"prCliCuotasDet", Tables::CbteDet(), u"DET")
        .join(u"JOIN CBTES CUOTA ON CUOTA.CBTE_ID = DET.CBTE_ID "
              "LEFT JOIN CBTE_DEF DEF ON DEF.CBTEDEF_ID = CUOTA.CBTEDEF_ID")
        .take({u"CBTEDET_ID", u"CBTE_ID", u"ART_ID", u"COD_ART", u"DESCRIPCION", u"CANT", u"IMPORTE", u"SALDO"})
        .computed(u"CLI_ID", u"CUOTA.ID", ftInteger)
        .computed(u"FEC_IMPUT", u"CUOTA.FEC_IMPUT", ftDate)
        .computed(u"CBTE_EST_ID", u"CUOTA.CBTE_EST_ID", ftSmallint)
        .computed(u"PRC_ID", u"DEF.PRC_ID", ftSmallint)
        .where(FeeVouchers)
        .readOnly()
        .build();
}

} // namespace BatchGenerationProvidersDetail

QList<std::shared_ptr<const ProviderDecl>> BatchGenerationQueryProviders()
{
    using namespace BatchGenerationProvidersDetail;
    return {members(), savingsAccounts(), fees(), feeLines()};
}

std::shared_ptr<const ProviderDecl> ClientFeeArticlesProvider()
{
    using namespace BatchGenerationProvidersDetail;
    return ProviderBuilder(u"prCliLineaArt", Tables::LineaArt(), u"LA")
        .join(u"JOIN ARTICULOS ART ON ART.ART_ID = LA.ART_ID")
        .take({u"LN_ART_ID", u"ART_ID"})
        .computed(u"COD_ART", u"ART.COD_ART", ftString, 15)
        .computed(u"DESCRIPCION", u"ART.DESCRIPCION", ftString, 150)
        .computed(u"ART_CLASIF_ID", u"ART.ART_CLASIF_ID", ftSmallint)
        .computed(u"CANT", u"CAST(1 AS INTEGER)", ftInteger)
        .take({u"NRO_ORDEN"})
        .where(u"LA.LN_CRED_ID = %1 AND LA.ENABLED = 'S' AND (ART.ART_CLASIF_ID <> 7 OR EXISTS (SELECT 1 FROM "
               "CLIENTES c WHERE c.CLI_ID = :CLI_ID AND c.PLAN_ID IS NOT NULL))"_qs.arg(FeeLine))
        .param(u"CLI_ID")
        .readOnly()
        .build();
}
