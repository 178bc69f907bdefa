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

ProviderBuilder whole(QStringView name, const TableDecl& table, QStringView alias)
{
    ProviderBuilder provider(name, table, alias);
    provider.takeAll();
    provider.beforeUpdateRecord(PersonSaveRules::withDefaults(table));
    return provider;
}

std::shared_ptr<const ProviderDecl> agreementCodesProvider()
{
    return whole(u"prCliConvCodNested", Tables::CliConvCod(), u"CLI_CONV_COD")
        .join(u"LEFT JOIN CONV_CODIGOS CONV_CODIGOS ON CONV_CODIGOS.CONV_COD_ID = CLI_CONV_COD.CONV_COD_ID")
        .show(Tables::ConvCodigos(), u"CONV_CODIGOS", {u"COD_NAME"})
        .build();
}

std::shared_ptr<const ProviderDecl> benefitPeriodsProvider()
{
    return whole(u"prCliCliBenefDetNested", Tables::CliCliBenefDet(), u"CLI_CLIBENEF_DET")
        .join(u"LEFT JOIN CLI_BENEF_EST CLI_BENEF_EST "
              "ON CLI_BENEF_EST.CLI_BENEF_EST_ID = CLI_CLIBENEF_DET.CLI_BENEF_EST_ID")
        .show(Tables::CliBenefEst(), u"CLI_BENEF_EST", {u"CLI_BENEF_ESTADO"})
        .build();
}

std::shared_ptr<const ProviderDecl> adherentDocumentsProvider()
{
    return whole(u"prCliAdhDetNested", Tables::CliAdhDet(), u"CLI_ADH_DET")
        .join(u"LEFT JOIN DOCUM_TIPOS DOCUM_TIPOS ON DOCUM_TIPOS.DOCUM_TIPO_ID = CLI_ADH_DET.DOCUM_TIPO_ID")
        .show(Tables::DocumTipos(), u"DOCUM_TIPOS", {u"DOCUM_TIPO", u"ABREV"})
        .build();
}

// The trade name of a company, else its person's name.
QString companyName(QStringView alias)
{
    return u"(SELECT COALESCE(e.NOM_FANTASIA, p.RZ_SOC) FROM EMPRESAS e JOIN PERSONAS p ON p.PER_ID = e.PER_ID "
           "WHERE e.EMP_ID = %1)"_qs.arg(alias);
}

} // namespace ClientDialogProvidersDetail

std::shared_ptr<const ProviderDecl> ClientAgreementsListProvider()
{
    return ProviderBuilder(u"prConvenioCli", Tables::Convenios(), u"CONVENIOS")
        .take({u"CONV_ID", u"CONV_NRO", u"CONV_DSCR", u"BZO_ID", u"ID", u"FEC_INI", u"FEC_FIN"})
        .computed(u"NOM_FANTASIA",
                  u"CASE WHEN CONVENIOS.BZO_ID = 5 THEN %1 END"_qs.arg(
                      ClientDialogProvidersDetail::companyName(u"CONVENIOS.ID")),
                  ftString, 110)
        .readOnly()
        .build();
}

std::shared_ptr<const ProviderDecl> ClientAgreementsNestedProvider()
{
    using namespace ClientDialogProvidersDetail;
    return whole(u"prCliConveniosNested", Tables::CliConvenios(), u"CLI_CONVENIOS")
        .join(u"LEFT JOIN CONVENIOS CONVENIOS ON CONVENIOS.CONV_ID = CLI_CONVENIOS.CONV_ID "
              "LEFT JOIN CONV_CATEG CONV_CATEG ON CONV_CATEG.CONV_CATEG_ID = CLI_CONVENIOS.CONV_CATEG_ID")
        .show(Tables::Convenios(), u"CONVENIOS", {u"CONV_NRO"})
        .show(Tables::ConvCateg(), u"CONV_CATEG", {u"CATEG_NOMBRE"})
        .computed(u"NOM_FANTASIA",
                  u"CASE WHEN CONVENIOS.BZO_ID = 5 THEN %1 END"_qs.arg(companyName(u"CONVENIOS.ID")), ftString, 110)
        .detail(u"qrCliConvCod", agreementCodesProvider(), {u"CLI_CONV_ID"}, {u"CLI_CONV_ID"})
        .build();
}

