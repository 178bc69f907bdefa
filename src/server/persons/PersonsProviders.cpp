/*
 * Declares what the server reads and saves for persons and their roles: which columns, joins,
 * parameters and nested lists each provider has, and which rule checks its rows. Nearly all start
 * from whole(), which takes a table's columns and attaches the save rule; the builder is then
 * extended and built into a ProviderDecl. PersonsProviders gives the set used for editing, with a
 * few lists only to read. PersonSingleObjectProviders gives a set that is entirely read only. Both
 * use names such as prCliente and prPersona for different declarations, so a change to one does
 * not reach the other.
 */
#include "server/persons/PersonsProviders.h"

#include "server/ProviderColumns.h"
#include "server/TableDecl.h"
#include "server/articles/ArticlesSchema.h"
#include "server/core/BzoPropsSchema.h"
#include "server/core/PersonClassesSchema.h"
#include "server/persons/ClientDialogProviders.h"
#include "server/persons/ClientSaveRules.h"
#include "server/persons/PersonCatalogsSchema.h"
#include "server/persons/PersonSaveRules.h"
#include "server/persons/PersonsSchema.h"
#include "server/persons/ProvRetProvider.h"
#include "server/persons/ServicePasswords.h"
#include "server/treasury/AccountLimitRights.h"
#include "server/vouchers/VouchersSchema.h"

