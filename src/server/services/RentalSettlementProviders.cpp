/*
 * Builds the SQL behind the lines of a rental liquidation, the contract concepts due in a month,
 * the rents to invoice and the lists of liquidations and invoices. The functions of the detail
 * namespace each return one finished ProviderDecl, which the two Add functions hand to their
 * module. Only the lines provider takes writes: it clears the touched liquidations before a save,
 * checks each row on the way and checks the touched liquidations afterwards, so its three hooks
 * belong together. shownJoins and shownColumns are a pair, because the columns name aliases those
 * joins introduce. The two Settlement builders return unbuilt providers, so a caller can still add
 * columns.
 */
#include "server/services/RentalSettlementProviders.h"

#include "common/Exceptions.h"
#include "server/Database.h"
#include "server/ProviderColumns.h"
#include "server/ServerModule.h"
#include "server/TableDecl.h"
#include "server/articles/ArticlesSchema.h"
#include "server/persons/PersonCatalogsSchema.h"
#include "server/persons/PersonsSchema.h"
#include "server/services/RentalSchema.h"
#include "server/services/RentalSettlementRules.h"
#include "server/services/RentalSettlementSchema.h"
#include "server/services/SettlementRules.h"
#include "server/vouchers/ProcessVoucherListProvider.h"
#include "server/vouchers/VouchersSchema.h"

#include <QSqlQuery>


