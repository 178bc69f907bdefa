#include "server/reports/ReportListProviders.h"

#include "server/ProviderColumns.h"
#include "server/persons/ClientListProviders.h"
#include "server/persons/PersonsSchema.h"
#include "server/reports/ReportsSchema.h"
#include "server/vouchers/VouchersSchema.h"

namespace ReportListProvidersDetail {

std::shared_ptr<const ProviderDecl> reportsOfProcess()
{
    return ProviderBuilder(u"prReportes", Tables::RepSys(), u"REP_SYS")
        .take({u"REP_SYS_ID", u"REP_SYS"})
        .where(u"REP_SYS.REP_SYS_ID IN (SELECT p.REP_SYS_ID FROM REP_SYS_PRC p WHERE p.PRC_ID = :PRC_ID)")
        .param(u"PRC_ID")
        .label(u"REP_SYS", u"Reporte")
        .readOnly()
        .build();
}

// The clients' list as the clients and members browsers read it.
std::shared_ptr<const ProviderDecl> clients()
{
    for (const auto& provider : ClientListProviders())
        if (provider->name == u"prClientes"_qs)
            return provider;
    return nullptr;
}

// The members' instalment vouchers, not annulled, with their member.
std::shared_ptr<const ProviderDecl> instalments()
{
    return ProviderBuilder(u"prCuotas", Tables::Cbtes(), u"CBTES")
        .take({u"CBTE_ID", u"CBTEDEF_ID", u"CBTE_EST_ID", u"ID", u"FEC_EMISION", u"FEC_IMPUT", u"FEC_VENC",
               u"CBTE_PTOVTA", u"CBTE_NRO", u"CBTE_LETRA", u"IMPORTE", u"SALDO"})
        .join(u"JOIN CLIENTES CLIENTES ON CLIENTES.CLI_ID = CBTES.ID "
              "JOIN PERSONAS PERSONAS ON PERSONAS.PER_ID = CLIENTES.PER_ID")
        .computed(u"CLI_ID", u"CLIENTES.CLI_ID", ftInteger)
        .computed(u"COD_CLI", u"CLIENTES.COD_CLI", ftString, 20)
        .computed(u"RZ_SOC", u"PERSONAS.RZ_SOC", ftString, 170)
        .computed(u"FEC_BAJA", u"CLIENTES.FEC_BAJA", ftDate)
        .where(u"CLIENTES.CLI_TIPO_ID = 2 AND CBTES.CBTE_EST_ID <> 0")
        .readOnly()
        .build();
}

} // namespace ReportListProvidersDetail

QList<std::shared_ptr<const ProviderDecl>> ReportListProviders()
{
    using namespace ReportListProvidersDetail;
    return {reportsOfProcess(), clients(), instalments()};
}