namespace PersonsProvidersDetail {

// Every column of table, read under alias; rule runs on every saved row.
ProviderBuilder whole(QStringView name, const TableDecl& table, QStringView alias, PersonSaveRules::Rule rule = {})
{
    ProviderBuilder provider(name, table, alias);
    // Columns come from the table's declaration, so a column added there is read and saved by
    // every provider built on whole() without a change here.
    for (const TableColumn& column : table.columns)
        provider.take({QStringView(column.name)});
    // The rule is wrapped even when it is empty, so a table without rules of its own still has a
    // Null for a defaulted column replaced by the default.
    provider.beforeUpdateRecord(PersonSaveRules::withDefaults(table, std::move(rule)));
    return provider;
}

// One line of an address: street, number, floor and flat.
QString addressOf(QStringView alias)
{
    // Joining text to a null gives null in SQL, so each COALESCE drops a label together with its
    // missing part. Street "Av. San Martín", number 1450, floor 2 and flat B give "Av. San Martín
    // 1450 Piso 2 Dto. B"; without floor and flat the line ends at 1450. The street has no
    // COALESCE: if it is null, the whole line is null.
    return u"%1.CALLE || COALESCE(' ' || %1.NUMERO, '') || COALESCE(' Piso ' || %1.PISO, '') || "
           "COALESCE(' Dto. ' || %1.DEPTO, '')"_qs.arg(alias);
}

// The default phone, with its area code, and e-mail of the person personId
// names (an SQL expression); the first one kept when several are defaults.
QString defaultPhoneOf(QStringView personId)
{
    // A missing area code is dropped with its blank: 351 and 4223344 give "351 4223344", and
    // without the area code "4223344" remains. A person with no default phone gives null. The
    // expression is placed inside the subquery, so it must not use the alias t, which would there
    // mean PER_TEL.
    return u"(SELECT COALESCE(t.COD_AREA || ' ', '') || t.NRO_TEL FROM PER_TEL t WHERE t.PER_ID = %1 "
           "AND t.DEFECTO = 'S' ORDER BY t.PER_TEL_ID LIMIT 1)"_qs.arg(personId);
}

QString defaultMailOf(QStringView personId)
{
    // Works like defaultPhoneOf, with m as the alias the expression must not use.
    return u"(SELECT m.MAIL FROM PER_MAIL m WHERE m.PER_ID = %1 AND m.DEFECTO = 'S' "
           "ORDER BY m.PER_MAIL_ID LIMIT 1)"_qs.arg(personId);
}

// The first of the client's professions with a licence number.
QString professionOf(QStringView column)
{
    // Column is the name of a PER_PROF column. Whatever column is asked for, the same condition
    // and order choose the row, so the licence and the registry shown for a client come from one
    // and the same profession. The alias CLI is fixed in the text, so this serves only a provider
    // that reads the client under that name.
    return u"(SELECT pp.%1 FROM PER_PROF pp WHERE pp.PER_ID = CLI.PER_ID AND pp.NRO_MATRICULA IS NOT NULL "
           "ORDER BY pp.PER_PROF_ID LIMIT 1)"_qs.arg(column);
}

// A client as a voucher takes it for its counterparty: with its person's
// document and VAT class, and the default address, phone and e-mail.
std::shared_ptr<ProviderDecl> counterpartyClientProvider()
{
    // The alias CLI is used by the joins and subqueries below and by professionOf, so it cannot be
    // changed in one place alone.
    ProviderBuilder provider(u"prCliente", Tables::Clientes(), u"CLI");
    // The provider is read only, so its columns are taken directly, without the save rule whole()
    // would attach.
    for (const TableColumn& column : Tables::Clientes().columns)
        provider.take({QStringView(column.name)});
    // Only the person is joined strictly; a client without VAT class, address or locality still
    // appears, with nulls. The address is joined through a subquery that yields one id, so a
    // person with default addresses 7 and 9 gives one row, with 7, instead of two. The joins for
    // locality, province and department follow from that address and must come after it. CTA_ID
    // and CTA_EST_ID both pick the lowest account of type 301, so the state is that of the account
    // shown.
    return provider
        .join(u"JOIN PERSONAS PERSONAS ON PERSONAS.PER_ID = CLI.PER_ID "
              "LEFT JOIN IVA_CLASIF IVA_CLASIF ON IVA_CLASIF.IVA_CLASIF_ID = PERSONAS.IVA_CLASIF_ID "
              "LEFT JOIN PER_DOM PER_DOM ON PER_DOM.PER_DOM_ID = (SELECT d.PER_DOM_ID FROM PER_DOM d "
              "WHERE d.PER_ID = CLI.PER_ID AND d.DEFECTO = 'S' ORDER BY d.PER_DOM_ID LIMIT 1) "
              "LEFT JOIN LOCALIDADES LOCALIDADES ON LOCALIDADES.LOC_ID = PER_DOM.LOC_ID "
              "LEFT JOIN PROVINCIAS PROVINCIAS ON PROVINCIAS.PCIA_ID = LOCALIDADES.PCIA_ID "
              "LEFT JOIN DEPARTAMENTOS DEPARTAMENTOS ON DEPARTAMENTOS.DEPTO_ID = LOCALIDADES.DEPTO_ID")
        .show(Tables::Personas(), u"PERSONAS", {u"RZ_SOC", u"CUIT", u"IVA_CLASIF_ID", u"DOC_TIPO_ID", u"NRO_DOC"})
        .show(Tables::IvaClasif(), u"IVA_CLASIF", {u"IVA_CLASIF"})
        .computed(u"NRO_TEL", defaultPhoneOf(u"CLI.PER_ID"), ftString, 41)
        .computed(u"MAIL", defaultMailOf(u"CLI.PER_ID"), ftString, 100)
        .show(Tables::PerDom(), u"PER_DOM", {u"CALLE", u"NUMERO", u"PISO", u"DEPTO", u"LOC_ID"})
        .computed(u"DOMICILIO", addressOf(u"PER_DOM"), ftString, 200)
        .show(Tables::Localidades(), u"LOCALIDADES", {u"LOCALIDAD", u"CP"})
        .show(Tables::Provincias(), u"PROVINCIAS", {u"PROVINCIA"})
        // The voucher header's hint: gross-income status, zone and category.
        .computed(u"IB_TIPO_ID", u"PERSONAS.IB_TIPO_ID", ftSmallint)
        .computed(u"IB_TIPO_DESCR",
                  u"(SELECT t.IB_TIPO_DESCR FROM IIBB_TIPOS t WHERE t.IB_TIPO_ID = PERSONAS.IB_TIPO_ID)", ftString, 45)
        .computed(u"ZONA", u"(SELECT z.ZONA FROM ZONAS z WHERE z.ZONA_ID = CLI.ZONA_ID)", ftString, 30)
        .computed(u"PLAN", u"(SELECT p.NOMBRE FROM PLANES p WHERE p.PLAN_ID = CLI.PLAN_ID)", ftString, 50)
        // A notary's licence and registry, which his legalizations carry.
        .computed(u"NRO_MATRICULA", professionOf(u"NRO_MATRICULA"), ftString, 30)
        .computed(u"NRO_REGISTRO", professionOf(u"NRO_REGISTRO"), ftString, 30)
        .computed(u"DEPARTAMENTO", u"DEPARTAMENTOS.DEPARTAMENTO", ftString, 50)
        // A member's transactional profile is of the kind of its person.
        .computed(u"PER_TIPO_ID", u"(SELECT s.PER_TIPO_ID FROM SEXOS s WHERE s.SEXO_ID = PERSONAS.SEXO_ID)", ftSmallint)
        // The client's current account (type 301) and its state, which the liquidations' invoices take.
        .computed(u"CTA_ID",
                  u"(SELECT MIN(a.CTA_ID) FROM CUENTAS a WHERE a.BZO_ID = 1 AND a.ID = CLI.CLI_ID AND a.CTA_TIPO_ID = 301)",
                  ftInteger)
        .computed(u"CTA_EST_ID",
                  u"(SELECT e.CTA_EST_ID FROM CUENTAS e WHERE e.CTA_ID = (SELECT MIN(a.CTA_ID) FROM CUENTAS a "
                  "WHERE a.BZO_ID = 1 AND a.ID = CLI.CLI_ID AND a.CTA_TIPO_ID = 301))",
                  ftSmallint)
        .readOnly()
        .build();
}

// A client's guarantees, with the guarantor's name and document and the
// vehicle's data under the names a guarantee's description reads.
std::shared_ptr<ProviderDecl> guaranteesProvider()
{
    // Both joins are optional, so a guarantee without a guarantor or group stays in the list. The
    // vehicle's brand, model and plate appear twice: under their own VEH_ columns, which are the
    // ones to save, and under the computed names.
    return whole(u"prCliFzasNested", Tables::CliFianzas(), u"CLI_FIANZAS")
        .join(u"LEFT JOIN PERSONAS FZA_PER ON FZA_PER.PER_ID = CLI_FIANZAS.PER_ID "
              "LEFT JOIN FZA_GRUPOS FZA_GRUPOS ON FZA_GRUPOS.FZA_GRP_ID = CLI_FIANZAS.FZA_GRP_ID")
        .show(Tables::Personas(), u"FZA_PER", {u"RZ_SOC", u"NRO_DOC"})
        .computed(u"FZA_GRUPO", u"FZA_GRUPOS.FZA_GRUPO", ftString, 50)
        .computed(u"MARCA", u"CLI_FIANZAS.VEH_MARCA", ftString, 40)
        .computed(u"MODELO", u"CLI_FIANZAS.VEH_MODELO", ftString, 40)
        .computed(u"NRO_DOMINIO", u"CLI_FIANZAS.VEH_DOMINIO", ftString, 10)
        .build();
}

// A client's services, with their article and voucher definition.
std::shared_ptr<ProviderDecl> servicesProvider()
{
    // Every join is optional, so a service that lacks an article, period, agreement or price list
    // is still listed. SERV_PER is the person named by the service's own PER_ID, not the client's.
    // SERV_CLASIF is reached through the voucher definition and so must be joined after SERV_DEF.
    // Texts of the article and the function both come from a column called DESCRIPCION and are
    // given different names to keep them apart.
    return whole(u"prCliServiciosNested", Tables::CliServicios(), u"CLI_SERVICIOS")
        .join(u"LEFT JOIN PERSONAS SERV_PER ON SERV_PER.PER_ID = CLI_SERVICIOS.PER_ID "
              "LEFT JOIN ARTICULOS SERV_ART ON SERV_ART.ART_ID = CLI_SERVICIOS.ART_ID "
              "LEFT JOIN CBTE_DEF SERV_DEF ON SERV_DEF.CBTEDEF_ID = CLI_SERVICIOS.CBTEDEF_ID "
              "LEFT JOIN CBTES_CLASIF SERV_CLASIF ON SERV_CLASIF.CBTECLASIF_ID = SERV_DEF.CBTECLASIF_ID "
              "LEFT JOIN PERIODOS SERV_PERIODO ON SERV_PERIODO.PERIODO_ID = CLI_SERVICIOS.PERIODO_ID "
              "LEFT JOIN CONVENIOS SERV_CONV ON SERV_CONV.CONV_ID = CLI_SERVICIOS.CONV_ID "
              "LEFT JOIN EXT_FUNCTIONS SERV_FUNC ON SERV_FUNC.EXT_FUNC_ID = CLI_SERVICIOS.EXT_FUNC_ID "
              "LEFT JOIN LST_PRECIOS SERV_LISTA ON SERV_LISTA.LST_PR_ID = CLI_SERVICIOS.LST_PR_ID")
        .computed(u"FEC_NAC", u"SERV_PER.FEC_NAC", ftDate)
        .computed(u"RZ_SOC", u"SERV_PER.RZ_SOC", ftString, 170)
        .computed(u"PERIODO_DSCR", u"SERV_PERIODO.PERIODO_DSCR", ftString, 50)
        .computed(u"CONV_DSCR", u"SERV_CONV.CONV_DSCR", ftString, 50)
        .computed(u"FUNCT_DSCR", u"SERV_FUNC.DESCRIPCION", ftString, 100)
        .computed(u"DSCR_LISTA", u"SERV_LISTA.DSCR_LISTA", ftString, 30)
        .show(Tables::Articulos(), u"SERV_ART", {u"COD_ART"})
        .computed(u"ART_DSCR", u"SERV_ART.DESCRIPCION", ftString, 150)
        .show(Tables::Articulos(), u"SERV_ART", {u"ART_CLASIF_ID"})
        .show(Tables::CbteDef(), u"SERV_DEF", {u"CBTETIPO_ID", u"CBTECLASIF_ID", u"CBTE_DSCR"})
        .show(Tables::CbtesClasif(), u"SERV_CLASIF", {u"CBTE_CLASIF"})
        .build();
}

// A member's accounts at outside services: the password is kept sealed and
// read back as the clerk typed it.
std::shared_ptr<ProviderDecl> serviceAccountsProvider()
{
    // The declaration is kept in a variable, not returned at once, because the password column
    // gets its reader after it is built.
    std::shared_ptr<ProviderDecl> provider =
        whole(u"prCliServExtNested", Tables::CliServExt(), u"CLI_SERV_EXT", PersonSaveRules::serviceAccount)
            .join(u"LEFT JOIN EMPRESAS SERV_EMP ON SERV_EMP.EMP_ID = CLI_SERV_EXT.EMP_ID "
                  "LEFT JOIN PERSONAS SERV_EMP_PER ON SERV_EMP_PER.PER_ID = SERV_EMP.PER_ID")
            .show(Tables::Empresas(), u"SERV_EMP", {u"NOM_FANTASIA"})
            .show(Tables::Personas(), u"SERV_EMP_PER", {u"RZ_SOC"})
            .build();
    // The column is found by its name among the built ones. If PSW were renamed in the table, the
    // loop would match nothing and no reader would be attached.
    for (ProviderColumn& column : provider->columns)
        if (column.name == u"PSW")
            column.reveal = [](Database& database, const Variant& stored) {
                // The counterpart of PersonSaveRules::serviceAccount, which seals the password on
                // saving. It runs when the row is read and needs the database to open the stored
                // text.
                return Variant(ServicePasswords::Open(database, stored.toString()));
            };
    return provider;
}

// A list of the person's that carries, beside each chosen id, the name its
// grid shows, read from the catalog joined under alias.
ProviderBuilder namedSub(QStringView name, const TableDecl& table, const TableDecl& catalog, QStringView alias,
                         QStringView on, std::initializer_list<QStringView> names, PersonSaveRules::Rule rule = {})
{
    // The list is read under its table's own name, so the on condition must use that name for the
    // list and alias for the catalog, as in TEL_CLASIF.TEL_CLASIF_ID = PER_TEL.TEL_CLASIF_ID.
    ProviderBuilder provider = whole(name, table, table.name, std::move(rule));
    // A left join, so a row in which nothing was chosen from the catalog is kept and only its name
    // is missing.
    provider.join(u"LEFT JOIN %1 %2 ON %3"_qs.arg(catalog.name, alias, on));
    DescribeWith(provider, catalog, alias, names);
    // Returned unbuilt, so that a caller can add to it; the addresses join a second catalog this
    // way.
    return provider;
}

// The related persons, with the texts of their relation, state, reasons and
// localities that the person's grid and the relation's dialog show; the
// dialog writes those texts into a new row itself, so they show before the
// save reads them back.
std::shared_ptr<ProviderDecl> relatedPersonsProvider()
{
    ProviderBuilder related = whole(u"prPerPerNested", Tables::PerPer(), u"PER_PER");
    // Reasons and localities are each joined twice, once for the start and once for the end of the
    // relation, and need two aliases to be told apart. The state's key is spelled PER_REL_EST_ID
    // in its catalog and PER_RELEST_ID in PER_PER.
    related.join(u"LEFT JOIN PER_REL_TIPOS REL_TIPO ON REL_TIPO.PER_RELTIPO_ID = PER_PER.PER_RELTIPO_ID "
                 "LEFT JOIN PER_REL_ESTADOS REL_EST ON REL_EST.PER_REL_EST_ID = PER_PER.PER_RELEST_ID "
                 "LEFT JOIN PRT_MOTIVOS MOT_ALTA ON MOT_ALTA.PRT_MOT_ID = PER_PER.PRT_MOT_ALTA_ID "
                 "LEFT JOIN PRT_MOTIVOS MOT_BAJA ON MOT_BAJA.PRT_MOT_ID = PER_PER.PRT_MOT_BAJA_ID "
                 "LEFT JOIN LOCALIDADES LOC_ALTA ON LOC_ALTA.LOC_ID = PER_PER.LOC_ALTA_ID "
                 "LEFT JOIN LOCALIDADES LOC_BAJA ON LOC_BAJA.LOC_ID = PER_PER.LOC_BAJA_ID");
    // These six are display texts: on reading they come from the joined catalogs, while what a row
    // stores are the ids in PER_PER.
    related.clientOnly(u"PER_RELACION", u"REL_TIPO.PER_RELACION", ftString, 30);
    related.clientOnly(u"PER_ESTADO", u"REL_EST.PER_REL_ESTADO", ftString, 30);
    related.clientOnly(u"MOTIVO_ALTA", u"MOT_ALTA.MOTIVO", ftString, 50);
    related.clientOnly(u"MOTIVO_BAJA", u"MOT_BAJA.MOTIVO", ftString, 50);
    related.clientOnly(u"LOCALIDAD_ALTA", u"LOC_ALTA.LOCALIDAD", ftString, 70);
    related.clientOnly(u"LOCALIDAD_BAJA", u"LOC_BAJA.LOCALIDAD", ftString, 70);
    return related.build();
}

// Gives one person by PER_ID with its lists, each tied to it by the same column. The person's row
// and the four dated lists (jobs, studies, professions, health insurers) have rules of their own;
// the other lists only get the defaults whole() provides.
std::shared_ptr<ProviderDecl> personProvider()
{
    ProviderBuilder addresses =
        namedSub(u"prPerDomNested", Tables::PerDom(), Tables::Localidades(), u"DOM_LOC",
                 u"DOM_LOC.LOC_ID = PER_DOM.LOC_ID", {u"LOCALIDAD", u"CP"});
    // namedSub joins a single catalog, the locality here, so the address class is joined and
    // described separately.
    addresses.join(u"LEFT JOIN DOM_CLASIF DOM_CLASIF ON DOM_CLASIF.DOM_CLASIF_ID = PER_DOM.DOM_CLASIF_ID");
    DescribeWith(addresses, Tables::DomClasif(), u"DOM_CLASIF", {u"DOM_CLASIF"});
    ProviderBuilder banks = whole(u"prPerBancoNested", Tables::PerBancos(), u"PER_BANCOS");
    // A bank account names a branch in BANCOS, while the bank's name belongs to the person behind
    // that branch. Hence two joins in this order, the second depending on the first.
    banks.join(u"LEFT JOIN BANCOS BANCO ON BANCO.BCO_ID = PER_BANCOS.BCO_ID "
               "LEFT JOIN PERSONAS BANCO_PER ON BANCO_PER.PER_ID = BANCO.PER_ID");
    banks.clientOnly(u"RZ_SOC", u"BANCO_PER.RZ_SOC", ftString, 170);
    banks.clientOnly(u"NOM_SUC", u"BANCO.SUCURSAL", ftString, 60);
    // Each nested list is built before it is attached as a detail. The two column lists of a
    // detail name the link on the person's side and on the list's side, in that order.
    return whole(u"prPersona", Tables::Personas(), u"PERSONAS", PersonSaveRules::person)
        .describedBy(u"RZ_SOC")
        .where(u"PERSONAS.PER_ID = :PER_ID")
        .param(u"PER_ID")
        .detail(u"qrPerDom", addresses.build(), {u"PER_ID"}, {u"PER_ID"})
        .detail(u"qrPerTel",
                namedSub(u"prPerTelNested", Tables::PerTel(), Tables::TelClasif(), u"TEL_CLASIF",
                         u"TEL_CLASIF.TEL_CLASIF_ID = PER_TEL.TEL_CLASIF_ID", {u"TEL_CLASIF"})
                    .build(),
                {u"PER_ID"}, {u"PER_ID"})
        .detail(u"qrPerMail",
                namedSub(u"prPerMailNested", Tables::PerMail(), Tables::MailClasif(), u"MAIL_CLASIF",
                         u"MAIL_CLASIF.MAIL_CLASIF_ID = PER_MAIL.MAIL_CLASIF_ID", {u"MAIL_CLASIF"})
                    .build(),
                {u"PER_ID"}, {u"PER_ID"})
        .detail(u"qrPerHobby",
                namedSub(u"prPerHobbyNested", Tables::PerHobby(), Tables::Hobbies(), u"HOBBIES",
                         u"HOBBIES.HOBBY_ID = PER_HOBBY.HOBBY_ID", {u"HOBBY"})
                    .build(),
                {u"PER_ID"}, {u"PER_ID"})
        .detail(u"qrPerPer", relatedPersonsProvider(), {u"PER_ID"}, {u"PER_ID"})
        .detail(u"qrPerTrab", whole(u"prPerTrabNested", Tables::PerTrab(), {}, PersonSaveRules::jobPeriod).build(),
                {u"PER_ID"}, {u"PER_ID"})
        .detail(u"qrPerDisc",
                namedSub(u"prPerDiscNested", Tables::PerDisc(), Tables::DiscTipos(), u"DISC_TIPOS",
                         u"DISC_TIPOS.DISC_TIPO_ID = PER_DISC.DISC_TIPO_ID", {u"DISC_TIPO"})
                    .build(),
                {u"PER_ID"}, {u"PER_ID"})
        .detail(u"qrPerEstud",
                namedSub(u"prPerEstudNested", Tables::PerEstud(), Tables::NivelEstudios(), u"NIVEL_ESTUDIOS",
                         u"NIVEL_ESTUDIOS.NIVEL_ESTUD_ID = PER_ESTUD.NIVEL_ESTUDIO_ID", {u"NIVEL_ESTUDIO"},
                         PersonSaveRules::studyPeriod)
                    .build(),
                {u"PER_ID"}, {u"PER_ID"})
        .detail(u"qrPerProf",
                namedSub(u"prPerProfNested", Tables::PerProf(), Tables::Profesiones(), u"PROFESIONES",
                         u"PROFESIONES.PROF_ID = PER_PROF.PROF_ID", {u"PROFESION"}, PersonSaveRules::professionPeriod)
                    .build(),
                {u"PER_ID"}, {u"PER_ID"})
        .detail(u"qrPerObSoc",
                namedSub(u"prPerObSocNested", Tables::PerObSoc(), Tables::ObSociales(), u"OB_SOCIALES",
                         u"OB_SOCIALES.OBSOC_ID = PER_OBSOC.OBSOC_ID", {u"SIGLA", u"NOMBRE"},
                         PersonSaveRules::healthInsurerPeriod)
                    .build(),
                {u"PER_ID"}, {u"PER_ID"})
        .detail(u"qrPerBanco", banks.build(), {u"PER_ID"}, {u"PER_ID"})
        .build();
}

// A period history of the client, with the name of each period's plan or state.
std::shared_ptr<ProviderDecl> plansProvider()
{
    // planPeriod looks at one period at a time. Whether periods overlap depends on the others, so
    // that is checked by clientPeriods, which clientProvider attaches for after the save.
    return whole(u"prCliPlanesNested", Tables::CliPlanes(), u"CLI_PLANES", PersonSaveRules::planPeriod)
        .join(u"LEFT JOIN PLANES PLANES ON PLANES.PLAN_ID = CLI_PLANES.PLAN_ID")
        .clientOnly(u"PLAN_NOMBRE", u"PLANES.NOMBRE", ftString, 30)
        .build();
}

std::shared_ptr<ProviderDecl> statesProvider()
{
    // Follows the same division as the plans: statePeriod checks the single row, and clientPeriods
    // compares the periods with each other.
    return whole(u"prCliEstadosNested", Tables::CliEstadosHist(), u"CLI_EST_HIST", PersonSaveRules::statePeriod)
        .join(u"LEFT JOIN CLI_ESTADOS CLI_EST ON CLI_EST.CLI_EST_ID = CLI_EST_HIST.CLI_EST_ID")
        .clientOnly(u"EST_ABREV", u"CLI_EST.EST_ABREV", ftString, 5)
        .clientOnly(u"ESTADO", u"CLI_EST.ESTADO", ftString, 30)
        .build();
}

std::shared_ptr<ProviderDecl> clientPropertiesProvider()
{
    // BZO_PROP_VAL tells its owners apart by kind and number. The detail link compares only the
    // number, so the fixed kind 1 keeps out values of another kind of object that happens to have
    // the same ID. The strict join leaves out a value whose property definition does not exist.
    return whole(u"prCliPropsNested", Tables::BzoPropVal(), u"BZO_PROP_VAL", PersonSaveRules::clientProperty)
        .join(u"JOIN BZO_PROPS BZO_PROPS ON BZO_PROPS.BZOPROP_ID = BZO_PROP_VAL.BZOPROP_ID")
        .show(Tables::BzoProps(), u"BZO_PROPS", {u"PROP_NAME"})
        .where(u"BZO_PROP_VAL.BZO_ID = 1")
        .build();
}

// Gives one client by CLI_ID with all its lists, but not the person's data, which prPersona reads
// and saves. The properties are the one list linked by a differently named column, since
// BZO_PROP_VAL calls its owner ID. The plan's and state's names are joined optionally and only
// shown.
std::shared_ptr<ProviderDecl> clientProvider()
{
    const auto rules = [](ApplyRow& row) {
        // Both rules get the same row, so genericClient sees whatever the general client rule has
        // filled in or changed.
        PersonSaveRules::client(row);
        ClientSaveRules::genericClient(row);
    };
    // The period check is attached to the client and not to its two histories, because it needs
    // every row of the save to be written. Checked row by row, moving a boundary between two
    // periods could fail halfway although the final state is right.
    return whole(u"prCliente", Tables::Clientes(), u"CLIENTES", rules)
        .describedBy(u"COD_CLI")
        .join(u"LEFT JOIN PLANES PLANES ON PLANES.PLAN_ID = CLIENTES.PLAN_ID "
              "LEFT JOIN CLI_ESTADOS CLI_EST ON CLI_EST.CLI_EST_ID = CLIENTES.CLI_EST_ID")
        .computed(u"NOM_PLAN", u"PLANES.NOMBRE", ftString, 30)
        .show(Tables::CliEstados(), u"CLI_EST", {u"ESTADO"})
        .where(u"CLIENTES.CLI_ID = :CLI_ID")
        .param(u"CLI_ID")
        .detail(u"qrCliConvenios", ClientAgreementsNestedProvider(), {u"CLI_ID"}, {u"CLI_ID"})
        .detail(u"qrCliServicios", servicesProvider(), {u"CLI_ID"}, {u"CLI_ID"})
        .detail(u"qrCli_Notas", whole(u"prCliNotasNested", Tables::CliNotas(), {}, PersonSaveRules::clientNote).build(),
                {u"CLI_ID"}, {u"CLI_ID"})
        .detail(u"qrCliFzas", guaranteesProvider(), {u"CLI_ID"}, {u"CLI_ID"})
        .detail(u"qrCliLstPrecios", ClientPriceListsNestedProvider(), {u"CLI_ID"}, {u"CLI_ID"})
        .detail(u"qrCliProps", clientPropertiesProvider(), {u"CLI_ID"}, {u"ID"})
        .detail(u"qrCliCondVta", ClientSaleTermsNestedProvider(), {u"CLI_ID"}, {u"CLI_ID"})
        .detail(u"qrCli_CliClasif", ClientClassesNestedProvider(), {u"CLI_ID"}, {u"CLI_ID"})
        .detail(u"qrCliServExt", serviceAccountsProvider(), {u"CLI_ID"}, {u"CLI_ID"})
        .detail(u"qrCli_CliBenef", ClientBenefitsNestedProvider(), {u"CLI_ID"}, {u"CLI_ID"})
        .detail(u"qrCliAdh", ClientAdherentsNestedProvider(), {u"CLI_ID"}, {u"CLI_ID"})
        .detail(u"qrCliPlanes", plansProvider(), {u"CLI_ID"}, {u"CLI_ID"})
        .detail(u"qrCliEstados", statesProvider(), {u"CLI_ID"}, {u"CLI_ID"})
        .afterApply(PersonSaveRules::clientPeriods)
        .build();
}

std::shared_ptr<ProviderDecl> accountImagesProvider()
{
    // IMAGES is shared by several kinds of object. Kind 9 limits the list to accounts, and the
    // detail in accountProvider then compares ID with CTA_ID; without the fixed kind, pictures of
    // other objects with an equal ID would show up.
    return whole(u"prCtaImagenNested", Tables::Images(), u"IMAGES", PersonSaveRules::accountImage)
        .where(u"IMAGES.BZO_ID = 9")
        .build();
}

// An account's authorised persons with what the grid shows of each.
std::shared_ptr<ProviderDecl> accountPersonsProvider()
{
    ProviderBuilder provider = whole(u"prCtaPerNested", Tables::CtaPer(), u"CTA_PER");
    // The person's fields the grid shows. One more needs only an entry here, provided PERSONAS has
    // a column of that name.
    const struct
    {
        // Serves twice: as the column read from PERSONAS and as the name of the resulting field.
        const char16_t* name;
        TFieldType type;
        // The length of a string field; 0 for the types that have none.
        int size;
    } shown[] = {{u"RZ_SOC", ftString, 170}, {u"NRO_DOC", ftLargeint, 0},       {u"CUIT", ftString, 11},
                 {u"FEC_NAC", ftDate, 0},    {u"APELLIDO", ftString, 50},       {u"APELLIDO_MATERNO", ftString, 50},
                 {u"NOMBRES", ftString, 60}};
    // Each field is a subquery on the person's key. It gives null if the row has no person, and it
    // cannot change the number of rows.
    for (const auto& column : shown)
        provider.clientOnly(column.name,
                            u"(SELECT p.%1 FROM PERSONAS p WHERE p.PER_ID = CTA_PER.PER_ID)"_qs.arg(column.name),
                            column.type, column.size);
    provider.clientOnly(u"CTA_PER_CLASIF",
                        u"(SELECT k.CTA_PER_CLASIF FROM CTA_PER_CLASIF k "
                        "WHERE k.CTA_PER_CLASIF_ID = CTA_PER.CTA_PER_CLASIF_ID)",
                        ftString, 50);
    return provider.build();
}

// Reads every account of one entity, given by its kind BZO_ID and its number ID, so the result may
// have several rows. Currencies and authorised persons hang on each account's CTA_ID, and pictures
// match it with their ID column.
std::shared_ptr<ProviderDecl> accountProvider()
{
    const auto rules = [](ApplyRow& row) {
        // Comes first: an account saved together with a new entity gets its final ID here, and the
        // rules after it work with that ID.
        PersonSaveRules::ownedByEntity(row);
        // A deleted row stores no code, so there is none to clear.
        if (row.kind != ApplyKind::Delete)
            PersonSaveRules::blankCodeIsNone(row, u"COD_CTA"_qs);
        // This rule and the next are also called for deletions. A rule added here that should not
        // see them must test row.kind itself, as above.
        ClientSaveRules::oneCurrentAccount(row);
        GuardAccountLimitChanges(row);
    };
    // The names of the type, state, currency, person and class are the
    // client's to fill as it edits; the server only reads them.
    return whole(u"prCuenta", Tables::Cuentas(), u"CUENTAS", rules)
        .clientOnly(u"CTA_TIPO", u"(SELECT t.CTA_TIPO FROM CTAS_TIPOS t WHERE t.CTA_TIPO_ID = CUENTAS.CTA_TIPO_ID)",
                    ftString, 50)
        .clientOnly(u"CTA_ESTADO",
                    u"(SELECT e.CTA_ESTADO FROM CTAS_ESTADOS e WHERE e.CTA_EST_ID = CUENTAS.CTA_EST_ID)", ftString, 30)
        .where(u"CUENTAS.BZO_ID = :BZO_ID AND CUENTAS.ID = :ID")
        .param(u"BZO_ID")
        .param(u"ID")
        .detail(u"qrCtaMdas",
                whole(u"prCtaMdasNested", Tables::CtaMdas(), u"CTA_MDAS")
                    .clientOnly(u"MONEDA", u"(SELECT m.MONEDA FROM MONEDAS m WHERE m.MDA_ID = CTA_MDAS.MDA_ID)",
                                ftString, 10)
                    .clientOnly(u"SIMBOLO", u"(SELECT m.SIMBOLO FROM MONEDAS m WHERE m.MDA_ID = CTA_MDAS.MDA_ID)",
                                ftString, 3)
                    .build(),
                {u"CTA_ID"}, {u"CTA_ID"})
        .detail(u"qrCtaImagen", accountImagesProvider(), {u"CTA_ID"}, {u"ID"})
        .detail(u"qrCtaPer", accountPersonsProvider(), {u"CTA_ID"}, {u"CTA_ID"})
        .build();
}

std::shared_ptr<ProviderDecl> imagesProvider()
{
    // Reads and saves the pictures of one entity. The rule gives a picture the entity's key when
    // both are new in the same save.
    return whole(u"prImages", Tables::Images(), u"IMAGES", PersonSaveRules::ownedByEntity)
        .where(u"IMAGES.BZO_ID = :BZO_ID AND IMAGES.ID = :ID")
        .param(u"BZO_ID")
        .param(u"ID")
        .build();
}

// The pictures of an entity, to list and show.
std::shared_ptr<ProviderDecl> entityImagesProvider()
{
    // Has the same condition as prImages but takes no changes. Its name differs by one letter from
    // prBzoImage, which saves a single picture by IMG_ID.
    return whole(u"prBzoImages", Tables::Images(), u"IMAGES")
        .where(u"IMAGES.BZO_ID = :BZO_ID AND IMAGES.ID = :ID")
        .param(u"BZO_ID")
        .param(u"ID")
        .readOnly()
        .build();
}

std::shared_ptr<ProviderDecl> supplierProvider()
{
    // Saves the provider's own row with its withholdings; the person's data is not included.
    return whole(u"prProveedor", Tables::Proveedores(), u"PROVEEDORES", PersonSaveRules::supplier)
        .where(u"PROVEEDORES.PROV_ID = :PROV_ID")
        .param(u"PROV_ID")
        .detail(u"qrProvRet", ProviderWithholdingsNested(), {u"PROV_ID"}, {u"PROV_ID"})
        .build();
}

// A role table's rows of one person, with the person's name.
ProviderBuilder rolesOfPerson(QStringView name, const TableDecl& table)
{
    // The table must have a PER_ID column and is read under its own name, which a condition added
    // by the caller has to use. prCliPer, for instance, gives the condition again with the client
    // type added to it.
    return whole(name, table, table.name)
        .join(u"JOIN PERSONAS PERSONAS ON PERSONAS.PER_ID = %1.PER_ID"_qs.arg(table.name))
        .show(Tables::Personas(), u"PERSONAS", {u"RZ_SOC"})
        .where(u"%1.PER_ID = :PER_ID"_qs.arg(table.name))
        .param(u"PER_ID");
}

// One row by its key.
ProviderBuilder byKey(QStringView name, const TableDecl& table)
{
    // The key's name serves as column and as parameter: a table EMPRESAS with the key EMP_ID gives
    // the condition EMPRESAS.EMP_ID = :EMP_ID, and the caller passes EMP_ID. This suits tables
    // with a key of one column.
    const QString key = table.keyColumn().name;
    return whole(name, table, table.name).where(u"%1.%2 = :%2"_qs.arg(table.name, key)).param(key);
}

std::shared_ptr<ProviderDecl> guarantorOfProvider()
{
    // Finds the guarantees a person gives, not those he receives: PER_ID is matched with the
    // guarantor, while RZ_SOC is the name of the client being guaranteed, reached through
    // CLIENTES. Guarantees with an end date in FECHA_BAJA are left out. Only the two keys are
    // taken from the table, as the list just tells whom the person guarantees.
    return ProviderBuilder(u"prGaranteDe", Tables::CliFianzas(), u"CLI_FIANZAS")
        .take({u"CLI_FZA_ID", u"CLI_ID"})
        .join(u"JOIN CLIENTES CLIENTES ON CLIENTES.CLI_ID = CLI_FIANZAS.CLI_ID "
              "JOIN PERSONAS PERSONAS ON PERSONAS.PER_ID = CLIENTES.PER_ID")
        .show(Tables::Personas(), u"PERSONAS", {u"RZ_SOC"})
        .where(u"CLI_FIANZAS.PER_ID = :PER_ID AND CLI_FIANZAS.FECHA_BAJA IS NULL")
        .param(u"PER_ID")
        .readOnly()
        .build();
}

} // namespace PersonsProvidersDetail

