/*
 * Declares the queries behind the client and member windows, each as a base table with its joins,
 * extra columns, links and captions. There are two families: read-only lists, built straight from
 * a ProviderBuilder, and the nested rows of a client record, which start from whole() and then add
 * descriptions from catalog tables. In both, an alias used in a column expression has to be one
 * that the same provider joins. Some nested providers carry a further level of detail rows, tied
 * to them by the key of the parent row. Every call builds a new declaration, and no state is kept
 * between calls.
 */
#include "server/persons/ClientDialogProviders.h"

#include "server/ProviderColumns.h"
#include "server/TableDecl.h"
#include "server/core/AgreementsSchema.h"
#include "server/articles/ArticlesSchema.h"
#include "server/core/PersonClassesSchema.h"
#include "server/persons/PersonSaveRules.h"
#include "server/persons/PersonsSchema.h"
#include "server/vouchers/VouchersSchema.h"

namespace ClientDialogProvidersDetail {

// Common start of the nested providers: all columns of the table plus the PersonSaveRules hook for
// records about to be updated. The builder is returned unfinished so that each caller can add its
// joins and descriptions before build(). Unlike the lists of this document, these providers are
// not marked readOnly.
ProviderBuilder whole(QStringView name, const TableDecl& table, QStringView alias)
{
    ProviderBuilder provider(name, table, alias);
    provider.takeAll();
    provider.beforeUpdateRecord(PersonSaveRules::withDefaults(table));
    return provider;
}

// Third level of the client record: the codes under one of the client's agreements, attached by
// ClientAgreementsNestedProvider. The left join keeps a row whose code is missing from the
// catalog, with an empty COD_NAME.
std::shared_ptr<const ProviderDecl> agreementCodesProvider()
{
    ProviderBuilder provider = whole(u"prCliConvCodNested", Tables::CliConvCod(), u"CLI_CONV_COD");
    provider.join(u"LEFT JOIN CONV_CODIGOS CONV_CODIGOS ON CONV_CODIGOS.CONV_COD_ID = CLI_CONV_COD.CONV_COD_ID");
    return DescribeWith(provider, Tables::ConvCodigos(), u"CONV_CODIGOS", {u"COD_NAME"}).build();
}

// Detail rows of ClientBenefitsNestedProvider. The state joined here is that of the detail row;
// the parent joins the same catalog again for the state of the benefit itself, so the two can
// differ.
std::shared_ptr<const ProviderDecl> benefitPeriodsProvider()
{
    ProviderBuilder provider = whole(u"prCliCliBenefDetNested", Tables::CliCliBenefDet(), u"CLI_CLIBENEF_DET");
    provider.join(u"LEFT JOIN CLI_BENEF_EST CLI_BENEF_EST "
                  "ON CLI_BENEF_EST.CLI_BENEF_EST_ID = CLI_CLIBENEF_DET.CLI_BENEF_EST_ID");
    return DescribeWith(provider, Tables::CliBenefEst(), u"CLI_BENEF_EST", {u"CLI_BENEF_ESTADO"}).build();
}

// Detail rows of ClientAdherentsNestedProvider, with the name and abbreviation of each document's
// type.
std::shared_ptr<const ProviderDecl> adherentDocumentsProvider()
{
    ProviderBuilder provider = whole(u"prCliAdhDetNested", Tables::CliAdhDet(), u"CLI_ADH_DET");
    provider.join(u"LEFT JOIN DOCUM_TIPOS DOCUM_TIPOS ON DOCUM_TIPOS.DOCUM_TIPO_ID = CLI_ADH_DET.DOCUM_TIPO_ID");
    return DescribeWith(provider, Tables::DocumTipos(), u"DOCUM_TIPOS", {u"DOCUM_TIPO", u"ABREV"}).build();
}

// The trade name of a company, else its person's name.
QString companyName(QStringView alias)
{
    // The argument is pasted in as SQL text, so it has to be a column of the outer query with its
    // alias: CONVENIOS.ID gives WHERE e.EMP_ID = CONVENIOS.ID. The fallback to RZ_SOC applies when
    // the trade name is NULL; an empty string is returned as it is. The result is NULL when no
    // company matches.
    return u"(SELECT COALESCE(e.NOM_FANTASIA, p.RZ_SOC) FROM EMPRESAS e JOIN PERSONAS p ON p.PER_ID = e.PER_ID "
           "WHERE e.EMP_ID = %1)"_qs.arg(alias);
}

} // namespace ClientDialogProvidersDetail

