#include "server/vouchers/VoucherLookupProviders.h"

#include "server/ProviderColumns.h"
#include "server/TableDecl.h"
#include "server/vouchers/VouchersSchema.h"

namespace VoucherLookupProvidersDetail {

std::shared_ptr<ProviderDecl> list(QStringView name, const TableDecl& table)
{
    return ProviderBuilder(name, table, table.name).takeAll().readOnly().build();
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
        list(u"prCbtesClasif", Tables::CbtesClasif()),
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