namespace RentalSettlementProvidersDetail {

// Menu action the lines provider is registered under; the read-only providers are added without
// one.
const QString SettlementWindow = u"acEmpCbteLiqAlquiler"_qs;

// Where the shown texts of a concept come from: the unit, the tenant, the
// client invoiced, the unit's use and the article, as the base rows name them.
struct ConceptSources
{
    // Each holds an SQL column expression, not a value. It is pasted into the joins as it stands,
    // so its table must already be in the query before the text of shownJoins.
    QString unit, tenant, invoiced, use, article;
};

// The unit and its property are inner joins, so a row whose unit is missing drops out; the others
// are left joins and only leave their texts null. CLIENTES and PERSONAS are joined twice, as
// TENANT and INVOICED, because the one who rents and the one who is billed can differ.
QString shownJoins(const ConceptSources& from)
{
    // One arg call fills the five places by number, not by their position in the text: %4, the
    // use, stands before %2 and %3. The text ends in a space so that another join can follow
    // directly.
    return u"JOIN INMUEBLES_UNIDAD INMUEBLES_UNIDAD ON INMUEBLES_UNIDAD.INMUEBLE_UNIDAD_ID = %1 "
           "JOIN INMUEBLES INMUEBLES ON INMUEBLES.INMUEBLE_ID = INMUEBLES_UNIDAD.INMUEBLE_ID "
           "LEFT JOIN LOCALIDADES LOCALIDADES ON LOCALIDADES.LOC_ID = INMUEBLES.LOC_ID "
           "LEFT JOIN INMUEBLE_USOS INMUEBLE_USOS ON INMUEBLE_USOS.INMUEBLE_USO_ID = %4 "
           "LEFT JOIN CLIENTES TENANT ON TENANT.CLI_ID = %2 "
           "LEFT JOIN PERSONAS TENANT_PER ON TENANT_PER.PER_ID = TENANT.PER_ID "
           "LEFT JOIN CLIENTES INVOICED ON INVOICED.CLI_ID = %3 "
           "LEFT JOIN PERSONAS INVOICED_PER ON INVOICED_PER.PER_ID = INVOICED.PER_ID "
           "LEFT JOIN IVA_CLASIF IVA_CLASIF ON IVA_CLASIF.IVA_CLASIF_ID = INVOICED_PER.IVA_CLASIF_ID "
           "LEFT JOIN ARTICULOS ARTICULOS ON ARTICULOS.ART_ID = %5 "_qs.arg(from.unit, from.tenant, from.invoiced,
                                                                           from.use, from.article);
}

// The texts shown beside a concept, never written: read as computed columns
// by a list, as client-only ones by the lines the clerk sends back.
template <class Add> void shownColumns(Add add, const QString& conceptTable)
{
    // Tenant and invoiced client both have a RZ_SOC: the tenant's keeps the plain name and the
    // other takes the suffix _FAC. COD_IVA and IVA_CLASIF follow the invoiced client, since
    // IVA_CLASIF is joined on his person.
    add(u"RZ_SOC", u"TENANT_PER.RZ_SOC", ftString, 170);
    add(u"CUIT", u"TENANT_PER.CUIT", ftString, 11);
    add(u"RZ_SOC_FAC", u"INVOICED_PER.RZ_SOC", ftString, 170);
    add(u"COD_IVA", u"IVA_CLASIF.COD_IVA", ftString, 2);
    add(u"IVA_CLASIF", u"IVA_CLASIF.IVA_CLASIF", ftString, 30);
    add(u"COD_ART", u"ARTICULOS.COD_ART", ftString, 15);
    add(u"INMUEBLE_TIPO", u"INMUEBLES_UNIDAD.INMUEBLE_TIPO", ftString, 50);
    add(u"INMUEBLE_DESCRIPCION", u"INMUEBLES.DESCRIPCION", ftString, 100);
    add(u"USO", u"INMUEBLE_USOS.USO", ftString, 150);
    add(u"DOMICILIO", u"INMUEBLES.DOMICILIO", ftString, 200);
    add(u"PISO", u"INMUEBLES_UNIDAD.PISO", ftString, 3);
    add(u"DPTO", u"INMUEBLES_UNIDAD.DPTO", ftString, 3);
    add(u"LOCALIDAD", u"LOCALIDADES.LOCALIDAD", ftString, 70);
    add(u"ART_DSCR_EDIT", u"'S'", ftString, 1);
    // The text of the contract's concept. In a liquidation it stands beside the line's own TEXTO,
    // so the two differ once the line's text is edited.
    add(u"TEXTO_ORIGINAL", conceptTable + u".TEXTO"_qs, ftString, 200);
}

// Null and empty become 0, which stands for no key.
qint64 key(const Variant& value) { return value.isEmptyOrNull() ? 0 : value.toInt64(); }

// Lines are written with their liquidation while it is new or a draft, and
// never move to another one.
void lineRule(ApplyRow& row)
{
    // An insert is exempt from the comparison below, as it has no earlier liquidation.
    const qint64 settlement = key(row.current(u"CBTE_ID"_qs));
    if (row.kind != ApplyKind::Insert && key(row.oldValues.value(u"CBTE_ID"_qs)) != settlement)
        throw Exception(u"Un concepto no puede pasar a otra liquidación."_qs);
    // A month of a concept charges its net amount or part of it, never a
    // negative one; an amount the save leaves alone is not written again.
    const Variant amount = row.values.value(u"IMPORTE"_qs);
    // Zero passes and -0.01 is refused. A rent whose lines are all zero can be liquidated but is
    // left out by rentsToInvoice, which asks for IMPORTE > 0.
    if (row.kind != ApplyKind::Delete && !amount.isEmptyOrNull() && amount.toCurrency() < Currency())
        throw Exception(u"El importe neto debe ser mayor o igual que 0."_qs);
    // The rule shared with other kinds of liquidation comes last, so a line refused above never
    // reaches it.
    SettlementLineRule(row, RentalSettlementKind(), settlement);
}

// The shown texts follow the keys stored in the line itself, not those the contract has today.
// Only the original text is looked up in ALQ_CONCEPTOS, by a left join, so that a line stays
// listed even without its concept.
std::shared_ptr<const ProviderDecl> settlementLines()
{
    ProviderBuilder provider(u"prCbteLiqAlq", Tables::CbteLiqAlq(), u"CBTE_LIQ_ALQ");
    provider.takeAll()
        .join(shownJoins({u"CBTE_LIQ_ALQ.INMUEBLE_UNIDAD_ID"_qs, u"CBTE_LIQ_ALQ.CLI_ID"_qs,
                          u"CBTE_LIQ_ALQ.CLI_FACT_ID"_qs, u"CBTE_LIQ_ALQ.INMUEBLE_USO_ID"_qs,
                          u"CBTE_LIQ_ALQ.ART_ID"_qs})
              + u"LEFT JOIN ALQ_CONCEPTOS ALQ_CONCEPTOS ON ALQ_CONCEPTOS.ALQ_CPTO_ID = CBTE_LIQ_ALQ.ALQ_CPTO_ID"_qs);
    shownColumns([&](QStringView name, QStringView expression, TFieldType type,
                     int size) { provider.clientOnly(name, expression, type, size); },
                 u"ALQ_CONCEPTOS"_qs);
    // The same expression as INMUEBLE_DESCRIPCION in shownColumns, so the client receives the
    // property's description under both names.
    return provider.clientOnly(u"DESCRIPCION", u"INMUEBLES.DESCRIPCION", ftString, 100)
        .where(u"CBTE_LIQ_ALQ.CBTE_ID = :CBTE_ID")
        .param(u"CBTE_ID")
        .label(u"RZ_SOC", u"Razón Social")
        .label(u"RZ_SOC_FAC", u"Inquilino")
        .label(u"LOCALIDAD", u"Localidad")
        .label(u"TEXTO", u"Texto")
        .label(u"DIAS_VIGENCIA", u"Días")
        .label(u"IMPORTE", u"Importe neto")
        .format(u"IMPORTE", u"#,##0.00")
        .beforeApply([](ApplyCompanions&) { ClearTouchedSettlements(); })
        .beforeUpdateRecord(lineRule)
        .afterApply([](ApplyCompanions& companions) { CheckTouchedSettlements(companions, RentalSettlementKind()); })
        .build();
}

// One rent's concepts of a liquidation, as its invoice bills them.
std::shared_ptr<const ProviderDecl> invoiceConcepts()
{
    // The query is bound to the liquidation alone and returns the concepts of all its rents, zero
    // amounts included. ALQUILER_ID and CLI_FACT_ID come along so that the reader can pick those
    // of one rent and client.
    return ProviderBuilder(u"prCbteLiqAlqCptos", Tables::CbteLiqAlq(), u"CBTE_LIQ_ALQ")
        .take({u"CBTE_LIQ_ALQ_ID", u"CBTE_ID", u"ALQUILER_ID", u"CLI_FACT_ID", u"ART_ID"})
        .join(u"JOIN ARTICULOS ARTICULOS ON ARTICULOS.ART_ID = CBTE_LIQ_ALQ.ART_ID")
        .show(Tables::Articulos(), u"ARTICULOS", {u"COD_ART", u"ART_CLASIF_ID"})
        .take({u"TEXTO", u"IMPORTE", u"NOTA"})
        .where(u"CBTE_LIQ_ALQ.CBTE_ID = :CBTE_ID")
        .param(u"CBTE_ID")
        .readOnly()
        .build();
}

// The contracts' concepts in force on some day of the month, with those
// days: from the latest of the concept's, the contract's and the month's
// first day to the earliest of their last days. Dates compare as their ISO
// texts, which both databases give alike.
std::shared_ptr<const ProviderDecl> conceptsOfMonth()
{
    // Each date is cast to ten characters, such as 2026-11-16, a fixed layout that also lets the
    // lambda below cut out the day by position.
    const QString conceptStart = u"CAST(ALQ_CONCEPTOS.FEC_INI AS VARCHAR(10))"_qs;
    const QString conceptEnd = u"CAST(ALQ_CONCEPTOS.FEC_FIN AS VARCHAR(10))"_qs;
    const QString rentalStart = u"CAST(ALQUILERES.FEC_INI AS VARCHAR(10))"_qs;
    // Both ranges need a last day: a null one makes the comparisons of the WHERE null, and the
    // concept is not listed.
    const QString rentalEnd = u"CAST(ALQUILERES.FEC_FIN AS VARCHAR(10))"_qs;
    // 2026-11-16 gives 16. The argument may be a whole CASE expression, since it is pasted inside
    // SUBSTR as text.
    const auto day = [](const QString& text) { return u"CAST(SUBSTR(%1, 9, 2) AS INTEGER)"_qs.arg(text); };
    // The later of the two starts if either falls after the month's first day, otherwise 1, which
    // takes the period to begin on the first of a month. For November 2026, starts on 2026-11-16
    // give 16 and starts in 2025 give 1. The day number is enough because the WHERE drops starts
    // after the month's end.
    const QString firstDay = u"CASE WHEN %1 > MONTH_DAYS.INI OR %2 > MONTH_DAYS.INI THEN %3 ELSE 1 END"_qs.arg(
        conceptStart, rentalStart, day(u"CASE WHEN %1 >= %2 THEN %1 ELSE %2 END"_qs.arg(conceptStart, rentalStart)));
    // The mirror image, with the earlier of the two ends or else the month's last day. In November
    // an end on the 20th gives 20 and a later one 30. DIAS_VIGENCIA counts both ends: from 16 to
    // 30 it is 30 - 16 + 1 = 15.
    const QString lastDay = u"CASE WHEN %1 < MONTH_DAYS.FIN OR %2 < MONTH_DAYS.FIN THEN %3 ELSE %4 END"_qs.arg(
        conceptEnd, rentalEnd, day(u"CASE WHEN %1 <= %2 THEN %1 ELSE %2 END"_qs.arg(conceptEnd, rentalEnd)),
        day(u"MONTH_DAYS.FIN"_qs));

    ProviderBuilder provider(u"prAlqCptosPeriodo", Tables::AlqConceptos(), u"ALQ_CONCEPTOS");
    // MONTH_DAYS is a single row made from the two period parameters and joined to every concept
    // by ON 1 = 1. The expressions above can then name INI and FIN repeatedly while each parameter
    // appears once. SUBSTR cuts a time off the value, which would upset the comparison of texts.
    provider.take({u"ALQ_CPTO_ID", u"ALQUILER_ID"})
        .join(u"JOIN ALQUILERES ALQUILERES ON ALQUILERES.ALQUILER_ID = ALQ_CONCEPTOS.ALQUILER_ID "
              "JOIN (SELECT SUBSTR(:FEC_INI_PERIODO, 1, 10) AS INI, SUBSTR(:FEC_FIN_PERIODO, 1, 10) AS FIN) "
              "MONTH_DAYS ON 1 = 1 "_qs
              + shownJoins({u"ALQUILERES.INMUEBLE_UNIDAD_ID"_qs, u"ALQUILERES.CLI_ID"_qs,
                            u"ALQ_CONCEPTOS.CLI_FACT_ID"_qs, u"ALQUILERES.INMUEBLE_USO_ID"_qs,
                            u"ALQ_CONCEPTOS.ART_ID"_qs}));
    // The tenant and the use come from the contract but the invoiced client from the concept, so
    // one contract can bill its concepts to different clients.
    shownColumns([&](QStringView name, QStringView expression, TFieldType type,
                     int size) { provider.computed(name, expression, type, size); },
                 u"ALQ_CONCEPTOS"_qs);
    // The WHERE keeps concepts that overlap the month: concept and contract must each start by its
    // last day and end no earlier than its first. EXT_FUNC_ID and CALC_PROPORC are only passed on
    // with the days; the query itself neither prices nor prorates.
    return provider.take({u"TEXTO", u"IMPORTE", u"FEC_INI", u"FEC_FIN", u"ART_ID", u"CLI_FACT_ID", u"EXT_FUNC_ID",
                          u"CALC_PROPORC"})
        .show(Tables::Alquileres(), u"ALQUILERES", {u"CLI_ID", u"INMUEBLE_UNIDAD_ID", u"INMUEBLE_USO_ID"})
        .show(Tables::InmueblesUnidad(), u"INMUEBLES_UNIDAD",
              {u"NRO_COCHERA", u"PARTIDA_DPTO", u"PARTIDA_NRO", u"SUPERFICIE_PROPIA", u"SUPERFICIE_COMUN",
               u"SUPERFICIE", u"SUPERFICIE_PORC"})
        .computed(u"DIAS_VIGENCIA", u"(%1) - (%2) + 1"_qs.arg(lastDay, firstDay), ftSmallint)
        .where(u"%1 <= MONTH_DAYS.FIN AND %2 >= MONTH_DAYS.INI AND %3 <= MONTH_DAYS.FIN AND %4 >= MONTH_DAYS.INI"_qs.arg(
            conceptStart, conceptEnd, rentalStart, rentalEnd))
        .param(u"PERIODO", ftDate)
        .param(u"FEC_INI_PERIODO", ftDate)
        .param(u"FEC_FIN_PERIODO", ftDate)
        .param(u"PERIODO_STR", ftString)
        .keys({u"ALQUILER_ID", u"ALQ_CPTO_ID"})
        .readOnly()
        .build();
}

// The rents of a liquidation with a concept to bill, by rent and client.
std::shared_ptr<const ProviderDecl> rentsToInvoice()
{
    // RENTS makes one row per rent and client, so a rent billed to two clients appears twice,
    // hence the key of two columns. FACTURADO accepts an invoice from any live rental liquidation
    // with the same FEC_IMPUT, not just this one. Its conditions mirror FindRentInvoice and must
    // change with it, or the list would show as open a rent that RentInvoiceRelationRule refuses.
    return ProviderBuilder(u"prCliAlqGenFact", Tables::Alquileres(), u"ALQUILERES")
        .take({u"ALQUILER_ID"})
        .join(u"JOIN (SELECT L.CBTE_ID, L.ALQUILER_ID, L.CLI_FACT_ID FROM CBTE_LIQ_ALQ L WHERE L.CBTE_ID = :CBTE_ID "
              "AND L.IMPORTE > 0 GROUP BY L.CBTE_ID, L.ALQUILER_ID, L.CLI_FACT_ID) RENTS "
              "ON RENTS.ALQUILER_ID = ALQUILERES.ALQUILER_ID "
              "JOIN CBTES SETTLEMENT ON SETTLEMENT.CBTE_ID = RENTS.CBTE_ID")
        .computed(u"CLI_FACT_ID", u"RENTS.CLI_FACT_ID", ftInteger)
        .computed(u"FACTURADO",
                  u"CASE WHEN EXISTS (SELECT 1 FROM CBTE_CBTE R JOIN CBTES I ON I.CBTE_ID = R.CBTE_ID "
                  "JOIN CBTES L ON L.CBTE_ID = R.CBTE_REL_ID JOIN CBTE_DEF D ON D.CBTEDEF_ID = L.CBTEDEF_ID "
                  "WHERE R.ALQUILER_ID = ALQUILERES.ALQUILER_ID AND I.ID = RENTS.CLI_FACT_ID AND I.CBTE_EST_ID <> 0 "
                  "AND D.PRC_ID = %1 AND L.CBTE_EST_ID <> 0 AND L.FEC_IMPUT = SETTLEMENT.FEC_IMPUT) "
                  "THEN 'S' ELSE 'N' END"_qs.arg(RentalSettlementProcess),
                  ftString, 1)
        .param(u"CBTE_ID")
        .keys({u"ALQUILER_ID", u"CLI_FACT_ID"})
        .readOnly()
        .build();
}

} // namespace RentalSettlementProvidersDetail

