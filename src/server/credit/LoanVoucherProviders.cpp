/*
 * Declares four data providers as SQL joins, stored columns, derived columns and captions over the
 * voucher tables. Guarantees and simulated instalments can be saved; the single request and the
 * request tray are read-only and share one filter that keeps loan requests only. Saving
 * instalments runs in two phases: a hook before each row notes which request it belongs to, and a
 * hook after the whole apply checks every noted request against its credit line. The two hooks
 * share a list kept in the apply's own state.
 */
#include "server/credit/LoanVoucherProviders.h"

#include "server/ProviderColumns.h"
#include "server/TableDecl.h"
#include "server/credit/CreditLineLimits.h"
#include "server/credit/LoanAidSchema.h"
#include "server/vouchers/VoucherWebId.h"
#include "server/vouchers/VouchersSchema.h"

#include <algorithm>
#include <any>

namespace LoanVoucherProvidersDetail {

// What the member's guarantee says of itself is shown beside the row; the
// dialog fills it when the clerk picks the guarantee, and only the link
// and the notes are stored.
std::shared_ptr<const ProviderDecl> voucherGuarantees()
{
    // The left joins keep a stored link in the result even when its guarantee, person or group is
    // not found; the columns beside it are then null. Columns under take belong to CBTE_GTIAS
    // through alias G, while the clientOnly ones are read through F, FG and GTE.
    ProviderBuilder provider(u"prCbteGtias", Tables::CbteGtias(), u"G");
    provider
        .join(u"LEFT JOIN CLI_FIANZAS F ON F.CLI_FZA_ID = G.CLI_FZA_ID "
              "LEFT JOIN PERSONAS GTE ON GTE.PER_ID = F.PER_ID "
              "LEFT JOIN FZA_GRUPOS FG ON FG.FZA_GRP_ID = F.FZA_GRP_ID")
        .take({u"CBTE_GTIA_ID", u"CBTE_ID", u"CLI_FZA_ID", u"FZA_NOTAS"})
        .clientOnly(u"NRO_FZA", u"F.NRO_FZA", ftInteger)
        .clientOnly(u"FEC_VENC", u"F.FEC_VENC", ftDate)
        .clientOnly(u"IMPORTE", u"F.IMPORTE", ftCurrency)
        .clientOnly(u"ACTIVO", u"F.ACTIVO", ftString, 1)
        .clientOnly(u"FZA_GRUPO", u"FG.FZA_GRUPO", ftString, 50)
        .clientOnly(u"FZA_GRP_ID", u"F.FZA_GRP_ID", ftSmallint)
        .clientOnly(u"FECHA_ALTA", u"F.FECHA_ALTA", ftDate)
        .clientOnly(u"FECHA_BAJA", u"F.FECHA_BAJA", ftDate)
        .clientOnly(u"TIPO", u"F.TIPO", ftString, 40)
        .clientOnly(u"MARCA", u"F.VEH_MARCA", ftString, 40)
        .clientOnly(u"MODELO", u"F.VEH_MODELO", ftString, 40)
        .clientOnly(u"NRO_MOTOR", u"F.NRO_MOTOR", ftString, 30)
        .clientOnly(u"NRO_CHASIS", u"F.NRO_CHASIS", ftString, 30)
        .clientOnly(u"NRO_DOMINIO", u"F.VEH_DOMINIO", ftString, 10)
        .clientOnly(u"COLOR", u"F.COLOR", ftString, 30)
        .clientOnly(u"VALOR", u"F.VALOR", ftCurrency)
        .clientOnly(u"RZ_SOC", u"GTE.RZ_SOC", ftString, 170)
        .clientOnly(u"NRO_DOC", u"GTE.NRO_DOC", ftLargeint)
        .where(u"G.CBTE_ID = :CBTE_ID")
        .param(u"CBTE_ID")
        .label(u"FZA_GRUPO", u"Tipo Gtía.")
        .label(u"NRO_FZA", u"Nro. Garantía")
        .label(u"FZA_NOTAS", u"Notas");
    return provider.build();
}

// The requests whose instalments a save writes, by their stored keys.
QList<qint64>& savedRequests(std::any* state)
{
    // The list is created on first use, so either hook may come first, and a save that noted
    // nothing gives an empty list. The state must be empty or already hold this type, because
    // any_cast on a pointer returns null for any other.
    if (!state->has_value())
        *state = QList<qint64>();
    // Returns a reference into the state itself; appending to a copy would lose the key before
    // afterApply reads it.
    return *std::any_cast<QList<qint64>>(state);
}

// A request is saved with its simulated instalments: it is then held to its
// line as stored, whatever the dialog found when it loaded the line.
std::shared_ptr<const ProviderDecl> requestInstalments()
{
    // TOT_CUOTA is worked out in the query and not stored. With CAPITAL 1000, CAPITAL_DOC 1100,
    // rate 50, expenses 10 and taxes 5 it gives 1165; with CAPITAL_DOC null it gives 1065. A null
    // in one of the other three amounts makes the total null, since only the capital has a
    // fallback.
    return ProviderBuilder(u"prCbteCuota", Tables::CbteCuota(), u"Q")
        .beforeUpdateRecord([](ApplyRow& row) {
            const qint64 request = row.current(u"CBTE_ID"_qs).toInt64();
            QList<qint64>& requests = savedRequests(row.applyState);
            // Twelve instalments of one request note its key once. Deleted rows and keys of zero
            // or less are not noted, so a save that only deletes instalments leads to no check.
            if (row.kind != ApplyKind::Delete && request > 0 && !requests.contains(request))
                requests.append(request);
        })
        .afterApply([](ApplyCompanions& companions) {
            // The check waits for the end of the apply because a schedule is written row by row,
            // and a check in between would see only part of it.
            QList<qint64> requests = savedRequests(companions.applyState);
            // Sorting makes the checks run in ascending key order, whatever order the rows arrived
            // in.
            std::sort(requests.begin(), requests.end());
            for (const qint64 request : requests)
                CheckWithinCreditLine(companions.database, request);
        })
        .take({u"CBTE_CUOTA_ID", u"CBTE_ID", u"NRO_CUOTA", u"FEC_VENC", u"CAPITAL", u"IMP_TASA", u"IMP_GASTOS",
               u"IMP_IMPTOS", u"CAPITAL_DOC"})
        // The member pays the financed concepts with the capital; a writer
        // that knows no such share pays the real capital.
        .clientOnly(u"TOT_CUOTA", u"COALESCE(Q.CAPITAL_DOC, Q.CAPITAL) + Q.IMP_TASA + Q.IMP_GASTOS + Q.IMP_IMPTOS",
                    ftCurrency)
        .where(u"Q.CBTE_ID = :CBTE_ID")
        .param(u"CBTE_ID")
        .label(u"NRO_CUOTA", u"Cuota")
        .label(u"FEC_VENC", u"Vencimiento")
        .label(u"CAPITAL", u"Capital")
        .label(u"IMP_TASA", u"Interés")
        .label(u"IMP_GASTOS", u"Gastos")
        .label(u"IMP_IMPTOS", u"Impuestos")
        .label(u"TOT_CUOTA", u"Total")
        .label(u"CAPITAL_DOC", u"Capital Doc.")
        .build();
}

// Builds the condition that a voucher's definition belongs to process 147. The alias must be the
// one the calling provider gives CBTES: "S" yields S.CBTEDEF_ID IN (...). Filtering by process
// rather than by definition id lets several request definitions pass.
QString requestsOnly(const QString& alias)
{
    return u"%1.CBTEDEF_ID IN (SELECT RD.CBTEDEF_ID FROM CBTE_DEF RD WHERE RD.PRC_ID = %2)"_qs.arg(alias).arg(
        LoanRequestProcess);
}

} // namespace LoanVoucherProvidersDetail

