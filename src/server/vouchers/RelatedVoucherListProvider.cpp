/*
 * Declares a display list of the vouchers linked to one voucher through CBTE_CBTE. The query fills
 * the rows when the list is opened, and a hook refuses to write them back, so the list works as
 * input and display only.
 */
#include "server/vouchers/RelatedVoucherListProvider.h"

#include "common/Exceptions.h"
#include "server/ProviderColumns.h"
#include "server/TableDecl.h"
#include "server/vouchers/VouchersSchema.h"

std::shared_ptr<const ProviderDecl> RelatedVoucherListProvider()
{
    // The subquery on CBTE_DATOS takes the lowest CBTE_DATO_ID, so a voucher with several data
    // rows still gives one row and CBTE_ID stays a valid key. The left joins keep vouchers without
    // classification or data, with those columns null. MONTO_IMPUT starts at 0, while SALDO and
    // SaldoActual start from the same stored balance.
    return ProviderBuilder(u"prCbteDetCbteRel", Tables::Cbtes(), u"CBTES")
        .clientOnly(u"CBTE_ID", u"CBTES.CBTE_ID", ftInteger)
        .clientOnly(u"FEC_EMISION", u"CBTES.FEC_EMISION", ftDate)
        .clientOnly(u"CBTE_DSCR", u"CBTE_DEF.CBTE_DSCR", ftString, 50)
        .clientOnly(u"CBTE_PTOVTA", u"CBTES.CBTE_PTOVTA", ftInteger)
        .clientOnly(u"CBTE_NRO", u"CBTES.CBTE_NRO", ftInteger)
        .clientOnly(u"CBTE_LETRA", u"CBTES.CBTE_LETRA", ftString, 1)
        .clientOnly(u"IMPORTE", u"CBTES.IMPORTE", ftBCD)
        .clientOnly(u"RZ_SOC", u"DATOS.RZ_SOC", ftString, 170)
        .clientOnly(u"MONTO_IMPUT", u"0", ftBCD)
        .clientOnly(u"SALDO", u"CBTES.SALDO", ftBCD)
        .clientOnly(u"SaldoActual", u"CBTES.SALDO", ftBCD)
        .clientOnly(u"BZO_ID", u"CBTE_DEF.BZO_ID", ftSmallint)
        .clientOnly(u"CBTETIPO_ID", u"CBTE_DEF.CBTETIPO_ID", ftSmallint)
        .clientOnly(u"CBTEDEF_ID", u"CBTES.CBTEDEF_ID", ftSmallint)
        .clientOnly(u"CBTE_CLASIF", u"CLASIF.CBTE_CLASIF", ftString, 50)
        .clientOnly(u"CbteDscr", u"CBTE_DEF.CBTE_DSCR", ftString, 100)
        .keys({u"CBTE_ID"})
        .join(u"JOIN CBTE_DEF CBTE_DEF ON CBTE_DEF.CBTEDEF_ID = CBTES.CBTEDEF_ID "
              "LEFT JOIN CBTES_CLASIF CLASIF ON CLASIF.CBTECLASIF_ID = CBTE_DEF.CBTECLASIF_ID "
              "LEFT JOIN CBTE_DATOS DATOS ON DATOS.CBTE_DATO_ID = "
              "(SELECT MIN(d.CBTE_DATO_ID) FROM CBTE_DATOS d WHERE d.CBTE_ID = CBTES.CBTE_ID)")
        .where(u"CBTES.CBTE_ID IN (SELECT r.CBTE_REL_ID FROM CBTE_CBTE r WHERE r.CBTE_ID = :CBTE_ID)")
        .param(u"CBTE_ID")
        .beforeUpdateRecord([](ApplyRow&) {
            // Raising here stops an apply that carries a row of this list, so the links have to be
            // written by the save of the voucher itself.
            throw Exception(u"La lista de comprobantes relacionados no se guarda: se guarda con el comprobante."_qs);
        })
        .build();
}
