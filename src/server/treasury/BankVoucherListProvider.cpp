/*
 * Builds the read-only list of bank vouchers by adding the bank and its holder to the joins and
 * leading columns shared with other voucher lists.
 */
#include "server/treasury/BankVoucherListProvider.h"

#include "server/ProviderColumns.h"
#include "server/vouchers/ProcessVoucherListProvider.h"
#include "server/vouchers/VouchersSchema.h"

// An SQL expression, not a finished text. COALESCE is needed because joining a null class would
// make the whole description null.
QString BankVoucherDescription() { return u"DEF.CBTE_DSCR || ' - ' || COALESCE(CLASIF.CBTE_CLASIF, '')"_qs; }

std::shared_ptr<const ProviderDecl> BankVoucherListProvider()
{
    ProviderBuilder provider(u"prCbtesBanco", Tables::Cbtes(), u"VW_CBTES");
    // VW_CBTES.ID is matched as a bank key, which holds only for definitions with BZO_ID 4; the
    // filter below keeps to those. LEFT JOIN keeps vouchers whose bank or person row is absent.
    provider.join(VoucherListJoins(u"VW_CBTES") +
                  u"LEFT JOIN BANCOS BCO ON BCO.BCO_ID = VW_CBTES.ID "
                  "LEFT JOIN PERSONAS BP ON BP.PER_ID = BCO.PER_ID"_qs);
    return VoucherListHead(provider)
        .take({u"CBTEDEF_ID"})
        .computed(u"CbteDscr", BankVoucherDescription(), ftString, 160)
        .computed(u"BCO_ID", u"BCO.BCO_ID", ftInteger)
        .computed(u"COD_BCO", u"BCO.COD_BCO", ftString, 10)
        .computed(u"NOM_SUC", u"BCO.SUCURSAL", ftString, 60)
        .computed(u"RZ_SOC", u"BP.RZ_SOC", ftString, 170)
        .take({u"IMPORTE", u"SALDO"})
        .computed(u"USR_NAME", u"USR.USR_NAME", ftString, 50)
        .take({u"TAL_ID", u"FEC_ALTA", u"IMP_SOLICITADO", u"IMP_DOCUMENTADO", u"NRO_CBTE", u"CTA_ID"})
        // Bank vouchers are those whose entity is a bank.
        .where(u"DEF.BZO_ID = 4")
        .format(u"IMPORTE", u"#,##0.00")
        .format(u"SALDO", u"#,##0.00")
        .format(u"IMP_SOLICITADO", u"#,##0.00")
        .format(u"IMP_DOCUMENTADO", u"#,##0.00")
        .readOnly()
        .build();
}