QList<std::shared_ptr<const ProviderDecl>> LoanVoucherProviders()
{
    using namespace LoanVoucherProvidersDetail;
    return {voucherGuarantees(), requestInstalments()};
}

std::shared_ptr<const ProviderDecl> LoanRequestProvider()
{
    using namespace LoanVoucherProvidersDetail;
    // The filter sits beside the key, so asking for a voucher of another process returns nothing
    // even though the key exists. The line, rate and channel are left joins, so a request without
    // them still returns its row. LN_CBTEDEF_ID comes from the credit line and differs in meaning
    // from CBTEDEF_ID, which is the request's own definition.
    return ProviderBuilder(u"prCbteSolic", Tables::Cbtes(), u"S")
        .join(u"LEFT JOIN LINEAS_CREDITO LN ON LN.LN_CRED_ID = S.LN_CRED_ID "
              "LEFT JOIN TASAS_INT T ON T.TASAS_INT_ID = S.TASA_INT_ID "
              "LEFT JOIN CBTE_DEF LD ON LD.CBTEDEF_ID = LN.CBTEDEF_ID "
              "LEFT JOIN CBTES_CLASIF LC ON LC.CBTECLASIF_ID = LD.CBTECLASIF_ID "
              "LEFT JOIN CANALES CANAL ON CANAL.CANAL_ID = S.CANAL_ID")
        .take({u"CBTE_ID", u"CBTEDEF_ID", u"ID", u"CBTE_EST_ID", u"FEC_EMISION", u"FEC_VENC", u"NRO_CBTE", u"CUOTAS",
               u"IMP_SOLICITADO", u"IMP_DOCUMENTADO", u"IMPORTE", u"LN_CRED_ID", u"TASA_INT_ID", u"PORC_INTERES"})
        .computed(u"TASA_INT", u"T.DESCRIPCION", ftString, 50)
        .computed(u"LN_DESCRIPCION", u"LN.LN_DESCRIPCION", ftString, 75)
        .computed(u"LN_CBTEDEF_ID", u"LN.CBTEDEF_ID", ftSmallint)
        .computed(u"LN_CBTE_DSCR", u"LD.CBTE_DSCR", ftString, 50)
        .computed(u"LN_CBTE_CLASIF", u"LC.CBTE_CLASIF", ftString, 50)
        .computed(u"CANAL", u"CANAL.DESCRIPCION", ftString, 50)
        .computed(u"CBTE_WEB_ID", VoucherWebIdSql(u"S.CBTE_ID"_qs), ftInteger)
        .take({u"CANAL_ID", u"PERSONAL_ID"})
        .where(u"S.CBTE_ID = :CBTE_ID AND "_qs + requestsOnly(u"S"_qs))
        .param(u"CBTE_ID")
        .readOnly()
        .build();
}

