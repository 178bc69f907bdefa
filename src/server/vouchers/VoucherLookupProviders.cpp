#include "server/vouchers/VoucherLookupProviders.h"

#include "server/ProviderColumns.h"
#include "server/TableDecl.h"
#include "server/vouchers/VouchersSchema.h"

namespace VoucherLookupProvidersDetail {

std::shared_ptr<ProviderDecl> list(QStringView name, const TableDecl& table)
{
    return ProviderBuilder(name, table, table.name).takeAll().readOnly().build();
}

// The voucher definitions as lookups show them: with their classification
// and the business object they belong to.
std::shared_ptr<ProviderDecl> definitionsWithClassification()
{
    return ProviderBuilder(u"prCbtesClasif", Tables::CbteDef(), u"d")
        .take({u"CBTEDEF_ID", u"BZO_ID", u"CBTETIPO_ID", u"CBTECLASIF_ID", u"CBTE_DSCR"})
        .join(u"JOIN CBTES_CLASIF c ON c.CBTECLASIF_ID = d.CBTECLASIF_ID JOIN BIZ_OBJ b ON b.BZO_ID = d.BZO_ID")
        .show(Tables::CbtesClasif(), u"c", {u"CBTE_CLASIF"})
        .computed(u"OBJ_NAME", u"b.BZO_DSCR", ftString, 50)
        .readOnly()
        .build();
}

} // namespace VoucherLookupProvidersDetail

QList<std::shared_ptr<const ProviderDecl>> VoucherLookupProviders()
{
    using namespace VoucherLookupProvidersDetail;
    return {
        list(u"prCbteDef", Tables::CbteDef()),
        list(u"prTalonarios", Tables::Talonarios()),
        list(u"prCbteTipos", Tables::CbteTipos()),
        list(u"prCbteTiposLetras", Tables::CbteTiposLetras()),
        list(u"prCbteEstados", Tables::CbteEstados()),
        definitionsWithClassification(),
        list(u"prCbteClasific", Tables::CbtesClasif()),
        list(u"prCondVta", Tables::CondVta()),
        list(u"prF_Pagos", Tables::FPagos()),
        list(u"prBzoPrc", Tables::Procesos()),
        list(u"prPrcSec", Tables::PrcSec()),
        list(u"PrCbteRelClasif", Tables::CbteRelClasif()),
        list(u"prBizObj", Tables::BizObj()),
        list(u"prCbteGrupos", Tables::CbteGrupos()),
    };
}