void AddRentalSettlementProviders(ServerModule& rdmMDC)
{
    using namespace RentalSettlementProvidersDetail;
    rdmMDC.addMenuActionProvider(settlementLines(), SettlementWindow);
    rdmMDC.addProvider(invoiceConcepts());
    rdmMDC.addProvider(conceptsOfMonth());
}

void AddRentalSettlementQueries(ServerModule& rdmMDQ)
{
    using namespace RentalSettlementProvidersDetail;
    rdmMDQ.addProvider(rentsToInvoice());
    rdmMDQ.addProvider(SettlementListBuilder(u"prCbtesLiqAlq").build());
}

// The alias USR used below is not joined here, so it has to come from VoucherListJoins. Group,
// account and CONVENIOS are left joins, so a liquidation without them is still listed.
ProviderBuilder SettlementListBuilder(QStringView name)
{
    ProviderBuilder provider(name, Tables::Cbtes(), u"CBTE");
    provider.join(VoucherListJoins(u"CBTE")
                  + u"LEFT JOIN CBTE_GRUPOS GRP ON GRP.CBTEGRP_ID = CBTE.CBTEGRP_ID "
                    "LEFT JOIN CUENTAS CTA ON CTA.CTA_ID = CBTE.CTA_ID "
                    "LEFT JOIN CONVENIOS CONV ON CONV.CONV_ID = CBTE.CONV_CLI_ID "_qs);
    // MAX reduces the rows of CBTE_DATOS to one name, or null when there are none. Joining that
    // table instead would repeat the liquidation for each of its rows.
    VoucherListHead(provider)
        .take({u"IMPORTE", u"SALDO"})
        .computed(u"RZ_SOC", u"(SELECT MAX(x.RZ_SOC) FROM CBTE_DATOS x WHERE x.CBTE_ID = CBTE.CBTE_ID)", ftString, 170)
        .take({u"TAL_ID", u"CBTEDEF_ID", u"CONV_CLI_ID", u"FEC_ALTA"})
        .computed(u"CONV_CLI", u"CONV.CONV_DSCR", ftString, 50)
        .computed(u"CUENTA", u"CTA.CUENTA", ftString, 90)
        .computed(u"USR_NAME", u"USR.USR_NAME", ftString, 50)
        .computed(u"GRP_DSCR", u"GRP.CBTE_GRUPO", ftString, 70)
        .sessionUserParam(u"USR_ID")
        .label(u"CBTE_ID", u"CID")
        .label(u"FEC_EMISION", u"Fec. Emisión")
        .label(u"FEC_IMPUT", u"Fec. Imput.")
        .label(u"FEC_VENC", u"Fec. Venc.")
        .label(u"CBTE_DSCR", u"Comprobante")
        .label(u"CBTE_ESTADO", u"Estado")
        .label(u"CBTE_PTOVTA", u"Pto. Vta.")
        .label(u"GRP_DSCR", u"Grupo")
        .format(u"IMPORTE", u"#,##0.00")
        .format(u"SALDO", u"#,##0.00")
        .searchable(u"CBTE_NRO", u"Número")
        .searchable(u"RZ_SOC", u"Razón Social")
        .searchable(u"CBTE_DSCR", u"Comprobante")
        .readOnly();
    return provider;
}

