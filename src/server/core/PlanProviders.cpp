/*
 * Declares how a plan is read and saved together with its fees and services, and how its services
 * are read alone. Both service views come from one helper, which leaves the filter and the build
 * to its caller. A separate query tells whether clients refer to the plan.
 */
#include "server/core/PlanProviders.h"

#include "server/Database.h"
#include "server/ProviderColumns.h"
#include "server/TableDecl.h"
#include "server/articles/ArticlesSchema.h"
#include "server/core/PlansSchema.h"
#include "server/vouchers/VouchersSchema.h"

namespace PlanProvidersDetail {

// The services of a plan with the texts that caption their voucher definition.
ProviderBuilder services(QStringView name)
{
    // The left joins keep a service in the list even when a row it points to is not found; its
    // texts are then null. CBTE_DEF has to be joined first, because the joins of CBTES_CLASIF and
    // BIZ_OBJ read their ids from it.
    ProviderBuilder provider(name, Tables::PlanesServ(), u"s");
    provider.take({u"PLAN_SERV_ID", u"PLAN_ID", u"ART_ID", u"EXT_FUNC_ID", u"CBTEDEF_ID", u"PERIODO_ID"})
        .join(u"LEFT JOIN CBTE_DEF d ON d.CBTEDEF_ID = s.CBTEDEF_ID "
              "LEFT JOIN CBTES_CLASIF c ON c.CBTECLASIF_ID = d.CBTECLASIF_ID "
              "LEFT JOIN BIZ_OBJ b ON b.BZO_ID = d.BZO_ID "
              "LEFT JOIN ARTICULOS a ON a.ART_ID = s.ART_ID "
              "LEFT JOIN PERIODOS pe ON pe.PERIODO_ID = s.PERIODO_ID "
              "LEFT JOIN EXT_FUNCTIONS fn ON fn.EXT_FUNC_ID = s.EXT_FUNC_ID")
        .computed(u"OBJ_NAME", u"b.BZO_DSCR", ftString, 50)
        .show(Tables::CbteDef(), u"d", {u"CBTE_DSCR", u"CBTECLASIF_ID", u"CBTETIPO_ID"})
        .show(Tables::CbtesClasif(), u"c", {u"CBTE_CLASIF"})
        .show(Tables::Articulos(), u"a", {u"COD_ART", u"ART_CLASIF_ID"})
        .computed(u"ART_DSCR", u"a.DESCRIPCION", ftString, 150)
        .computed(u"PERIODO_DSCR", u"pe.PERIODO_DSCR", ftString, 50)
        .computed(u"FUNCT_DSCR", u"fn.DESCRIPCION", ftString, 100);
    return provider;
}

} // namespace PlanProvidersDetail

std::shared_ptr<const ProviderDecl> PlanRecordProvider()
{
    using namespace PlanProvidersDetail;
    // The fees are built as a provider of their own and nested in the plan as a detail. Both
    // details pair their PLAN_ID with the plan's, so they need no filter here, and the single
    // parameter of the plan selects the whole record.
    ProviderBuilder fees(u"qrPlanDet", Tables::PlanesDet(), u"f");
    fees.takeAll().label(u"FEC_INI", u"Fec. Inicio").label(u"FEC_FIN", u"Fec. Fin").label(u"IMPORTE", u"Importe");
    // A refused save names the fields as the dialog captions them.
    return ProviderBuilder(u"prPlan", Tables::Planes(), u"p")
        .take({u"PLAN_ID", u"ABREV", u"NOMBRE", u"COD_PLAN", u"PLANTAL_ID", u"DESCRIPCION", u"CLI_TIPO_ID"})
        .label(u"ABREV", u"Abrev")
        .label(u"NOMBRE", u"Categoría")
        .label(u"PLANTAL_ID", u"Talonario")
        .label(u"CLI_TIPO_ID", u"Tipo Clientes")
        .where(u"p.PLAN_ID = :PLAN_ID")
        .param(u"PLAN_ID", ftSmallint)
        .detail(u"qrPlanDet", fees.build(), {u"PLAN_ID"}, {u"PLAN_ID"})
        .detail(u"qrPlanServ", services(u"qrPlanServ").build(), {u"PLAN_ID"}, {u"PLAN_ID"})
        .build();
}

std::shared_ptr<const ProviderDecl> PlanServicesProvider()
{
    // Standing alone, the services have no master row to follow, so the plan arrives as a
    // parameter.
    return PlanProvidersDetail::services(u"prPlanServicios")
        .where(u"s.PLAN_ID = :PLAN_ID")
        .param(u"PLAN_ID")
        .readOnly()
        .build();
}

bool IsPlanInUse(Database& database, int planID)
{
    // The CASE turns the test into 1 or 0, so the answer does not depend on how a database returns
    // a boolean. The id is bound twice, once for each marker. A plan that does not exist gives
    // false.
    return database
        .scalar(u"SELECT CASE WHEN EXISTS (SELECT 1 FROM CLIENTES WHERE PLAN_ID = ?) "
                "OR EXISTS (SELECT 1 FROM CLI_PLANES WHERE PLAN_ID = ?) THEN 1 ELSE 0 END"_qs,
                {planID, planID})
        .toInt()
        == 1;
}
