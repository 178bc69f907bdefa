/*
 * Declares the read-only list of one rental liquidation's lines. Each line of alias L picks up its
 * unit, building, tenant, billed client and article through joins, while a correlated subquery
 * finds the one invoice to show beside it. The SQL is only put together here, and the caller
 * chooses the liquidation through the CBTE_ID parameter.
 */
#include "server/services/RentalSettlementViewProvider.h"

#include "server/ProviderColumns.h"
#include "server/TableDecl.h"
#include "server/services/RentalSettlementSchema.h"

// The subquery matches an invoice by liquidation, rental and billed client, so two lines that
// agree on all three show the same invoice. MAX leaves one key at most, which keeps the later join
// from repeating a line. With invoices 500 in state 0 and 512 in state 1 it gives 512; with no
// match it gives null and the invoice columns stay empty.
std::shared_ptr<const ProviderDecl> RentalSettlementViewProvider()
{
    // A rent whose invoice was annulled and billed again names the live one.
    const QString invoice = u"(SELECT MAX(R.CBTE_ID) FROM CBTE_CBTE R JOIN CBTES I ON I.CBTE_ID = R.CBTE_ID "
                            "WHERE R.CBTE_REL_ID = L.CBTE_ID AND R.ALQUILER_ID = L.ALQUILER_ID "
                            "AND I.ID = L.CLI_FACT_ID AND I.CBTE_EST_ID <> 0)"_qs;
    // The unit and its building are inner joins, so a line without them is not listed; every other
    // join is a left one and leaves the line in place. CLIENTES and PERSONAS are joined twice
    // because the tenant (CLI_ID) and the client billed (CLI_FACT_ID) may differ: RZ_SOC and CUIT
    // are the tenant's, RZ_SOC_FAC the other's.
    return ProviderBuilder(u"prCbteLiqAlqView", Tables::CbteLiqAlq(), u"L")
        .join(u"JOIN INMUEBLES_UNIDAD UNIT ON UNIT.INMUEBLE_UNIDAD_ID = L.INMUEBLE_UNIDAD_ID "
              "JOIN INMUEBLES BUILDING ON BUILDING.INMUEBLE_ID = UNIT.INMUEBLE_ID "
              "LEFT JOIN LOCALIDADES LOC ON LOC.LOC_ID = BUILDING.LOC_ID "
              "LEFT JOIN ALQUILERES RENTAL ON RENTAL.ALQUILER_ID = L.ALQUILER_ID "
              "LEFT JOIN INMUEBLE_USOS USE_ ON USE_.INMUEBLE_USO_ID = RENTAL.INMUEBLE_USO_ID "
              "LEFT JOIN CLIENTES TENANT ON TENANT.CLI_ID = L.CLI_ID "
              "LEFT JOIN PERSONAS TENANT_PER ON TENANT_PER.PER_ID = TENANT.PER_ID "
              "LEFT JOIN CLIENTES BILLED ON BILLED.CLI_ID = L.CLI_FACT_ID "
              "LEFT JOIN PERSONAS BILLED_PER ON BILLED_PER.PER_ID = BILLED.PER_ID "
              "LEFT JOIN ARTICULOS ART ON ART.ART_ID = L.ART_ID "
              "LEFT JOIN CBTES INV ON INV.CBTE_ID = "_qs
              + invoice
              + u" LEFT JOIN CBTE_DEF INV_DEF ON INV_DEF.CBTEDEF_ID = INV.CBTEDEF_ID "_qs)
        .take({u"CBTE_LIQ_ALQ_ID", u"CBTE_ID", u"ALQUILER_ID", u"ALQ_CPTO_ID", u"IMPORTE"})
        .computed(u"CBTE_FACT_ID", u"INV.CBTE_ID", ftInteger)
        .computed(u"RZ_SOC", u"TENANT_PER.RZ_SOC", ftString, 170)
        .computed(u"CUIT", u"TENANT_PER.CUIT", ftString, 11)
        .computed(u"DOMICILIO", u"BUILDING.DOMICILIO", ftString, 150)
        .computed(u"PISO", u"UNIT.PISO", ftString, 10)
        .computed(u"DPTO", u"UNIT.DPTO", ftString, 10)
        .computed(u"NRO_COCHERA", u"UNIT.NRO_COCHERA", ftString, 10)
        .computed(u"INMUEBLE_TIPO", u"UNIT.INMUEBLE_TIPO", ftString, 50)
        .computed(u"LOCALIDAD", u"LOC.LOCALIDAD", ftString, 100)
        .computed(u"COD_ART", u"ART.COD_ART", ftString, 15)
        .take({u"TEXTO"})
        .computed(u"CBTE_DSCR", u"INV_DEF.CBTE_DSCR", ftString, 50)
        .computed(u"BZO_ID", u"INV_DEF.BZO_ID", ftSmallint)
        .computed(u"CBTETIPO_ID", u"INV.CBTETIPO_ID", ftSmallint)
        .computed(u"CBTEDEF_ID", u"INV.CBTEDEF_ID", ftSmallint)
        .computed(u"CBTE_PTOVTA", u"INV.CBTE_PTOVTA", ftSmallint)
        .computed(u"CBTE_NRO", u"INV.CBTE_NRO", ftInteger)
        .computed(u"CBTE_LETRA", u"INV.CBTE_LETRA", ftString, 1)
        .computed(u"RZ_SOC_FAC", u"BILLED_PER.RZ_SOC", ftString, 170)
        .computed(u"USO", u"USE_.USO", ftString, 50)
        .where(u"L.CBTE_ID = :CBTE_ID")
        .param(u"CBTE_ID")
        .label(u"IMPORTE", u"Importe")
        .label(u"RZ_SOC", u"Razón Social")
        .label(u"DOMICILIO", u"Domicilio inmueble")
        .label(u"PISO", u"Piso")
        .label(u"DPTO", u"Dpto.")
        .label(u"INMUEBLE_TIPO", u"Tipo")
        .label(u"LOCALIDAD", u"Localidad")
        .label(u"COD_ART", u"Código")
        .label(u"TEXTO", u"Texto")
        .format(u"IMPORTE", u"#,##0.00")
        .readOnly()
        .build();
}