// relationJoins must define REL, which the WHERE filters on, and end in a space, because more
// joins are appended to it. REL.CBTE_ID is the invoice and REL.CBTE_REL_ID the liquidation; an
// invoice with two matching relations is listed twice.
ProviderBuilder SettlementInvoicesBuilder(QStringView name, QStringView relationJoins)
{
    ProviderBuilder provider(name, Tables::Cbtes(), u"CBTE");
    provider.join(VoucherListJoins(u"CBTE") + relationJoins.toString()
                  + u"LEFT JOIN CLIENTES CL ON CL.CLI_ID = CBTE.ID "
                    "LEFT JOIN PERSONAS PP ON PP.PER_ID = CL.PER_ID "_qs);
    // Prefers the data stored with the voucher to the client's data today: a client renamed after
    // invoicing keeps the stored name here. Without a stored row or value, COALESCE takes the
    // second expression.
    const auto party = [](QStringView column, QStringView today) {
        return u"COALESCE((SELECT MAX(x.%1) FROM CBTE_DATOS x WHERE x.CBTE_ID = CBTE.CBTE_ID), %2)"_qs.arg(column,
                                                                                                          today);
    };
    // DOMICILIO, NRO_TEL and MAIL fall back to a null, cast so that the column still has a text
    // type. NRO_DOC is read from the person alone.
    VoucherListHead(provider)
        .take({u"IMPORTE", u"SALDO", u"CAE", u"CAE_FEC_VENC", u"CAE_OBS", u"COD_BARRA", u"CBTEDEF_ID"})
        .computed(u"RZ_SOC", party(u"RZ_SOC", u"PP.RZ_SOC"), ftString, 170)
        .computed(u"COD_BZO", party(u"COD_BZO", u"CL.COD_CLI"), ftString, 15)
        .computed(u"CUIT", party(u"CUIT", u"PP.CUIT"), ftString, 11)
        .computed(u"DOMICILIO", party(u"DOMICILIO", u"CAST(NULL AS VARCHAR(200))"), ftString, 200)
        .computed(u"NOM_FANTASIA", party(u"NOM_FANTASIA", u"CL.NOM_FANTASIA"), ftString, 110)
        .computed(u"NRO_DOC", u"PP.NRO_DOC", ftLargeint)
        .computed(u"NRO_TEL", party(u"NRO_TEL", u"CAST(NULL AS VARCHAR(50))"), ftString, 50)
        .computed(u"MAIL", party(u"MAIL", u"CAST(NULL AS VARCHAR(50))"), ftString, 50)
        .where(u"REL.CBTE_REL_ID = :CBTE_ID")
        .param(u"CBTE_ID")
        .label(u"CAE_OBS", u"C.A.E. Obs.")
        .format(u"IMPORTE", u"$ #,##0.00;-$ #,##0.00")
        .format(u"SALDO", u"$ #,##0.00;-$ #,##0.00")
        .readOnly();
    return provider;
}

std::shared_ptr<const ProviderDecl> RentInvoicesProvider()
{
    // ALQUILER_ID > 0 leaves out related vouchers that bill no rent, those with a null included.
    // CLI_FACT_ID is the voucher's own party, the same column FindRentInvoice compares with the
    // client.
    return SettlementInvoicesBuilder(u"prCbteLiqAlqFact",
                                     u"JOIN CBTE_CBTE REL ON REL.CBTE_ID = CBTE.CBTE_ID AND REL.ALQUILER_ID > 0 "
                                     "JOIN ALQUILERES ALQ ON ALQ.ALQUILER_ID = REL.ALQUILER_ID ")
        .computed(u"INMUEBLE_UNIDAD_ID", u"ALQ.INMUEBLE_UNIDAD_ID", ftInteger)
        .computed(u"CLI_FACT_ID", u"CBTE.ID", ftInteger)
        .computed(u"ALQUILER_ID", u"REL.ALQUILER_ID", ftInteger)
        .build();
}