std::shared_ptr<const ProviderDecl> LoanRequestTrayProvider()
{
    using namespace LoanVoucherProvidersDetail;
    // VW_CBTES is only an alias here: the rows come straight from CBTES, and the joins and filters
    // below must use that name. SELEC is a constant 'N', and MOTIVO_RECHAZO and FEC_CONFIRM are
    // typed nulls, so these three columns exist in each row without being read from a table.
    ProviderBuilder provider(u"prSolicAprobManager", Tables::Cbtes(), u"VW_CBTES");
    // DATOS is joined on the lowest CBTE_DATO_ID of the voucher, so a request with three such rows
    // is still listed once. RZ_SOC prefers the name in that row and falls back to the person's;
    // address, phone and mail have no fallback. A null CBTEDEF_ID parameter lists requests of
    // every definition, while a null USR_ID returns no rows at all.
    provider
        .join(u"JOIN CBTE_DEF DEF ON DEF.CBTEDEF_ID = VW_CBTES.CBTEDEF_ID "
              "LEFT JOIN CBTES_CLASIF CLASIF ON CLASIF.CBTECLASIF_ID = DEF.CBTECLASIF_ID "
              "LEFT JOIN CBTE_ESTADOS EST ON EST.CBTE_EST_ID = VW_CBTES.CBTE_EST_ID "
              "LEFT JOIN CLIENTES CLI ON CLI.CLI_ID = VW_CBTES.ID "
              "LEFT JOIN PERSONAS PER ON PER.PER_ID = CLI.PER_ID "
              "LEFT JOIN SUCURSALES SUC ON SUC.SUC_ID = CLI.SUC_ID "
              "LEFT JOIN CBTE_DATOS DATOS ON DATOS.CBTE_DATO_ID = "
              "(SELECT MIN(d.CBTE_DATO_ID) FROM CBTE_DATOS d WHERE d.CBTE_ID = VW_CBTES.CBTE_ID) "
              "LEFT JOIN LINEAS_CREDITO LN ON LN.LN_CRED_ID = VW_CBTES.LN_CRED_ID "
              "LEFT JOIN TASAS_INT TASA ON TASA.TASAS_INT_ID = VW_CBTES.TASA_INT_ID "
              "LEFT JOIN CANALES CANAL ON CANAL.CANAL_ID = VW_CBTES.CANAL_ID "
              "LEFT JOIN PERSONAL VEND ON VEND.PERSONAL_ID = VW_CBTES.PERSONAL_ID "
              "LEFT JOIN PERSONAS VPER ON VPER.PER_ID = VEND.PER_ID "
              "LEFT JOIN USUARIOS USR ON USR.USR_ID = VW_CBTES.USR_ID")
        .take({u"CBTE_ID", u"CBTEDEF_ID"})
        .computed(u"CBTETIPO_ID", u"DEF.CBTETIPO_ID", ftSmallint)
        .computed(u"BZO_ID", u"DEF.BZO_ID", ftSmallint)
        .take({u"ID"})
        .computed(u"CBTE_DSCR", u"DEF.CBTE_DSCR", ftString, 50)
        .computed(u"CBTE_CLASIF", u"CLASIF.CBTE_CLASIF", ftString, 50)
        .take({u"FEC_EMISION", u"FEC_VENC", u"CBTE_PTOVTA", u"CBTE_NRO", u"CBTE_LETRA", u"NRO_CBTE", u"CBTE_EST_ID"})
        .computed(u"CBTE_ESTADO", u"EST.CBTE_ESTADO", ftString, 30)
        .take({u"IMP_SOLICITADO", u"IMP_DOCUMENTADO", u"CUOTAS", u"IMPORTE", u"SALDO", u"LN_CRED_ID", u"PORC_INTERES",
               u"CANAL_ID"})
        .computed(u"COD_BZO", u"CLI.COD_CLI", ftString, 15)
        .computed(u"NRO_DOC", u"PER.NRO_DOC", ftLargeint)
        .computed(u"CUIT", u"PER.CUIT", ftString, 11)
        .computed(u"RZ_SOC", u"COALESCE(DATOS.RZ_SOC, PER.RZ_SOC)", ftString, 170)
        .computed(u"DOMICILIO", u"DATOS.DOMICILIO", ftString, 200)
        .computed(u"NRO_TEL", u"DATOS.NRO_TEL", ftString, 50)
        .computed(u"MAIL", u"DATOS.MAIL", ftString, 50)
        .computed(u"USR_NAME", u"USR.USR_NAME", ftString, 50)
        .computed(u"TASA_INT", u"TASA.DESCRIPCION", ftString, 50)
        .computed(u"LN_DESCRIPCION", u"LN.LN_DESCRIPCION", ftString, 75)
        .computed(u"LN_CBTEDEF_ID", u"LN.CBTEDEF_ID", ftSmallint)
        .computed(u"SUCURSAL", u"SUC.SUCURSAL", ftString, 50)
        .computed(u"CANAL", u"CANAL.DESCRIPCION", ftString, 50)
        .take({u"TAL_ID"})
        .computed(u"LOCALIDAD", u"DATOS.LOCALIDAD", ftString, 70)
        .computed(u"SELEC", u"'N'", ftString, 1)
        .computed(u"VENDEDOR", u"VPER.RZ_SOC", ftString, 170)
        .computed(u"MOTIVO_RECHAZO", u"CAST(NULL AS VARCHAR(255))", ftString, 255)
        .computed(u"FEC_CONFIRM", u"CAST(NULL AS DATE)", ftDate)
        .take({u"FEC_ALTA"})
        .label(u"RZ_SOC", u"Razón Social")
        .label(u"CANAL", u"Canal")
        .label(u"FEC_EMISION", u"Fec. Emisión")
        .label(u"FEC_VENC", u"Fec. Venc.")
        .label(u"IMP_SOLICITADO", u"Imp. Solicitado")
        .label(u"CUOTAS", u"Cuotas")
        .label(u"IMPORTE", u"Importe")
        .label(u"LN_DESCRIPCION", u"Línea")
        .label(u"TASA_INT", u"Tasa de servicio")
        .label(u"PORC_INTERES", u"% Interés")
        .format(u"PORC_INTERES", u"0.0000 %")
        .label(u"SUCURSAL", u"Sucursal")
        .label(u"DOMICILIO", u"Domicilio")
        .label(u"LOCALIDAD", u"Localidad")
        .label(u"NRO_TEL", u"Teléfono")
        .label(u"VENDEDOR", u"Vendedor")
        .label(u"USR_NAME", u"Usuario")
        .label(u"FEC_ALTA", u"Fec. Alta")
        .label(u"CBTE_ESTADO", u"Estado actual")
        .param(u"CBTEDEF_ID", ftSmallint)
        .sessionUserParam(u"USR_ID", ftSmallint)
        // Every clerk follows every request; the user only says who asks.
        .where(u"(CAST(:CBTEDEF_ID AS INTEGER) IS NULL OR VW_CBTES.CBTEDEF_ID = CAST(:CBTEDEF_ID AS INTEGER)) "
               "AND CAST(:USR_ID AS INTEGER) IS NOT NULL AND "_qs
               + requestsOnly(u"VW_CBTES"_qs))
        .readOnly();
    return provider.build();
}