QList<std::shared_ptr<const ProviderDecl>> PersonsProviders()
{
    using namespace PersonsProvidersDetail;
    // The declarations are built anew on each call. Several entries read one table in different
    // ways: prPerPerOrg finds relations by the person who has them and prPerPerDst by the related
    // person. Of the lists of a person's roles, the one of clients takes changes, while those of
    // providers, companies and staff are read only. prBanco selects by person, so a bank with two
    // branches gives two rows.
    return {
        personProvider(),
        clientProvider(),
        accountProvider(),
        supplierProvider(),
        imagesProvider(),
        entityImagesProvider(),
        byKey(u"prCliClasif", Tables::CliClasif()).build(),
        whole(u"prCliNota", Tables::CliNotas(), u"CLI_NOTAS", PersonSaveRules::clientNote)
            .where(u"CLI_NOTAS.CLI_NOTAS_ID = :CLI_NOTAS_ID")
            .param(u"CLI_NOTAS_ID")
            .build(),
        rolesOfPerson(u"prCliPer", Tables::Clientes())
            .where(u"CLIENTES.PER_ID = :PER_ID AND CLIENTES.CLI_TIPO_ID = :CLI_TIPO_ID")
            .param(u"CLI_TIPO_ID")
            .build(),
        whole(u"prBanco", Tables::Bancos(), u"BANCOS")
            .where(u"BANCOS.PER_ID = :PER_ID")
            .param(u"PER_ID")
            .build(),
        guarantorOfProvider(),
        whole(u"prPerPerOrg", Tables::PerPer(), u"PER_PER").where(u"PER_PER.PER_ID = :PER_ID").param(u"PER_ID").build(),
        whole(u"prPerPerDst", Tables::PerPer(), u"PER_PER")
            .where(u"PER_PER.PER_REL_ID = :PER_REL_ID")
            .param(u"PER_REL_ID")
            .build(),
        rolesOfPerson(u"prProvPer", Tables::Proveedores()).readOnly().build(),
        byKey(u"prEmpresa", Tables::Empresas()).build(),
        rolesOfPerson(u"prEmpPer", Tables::Empresas()).readOnly().build(),
        byKey(u"prPersonal", Tables::Personal()).build(),
        rolesOfPerson(u"prPersonalPer", Tables::Personal()).readOnly().build(),
        byKey(u"prProvTipo", Tables::ProvTipos()).build(),
        whole(u"prBzoImage", Tables::Images(), u"IMAGES", PersonSaveRules::ownedByEntity)
            .where(u"IMAGES.IMG_ID = :IMG_ID")
            .param(u"IMG_ID")
            .build(),
        byKey(u"prPerMenu", Tables::PerMenu()).build(),
        byKey(u"prPerBancoABM", Tables::PerBancos()).build(),
        whole(u"prPerView", Tables::PerView(), u"PER_VIEW")
            .where(u"PER_VIEW.BZO_ID = :BZO_ID")
            .param(u"BZO_ID")
            .readOnly()
            .build(),
    };
}