// CONVENIOS.ID points to a different table depending on BZO_ID: 1 is a client, 4 a bank and 5 a
// company. PER_ID and RZ_SOC resolve it through those three cases and are NULL for any other
// value, while NOM_FANTASIA is filled for companies alone.
std::shared_ptr<const ProviderDecl> ClientAgreementsListProvider()
{
    // Provider agreements (business object 2) are not a client's to join.
    return ProviderBuilder(u"prConvenioCli", Tables::Convenios(), u"CONVENIOS")
        .take({u"CONV_ID", u"CONV_TIPO_ID", u"CONV_NRO", u"CONV_DSCR", u"BZO_ID", u"ID", u"FEC_INI", u"FEC_FIN",
               u"CTA_ID", u"ART_ID", u"PORC_DTO_RGO"})
        .join(u"LEFT JOIN CONV_TIPOS CONV_TIPOS ON CONV_TIPOS.CONV_TIPO_ID = CONVENIOS.CONV_TIPO_ID")
        .show(Tables::ConvTipos(), u"CONV_TIPOS", {u"CONVENIO_TIPO"})
        .computed(u"NOM_FANTASIA",
                  u"CASE WHEN CONVENIOS.BZO_ID = 5 THEN %1 END"_qs.arg(
                      ClientDialogProvidersDetail::companyName(u"CONVENIOS.ID")),
                  ftString, 110)
        .take({u"CONV_NOTA", u"DIAS_VENC", u"DIA_CORTE", u"NRO_DIAS_VENC", u"LIQ_FILTER_ENABLED", u"CALC_RGOS"})
        .computed(u"PER_ID",
                  u"CASE CONVENIOS.BZO_ID WHEN 1 THEN (SELECT x.PER_ID FROM CLIENTES x WHERE x.CLI_ID = CONVENIOS.ID) "
                  "WHEN 4 THEN (SELECT x.PER_ID FROM BANCOS x WHERE x.BCO_ID = CONVENIOS.ID) "
                  "WHEN 5 THEN (SELECT x.PER_ID FROM EMPRESAS x WHERE x.EMP_ID = CONVENIOS.ID) END"_qs,
                  ftInteger)
        .computed(u"RZ_SOC", u"(SELECT p.RZ_SOC FROM PERSONAS p WHERE p.PER_ID = CASE CONVENIOS.BZO_ID "
                             "WHEN 1 THEN (SELECT x.PER_ID FROM CLIENTES x WHERE x.CLI_ID = CONVENIOS.ID) "
                             "WHEN 4 THEN (SELECT x.PER_ID FROM BANCOS x WHERE x.BCO_ID = CONVENIOS.ID) "
                             "WHEN 5 THEN (SELECT x.PER_ID FROM EMPRESAS x WHERE x.EMP_ID = CONVENIOS.ID) END)"_qs,
                  ftString, 170)
        .where(u"CONVENIOS.BZO_ID <> 2"_qs)
        .label(u"CONV_DSCR", u"Convenio")
        .label(u"CONVENIO_TIPO", u"Tipo")
        .readOnly()
        .build();
}

// Lists the agreements a single client already has, whereas ClientAgreementsListProvider offers
// those that can be chosen.
std::shared_ptr<const ProviderDecl> ClientOwnAgreementsProvider()
{
    // The inner join leaves out a row whose agreement no longer exists. CONV_DSCR is read from
    // CONVENIOS, so it shows the agreement's present name and not the CONV_DSCR that CLI_CONVENIOS
    // holds itself. DEFECTO tells the default agreement from the others. A NULL CLI_ID matches no
    // row.
    return ProviderBuilder(u"prCliConvenio", Tables::CliConvenios(), u"CLI_CONVENIOS")
        .take({u"CLI_CONV_ID", u"CLI_ID", u"CONV_ID"})
        .join(u"JOIN CONVENIOS CONVENIOS ON CONVENIOS.CONV_ID = CLI_CONVENIOS.CONV_ID")
        .computed(u"CONV_DSCR", u"CONVENIOS.CONV_DSCR", ftString, 50)
        .computed(u"ART_ID", u"CONVENIOS.ART_ID", ftInteger)
        // What an aid takes from the member's agreement: its due dates and discount.
        .show(Tables::Convenios(), u"CONVENIOS", {u"NRO_DIAS_VENC", u"DIAS_VENC", u"DIA_CORTE", u"PORC_DTO_RGO"})
        .take({u"DEFECTO"})
        .where(u"CLI_CONVENIOS.CLI_ID = :CLI_ID")
        .param(u"CLI_ID")
        .label(u"CONV_DSCR", u"Convenio")
        .readOnly()
        .build();
}

