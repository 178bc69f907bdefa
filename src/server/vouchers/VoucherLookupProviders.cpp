#include "server/vouchers/VoucherLookupProviders.h"

#include "server/ProviderColumns.h"
#include "server/TableDecl.h"
#include "server/vouchers/VouchersSchema.h"

namespace VoucherLookupProvidersDetail {

ProviderBuilder list(QStringView name, const TableDecl& table)
{
    return std::move(ProviderBuilder(name, table, table.name).takeAll().readOnly());
}

// The definitions with their class and business object, for the pickers
// that show "definition - class [object]".
std::shared_ptr<ProviderDecl> definitionsWithClass()
{
    return ProviderBuilder(u"prCbtesClasif", Tables::CbteDef(), u"CBTE_DEF")
        .computed(u"CBTE_ID", u"CBTE_DEF.CBTEDEF_ID", ftSmallint)
        .take({u"CBTE_DSCR"})
        .join(u"JOIN CBTES_CLASIF CBTES_CLASIF ON CBTES_CLASIF.CBTECLASIF_ID = CBTE_DEF.CBTECLASIF_ID "
              "JOIN BIZ_OBJ BIZ_OBJ ON BIZ_OBJ.BZO_ID = CBTE_DEF.BZO_ID")
        .show(Tables::CbtesClasif(), u"CBTES_CLASIF", {u"CBTE_CLASIF"})
        .computed(u"OBJ_NAME", u"BIZ_OBJ.BZO_DSCR", ftString, 50)
        .take({u"CBTEDEF_ID", u"BZO_ID", u"CBTETIPO_ID", u"CBTECLASIF_ID"})
        .readOnly()
        .build();
}

} // namespace VoucherLookupProvidersDetail

QList<std::shared_ptr<const ProviderDecl>> VoucherLookupProviders()
{
    using namespace VoucherLookupProvidersDetail;
    return {
        list(u"prCbteDef", Tables::CbteDef()).build(),
        list(u"prTalonarios", Tables::Talonarios()).build(),
        list(u"prCbteTipos", Tables::CbteTipos()).build(),
        // The letters a voucher type may carry.
        list(u"prCbteTiposLetras", Tables::CbteTiposLetras())
            .where(u"CBTE_TIPOS_LETRAS.CBTETIPO_ID = :CBTETIPO_ID")
            .param(u"CBTETIPO_ID", ftSmallint)
            .build(),
        list(u"prCbteEstados", Tables::CbteEstados()).build(),
        definitionsWithClass(),
        // The classes the definitions of a voucher type use.
        list(u"prCbteClasific", Tables::CbtesClasif())
            .where(u"CBTES_CLASIF.CBTECLASIF_ID IN (SELECT d.CBTECLASIF_ID FROM CBTE_DEF d "
                   "WHERE d.CBTETIPO_ID = :CBTETIPO_ID)")
            .param(u"CBTETIPO_ID", ftSmallint)
            .build(),
        list(u"prCondVta", Tables::CondVta()).build(),
        list(u"prF_Pagos", Tables::FPagos()).build(),
        // The business objects a process issues vouchers for.
        list(u"prBzoPrc", Tables::BizObj())
            .where(u"BIZ_OBJ.BZO_ID IN (SELECT p.BZO_ID FROM PROCESOS p WHERE p.PRC_ID = :PRC_ID)")
            .param(u"PRC_ID", ftSmallint)
            .param(u"PRCSEC_ID", ftSmallint)
            .build(),
        // The definitions of a business object.
        list(u"prCbtesBzo", Tables::CbteDef())
            .where(u"CBTE_DEF.BZO_ID = :BZO_ID")
            .param(u"BZO_ID", ftSmallint)
            .build(),
        list(u"prPrcSec", Tables::PrcSec()).build(),
        list(u"PrCbteRelClasif", Tables::CbteRelClasif()).build(),
        list(u"prBizObj", Tables::BizObj()).build(),
        list(u"prCbteGrupos", Tables::CbteGrupos()).build(),
    };
}
