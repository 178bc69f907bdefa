/*
 * Builds two read-only lists of guarantees from one common query. That query ties the guarantee to
 * its member and group and sets the shared columns, labels and searches; each list then adds its
 * own to the builder it gets back. One adds the person who stands as guarantor, the other the
 * vehicle and mortgage details with a filter by group.
 */
#include "server/credit/GuaranteeListProviders.h"

#include "server/ProviderColumns.h"
#include "server/TableDecl.h"
#include "server/persons/PersonsSchema.h"

namespace GuaranteeListProvidersDetail {

// A guarantee with its member; the browsers name the guarantee's columns
// after the alias CLI_FZA.
ProviderBuilder guaranteeRows(QStringView name)
{
    ProviderBuilder builder(name, Tables::CliFianzas(), u"CLI_FZA");
    // The member and his person are inner joins, so a guarantee lacking either is not listed,
    // while one without a group stays with FZA_GRUPO null. Both lists rely on the aliases set
    // here, CLI_FZA and PERSONAS, in the expressions they add.
    builder
        .join(u"JOIN CLIENTES CLIENTES ON CLIENTES.CLI_ID = CLI_FZA.CLI_ID "
              "JOIN PERSONAS PERSONAS ON PERSONAS.PER_ID = CLIENTES.PER_ID "
              "LEFT JOIN FZA_GRUPOS FZA_GRUPOS ON FZA_GRUPOS.FZA_GRP_ID = CLI_FZA.FZA_GRP_ID")
        .take({u"CLI_FZA_ID", u"CLI_ID", u"FZA_GRP_ID"})
        .computed(u"COD_CLI", u"CLIENTES.COD_CLI", ftString, 15)
        .computed(u"RZ_SOC", u"PERSONAS.RZ_SOC", ftString, 170)
        .computed(u"FZA_GRUPO", u"FZA_GRUPOS.FZA_GRUPO", ftString, 50)
        .searchable(u"RZ_SOC", u"Razón Social")
        .searchable(u"COD_CLI", u"Código")
        .label(u"CLI_FZA_ID", u"Id.")
        .label(u"COD_CLI", u"Código")
        .label(u"RZ_SOC", u"Razón Social")
        .label(u"FZA_GRUPO", u"Tipo Gtía.")
        .readOnly();
    return builder;
}

// PERSONAS is joined twice: under its own name for the member (CUIT, NRO_DOC) and as GTE for the
// guarantor (GARANTE, GTE_CUIT, GTE_NRO_DOC). The second is a left join because a guarantee may
// name no person in PER_ID; its guarantor columns are then null. There is no group condition, so
// pledges and mortgages come too unless the caller narrows the list.
std::shared_ptr<const ProviderDecl> guarantorsProvider()
{
    ProviderBuilder builder = guaranteeRows(u"prGarantes");
    builder.join(u"LEFT JOIN PERSONAS GTE ON GTE.PER_ID = CLI_FZA.PER_ID")
        .computed(u"CUIT", u"PERSONAS.CUIT", ftString, 11)
        .computed(u"NRO_DOC", u"PERSONAS.NRO_DOC", ftLargeint)
        .computed(u"GARANTE", u"GTE.RZ_SOC", ftString, 170)
        .computed(u"GTE_CUIT", u"GTE.CUIT", ftString, 11)
        .computed(u"GTE_NRO_DOC", u"GTE.NRO_DOC", ftLargeint)
        .take({u"NRO_FZA", u"FEC_VENC", u"IMPORTE"})
        .searchable(u"GARANTE", u"Garante")
        .searchable(u"CUIT", u"C.U.I.T.", u"\\d+")
        .searchable(u"GTE_CUIT", u"C.U.I.T. Garante", u"\\d+")
        .label(u"CUIT", u"C.U.I.T.")
        .label(u"NRO_DOC", u"Nro. Doc.")
        .label(u"GARANTE", u"Garante")
        .label(u"GTE_CUIT", u"C.U.I.T. Garante")
        .label(u"GTE_NRO_DOC", u"Nro. Doc. Garante")
        .label(u"NRO_FZA", u"Nro. Fianza")
        .label(u"FEC_VENC", u"Fec. Venc.")
        .label(u"IMPORTE", u"Importe");
    return builder.build();
}

// The group is required: a null FZA_GRP_ID matches nothing. With the groups inserted by the
// guarantees migration, 3 lists mortgages and 4 pledges. The vehicle columns are renamed from
// their VEH_ names, and the labels and the search use the new ones.
std::shared_ptr<const ProviderDecl> securedProvider()
{
    ProviderBuilder builder = guaranteeRows(u"prGarantias");
    builder.take({u"TIPO"})
        .computed(u"MARCA", u"CLI_FZA.VEH_MARCA", ftString, 40)
        .computed(u"MODELO", u"CLI_FZA.VEH_MODELO", ftString, 40)
        .computed(u"NRO_DOMINIO", u"CLI_FZA.VEH_DOMINIO", ftString, 10)
        .take({u"NUEVO", u"CODIA_NRO", u"FEC_VENC", u"ACTIVO", u"NOTA"})
        .where(u"CLI_FZA.FZA_GRP_ID = :FZA_GRP_ID")
        .param(u"FZA_GRP_ID", ftSmallint)
        .searchable(u"NRO_DOMINIO", u"Nro. Dominio")
        .label(u"TIPO", u"Tipo")
        .label(u"MARCA", u"Marca")
        .label(u"MODELO", u"Modelo")
        .label(u"NRO_DOMINIO", u"Nro. Dominio")
        .label(u"NUEVO", u"Nuevo")
        .label(u"CODIA_NRO", u"Codia")
        .label(u"FEC_VENC", u"Fec. Venc.")
        .label(u"ACTIVO", u"Activa")
        .label(u"NOTA", u"Nota");
    return builder.build();
}

} // namespace GuaranteeListProvidersDetail

QList<std::shared_ptr<const ProviderDecl>> GuaranteeListProviders()
{
    using namespace GuaranteeListProvidersDetail;
    return {guarantorsProvider(), securedProvider()};
}