// The client's agreements as rows of the client record, with the codes of each one nested below.
std::shared_ptr<const ProviderDecl> ClientAgreementsNestedProvider()
{
    using namespace ClientDialogProvidersDetail;
    ProviderBuilder provider = whole(u"prCliConveniosNested", Tables::CliConvenios(), u"CLI_CONVENIOS");
    // Both are left joins, so an agreement without a category, or one missing from its catalog,
    // still appears in the client record.
    provider.join(u"LEFT JOIN CONVENIOS CONVENIOS ON CONVENIOS.CONV_ID = CLI_CONVENIOS.CONV_ID "
                  "LEFT JOIN CONV_CATEG CONV_CATEG ON CONV_CATEG.CONV_CATEG_ID = CLI_CONVENIOS.CONV_CATEG_ID");
    // The result of DescribeWith is dropped here and in the providers below: they count on it
    // adding the columns to the builder it is given.
    DescribeWith(provider, Tables::Convenios(), u"CONVENIOS", {u"CONV_NRO"});
    DescribeWith(provider, Tables::ConvCateg(), u"CONV_CATEG", {u"CATEG_NOMBRE"});
    // The name is filled for agreements of companies (BZO_ID 5), the same rule as in
    // ClientAgreementsListProvider. The codes follow their agreement through CLI_CONV_ID, the key
    // of this row.
    return provider
        .clientOnly(u"NOM_FANTASIA", u"CASE WHEN CONVENIOS.BZO_ID = 5 THEN %1 END"_qs.arg(companyName(u"CONVENIOS.ID")),
                    ftString, 110)
        .detail(u"qrCliConvCod", agreementCodesProvider(), {u"CLI_CONV_ID"}, {u"CLI_CONV_ID"})
        .build();
}

// The client's benefits, with their detail rows nested below by CLI_CLIBENEF_ID.
std::shared_ptr<const ProviderDecl> ClientBenefitsNestedProvider()
{
    using namespace ClientDialogProvidersDetail;
    ProviderBuilder provider = whole(u"prCliCliBenefNested", Tables::CliCliBenef(), u"CLI_CLIBENEF");
    // PERSONAS is joined under the alias CAUSANTE, through PER_CAUSANTE_ID, so the RZ_SOC
    // described below is the name of that person and not of the client.
    provider.join(u"LEFT JOIN CLI_BENEF CLI_BENEF ON CLI_BENEF.CLI_BENEF_ID = CLI_CLIBENEF.CLI_BENEF_ID "
                  "LEFT JOIN CLI_BENEF_EST CLI_BENEF_EST ON CLI_BENEF_EST.CLI_BENEF_EST_ID = CLI_CLIBENEF.CLI_BENEF_EST_ID "
                  "LEFT JOIN PERSONAS CAUSANTE ON CAUSANTE.PER_ID = CLI_CLIBENEF.PER_CAUSANTE_ID");
    DescribeWith(provider, Tables::CliBenef(), u"CLI_BENEF", {u"BENEFICIO"});
    DescribeWith(provider, Tables::CliBenefEst(), u"CLI_BENEF_EST", {u"CLI_BENEF_ESTADO"});
    DescribeWith(provider, Tables::Personas(), u"CAUSANTE", {u"RZ_SOC"});
    // Both columns hold a company key, so the same subquery serves twice with a different column.
    // Its aliases e and p live inside each subquery and cannot clash, which spares two more pairs
    // of joins.
    return provider
        .clientOnly(u"OTOR_NOM_FANTASIA", companyName(u"CLI_CLIBENEF.CAJA_OTORGANTE_ID"), ftString, 110)
        .clientOnly(u"PART_NOM_FANTASIA", companyName(u"CLI_CLIBENEF.CAJA_PARTICIPANTE_ID"), ftString, 110)
        .detail(u"qrCli_CliBenefDet", benefitPeriodsProvider(), {u"CLI_CLIBENEF_ID"}, {u"CLI_CLIBENEF_ID"})
        .build();
}

