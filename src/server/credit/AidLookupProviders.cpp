/*
 * Builds the read-only lists an economic aid is entered with, each as a provider declaration put
 * together by ProviderBuilder. AidLookupProviders returns the credit lines, the fund destinations
 * and the guarantees of one member, while MemberGuaranteesProvider returns the guarantees without
 * a condition. Both guarantee lists start from the same half-finished builder, so a column changed
 * there changes in the two of them.
 */
#include "server/credit/AidLookupProviders.h"

#include "server/ProviderColumns.h"
#include "server/TableDecl.h"
#include "server/core/AgreementsSchema.h"
#include "server/core/GeneralCatalogsSchema.h"
#include "server/persons/PersonsSchema.h"
#include "server/vouchers/CreditLinesSchema.h"

namespace AidLookupProvidersDetail {

// One row per line and agreement that offers it; a line no agreement offers
// comes once with CONV_ID Null, which operator 14 (is Null) picks.
std::shared_ptr<const ProviderDecl> offeredLines()
{
    return ProviderBuilder(u"prConvLnCred", Tables::LineasCredito(), u"LINEA_CREDITO")
        .join(u"LEFT JOIN CONV_LINEA_CREDITO CONV_LINEA_CREDITO "
              "ON CONV_LINEA_CREDITO.LN_CRED_ID = LINEA_CREDITO.LN_CRED_ID")
        .take({u"LN_CRED_ID", u"LN_DESCRIPCION"})
        .computed(u"CONV_ID", u"CONV_LINEA_CREDITO.CONV_ID", ftSmallint)
        .computed(u"DEFECTO", u"COALESCE(CONV_LINEA_CREDITO.DEFECTO, 'N')", ftString, 1)
        .take({u"AEC_CUSTOM_ENABLED", u"CBTEDEF_ID"})
        .keys({u"LN_CRED_ID", u"CONV_ID"})
        .where(u"LINEA_CREDITO.CBTEDEF_ID = :CBTEDEF_ID")
        .param(u"CBTEDEF_ID", ftSmallint)
        .label(u"LN_DESCRIPCION", u"Línea de Crédito")
        .readOnly()
        .build();
}

std::shared_ptr<const ProviderDecl> fundDestinations()
{
    // No condition is put on ACTIVO, so inactive destinations are listed too and the field tells
    // them apart.
    return ProviderBuilder(u"prFondosClasif", Tables::FondoClasif(), u"FONDOS_CLASIF")
        .take({u"FONDO_CLASIF_ID", u"CODIGO", u"DESCRIPCION", u"ACTIVO"})
        .label(u"DESCRIPCION", u"Destino")
        .readOnly()
        .build();
}

// The member's guarantees in the order the picker replies them, each with
// its guarantor and group.
ProviderBuilder guarantees(QStringView name)
{
    // The left joins keep a guarantee whose guarantor or group is missing, with those fields Null.
    ProviderBuilder builder(name, Tables::CliFianzas(), u"CLI_FZA");
    builder
        .join(u"LEFT JOIN PERSONAS GTE ON GTE.PER_ID = CLI_FZA.PER_ID "
              "LEFT JOIN FZA_GRUPOS FZA_GRUPOS ON FZA_GRUPOS.FZA_GRP_ID = CLI_FZA.FZA_GRP_ID")
        .take({u"CLI_FZA_ID", u"CLI_ID", u"PER_ID"})
        .computed(u"RZ_SOC", u"GTE.RZ_SOC", ftString, 170)
        .take({u"NRO_FZA", u"FEC_VENC", u"IMPORTE", u"ACTIVO"})
        .computed(u"NRO_DOC", u"GTE.NRO_DOC", ftLargeint)
        .take({u"FZA_GRP_ID"})
        .computed(u"FZA_GRUPO", u"FZA_GRUPOS.FZA_GRUPO", ftString, 50)
        .take({u"FECHA_ALTA", u"FECHA_BAJA", u"TIPO"})
        .computed(u"MARCA", u"CLI_FZA.VEH_MARCA", ftString, 40)
        .computed(u"MODELO", u"CLI_FZA.VEH_MODELO", ftString, 40)
        .take({u"NRO_MOTOR", u"NRO_CHASIS"})
        .computed(u"NRO_DOMINIO", u"CLI_FZA.VEH_DOMINIO", ftString, 10)
        .take({u"COLOR", u"VALOR"})
        .searchable(u"RZ_SOC", u"Garante")
        .searchable(u"FZA_GRUPO", u"Tipo Gtía.")
        .label(u"NRO_FZA", u"Nro. Garantía")
        .label(u"RZ_SOC", u"Garante")
        .label(u"FZA_GRUPO", u"Tipo Gtía.")
        .readOnly();
    // The chain above changes this builder in place; it is returned unbuilt so that a caller can
    // still add conditions and parameters.
    return builder;
}

} // namespace AidLookupProvidersDetail

QList<std::shared_ptr<const ProviderDecl>> AidLookupProviders()
{
    using namespace AidLookupProvidersDetail;
    // Here the list is narrowed to one member, so CLI_ID has to be supplied.
    return {offeredLines(), fundDestinations(),
            guarantees(u"prCliFianzas").where(u"CLI_FZA.CLI_ID = :CLI_ID").param(u"CLI_ID").build()};
}

std::shared_ptr<const ProviderDecl> MemberGuaranteesProvider()
{
    // Same provider name as the member-filtered list, but with no parameter to fill.
    return AidLookupProvidersDetail::guarantees(u"prCliFianzas").build();
}