// The names TMDO's conditions use: each role read under its table's own
// name (the client, under CLI), with its person's name, CUIT and VAT class.
QList<std::shared_ptr<const ProviderDecl>> PersonSingleObjectProviders()
{
    using namespace PersonsProvidersDetail;
    // Shared by the two address providers, which differ only in their condition. The locality is
    // joined optionally, so an address without one is still returned.
    const auto addresses = [](QStringView name) {
        return whole(name, Tables::PerDom(), u"PER_DOM")
            .computed(u"DOMICILIO", addressOf(u"PER_DOM"), ftString, 200)
            .join(u"LEFT JOIN LOCALIDADES LOCALIDADES ON LOCALIDADES.LOC_ID = PER_DOM.LOC_ID")
            .show(Tables::Localidades(), u"LOCALIDADES", {u"LOCALIDAD", u"CP"});
    };
    // The alias is what conditions from outside must use for the role. The table needs a PER_ID
    // column, and the join is strict, so a role row without its person does not appear.
    const auto role = [](QStringView name, const TableDecl& table, QStringView alias) {
        ProviderBuilder provider = whole(name, table, alias);
        // These calls change provider itself, so their result need not be kept; the caller goes on
        // adding to the returned builder.
        provider.join(u"JOIN PERSONAS PERSONAS ON PERSONAS.PER_ID = %1.PER_ID"_qs.arg(alias))
            .show(Tables::Personas(), u"PERSONAS", {u"RZ_SOC", u"CUIT", u"IVA_CLASIF_ID"});
        return provider;
    };
    // All of these are read only, so the save rules attached by whole() play no part. prPerDom
    // demands a person, while prPerDomPersonas has no condition of its own. SYS_ID is both a field
    // and the parameter of prSistema, and stands for SISTEMA_ID. In prPerBancos PERSONAS is joined
    // twice: BANCO_PER is the bank's person and TITULAR the account's owner, so the two names
    // cannot be confused. Its table PER_BANCOS is read as PER_BANCO, without the final S, and
    // conditions have to use that alias.
    return {
        counterpartyClientProvider(),
        whole(u"prPersona", Tables::Personas(), u"PERSONAS").readOnly().build(),
        role(u"prPersonal", Tables::Personal(), u"PERSONAL").readOnly().build(),
        role(u"prBanco", Tables::Bancos(), u"BANCOS")
            .show(Tables::Personas(), u"PERSONAS", {u"DOC_TIPO_ID", u"NRO_DOC"})
            .computed(u"NOM_SUC", u"BANCOS.SUCURSAL", ftString, 60)
            .computed(u"DOM", u"BANCOS.DOMICILIO", ftString, 100)
            .computed(u"TEL", defaultPhoneOf(u"BANCOS.PER_ID"), ftString, 41)
            .readOnly()
            .build(),
        addresses(u"prPerDom").where(u"PER_DOM.PER_ID = :PER_ID").param(u"PER_ID").readOnly().build(),
        // Those of the persons its condition names, for a run over many.
        addresses(u"prPerDomPersonas").readOnly().build(),
        role(u"prSistema", Tables::Sistema(), u"SISTEMA")
            // The key as the internal vouchers take it for their entity.
            .computed(u"SYS_ID", u"SISTEMA.SISTEMA_ID", ftInteger)
            .where(u"SISTEMA.SISTEMA_ID = :SYS_ID")
            .param(u"SYS_ID")
            .readOnly()
            .build(),
        // What a provider's voucher writes of it as its counterparty.
        role(u"prProveedor", Tables::Proveedores(), u"PROVEEDORES")
            .join(u"LEFT JOIN IVA_CLASIF IVA_CLASIF ON IVA_CLASIF.IVA_CLASIF_ID = PERSONAS.IVA_CLASIF_ID")
            .show(Tables::Personas(), u"PERSONAS", {u"DOC_TIPO_ID", u"NRO_DOC"})
            .show(Tables::IvaClasif(), u"IVA_CLASIF", {u"IVA_CLASIF"})
            // The registration a payment order withholds by.
            .show(Tables::Personas(), u"PERSONAS",
                  {u"IMPTO_GAN_CLASIF_ID", u"IMPTO_SS_CLASIF_ID", u"IB_TIPO_ID", u"CONV_MULTI"})
            .computed(u"NRO_TEL", defaultPhoneOf(u"PROVEEDORES.PER_ID"), ftString, 41)
            .computed(u"MAIL", defaultMailOf(u"PROVEEDORES.PER_ID"), ftString, 100)
            .readOnly()
            .build(),
        // A person's bank accounts with their owner and bank, as the
        // transfers copy them and their picker searches them.
        whole(u"prPerBancos", Tables::PerBancos(), u"PER_BANCO")
            .computed(u"CTA_NRO", u"PER_BANCO.NRO_CTA", ftString, 30)
            .computed(u"CBU_NRO", u"PER_BANCO.CBU", ftString, 22)
            .computed(u"CBU_ALIAS", u"PER_BANCO.ALIAS", ftString, 30)
            .join(u"LEFT JOIN BANCOS BANCOS ON BANCOS.BCO_ID = PER_BANCO.BCO_ID "
                  "LEFT JOIN PERSONAS BANCO_PER ON BANCO_PER.PER_ID = BANCOS.PER_ID "
                  "LEFT JOIN PERSONAS TITULAR ON TITULAR.PER_ID = PER_BANCO.PER_ID")
            .show(Tables::Bancos(), u"BANCOS", {u"COD_BCO", u"NRO_SUC"})
            .computed(u"NOM_SUC", u"BANCOS.SUCURSAL", ftString, 60)
            .computed(u"BCO_RZ_SOC", u"BANCO_PER.RZ_SOC", ftString, 170)
            .show(Tables::Personas(), u"TITULAR", {u"RZ_SOC", u"NRO_DOC", u"CUIT"})
            .searchable(u"BCO_RZ_SOC", u"Banco")
            .searchable(u"CBU_NRO", u"CBU", u"\\d+")
            .searchable(u"CBU_ALIAS", u"CBU Alias")
            .searchable(u"COD_BCO", u"Cód. Banco")
            .readOnly()
            .build(),
    };
}