// The client's adherents, each with its documents nested below by CLI_ADH_ID. The personal data
// comes from PERSONAS through PER_REL_ID. As the join is a left one, an adherent without a
// matching person is still listed here, whereas prAfiAdherentes leaves it out.
std::shared_ptr<const ProviderDecl> ClientAdherentsNestedProvider()
{
    using namespace ClientDialogProvidersDetail;
    ProviderBuilder provider = whole(u"prCliAdhNested", Tables::CliAdh(), u"CLI_ADH");
    provider.join(u"LEFT JOIN CLI_ADHTIPOS CLI_ADHTIPOS ON CLI_ADHTIPOS.CLI_ADHTIPO_ID = CLI_ADH.CLI_ADHTIPO_ID "
                  "LEFT JOIN PERSONAS ADH_PER ON ADH_PER.PER_ID = CLI_ADH.PER_REL_ID");
    DescribeWith(provider, Tables::CliAdhTipos(), u"CLI_ADHTIPOS", {u"CLI_ADHTIPO"});
    DescribeWith(provider, Tables::Personas(), u"ADH_PER",
             {u"RZ_SOC", u"APELLIDO", u"APELLIDO_MATERNO", u"NOMBRES", u"DOC_TIPO_ID", u"NRO_DOC", u"SEXO_ID", u"CUIT",
              u"FEC_NAC", u"EST_CIVIL_ID"});
    return provider.detail(u"qrCliAdhDet", adherentDocumentsProvider(), {u"CLI_ADH_ID"}, {u"CLI_ADH_ID"}).build();
}

std::shared_ptr<const ProviderDecl> ClientSaleTermsNestedProvider()
{
    using namespace ClientDialogProvidersDetail;
    ProviderBuilder provider = whole(u"prCliCondVtaNested", Tables::CliCondVta(), u"CLI_COND_VTA");
    // The order of the joins matters: the payment form is reached through the sale term, so
    // COND_VTA has to come before F_PAGOS. A client's row without a valid term has both
    // descriptions empty.
    provider.join(u"LEFT JOIN COND_VTA COND_VTA ON COND_VTA.COND_VTA_ID = CLI_COND_VTA.COND_VTA_ID "
                  "LEFT JOIN F_PAGOS F_PAGOS ON F_PAGOS.F_PAGO_ID = COND_VTA.F_PAGO_ID");
    DescribeWith(provider, Tables::CondVta(), u"COND_VTA", {u"COND_VTA"});
    return provider.clientOnly(u"FORMA_PAGO", u"F_PAGOS.F_PAGO", ftString, 50).build();
}

std::shared_ptr<const ProviderDecl> ClientClassesNestedProvider()
{
    using namespace ClientDialogProvidersDetail;
    ProviderBuilder provider = whole(u"prCliCliClasifNested", Tables::CliCliClasif(), u"CLI_CLICLASIF");
    // CLI_CLASIF is both the name of the catalog and that of its descriptive column; the row
    // itself keeps the key CLI_CLASIF_ID.
    provider.join(u"LEFT JOIN CLI_CLASIF CLI_CLASIF ON CLI_CLASIF.CLI_CLASIF_ID = CLI_CLICLASIF.CLI_CLASIF_ID");
    return DescribeWith(provider, Tables::CliClasif(), u"CLI_CLASIF", {u"CLI_CLASIF"}).build();
}

std::shared_ptr<const ProviderDecl> ClientPriceListsNestedProvider()
{
    using namespace ClientDialogProvidersDetail;
    ProviderBuilder provider = whole(u"prCliLstPreciosNested", Tables::CliLstPrecios(), u"CLI_LST_PRECIOS");
    provider.join(u"LEFT JOIN LST_PRECIOS LST_PRECIOS ON LST_PRECIOS.LST_PR_ID = CLI_LST_PRECIOS.LST_PR_ID");
    // These values belong to the price list itself, so they are the same for every client that has
    // it.
    DescribeWith(provider, Tables::LstPrecios(), u"LST_PRECIOS",
             {u"DSCR_LISTA", u"COD_LISTA", u"MDA_ID", u"FEC_INI", u"FEC_FIN", u"LST_PR_CLASIF_ID"});
    return provider.build();
}