std::shared_ptr<const ProviderDecl> ClientBenefitsNestedProvider()
{
    using namespace ClientDialogProvidersDetail;
    return whole(u"prCliCliBenefNested", Tables::CliCliBenef(), u"CLI_CLIBENEF")
        .join(u"LEFT JOIN CLI_BENEF CLI_BENEF ON CLI_BENEF.CLI_BENEF_ID = CLI_CLIBENEF.CLI_BENEF_ID "
              "LEFT JOIN CLI_BENEF_EST CLI_BENEF_EST ON CLI_BENEF_EST.CLI_BENEF_EST_ID = CLI_CLIBENEF.CLI_BENEF_EST_ID "
              "LEFT JOIN PERSONAS CAUSANTE ON CAUSANTE.PER_ID = CLI_CLIBENEF.PER_CAUSANTE_ID")
        .show(Tables::CliBenef(), u"CLI_BENEF", {u"BENEFICIO"})
        .show(Tables::CliBenefEst(), u"CLI_BENEF_EST", {u"CLI_BENEF_ESTADO"})
        .show(Tables::Personas(), u"CAUSANTE", {u"RZ_SOC"})
        .computed(u"OTOR_NOM_FANTASIA", companyName(u"CLI_CLIBENEF.CAJA_OTORGANTE_ID"), ftString, 110)
        .computed(u"PART_NOM_FANTASIA", companyName(u"CLI_CLIBENEF.CAJA_PARTICIPANTE_ID"), ftString, 110)
        .detail(u"qrCli_CliBenefDet", benefitPeriodsProvider(), {u"CLI_CLIBENEF_ID"}, {u"CLI_CLIBENEF_ID"})
        .build();
}

std::shared_ptr<const ProviderDecl> ClientAdherentsNestedProvider()
{
    using namespace ClientDialogProvidersDetail;
    return whole(u"prCliAdhNested", Tables::CliAdh(), u"CLI_ADH")
        .join(u"LEFT JOIN CLI_ADHTIPOS CLI_ADHTIPOS ON CLI_ADHTIPOS.CLI_ADHTIPO_ID = CLI_ADH.CLI_ADHTIPO_ID "
              "LEFT JOIN PERSONAS ADH_PER ON ADH_PER.PER_ID = CLI_ADH.PER_REL_ID")
        .show(Tables::CliAdhTipos(), u"CLI_ADHTIPOS", {u"CLI_ADHTIPO"})
        .show(Tables::Personas(), u"ADH_PER",
              {u"RZ_SOC", u"APELLIDO", u"APELLIDO_MATERNO", u"NOMBRES", u"DOC_TIPO_ID", u"NRO_DOC", u"SEXO_ID", u"CUIT",
               u"FEC_NAC", u"EST_CIVIL_ID"})
        .detail(u"qrCliAdhDet", adherentDocumentsProvider(), {u"CLI_ADH_ID"}, {u"CLI_ADH_ID"})
        .build();
}

std::shared_ptr<const ProviderDecl> ClientSaleTermsNestedProvider()
{
    using namespace ClientDialogProvidersDetail;
    return whole(u"prCliCondVtaNested", Tables::CliCondVta(), u"CLI_COND_VTA")
        .join(u"LEFT JOIN COND_VTA COND_VTA ON COND_VTA.COND_VTA_ID = CLI_COND_VTA.COND_VTA_ID")
        .show(Tables::CondVta(), u"COND_VTA", {u"COND_VTA"})
        .build();
}

std::shared_ptr<const ProviderDecl> ClientPriceListsNestedProvider()
{
    using namespace ClientDialogProvidersDetail;
    return whole(u"prCliLstPreciosNested", Tables::CliLstPrecios(), u"CLI_LST_PRECIOS")
        .join(u"LEFT JOIN LST_PRECIOS LST_PRECIOS ON LST_PRECIOS.LST_PR_ID = CLI_LST_PRECIOS.LST_PR_ID")
        .show(Tables::LstPrecios(), u"LST_PRECIOS",
              {u"DSCR_LISTA", u"COD_LISTA", u"MDA_ID", u"FEC_INI", u"FEC_FIN", u"LST_PR_CLASIF_ID"})
        .build();
}

QList<std::shared_ptr<const ProviderDecl>> ClientDialogProviders()
{
    // The persons related to PER_ID under the key a benefit's cause keeps
    // (the related person's PER_ID).
    return {
        ProviderBuilder(u"prPerRelFull", Tables::PerPer(), u"PER_PER")
            .take({u"PER_PER_ID", u"PER_ID"})
            .computed(u"PER_REL_AUX_ID", u"PER_PER.PER_REL_ID", ftInteger)
            .join(u"JOIN PERSONAS REL_PER ON REL_PER.PER_ID = PER_PER.PER_REL_ID")
            .show(Tables::Personas(), u"REL_PER", {u"RZ_SOC", u"CUIT", u"NRO_DOC", u"FEC_NAC"})
            .where(u"PER_PER.PER_ID = :PER_ID")
            .param(u"PER_ID")
            .readOnly()
            .build(),
    };
}
