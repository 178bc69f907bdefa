/*
 * Declares a read-only provider that gathers a client account and its descriptive data in one row.
 * The owner is reached from the account through CLIENTES to PERSONAS with plain joins, so both
 * must exist; type, status and rate use LEFT JOIN, so an account lacking them still appears with
 * those fields empty.
 */
#include "server/core/ClientAccountProviders.h"

#include "server/ProviderColumns.h"
#include "server/TableDecl.h"
#include "server/persons/PersonsSchema.h"

// PORC_INTERES takes the period of the account's rate that covers today, bounds included, and of
// several the one that began last: with open periods from 1 January and 1 March, 15 April gives
// the March percentage. It is null when no period covers today. The type filter is off when
// CTA_TIPO_ID is null, 0 or negative; 3 keeps only accounts of type 3.
std::shared_ptr<const ProviderDecl> ClientAccountsProvider()
{
    // Accounts of BZO_ID 1 belong to clients (2 to providers).
    return ProviderBuilder(u"prCliCtasAll", Tables::Cuentas(), u"CU")
        .take({u"CTA_ID", u"NRO_CTA", u"COD_CTA", u"CUENTA", u"CTA_TIPO_ID"})
        .take({u"CTA_EST_ID"})
        .computed(u"CTA_TIPO", u"CT.CTA_TIPO", ftString, 50)
        .computed(u"CTA_ESTADO", u"CE.CTA_ESTADO", ftString, 30)
        .show(Tables::Clientes(), u"CL", {u"COD_CLI"})
        .show(Tables::Personas(), u"PE", {u"RZ_SOC"})
        .computed(u"FEC_BAJA", u"CU.FEC_FIN", ftDate)
        .computed(u"NOTA", u"CU.NOTA", ftMemo)
        .computed(u"DESCRIPCION", u"TI.DESCRIPCION", ftString, 50)
        .computed(u"PORC_INTERES",
                  u"(SELECT TD.PORC_TASA FROM TASAS_INT_DET TD WHERE TD.TASAS_INT_ID = CU.TASA_INT_ID "
                  "AND TD.FEC_INI <= CURRENT_DATE AND (TD.FEC_FIN IS NULL OR TD.FEC_FIN >= CURRENT_DATE) "
                  "ORDER BY TD.FEC_INI DESC LIMIT 1)",
                  ftBCD)
        .join(u"JOIN CLIENTES CL ON CL.CLI_ID = CU.ID "
              "JOIN PERSONAS PE ON PE.PER_ID = CL.PER_ID "
              "LEFT JOIN CTAS_TIPOS CT ON CT.CTA_TIPO_ID = CU.CTA_TIPO_ID "
              "LEFT JOIN CTAS_ESTADOS CE ON CE.CTA_EST_ID = CU.CTA_EST_ID "
              "LEFT JOIN TASAS_INT TI ON TI.TASAS_INT_ID = CU.TASA_INT_ID")
        .where(u"CU.BZO_ID = 1 AND (COALESCE(CAST(:CTA_TIPO_ID AS INTEGER), 0) <= 0 OR CU.CTA_TIPO_ID = :CTA_TIPO_ID)")
        .param(u"CTA_TIPO_ID", ftSmallint)
        .label(u"CTA_ID", u"Id.")
        .label(u"NRO_CTA", u"Nº Cuenta")
        .label(u"COD_CTA", u"Cód. Cuenta")
        .label(u"CUENTA", u"Cuenta")
        .label(u"CTA_TIPO", u"Tipo")
        .label(u"CTA_ESTADO", u"Estado")
        .label(u"COD_CLI", u"Cód. Cliente")
        .label(u"RZ_SOC", u"Razón Social")
        .label(u"FEC_BAJA", u"Fec. Baja")
        .label(u"NOTA", u"Nota")
        .label(u"DESCRIPCION", u"Tasa")
        .label(u"PORC_INTERES", u"% Interés")
        .searchable(u"NRO_CTA", u"Nº Cuenta")
        .searchable(u"CUENTA", u"Cuenta")
        .searchable(u"COD_CLI", u"Cód. Cliente")
        .searchable(u"RZ_SOC", u"Razón Social")
        .readOnly()
        .build();
}