// Three read-only lists. prPerRelFull needs PER_ID, while the two member lists have no condition
// of their own: whoever opens them narrows the rows by CLI_ID or PER_ID. The names in prPerRelFull
// and prAfiGrpFliar come from PER_PER itself, without a join to PERSONAS. COD_PER uses MIN because
// a relative may have several client records of type 2: with codes 0012 and 0007 it gives 0007,
// and with none it is NULL.
QList<std::shared_ptr<const ProviderDecl>> ClientDialogProviders()
{
    // The persons related to PER_ID under the key a benefit's cause keeps
    // (the related person's PER_ID).
    return {
        ProviderBuilder(u"prPerRelFull", Tables::PerPer(), u"PER_PER")
            .take({u"PER_PER_ID", u"PER_ID"})
            .computed(u"PER_REL_AUX_ID", u"PER_PER.PER_REL_ID", ftInteger)
            .take({u"RZ_SOC", u"CUIT", u"NRO_DOC", u"FEC_NAC"})
            .where(u"PER_PER.PER_ID = :PER_ID")
            .param(u"PER_ID")
            .readOnly()
            .build(),
        // The members browser's detail levels: each member's adherents (by
        // CLI_ID) and its family group (by PER_ID), one query for any number
        // of members.
        ProviderBuilder(u"prAfiAdherentes", Tables::CliAdh(), u"CLI_ADH")
            .take({u"CLI_ADH_ID", u"CLI_ID", u"PER_REL_ID", u"CLI_ADHTIPO_ID"})
            .join(u"LEFT JOIN CLI_ADHTIPOS CLI_ADHTIPOS ON CLI_ADHTIPOS.CLI_ADHTIPO_ID = CLI_ADH.CLI_ADHTIPO_ID "
                  "JOIN PERSONAS ADH_PER ON ADH_PER.PER_ID = CLI_ADH.PER_REL_ID")
            .show(Tables::CliAdhTipos(), u"CLI_ADHTIPOS", {u"CLI_ADHTIPO"})
            .show(Tables::Personas(), u"ADH_PER", {u"RZ_SOC", u"NRO_DOC", u"CUIT", u"FEC_NAC"})
            .take({u"FEC_INI", u"FEC_FIN"})
            .label(u"CLI_ADHTIPO", u"Relación")
            .label(u"RZ_SOC", u"Razón Social")
            .label(u"CUIT", u"C.U.I.T.")
            .label(u"FEC_INI", u"Fec. Alta")
            .label(u"FEC_FIN", u"Fec. Baja")
            .readOnly()
            .build(),
        ProviderBuilder(u"prAfiGrpFliar", Tables::PerPer(), u"PER_PER")
            .take({u"PER_PER_ID", u"PER_ID", u"PER_REL_ID", u"PER_RELTIPO_ID", u"PER_RELEST_ID"})
            .join(u"LEFT JOIN PER_REL_TIPOS PER_REL_TIPOS ON PER_REL_TIPOS.PER_RELTIPO_ID = PER_PER.PER_RELTIPO_ID")
            .show(Tables::PerRelTipos(), u"PER_REL_TIPOS", {u"PER_RELACION"})
            .take({u"RZ_SOC", u"NRO_DOC", u"CUIT", u"FEC_NAC", u"FEC_ALTA", u"FEC_BAJA"})
            .computed(u"COD_PER", u"(SELECT MIN(c.COD_CLI) FROM CLIENTES c WHERE c.PER_ID = PER_PER.PER_REL_ID "
                                  "AND c.CLI_TIPO_ID = 2)",
                      ftString, 15)
            .label(u"PER_RELACION", u"Relación")
            .label(u"FEC_ALTA", u"Fec. Alta")
            .label(u"FEC_BAJA", u"Fec. Baja")
            .label(u"COD_PER", u"Código")
            .readOnly()
            .build(),
    };
}
