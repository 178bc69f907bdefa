/*
 * Declares a read-only voucher list as one SQL query, put together step by step on a builder and
 * returned as a finished declaration. Joins come first, because the column expressions use their
 * aliases; then the output columns, then the search, filter and order rules and the fixed
 * condition. Lookups that could match several rows are reduced with MIN or MAX inside a subquery,
 * so they neither repeat a voucher nor fail.
 */
#include "server/vouchers/ProviderVoucherListProvider.h"

#include "server/ProviderColumns.h"
#include "server/TableDecl.h"
#include "server/vouchers/ProcessVoucherListProvider.h"
#include "server/vouchers/VouchersSchema.h"

std::shared_ptr<const ProviderDecl> ProviderVouchersProvider()
{
    // The provider as the voucher recorded it, else as it is known today.
    const auto provider = [](QStringView column, QStringView today) {
        // MAX reduces the rows of CBTE_DATOS to one value and gives NULL when there are none,
        // which lets COALESCE fall through. A voucher without such a row thus shows PV.COD_PROV,
        // while one that stored a COD_BZO keeps showing it after the provider's code changes.
        return u"COALESCE((SELECT MAX(x.%1) FROM CBTE_DATOS x WHERE x.CBTE_ID = VW_CBTES.CBTE_ID), %2)"_qs.arg(column,
                                                                                                              today);
    };
    ProviderBuilder list(u"prCbtesProv", Tables::Cbtes(), u"VW_CBTES");
    // The letter subquery reads DEF, which is not joined here, so VoucherListJoins has to stay in
    // front. LEFT JOIN keeps vouchers whose provider, person or letter is not found, with those
    // columns NULL.
    list.join(VoucherListJoins(u"VW_CBTES") +
              u"LEFT JOIN PROVEEDORES PV ON PV.PROV_ID = VW_CBTES.ID "
              "LEFT JOIN PROV_TIPOS PT ON PT.PROVTIPO_ID = PV.PROVTIPO_ID "
              "LEFT JOIN PERSONAS PP ON PP.PER_ID = PV.PER_ID "
              "LEFT JOIN CBTE_TIPOS_LETRAS LETRA ON LETRA.CBTETIPO_LETRA_ID = "
              "(SELECT MIN(l.CBTETIPO_LETRA_ID) FROM CBTE_TIPOS_LETRAS l "
              "WHERE l.CBTETIPO_ID = DEF.CBTETIPO_ID AND l.CBTE_LETRA = VW_CBTES.CBTE_LETRA) "
              "LEFT JOIN AFIP_CBTETIPOS AFIP ON AFIP.AFIP_CBTETIPO_ID = LETRA.AFIP_CBTETIPO_ID"_qs);
    // The condition DEF.BZO_ID = 2 also guards the join on PROVEEDORES: ID is matched against
    // PROV_ID without regard to the voucher's kind, so without it another entity's ID could pick
    // up an unrelated provider.
    return VoucherListHead(list)
        .computed(u"COD_PROV", provider(u"COD_BZO", u"PV.COD_PROV"), ftString, 15)
        .computed(u"PROV_TIPO", u"PT.PROVTIPO", ftString, 40)
        .computed(u"RZ_SOC", provider(u"RZ_SOC", u"PP.RZ_SOC"), ftString, 170)
        .computed(u"NOM_FANTASIA", provider(u"NOM_FANTASIA", u"PV.NOM_FANTASIA"), ftString, 110)
        .take({u"SALDO", u"IMPORTE", u"COND_VTA_ID"})
        .show(Tables::CondVta(), u"COND", {u"COND_VTA"})
        .computed(u"FORMA_PAGO", u"FP.F_PAGO", ftString, 50)
        .take({u"CBTEDEF_ID"})
        .computed(u"USR_NAME", u"USR.USR_NAME", ftString, 50)
        .take({u"CAE"})
        .computed(u"AFIP_CBTETIPO_ID", u"LETRA.AFIP_CBTETIPO_ID", ftSmallint)
        .computed(u"AFIP_CBTE_DSCR", u"AFIP.AFIP_CBTE_DSCR", ftString, 100)
        .take({u"IMP_DOCUMENTADO"})
        .computed(u"CUENTA_FF", u"FF.CUENTA", ftString, 90)
        // Provider vouchers keep no confirmation of their own.
        .computed(u"FEC_CONFIRM", u"CAST(NULL AS DATE)", ftDate)
        .computed(u"MOTIVO_RECHAZO", u"CAST(NULL AS VARCHAR(255))", ftString, 255)
        .computed(u"USR_CONFIRM", u"CAST(NULL AS VARCHAR(50))", ftString, 50)
        .take({u"TAL_ID", u"NRO_CBTE", u"NOTA"})
        .computed(u"FEC_CBL",
                  u"(SELECT MIN(ASI.FECHA) FROM CBL_ASI_CBTES AC JOIN CBL_ASIENTOS ASI ON ASI.CBL_ASI_ID = AC.CBL_ASI_ID "
                  "WHERE AC.CBTE_ID = VW_CBTES.CBTE_ID)",
                  ftDate)
        // The voucher filter narrows by creation time and issuing user.
        .take({u"FEC_ALTA", u"USR_ID"})
        .searchable(u"CBTE_NRO", u"Número")
        .searchable(u"RZ_SOC", u"Razón Social")
        .searchable(u"COD_PROV", u"Cód. Prov.")
        .unfilterable({u"FEC_CONFIRM", u"MOTIVO_RECHAZO", u"USR_CONFIRM", u"NOTA"})
        .unorderable({u"FEC_CONFIRM", u"MOTIVO_RECHAZO", u"USR_CONFIRM", u"NOTA"})
        .where(u"DEF.BZO_ID = 2")
        .conditionsInCallerData()
        .readOnly()
        .build();
}
