#include "server/core/PlanProviders.h"

#include "server/ProviderColumns.h"
#include "server/TableDecl.h"
#include "server/core/PlansSchema.h"
#include "server/vouchers/VouchersSchema.h"

namespace PlanProvidersDetail {

// The services of a plan with the texts that caption their voucher definition.
ProviderBuilder services(QStringView name)
{
    ProviderBuilder provider(name, Tables::PlanesServ(), u"s");
    provider.take({u"PLAN_SERV_ID", u"PLAN_ID", u"ART_ID", u"EXT_FUNC_ID", u"CBTEDEF_ID", u"PERIODO_ID"})
        .join(u"LEFT JOIN CBTE_DEF d ON d.CBTEDEF_ID = s.CBTEDEF_ID "
              "LEFT JOIN CBTES_CLASIF c ON c.CBTECLASIF_ID = d.CBTECLASIF_ID "
              "LEFT JOIN BIZ_OBJ b ON b.BZO_ID = d.BZO_ID")
        .computed(u"OBJ_NAME", u"b.BZO_DSCR", ftString, 50)
        .show(Tables::CbteDef(), u"d", {u"CBTE_DSCR", u"CBTECLASIF_ID"})
        .show(Tables::CbtesClasif(), u"c", {u"CBTE_CLASIF"});
    return provider;
}

} // namespace PlanProvidersDetail

std::shared_ptr<const ProviderDecl> PlanRecordProvider()
{
    using namespace PlanProvidersDetail;
    ProviderBuilder fees(u"qrPlanDet", Tables::PlanesDet(), u"f");
    fees.takeAll();
    return ProviderBuilder(u"prPlan", Tables::Planes(), u"p")
        .take({u"PLAN_ID", u"ABREV", u"NOMBRE", u"COD_PLAN", u"PLANTAL_ID", u"DESCRIPCION", u"CLI_TIPO_ID"})
        .where(u"p.PLAN_ID = :PLAN_ID")
        .param(u"PLAN_ID", ftSmallint)
        .detail(u"qrPlanDet", fees.build(), {u"PLAN_ID"}, {u"PLAN_ID"})
        .detail(u"qrPlanServ", services(u"qrPlanServ").build(), {u"PLAN_ID"}, {u"PLAN_ID"})
        .build();
}

std::shared_ptr<const ProviderDecl> PlanServicesProvider()
{
    return PlanProvidersDetail::services(u"prPlanServicios")
        .where(u"s.PLAN_ID = :PLAN_ID")
        .param(u"PLAN_ID")
        .readOnly()
        .build();
}
