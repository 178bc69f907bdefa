/*
 * Declares six read-only datasets as SQL assembled from text fragments: a process's reports,
 * clients, one client's record, family groups, fee vouchers and service vouchers. Each dataset
 * function chains a ProviderBuilder through columns, joins, conditions and parameters, and returns
 * the finished constant declaration; ReportListProviders() gathers them in one list. The address
 * helpers return subqueries that are pasted into a select list, so their argument must be an SQL
 * expression the enclosing query can see. Nothing but the aliases ties the fragments together, so
 * renaming one means changing the joins, computed columns and conditions that use it.
 */
#include "server/reports/ReportListProviders.h"

#include "server/ProviderColumns.h"
#include "server/persons/PersonsSchema.h"
#include "server/reports/ReportsSchema.h"
#include "server/vouchers/VouchersSchema.h"

namespace ReportListProvidersDetail {

// The process is tested with IN rather than by a join, so a report linked twice to one process in
// REP_SYS_PRC still comes out once.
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

// The person's main address: the default one, else the first.
QString mainAddress(const QString& person)
{
    // The default address sorts as 0 and the others, a null DEFECTO included, as 1; PER_DOM_ID
    // breaks ties so that the pick is stable. With addresses 5 ('N') and 9 ('S') it takes 9; with
    // 5 and 7, both 'N', it takes 5. COALESCE keeps the street when NUMERO is null, since || with
    // a null would make the whole text null. A person without addresses gives null.
    return u"(SELECT d.CALLE || COALESCE(' ' || d.NUMERO, '') FROM PER_DOM d WHERE d.PER_ID = %1 ORDER BY "
           "CASE WHEN d.DEFECTO = 'S' THEN 0 ELSE 1 END, d.PER_DOM_ID LIMIT 1)"_qs.arg(person);
}

QString mainLocality(const QString& person)
{
    // Same order as in mainAddress(), applied to the addresses whose LOC_ID finds a locality. A
    // change to the order belongs in all three helpers.
    return u"(SELECT l.LOCALIDAD FROM PER_DOM d JOIN LOCALIDADES l ON l.LOC_ID = d.LOC_ID WHERE d.PER_ID = %1 "
           "ORDER BY CASE WHEN d.DEFECTO = 'S' THEN 0 ELSE 1 END, d.PER_DOM_ID LIMIT 1)"_qs.arg(person);
}

QString mainLocalityId(const QString& person)
{
    // The id is read from the address itself, without LOCALIDADES, so it is null when the first
    // address in that order has no LOC_ID.
    return u"(SELECT d.LOC_ID FROM PER_DOM d WHERE d.PER_ID = %1 "
           "ORDER BY CASE WHEN d.DEFECTO = 'S' THEN 0 ELSE 1 END, d.PER_DOM_ID LIMIT 1)"_qs.arg(person);
}

// A client with its person and plan, under the aliases CLI, PER and PLANES.
ProviderBuilder clientColumns(QStringView name)
{
    ProviderBuilder builder(name, Tables::Clientes(), u"CLI");
    // PERSONAS is joined strictly, so a client whose PER_ID finds no person is left out. PLANES is
    // a left join: a client without a plan stays, with PLANTAL_ID and CATEGORIA null.
    builder.take({u"CLI_ID", u"COD_CLI", u"PER_ID", u"CLI_TIPO_ID", u"PLAN_ID", u"FEC_ALTA", u"FEC_BAJA"})
        .join(u"JOIN PERSONAS PER ON PER.PER_ID = CLI.PER_ID LEFT JOIN PLANES PLANES ON PLANES.PLAN_ID = CLI.PLAN_ID")
        .computed(u"RZ_SOC", u"PER.RZ_SOC", ftString, 170)
        .computed(u"NRO_DOC", u"PER.NRO_DOC", ftLargeint)
        .computed(u"CUIT", u"PER.CUIT", ftString, 11)
        .computed(u"FEC_NAC", u"PER.FEC_NAC", ftDate)
        .computed(u"PLANTAL_ID", u"PLANES.PLANTAL_ID", ftSmallint)
        .computed(u"CATEGORIA", u"PLANES.NOMBRE", ftString, 30);
    // Returned before build(), so that clients() can finish it as it stands and clientRecord() can
    // still add columns and a condition.
    return builder;
}

std::shared_ptr<const ProviderDecl> clients()
{
    // Sets no condition of its own: clients with a FEC_BAJA are included as well.
    return clientColumns(u"prClientes").readOnly().build();
}

// One member's record.
std::shared_ptr<const ProviderDecl> clientRecord()
{
    // The text PER.PER_ID ties both address subqueries to the person that clientColumns() joins,
    // so they depend on that alias.
    return clientColumns(u"prCli_Ficha")
        .computed(u"DOMICILIO", mainAddress(u"PER.PER_ID"_qs), ftString, 200)
        .computed(u"LOCALIDAD", mainLocality(u"PER.PER_ID"_qs), ftString, 70)
        .where(u"CLI.CLI_ID = :CLI_ID")
        .param(u"CLI_ID")
        .readOnly()
        .build();
}

// Each holder with the members of his family group active in the period.
std::shared_ptr<const ProviderDecl> familyGroups()
{
    // The rows start from the relations, so a client without any gives none. The condition tests
    // that two periods overlap, both ends included: for 1 to 31 March, a relative who left on 1
    // March is in and one who left on 28 February is out; a null date leaves that end open. Only
    // the relative's dates are tested, not the holder's own FEC_ALTA and FEC_BAJA.
    return ProviderBuilder(u"prCliGrupFam", Tables::PerPer(), u"PP")
        .take({u"PER_PER_ID"})
        .join(u"JOIN CLIENTES CLI ON CLI.PER_ID = PP.PER_ID JOIN PERSONAS PER ON PER.PER_ID = CLI.PER_ID "
              "LEFT JOIN PLANES PLANES ON PLANES.PLAN_ID = CLI.PLAN_ID "
              "LEFT JOIN PER_REL_TIPOS RT ON RT.PER_RELTIPO_ID = PP.PER_RELTIPO_ID")
        .computed(u"CLI_ID", u"CLI.CLI_ID", ftInteger)
        .computed(u"COD_CLI", u"CLI.COD_CLI", ftString, 15)
        .computed(u"CLI_TIPO_ID", u"CLI.CLI_TIPO_ID", ftSmallint)
        .computed(u"PLANTAL_ID", u"PLANES.PLANTAL_ID", ftSmallint)
        .computed(u"RZ_SOC", u"PER.RZ_SOC", ftString, 170)
        .computed(u"FEC_ALTA", u"CLI.FEC_ALTA", ftDate)
        .computed(u"FEC_BAJA", u"CLI.FEC_BAJA", ftDate)
        .computed(u"FEC_NAC", u"PER.FEC_NAC", ftDate)
        .computed(u"FAMILIAR", u"PP.RZ_SOC", ftString, 170)
        .computed(u"PER_RELACION", u"RT.PER_RELACION", ftString, 30)
        .computed(u"FLIAR_NRO_DOC", u"PP.NRO_DOC", ftLargeint)
        .computed(u"FLIAR_FEC_NAC", u"PP.FEC_NAC", ftDate)
        .computed(u"FLIAR_FEC_ALTA", u"PP.FEC_ALTA", ftDate)
        .computed(u"FLIAR_FEC_BAJA", u"PP.FEC_BAJA", ftDate)
        .where(u"(PP.FEC_ALTA IS NULL OR PP.FEC_ALTA <= :FEC_FIN) AND (PP.FEC_BAJA IS NULL OR PP.FEC_BAJA >= :FEC_INI)")
        .param(u"FEC_INI", ftDate)
        .param(u"FEC_FIN", ftDate)
        .readOnly()
        .build();
}

// Membership fees are the vouchers of the fee process; a member's credit
// notes and loan instalments are not fees.
constexpr int FeeProcess = 2;

// A member's social fee vouchers, not annulled, with their payment.
std::shared_ptr<const ProviderDecl> instalments()
{
    // Common tail of the two payment subqueries below, left without its closing parenthesis so
    // that FEC_PAGO can add a condition. It reaches the outer row by the alias VW_CUOTASOC. The
    // inequality leaves out a voucher imputed to itself.
    const QString payments = u"FROM CBTE_IMPUT PI JOIN CBTES PA ON PA.CBTE_ID = PI.CBTE_APLIC_ID "
                             "WHERE PI.CBTE_CANCEL_ID = VW_CUOTASOC.CBTE_ID AND PI.CBTE_APLIC_ID <> PI.CBTE_CANCEL_ID"_qs;
    // With a live receipt of 5 March and an annulled one of 20 March, FEC_PAGO is 5 March. Both
    // payment columns are null when nothing was imputed, which tells an unpaid fee from one whose
    // receipt was annulled (state 0). A partial payment fills them too; SALDO shows what is left.
    // A voucher's own PRC_ID wins over its definition's, so one marked 3 is no fee even if its
    // definition says 2.
    return ProviderBuilder(u"prCuotas", Tables::Cbtes(), u"VW_CUOTASOC")
        .take({u"CBTE_ID", u"CBTEDEF_ID", u"CBTE_EST_ID", u"ID", u"FEC_EMISION", u"FEC_IMPUT", u"FEC_VENC",
               u"CBTE_PTOVTA", u"CBTE_NRO", u"CBTE_LETRA", u"IMPORTE", u"SALDO", u"CONV_CLI_ID"})
        .join(u"JOIN CLIENTES CLI ON CLI.CLI_ID = VW_CUOTASOC.ID JOIN PERSONAS PER ON PER.PER_ID = CLI.PER_ID "
              "JOIN CBTE_DEF D ON D.CBTEDEF_ID = VW_CUOTASOC.CBTEDEF_ID")
        .computed(u"CLI_ID", u"CLI.CLI_ID", ftInteger)
        .computed(u"COD_CLI", u"CLI.COD_CLI", ftString, 20)
        .computed(u"RZ_SOC", u"PER.RZ_SOC", ftString, 170)
        .computed(u"FEC_BAJA", u"CLI.FEC_BAJA", ftDate)
        .computed(u"FEC_PAGO", u"(SELECT MAX(PA.FEC_EMISION) "_qs + payments + u" AND PA.CBTE_EST_ID <> 0)"_qs, ftDate)
        // The state of the receipt that paid it: 0 when only an annulled one did.
        .computed(u"REC_CBTE_EST_ID", u"(SELECT MAX(PA.CBTE_EST_ID) "_qs + payments + u")"_qs, ftSmallint)
        .where(u"CLI.CLI_TIPO_ID = 2 AND VW_CUOTASOC.CBTE_EST_ID <> 0 "
               "AND COALESCE(VW_CUOTASOC.PRC_ID, D.PRC_ID) = %1"_qs.arg(FeeProcess))
        .readOnly()
        .build();
}

// Clients' vouchers of the period with their data for the service lists.
std::shared_ptr<const ProviderDecl> serviceVouchers()
{
    // The CASE columns test for the data row, not for each value, so a null in an existing
    // CBTE_DATOS row stays null and is not mixed with the person's current data. BZO_ID null or 0
    // becomes 1, while 3 stays 3; PRC_ID null, 0 or negative lets every process through. The casts
    // give the parameters a type even when they are null. Annulled vouchers are not filtered out:
    // CBTE_EST_ID is there to tell them.
    return ProviderBuilder(u"prCliServiciosDet", Tables::Cbtes(), u"VW_CBTES")
        .take({u"CBTE_ID", u"CBTEDEF_ID", u"CBTE_EST_ID", u"ID", u"FEC_EMISION", u"FEC_IMPUT", u"FEC_VENC",
               u"CBTE_PTOVTA", u"CBTE_NRO", u"CBTE_LETRA", u"IMPORTE", u"SALDO", u"CONV_CLI_ID", u"PRC_ID"})
        .join(u"JOIN CBTE_DEF D ON D.CBTEDEF_ID = VW_CBTES.CBTEDEF_ID "
              "JOIN CBTES_CLASIF K ON K.CBTECLASIF_ID = D.CBTECLASIF_ID "
              "JOIN CLIENTES CLI ON CLI.CLI_ID = VW_CBTES.ID "
              "LEFT JOIN PLANES PLANES ON PLANES.PLAN_ID = CLI.PLAN_ID "
              "LEFT JOIN CBTE_DATOS CBTE_DATOS ON CBTE_DATOS.CBTE_ID = VW_CBTES.CBTE_ID "
              "JOIN PERSONAS PER ON PER.PER_ID = CLI.PER_ID")
        .computed(u"CBTE_DSCR", u"D.CBTE_DSCR", ftString, 50)
        .computed(u"CBTE_CLASIF", u"K.CBTE_CLASIF", ftString, 50)
        .computed(u"COD_BZO", u"CLI.COD_CLI", ftString, 15)
        // A voucher without its data row names the client as his person does.
        .computed(u"RZ_SOC", u"CASE WHEN CBTE_DATOS.CBTE_ID IS NULL THEN PER.RZ_SOC ELSE CBTE_DATOS.RZ_SOC END", ftString,
                  170)
        // The lists order by CBTE_DATOS.RZ_SOC, which now names this column.
        .filterOn(u"RZ_SOC", u"CBTE_DATOS.RZ_SOC")
        .computed(u"CUIT", u"CASE WHEN CBTE_DATOS.CBTE_ID IS NULL THEN PER.CUIT ELSE CBTE_DATOS.CUIT END", ftString, 11)
        .computed(u"DOMICILIO",
                  u"CASE WHEN CBTE_DATOS.CBTE_ID IS NULL THEN "_qs + mainAddress(u"PER.PER_ID"_qs)
                      + u" ELSE CBTE_DATOS.DOMICILIO END"_qs,
                  ftString, 200)
        .computed(u"LOC_ID",
                  u"CASE WHEN CBTE_DATOS.CBTE_ID IS NULL THEN "_qs + mainLocalityId(u"PER.PER_ID"_qs)
                      + u" ELSE CBTE_DATOS.LOC_ID END"_qs,
                  ftInteger)
        .computed(u"LOCALIDAD",
                  u"CASE WHEN CBTE_DATOS.CBTE_ID IS NULL THEN "_qs + mainLocality(u"PER.PER_ID"_qs)
                      + u" ELSE CBTE_DATOS.LOCALIDAD END"_qs,
                  ftString, 70)
        .computed(u"FEC_BAJA", u"CLI.FEC_BAJA", ftDate)
        .computed(u"PLANTAL_ID", u"PLANES.PLANTAL_ID", ftSmallint)
        // Without a business object they are the clients' (1); without a
        // process or a date, that end is open.
        .where(u"D.BZO_ID = COALESCE(NULLIF(CAST(:BZO_ID AS INTEGER), 0), 1) "
               "AND (COALESCE(CAST(:PRC_ID AS INTEGER), 0) <= 0 OR COALESCE(VW_CBTES.PRC_ID, D.PRC_ID) = :PRC_ID) "
               "AND (CAST(:FEC_INI AS DATE) IS NULL OR VW_CBTES.FEC_IMPUT >= :FEC_INI) "
               "AND (CAST(:FEC_FIN AS DATE) IS NULL OR VW_CBTES.FEC_IMPUT <= :FEC_FIN)")
        .param(u"BZO_ID", ftSmallint)
        .param(u"PRC_ID", ftSmallint)
        .param(u"FEC_INI", ftDate)
        .param(u"FEC_FIN", ftDate)
        .readOnly()
        .build();
}

} // namespace ReportListProvidersDetail

QList<std::shared_ptr<const ProviderDecl>> ReportListProviders()
{
    using namespace ReportListProvidersDetail;
    // A dataset joins the module's list only by being named here. Each call builds the
    // declarations anew, and the shared pointers keep them alive for whoever holds them.
    return {reportsOfProcess(), clients(), clientRecord(), familyGroups(), instalments(), serviceVouchers()};
}
