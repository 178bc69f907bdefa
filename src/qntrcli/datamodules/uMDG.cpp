/*
 * Builds the client datasets used to read and edit reference records, plans, credit lines,
 * agreements and rentals, and forwards related questions to the same server module. Construction
 * binds each master dataset to a provider and a key parameter, declares fields where they are
 * needed early, and installs handlers that fill new rows and compute display values.
 * DataModuleCreate then hooks the shared connection to the main one, which must happen before a
 * dataset is opened. The remote methods all pass through callMDG, which puts the session
 * identifier in front of the arguments; some new-row handlers use them to obtain the next number.
 */
#include "qntrcli/datamodules/uMDG.h"

#include "qntrcli/datamodules/DataModuleFields.h"

#include "common/DateTime.h"
#include "midas/AppServer.h"
#include "midas/ClientDataSet.h"
#include "midas/Field.h"
#include "midas/Params.h"
#include "qntrcli/core/RdmMainInterface.h"
#include "qntrcli/core/qnSessions.h"
#include "qntrcli/core/uAppToolsCaptions.h"
#include "qntrcli/core/uMD.h"
#include "qntrcli/core/uParamSys.h"
#include "qntrcli/datamodules/uMDS.h"

#include <QScopeGuard>
#include <QTime>

#include <initializer_list>

namespace MDGUnit {

using namespace DataModuleFields;

// Gives null, empty and blank-only columns the same result, an empty string, so a caller can test
// for content with isEmpty() alone. The name is converted as Latin-1, which suits plain ASCII
// column names.
QString trimmedText(const TClientDataSet& dataSet, const char* name)
{
    const TField* value = dataSet.FieldByName(QString::fromLatin1(name));
    return value->IsNull() ? QString() : value->AsString().trimmed();
}


} // namespace MDGUnit

// Creates every dataset under its own member name and gives m_shcMDG a child name but no parent
// connection. Because the parent is still null when the constructor ends, the datasets are
// configured here but can't be opened until DataModuleCreate has run.
TMDG::TMDG(QObject* owner)
    : TCustomDM(owner)
    , tbPais(CreateComponent<TFBClientDataSet>(QStringLiteral("tbPais")))
    , tbHobby(CreateComponent<TFBClientDataSet>(QStringLiteral("tbHobby")))
    , tbProfesion(CreateComponent<TFBClientDataSet>(QStringLiteral("tbProfesion")))
    , tbProvincia(CreateComponent<TFBClientDataSet>(QStringLiteral("tbProvincia")))
    , tbLocalidad(CreateComponent<TFBClientDataSet>(QStringLiteral("tbLocalidad")))
    , tbObSocial(CreateComponent<TFBClientDataSet>(QStringLiteral("tbObSocial")))
    , tbZona(CreateComponent<TFBClientDataSet>(QStringLiteral("tbZona")))
    , tbDocTipo(CreateComponent<TFBClientDataSet>(QStringLiteral("tbDocTipo")))
    , tbEstCivil(CreateComponent<TFBClientDataSet>(QStringLiteral("tbEstCivil")))
    , tbTelClasif(CreateComponent<TFBClientDataSet>(QStringLiteral("tbTelClasif")))
    , tbMailClasif(CreateComponent<TFBClientDataSet>(QStringLiteral("tbMailClasif")))
    , tbDomClasif(CreateComponent<TFBClientDataSet>(QStringLiteral("tbDomClasif")))
    , tbIvaClasif(CreateComponent<TFBClientDataSet>(QStringLiteral("tbIvaClasif")))
    , tbPc(CreateComponent<TFBClientDataSet>(QStringLiteral("tbPc")))
    , tbCuenta(CreateComponent<TFBClientDataSet>(QStringLiteral("tbCuenta")))
    , tbChequera(CreateComponent<TFBClientDataSet>(QStringLiteral("tbChequera")))
    , tbFeriado(CreateComponent<TFBClientDataSet>(QStringLiteral("tbFeriado")))
    , tbPcUsrTal(CreateComponent<TFBClientDataSet>(QStringLiteral("tbPcUsrTal")))
    , tbPlanTal(CreateComponent<TFBClientDataSet>(QStringLiteral("tbPlanTal")))
    , tbCbteGrupo(CreateComponent<TFBClientDataSet>(QStringLiteral("tbCbteGrupo")))
    , tbImpresora(CreateComponent<TFBClientDataSet>(QStringLiteral("tbImpresora")))
    , tbExtFunction(CreateComponent<TFBClientDataSet>(QStringLiteral("tbExtFunction")))
    , tbAvisoPrioridad(CreateComponent<TFBClientDataSet>(QStringLiteral("tbAvisoPrioridad")))
    , tbImprFiscal(CreateComponent<TFBClientDataSet>(QStringLiteral("tbImprFiscal")))
    , tbIIBBActiv(CreateComponent<TFBClientDataSet>(QStringLiteral("tbIIBBActiv")))
    , tbCbteDefConfig(CreateComponent<TFBClientDataSet>(QStringLiteral("tbCbteDefConfig")))
    , tbTarjeta(CreateComponent<TFBClientDataSet>(QStringLiteral("tbTarjeta")))
    , tbDepartamento(CreateComponent<TFBClientDataSet>(QStringLiteral("tbDepartamento")))
    , tbAlertaDet(CreateComponent<TFBClientDataSet>(QStringLiteral("tbAlertaDet")))
    , tbConjunto(CreateComponent<TFBClientDataSet>(QStringLiteral("tbConjunto")))
    , tbMdaCotz(CreateComponent<TFBClientDataSet>(QStringLiteral("tbMdaCotz")))
    , tbBzoDocumento(CreateComponent<TFBClientDataSet>(QStringLiteral("tbBzoDocumento")))
    , tbAlerta(CreateComponent<TFBClientDataSet>(QStringLiteral("tbAlerta")))
    , tbFondoClasif(CreateComponent<TFBClientDataSet>(QStringLiteral("tbFondoClasif")))
    , tbSucursal(CreateComponent<TFBClientDataSet>(QStringLiteral("tbSucursal")))
    , tbCanal(CreateComponent<TFBClientDataSet>(QStringLiteral("tbCanal")))
    , tbValEstEvol(CreateComponent<TFBClientDataSet>(QStringLiteral("tbValEstEvol")))
    , tbSitLaboral(CreateComponent<TFBClientDataSet>(QStringLiteral("tbSitLaboral")))
    , tbRechazoClasif(CreateComponent<TFBClientDataSet>(QStringLiteral("tbRechazoClasif")))
    , tbPlan(CreateComponent<TFBClientDataSet>(QStringLiteral("tbPlan")))
    , tbPlanDet(CreateComponent<TFBClientDataSet>(QStringLiteral("tbPlanDet")))
    , tbPlanServ(CreateComponent<TFBClientDataSet>(QStringLiteral("tbPlanServ")))
    , tbTalonario(CreateComponent<TFBClientDataSet>(QStringLiteral("tbTalonario")))
    , tbTalonarioCbte(CreateComponent<TFBClientDataSet>(QStringLiteral("tbTalonarioCbte")))
    , tbTasaInt(CreateComponent<TFBClientDataSet>(QStringLiteral("tbTasaInt")))
    , tbTasaIntDet(CreateComponent<TFBClientDataSet>(QStringLiteral("tbTasaIntDet")))
    , tbLineaCredito(CreateComponent<TFBClientDataSet>(QStringLiteral("tbLineaCredito")))
    , tbLineaArt(CreateComponent<TFBClientDataSet>(QStringLiteral("tbLineaArt")))
    , tbLineaArtCblBzo(CreateComponent<TFBClientDataSet>(QStringLiteral("tbLineaArtCblBzo")))
    , tbLineaGtias(CreateComponent<TFBClientDataSet>(QStringLiteral("tbLineaGtias")))
    , tbLineaReportes(CreateComponent<TFBClientDataSet>(QStringLiteral("tbLineaReportes")))
    , tbLineaTasas(CreateComponent<TFBClientDataSet>(QStringLiteral("tbLineaTasas")))
    , tbLineaDocumentos(CreateComponent<TFBClientDataSet>(QStringLiteral("tbLineaDocumentos")))
    , tbConvenio(CreateComponent<TFBClientDataSet>(QStringLiteral("tbConvenio")))
    , tbConvArch(CreateComponent<TFBClientDataSet>(QStringLiteral("tbConvArch")))
    , tbConvLineas(CreateComponent<TFBClientDataSet>(QStringLiteral("tbConvLineas")))
    , tbConvArt(CreateComponent<TFBClientDataSet>(QStringLiteral("tbConvArt")))
    , tbConvCodigos(CreateComponent<TFBClientDataSet>(QStringLiteral("tbConvCodigos")))
    , tbConvCateg(CreateComponent<TFBClientDataSet>(QStringLiteral("tbConvCateg")))
    , tbConvConv(CreateComponent<TFBClientDataSet>(QStringLiteral("tbConvConv")))
    , tbConvPers(CreateComponent<TFBClientDataSet>(QStringLiteral("tbConvPers")))
    , tbInmueble(CreateComponent<TFBClientDataSet>(QStringLiteral("tbInmueble")))
    , tbInmuebleUnidad(CreateComponent<TFBClientDataSet>(QStringLiteral("tbInmuebleUnidad")))
    , tbAlquiler(CreateComponent<TFBClientDataSet>(QStringLiteral("tbAlquiler")))
    , tbAlquilerGtia(CreateComponent<TFBClientDataSet>(QStringLiteral("tbAlquilerGtia")))
    , tbAlquilerCpto(CreateComponent<TFBClientDataSet>(QStringLiteral("tbAlquilerCpto")))
    , tbLineaGrilla(CreateComponent<TFBClientDataSet>(QStringLiteral("tbLineaGrilla")))
    , tbLineaGrillaDet(CreateComponent<TFBClientDataSet>(QStringLiteral("tbLineaGrillaDet")))
    , tbConvGrilla(CreateComponent<TFBClientDataSet>(QStringLiteral("tbConvGrilla")))
    , tbConvGrillaDet(CreateComponent<TFBClientDataSet>(QStringLiteral("tbConvGrillaDet")))
    , tbGaranteDe(CreateComponent<TFBClientDataSet>(QStringLiteral("tbGaranteDe")))
    , m_shcMDG(nullptr, SharedConnectionChildName(QStringLiteral("shcMDG")))
{
    setObjectName(QStringLiteral("MDG"));
    useProviders();
    declareFields();
    wireEvents();
}

TMDG::~TMDG() = default;

// Each record is read by its key, the provider's one parameter.
void TMDG::useProviders()
{
    // Only datasets that ask the server for their own data are listed. Details such as tbPlanDet
    // or tbLineaTasas are missing on purpose: they get their rows from a master through nestUnder
    // and have no provider or parameter. Provider names can't be derived from the dataset names,
    // as tbDocTipo with prDoctipo and tbIIBBActiv with prIIBBActividad show, so a new entry needs
    // all three values. tbGaranteDe is the odd one: its parameter is a person, so one open can
    // return several rows.
    const struct
    {
        TFBClientDataSet* dataSet;
        const char* provider;
        const char* parameter;
    } records[] = {
        {tbPais, "prPais", "PAIS_ID"},
        {tbHobby, "prHobby", "HOBBY_ID"},
        {tbProfesion, "prProfesion", "PROF_ID"},
        {tbProvincia, "prProvincia", "PCIA_ID"},
        {tbLocalidad, "prLocalidad", "LOC_ID"},
        {tbObSocial, "prObSocial", "OBSOC_ID"},
        {tbZona, "prZona", "ZONA_ID"},
        {tbDocTipo, "prDoctipo", "DOC_TIPO_ID"},
        {tbEstCivil, "prEstCivil", "EST_CIVIL_ID"},
        {tbTelClasif, "prTelClasif", "TEL_CLASIF_ID"},
        {tbMailClasif, "prMailClasif", "MAIL_CLASIF_ID"},
        {tbDomClasif, "prDomClasif", "DOM_CLASIF_ID"},
        {tbIvaClasif, "prIvaClasif", "IVA_CLASIF_ID"},
        {tbPc, "prPc", "PC_ID"},
        {tbCuenta, "prCuenta", "CTA_ID"},
        {tbChequera, "prChequera", "CHEQUERA_ID"},
        {tbFeriado, "prFeriado", "FERIADO_ID"},
        {tbPcUsrTal, "prPcUsrTal", "PC_USR_TAL_ID"},
        {tbPlanTal, "prPlanTal", "PLANTAL_ID"},
        {tbCbteGrupo, "prCbteGrupo", "CBTEGRP_ID"},
        {tbImpresora, "prImpresora", "IMPRESORA_ID"},
        {tbExtFunction, "prExtFunction", "EXT_FUNC_ID"},
        {tbAvisoPrioridad, "prAvisoPrioridad", "AVI_PRI_ID"},
        {tbImprFiscal, "prImprFiscal", "IMPR_FISCAL_ID"},
        {tbIIBBActiv, "prIIBBActividad", "IB_ACTIV_ID"},
        {tbCbteDefConfig, "prCbteDefConfig", "CBTEDEF_ID"},
        {tbTarjeta, "prTarjeta", "TRJ_ID"},
        {tbDepartamento, "prDepartamento", "DEPTO_ID"},
        {tbAlertaDet, "prAlertaDet", "ALERTA_DET_ID"},
        {tbConjunto, "prConjunto", "CONJ_ID"},
        {tbMdaCotz, "prMdaCotz", "MDA_COTZ_ID"},
        {tbBzoDocumento, "prBzoDocumento", "DOC_FILE_ID"},
        {tbAlerta, "prAlerta", "ALERTA_ID"},
        {tbFondoClasif, "prFondoClasif", "FONDO_CLASIF_ID"},
        {tbSucursal, "prSucursal", "SUC_ID"},
        {tbCanal, "prCanal", "CANAL_ID"},
        {tbValEstEvol, "prValEstEvol", "VALESTEVOL_ID"},
        {tbSitLaboral, "prSitLaboral", "SIT_LABORAL_ID"},
        {tbRechazoClasif, "prRechazoClasif", "RECHAZO_CLASIF_ID"},
        {tbPlan, "prPlan", "PLAN_ID"},
        {tbTalonario, "prTalonario", "TAL_ID"},
        {tbTasaInt, "prTasaInt", "TASAS_INT_ID"},
        {tbLineaCredito, "prLineaCredito", "LN_CRED_ID"},
        {tbConvenio, "prConvenio", "CONV_ID"},
        {tbInmueble, "prInmueble", "INMUEBLE_ID"},
        {tbAlquiler, "prAlquiler", "ALQUILER_ID"},
        {tbLineaGrilla, "prLineaGrilla", "LN_GRILLA_ID"},
        {tbConvGrilla, "prConvGrilla", "CONV_GRILLA_ID"},
        {tbGaranteDe, "prGaranteDe", "PER_ID"},
    };
    for (const auto& record : records) {
        // All masters share this one connection object, so attaching it to a parent once, in
        // DataModuleCreate, connects them all. Only its address is taken here, which is why the
        // missing parent doesn't matter yet.
        record.dataSet->SetRemoteServer(&m_shcMDG);
        record.dataSet->SetProviderName(QString::fromLatin1(record.provider));
        // With fetch on demand off, the dataset doesn't go back to the server by itself for
        // further packets, memo contents or detail rows while the user moves through it.
        record.dataSet->SetFetchOnDemand(false);
        // The parameter is made by hand so that code can set it by name before the first open, as
        // OpenGaranteDe does with PER_ID. The type is integer even where the key column is
        // declared as a small integer, as with PLAN_ID.
        record.dataSet->Params().CreateParam(ftInteger, QString::fromLatin1(record.parameter), TParamType::Input);
    }
}

// Datasets with calculated or aggregate fields, and masters with nested
// ones, declare their fields, so that those exist before the first packet.
void TMDG::declareFields()
{
    using namespace MDGUnit;
    // Each entry gives name, type, size for text, and kind; without a kind the field is an
    // ordinary data column. CantCheques is fkCalculated, so it isn't part of the provider's data
    // and gets its value from the OnCalcFields handler in wireEvents. The handlers look fields up
    // by these names, so a rename has to be made in both places.
    addFields(*tbChequera, {{"CHEQUERA_ID", ftInteger},
                            {"CTA_ID", ftInteger},
                            {"NRO_CHEQUERA", ftInteger},
                            {"NRO_CHQ_INI", ftInteger},
                            {"NRO_CHQ_FIN", ftInteger},
                            {"NRO_CHQ_PROX", ftInteger},
                            {"CHQ_DIF", ftString, 1},
                            {"FEC_ACTIVA", ftDate},
                            {"NOTA", ftMemo},
                            {"CantCheques", ftInteger, 0, fkCalculated}});

    // The master's own columns come first, then each detail is attached and given its columns. The
    // same pattern is used for every master with details below.
    addFields(*tbPlan, {{"PLAN_ID", ftSmallint},
                        {"ABREV", ftString, 10},
                        {"NOMBRE", ftString, 50},
                        {"PLANTAL_ID", ftSmallint},
                        {"DESCRIPCION", ftMemo},
                        {"CLI_TIPO_ID", ftSmallint}});
    // The text names the dataset field that carries the detail rows inside the master's packet, so
    // it has to match what the provider sends. Opening tbPlan brings its details with it, and
    // edits to them travel to the server with the master's changes, not through an apply of their
    // own.
    nestUnder(*tbPlan, "qrPlanDet", *tbPlanDet);
    addFields(*tbPlanDet, {{"PLAN_DET_ID", ftInteger},
                           {"PLAN_ID", ftSmallint},
                           {"FEC_INI", ftDate},
                           {"FEC_FIN", ftDate},
                           {"IMPORTE", ftCurrency}});
    nestUnder(*tbPlan, "qrPlanServ", *tbPlanServ);
    // CbteDscr is an fkInternalCalc field: the client computes it, but unlike an fkCalculated one
    // it is stored with the row. Its handler must therefore write it only in the dsInternalCalc
    // state.
    addFields(*tbPlanServ, {{"PLAN_SERV_ID", ftInteger},
                            {"PLAN_ID", ftSmallint},
                            {"ART_ID", ftInteger},
                            {"EXT_FUNC_ID", ftSmallint},
                            {"CBTEDEF_ID", ftInteger},
                            {"PERIODO_ID", ftSmallint},
                            {"OBJ_NAME", ftString, 50},
                            {"CBTE_DSCR", ftString, 75},
                            {"CBTECLASIF_ID", ftSmallint},
                            {"CBTE_CLASIF", ftString, 50},
                            {"CBTETIPO_ID", ftSmallint},
                            {"COD_ART", ftString, 15},
                            {"ART_CLASIF_ID", ftSmallint},
                            {"ART_DSCR", ftString, 150},
                            {"PERIODO_DSCR", ftString, 50},
                            {"FUNCT_DSCR", ftString, 100},
                            {"CbteDscr", ftString, 100, fkInternalCalc}});

    // NRO_CBTE is the one column with a default: the new-row handler starts it at 1. The others
    // stay null on a new row until something else fills them.
    addFields(*tbTalonario, {{"TAL_ID", ftSmallint},
                             {"DESCRIPCION", ftString, 50},
                             {"PTO_VTA", ftInteger},
                             {"NRO_CBTE", ftInteger},
                             {"LETRA_CBTE", ftString, 1},
                             {"NRO_CAI", ftString, 20},
                             {"FEC_VENC", ftDate},
                             {"CANT_CBTE", ftInteger},
                             {"CANT_DEC", ftSmallint},
                             {"MET_CALC_ID", ftSmallint},
                             {"IMPR_FISCAL_ID", ftSmallint},
                             {"WEB_SERV_ID", ftSmallint},
                             {"CAE_TIPO_SOLIC_ID", ftSmallint},
                             {"RESET_NRO_BY", ftSmallint}});
    nestUnder(*tbTalonario, "qrTalonarioCbte", *tbTalonarioCbte);
    addFields(*tbTalonarioCbte, {{"TAL_CBTEDEF_ID", ftInteger},
                                 {"TAL_ID", ftSmallint},
                                 {"CBTEDEF_ID", ftInteger},
                                 {"CBTE_DSCR", ftString, 50},
                                 {"CBTE_CLASIF", ftString, 50},
                                 {"CBTE_DESCRIPCION", ftString, 200}});

    // Percentages use ftBCD, here and in the detail rows, so that decimal rates are held exactly
    // instead of as binary fractions.
    addFields(*tbTasaInt, {{"TASAS_INT_ID", ftSmallint},
                           {"DESCRIPCION", ftString, 50},
                           {"PORC_INTERES", ftBCD},
                           {"TASASCATEG_ID", ftSmallint},
                           {"TASASINT_TIPO_ID", ftSmallint},
                           {"IS_FIXED", ftString, 1},
                           {"NOTA", ftMemo}});
    nestUnder(*tbTasaInt, "qrTasaIntDet", *tbTasaIntDet);
    addFields(*tbTasaIntDet, {{"TASAS_INT_DET_ID", ftInteger},
                              {"TASAS_INT_ID", ftSmallint},
                              {"FEC_INI", ftDate},
                              {"FEC_FIN", ftDate},
                              {"PORC_TASA", ftBCD}});

    // This master has five direct details, and one of them, tbLineaArt, has a detail of its own. A
    // credit line is therefore loaded and saved as a tree of three levels, and the rows seen in a
    // lower level follow the current row of the level above.
    addFields(*tbLineaCredito, {{"LN_CRED_ID", ftSmallint},
                                {"LN_COD", ftString, 5},
                                {"LN_DESCRIPCION", ftString, 75},
                                {"CBTEDEF_ID", ftSmallint},
                                {"TAL_ID", ftSmallint},
                                {"MDA_ID", ftSmallint},
                                {"FEC_INI", ftDate},
                                {"FEC_FIN", ftDate},
                                {"CAP_SIST_CALC_ID", ftSmallint},
                                {"CUOTA_MIN", ftInteger},
                                {"CUOTA_MAX", ftInteger},
                                {"CAP_MIN", ftCurrency},
                                {"CAP_MAX", ftCurrency},
                                {"CAP_MAX_LINEA", ftCurrency},
                                {"CUOTA_DTO", ftSmallint},
                                {"DIA_PRIMER_VENC", ftSmallint},
                                {"DIA_CORTE", ftSmallint},
                                {"DIAS_PRE_APROB", ftInteger},
                                {"DIAS_MIN_VENC", ftInteger},
                                {"APLICA_COMPENSATORIO", ftString, 1},
                                {"CUOTAS_IGUALES", ftString, 1},
                                {"REDONDEO_CUOTA", ftSmallint},
                                {"PUNIT_SIST_CALC_ID", ftSmallint},
                                {"PUNIT_TASA_ID", ftSmallint},
                                {"PUNIT_DIAS", ftSmallint},
                                {"LN_CATEG_ID", ftSmallint},
                                {"AEC_CUSTOM_ENABLED", ftString, 1},
                                {"TASA_CLASIF_ID", ftSmallint},
                                {"DIAS_MIN", ftInteger},
                                {"DIAS_MAX", ftInteger},
                                {"WEB_ENABLED", ftString, 1},
                                {"QRY_CODIGO_ID", ftSmallint}});
    nestUnder(*tbLineaCredito, "qrLineaTasas", *tbLineaTasas);
    // PORC_TASA doesn't exist in this detail: the rate comes as PORC_INTERES and CURRENT_PORC,
    // both as exact decimals. DEFECTO and IS_FIXED are one-character flags like the other flag
    // columns of the line.
    addFields(*tbLineaTasas, {{"LN_TASA_ID", ftInteger},
                              {"LN_CRED_ID", ftSmallint},
                              {"TASAS_INT_ID", ftSmallint},
                              {"DEFECTO", ftString, 1},
                              {"DESCRIPCION", ftString, 50},
                              {"PORC_INTERES", ftBCD},
                              {"TASAS_TIPO", ftString, 30},
                              {"IS_FIXED", ftString, 1},
                              {"CURRENT_PORC", ftBCD}});
    nestUnder(*tbLineaCredito, "qrLineaArt", *tbLineaArt);
    addFields(*tbLineaArt, {{"LN_ART_ID", ftInteger},
                            {"LN_CRED_ID", ftInteger},
                            {"ART_ID", ftInteger},
                            {"ART_ACCION_ID", ftInteger},
                            {"ENABLED", ftString, 1},
                            {"REQUERIDO", ftString, 1},
                            {"CBTEDEF_ID", ftInteger},
                            {"CBTEREL_CLASIF_ID", ftSmallint},
                            {"CBTEDEF_CANCEL_ID", ftSmallint},
                            {"CANCELA_EN_EMISION", ftString, 1},
                            {"EXT_FUNC_ID", ftInteger},
                            {"PORC_MAX_DTO", ftBCD},
                            {"NRO_ORDEN", ftInteger},
                            {"COD_ART", ftString, 15},
                            {"DESCRIPCION", ftString, 50},
                            {"ART_CLASIF_ID", ftSmallint},
                            {"ART_ACCION", ftString, 50},
                            {"CBTE_DESCRIPCION", ftString, 105},
                            {"DSCR_FUNCT", ftString, 100},
                            {"CBTE_RELACION", ftString, 50}});
    // Keeps the highest order number among the loaded articles up to date without a loop over the
    // rows. The new-row handler of tbLineaArt asks for it by this exact name, so renaming the
    // aggregate here alone would break the numbering of new articles.
    tbLineaArt->AddAggregate(QStringLiteral("NextNRO_ORDEN_ID"), QStringLiteral("MAX(NRO_ORDEN)"));
    // This is the third level: the assignments hang from the article, not from the credit line.
    // The handler that runs before an article is deleted depends on this link, as it empties
    // whatever rows the nested dataset shows for that article.
    nestUnder(*tbLineaArt, "qrLineaArtCblBzo", *tbLineaArtCblBzo);
    // The columns come from a shared helper and not from a list here. They have to include BZO_ID,
    // CBL_OPER_ID and CBL_ID, which the new-row handler in wireCreditLineEvents writes.
    addLedgerAssignmentFields(*tbLineaArtCblBzo);
    nestUnder(*tbLineaCredito, "qrLineaGtias", *tbLineaGtias);
    addFields(*tbLineaGtias, {{"LN_GTIA_ID", ftInteger},
                              {"LN_CRED_ID", ftSmallint},
                              {"FZA_GRP_ID", ftSmallint},
                              {"CANT_GTIA", ftSmallint},
                              {"FZA_GRUPO", ftString, 50}});
    nestUnder(*tbLineaCredito, "qrLineaReportes", *tbLineaReportes);
    addFields(*tbLineaReportes, {{"LN_REP_ID", ftInteger},
                                 {"LN_CRED_ID", ftSmallint},
                                 {"REP_SYS_ID", ftInteger},
                                 {"OPC_IMP_ID", ftSmallint},
                                 {"IMPRESORA_ID", ftSmallint},
                                 {"CANT_COPIAS", ftSmallint},
                                 {"NRO_ORDEN", ftSmallint},
                                 {"REP_SYS", ftString, 100},
                                 {"OPCION", ftString, 50},
                                 {"IMPRESORA", ftString, 60}});
    // Has the same name as the aggregate on tbLineaArt but belongs to this dataset, so articles
    // and reports are numbered independently of each other.
    tbLineaReportes->AddAggregate(QStringLiteral("NextNRO_ORDEN_ID"), QStringLiteral("MAX(NRO_ORDEN)"));
    nestUnder(*tbLineaCredito, "qrLineaDocumentos", *tbLineaDocumentos);
    addFields(*tbLineaDocumentos, {{"LN_DOC_ID", ftInteger},
                                   {"LN_CRED_ID", ftSmallint},
                                   {"DOCUM_TIPO_ID", ftSmallint},
                                   {"REQUERIDO", ftString, 1},
                                   {"DOCUM_TIPO", ftString, 50}});

    // Seven details are nested under an agreement, each linked to it by CONV_ID. BZO_ID,
    // CONV_TIPO_ID, ID, CONV_NRO and the one-character flags get defaults in wireAgreementEvents;
    // the dates, terms and description are left for the user.
    addFields(*tbConvenio, {{"CONV_ID", ftSmallint},
                            {"CONV_NRO", ftInteger},
                            {"CONV_DSCR", ftString, 50},
                            {"CONV_TIPO_ID", ftSmallint},
                            {"BZO_ID", ftSmallint},
                            {"ID", ftInteger},
                            {"CTA_ID", ftInteger},
                            {"FEC_INI", ftDate},
                            {"FEC_FIN", ftDate},
                            {"CONV_NOTA", ftMemo},
                            {"ART_ID", ftInteger},
                            {"PORC_DTO_RGO", ftBCD},
                            {"CONVGRUPO_ID", ftSmallint},
                            {"DIAS", ftSmallint},
                            {"CUOTAS", ftSmallint},
                            {"DIAS_VENC", ftSmallint},
                            {"DIA_CORTE", ftSmallint},
                            {"NRO_DIAS_VENC", ftSmallint},
                            {"CIERRE_PARC_ENABLED", ftString, 1},
                            {"ORDEN_ABIERTA_ENABLED", ftString, 1},
                            {"CALC_RGOS", ftString, 1},
                            {"IMPUT_MONTO_EXACTO", ftString, 1},
                            {"IMPUT_AGRUPADA", ftString, 1},
                            {"LIQ_FILTER_ENABLED", ftString, 1},
                            {"PAGO_DIGITAL", ftString, 1}});
    // A name blanked in its box is an empty text, never null: the required
    // check before the post is what refuses it.
    field(*tbConvenio, "CONV_DSCR")->SetRequired(true);
    nestUnder(*tbConvenio, "qrConvenioArch", *tbConvArch);
    // The two internally calculated texts at the end are built from ARCH_CLASIF_ID, COD_TIPO and
    // TIPO of the same row, so those three columns must stay declared even if no screen shows
    // them.
    addFields(*tbConvArch, {{"CONVARCH_ID", ftSmallint},
                            {"CONV_ID", ftSmallint},
                            {"ARCH_ID", ftSmallint},
                            {"ARCH_CLASIF_ID", ftSmallint},
                            {"ARCH_NAME", ftString, 100},
                            {"ARCH_DSCR", ftString, 80},
                            {"COD_TIPO", ftString, 3},
                            {"TIPO", ftString, 60},
                            {"ArchClasifDscr", ftString, 100, fkInternalCalc},
                            {"ArchTipoDscr", ftString, 50, fkInternalCalc}});
    nestUnder(*tbConvenio, "qrConvenioLineas", *tbConvLineas);
    addFields(*tbConvLineas, {{"CONV_LN_CRED_ID", ftSmallint},
                              {"CONV_ID", ftSmallint},
                              {"LN_CRED_ID", ftInteger},
                              {"DEFECTO", ftString, 1},
                              {"LN_COD", ftString, 5},
                              {"LN_DESCRIPCION", ftString, 70}});
    nestUnder(*tbConvenio, "qrConvenioArt", *tbConvArt);
    addFields(*tbConvArt, {{"CONV_ART_ID", ftInteger},
                           {"CONV_ID", ftSmallint},
                           {"ART_ID", ftInteger},
                           {"CONV_ART_CLASIF_ID", ftSmallint},
                           {"PORC", ftBCD},
                           {"TEXTO", ftString, 150},
                           {"COD_ART", ftString, 15},
                           {"DESCRIPCION", ftString, 150},
                           {"CONV_ART_CLASIFICACION", ftString, 50}});
    nestUnder(*tbConvenio, "qrConvCodigos", *tbConvCodigos);
    addFields(*tbConvCodigos, {{"CONV_COD_ID", ftInteger},
                               {"CONV_ID", ftSmallint},
                               {"COD_NAME", ftString, 50},
                               {"COD_REQ", ftString, 1},
                               {"COD_LONG", ftInteger},
                               {"COD_MASK", ftString, 50},
                               {"DEFECTO", ftString, 1}});
    nestUnder(*tbConvenio, "qrConvCateg", *tbConvCateg);
    addFields(*tbConvCateg,
              {{"CONV_CATEG_ID", ftInteger}, {"CONV_ID", ftSmallint}, {"CATEG_NOMBRE", ftString, 50}, {"NOTA", ftMemo}});
    nestUnder(*tbConvenio, "qrConvConv", *tbConvConv);
    addFields(*tbConvConv, {{"CONV_CONV_ID", ftInteger},
                            {"CONV_ID", ftSmallint},
                            {"CONV_REL_ID", ftSmallint},
                            {"DEFECTO", ftString, 1},
                            {"CONV_NRO", ftInteger},
                            {"CONV_DSCR", ftString, 50},
                            {"FEC_INI", ftDate},
                            {"FEC_FIN", ftDate}});
    nestUnder(*tbConvenio, "qrConvPers", *tbConvPers);
    addFields(*tbConvPers, {{"CONV_PERSONAL_ID", ftInteger},
                            {"CONV_ID", ftSmallint},
                            {"PERSONAL_ID", ftSmallint},
                            {"LEGAJO", ftString, 15},
                            {"PER_ID", ftInteger},
                            {"RZ_SOC", ftString, 170}});

    addFields(*tbInmueble, {{"INMUEBLE_ID", ftInteger},
                            {"DESCRIPCION", ftString, 100},
                            {"CALLE", ftString, 50},
                            {"NRO_PUERTA", ftString, 5},
                            {"MANZANA", ftString, 3},
                            {"ENTRE_CALLE", ftString, 50},
                            {"Y_CALLE", ftString, 50},
                            {"BARRIO", ftString, 50},
                            {"MUNICIPIO", ftString, 50},
                            {"LOC_ID", ftSmallint},
                            {"CP_NEW", ftString, 10},
                            {"SUPERFICIE_TOTAL", ftBCD},
                            {"OBSERVACIONES", ftString, 200},
                            {"DOMICILIO", ftString, 200}});
    // Units are nested under their building, while a rental refers to a unit by
    // INMUEBLE_UNIDAD_ID. Removing a unit row here therefore concerns rentals too, which live in
    // another dataset and aren't checked by this nesting.
    nestUnder(*tbInmueble, "qrInmuebleUnidad", *tbInmuebleUnidad);
    addFields(*tbInmuebleUnidad, {{"INMUEBLE_UNIDAD_ID", ftInteger},
                                  {"INMUEBLE_ID", ftInteger},
                                  {"INMUEBLE_TIPO_ID", ftSmallint},
                                  {"INMUEBLE_TIPO", ftString, 50},
                                  {"PISO", ftString, 3},
                                  {"DPTO", ftString, 3},
                                  {"NRO_COCHERA", ftString, 3},
                                  {"PARTIDA_NRO", ftString, 15},
                                  {"PARTIDA_DPTO", ftString, 15},
                                  {"SUPERFICIE", ftBCD},
                                  {"SUPERFICIE_PROPIA", ftBCD},
                                  {"SUPERFICIE_COMUN", ftBCD},
                                  {"SUPERFICIE_PORC", ftBCD},
                                  {"OBSERVACIONES", ftString, 200},
                                  {"FEC_BAJA", ftDate}});

    // A rental has two independent details, its guarantees and its rent concepts. Both have a
    // computed field, but of different kinds: GtiaDscrFull is stored with the row, while SubTotal
    // is worked out again whenever the row is calculated.
    addFields(*tbAlquiler, {{"ALQUILER_ID", ftInteger},
                            {"CLI_ID", ftInteger},
                            {"INMUEBLE_UNIDAD_ID", ftInteger},
                            {"INMUEBLE_USO_ID", ftSmallint},
                            {"FEC_INI", ftDate},
                            {"FEC_FIN", ftDate},
                            {"OBSERVACIONES", ftString, 200}});
    nestUnder(*tbAlquiler, "qrAlquilerGtia", *tbAlquilerGtia);
    addFields(*tbAlquilerGtia, {{"ALQ_GTIA_ID", ftInteger},
                                {"ALQUILER_ID", ftInteger},
                                {"FZA_GRP_ID", ftSmallint},
                                {"NRO_GTIA", ftInteger},
                                {"PER_ID", ftInteger},
                                {"IMPORTE", ftCurrency},
                                {"FEC_VENC", ftDate},
                                {"TIPO", ftString, 100},
                                {"MARCA", ftString, 100},
                                {"MODELO", ftString, 120},
                                {"COLOR", ftString, 100},
                                {"NRO_DOMINIO", ftString, 10},
                                {"NRO_CHASIS", ftString, 30},
                                {"NRO_MOTOR", ftString, 30},
                                {"VIN", ftString, 100},
                                {"ANIO", ftInteger},
                                {"NUEVO", ftString, 1},
                                {"VALOR", ftCurrency},
                                {"CODIA_NRO", ftInteger},
                                {"ACTIVO", ftString, 1},
                                {"FECHA_ALTA", ftDate},
                                {"FECHA_BAJA", ftDate},
                                {"NOTA", ftMemo},
                                {"FZA_GRUPO", ftString, 50},
                                {"RZ_SOC", ftString, 170},
                                {"NRO_DOC", ftLargeint},
                                {"GtiaDscrFull", ftWideString, 500, fkInternalCalc}});
    // Feeds ALQ_GTIA_ID in the guarantee's new-row handler, so this name and the one used there
    // must stay the same. The aggregate runs over the key itself, which is why negative keys are
    // turned off for this dataset at the end of the method: mixing both ways of numbering would
    // make the maximum meaningless.
    tbAlquilerGtia->AddAggregate(QStringLiteral("NextID"), QStringLiteral("MAX(ALQ_GTIA_ID)"));
    nestUnder(*tbAlquiler, "qrAlquilerCpto", *tbAlquilerCpto);
    // EXT_FUNC_ID decides how SubTotal is obtained: null means that IMPORTE is used as it is,
    // while a value makes a script function supply the amount.
    addFields(*tbAlquilerCpto, {{"ALQ_CPTO_ID", ftInteger},
                                {"ALQUILER_ID", ftInteger},
                                {"ART_ID", ftInteger},
                                {"TEXTO", ftString, 200},
                                {"IMPORTE", ftCurrency},
                                {"EXT_FUNC_ID", ftSmallint},
                                {"FEC_INI", ftDate},
                                {"FEC_FIN", ftDate},
                                {"CLI_FACT_ID", ftInteger},
                                {"CALC_PROPORC", ftString, 1},
                                {"ARTICULO", ftString, 150},
                                {"COD_ART", ftString, 15},
                                {"FUNCION", ftString, 100},
                                {"COD_CLI", ftString, 15},
                                {"RZ_SOC", ftString, 170},
                                {"SubTotal", ftCurrency, 0, fkCalculated}});

    addFields(*tbLineaGrilla, {{"LN_GRILLA_ID", ftInteger},
                               {"LN_CRED_ID", ftInteger},
                               {"CAPITAL_STEP", ftCurrency},
                               {"FEC_HORA", ftDateTime}});
    nestUnder(*tbLineaGrilla, "qrLineaGrillaDet", *tbLineaGrillaDet);
    // COEF is a floating-point factor, while PORC_TASA is an exact decimal. Only PORC_TASA is set
    // to zero on a new row, so COEF stays null until it is filled in.
    addFields(*tbLineaGrillaDet, {{"LN_GRILLA_DET_ID", ftInteger},
                                  {"LN_GRILLA_ID", ftInteger},
                                  {"CUOTAS", ftSmallint},
                                  {"COEF", ftFloat},
                                  {"TASA_INT_ID", ftSmallint},
                                  {"PORC_TASA", ftBCD},
                                  {"TASA_DESCRIPCION", ftString, 50}});

    addFields(*tbConvGrilla, {{"CONV_GRILLA_ID", ftInteger},
                              {"CONV_ID", ftSmallint},
                              {"DESCRIPCION", ftString, 75},
                              {"ACTIVO", ftString, 1},
                              {"FEC_HORA", ftDateTime}});
    nestUnder(*tbConvGrilla, "qrConvGrillaDet", *tbConvGrillaDet);
    addFields(*tbConvGrillaDet, {{"CONV_GRILLA_DET_ID", ftInteger},
                                 {"CONV_GRILLA_ID", ftInteger},
                                 {"CUOTAS", ftSmallint},
                                 {"CAPITAL", ftCurrency},
                                 {"IMP_CUOTA_PROV", ftCurrency},
                                 {"IMP_CUOTA_CLI", ftCurrency},
                                 {"FEC_UPD", ftDateTime}});

    // DOMICILIO, PISO, DPTO and NRO_COCHERA are the four columns FormatUnidadDomicilio reads, and
    // Dom receives its result. GetGaranteDeText later prints Dom and not the parts, so losing one
    // of the four would break the address in that text as well.
    addFields(*tbGaranteDe, {{"ALQ_GTIA_ID", ftInteger},
                             {"ALQUILER_ID", ftInteger},
                             {"RZ_SOC", ftString, 170},
                             {"FEC_INI", ftDate},
                             {"FEC_FIN", ftDate},
                             {"DESCRIPCION", ftString, 100},
                             {"DOMICILIO", ftString, 200},
                             {"PISO", ftString, 3},
                             {"DPTO", ftString, 3},
                             {"NRO_COCHERA", ftString, 3},
                             {"Dom", ftString, 200, fkInternalCalc}});

    // A rental's guarantees are numbered from the highest one instead.
    tbAlquilerGtia->SetNegativeKeys(false);
}

// Installs the handlers but calls none of them: defaults such as the base currency, the work date
// or the next number are read when a row is added, so they reflect the session at that moment.
// Handlers work on the dataset passed to them and capture this only where they need a method or
// another dataset of the module.
void TMDG::wireEvents()
{
    using namespace MDGUnit;
    // tbCuenta declares no fields, so both flags come from the structure the provider sends. That
    // is enough here, because a row can only be added once the dataset is open.
    tbCuenta->OnNewRecord = [](TClientDataSet& account) {
        setFlags(account, {"ACTIVA"}, "S");
        setFlags(account, {"MULTIMONEDA"}, "N");
    };
    tbChequera->OnNewRecord = [this](TClientDataSet& book) {
        // The number has to come from the server: tbChequera is read by its key and doesn't hold
        // the other checkbooks, so the highest number can't be found locally. Adding a checkbook
        // therefore costs a remote call and needs a working connection.
        field(book, "NRO_CHEQUERA")->SetAsInteger(GetNextNroChequera());
        field(book, "NRO_CHQ_PROX")->SetAsInteger(0);
        field(book, "CHQ_DIF")->SetAsString(QStringLiteral("N"));
    };
    // Computed as the numbers are typed, so the dialog's count follows them.
    tbChequera->OnCalcFields = [](TClientDataSet& book) {
        const TField* first = field(book, "NRO_CHQ_INI");
        const TField* last = field(book, "NRO_CHQ_FIN");
        // Both ends belong to the range, hence the + 1: cheques 101 to 150 give 50, and 101 to 101
        // gives 1. While an end is still missing, or the last number is below the first, nothing
        // is assigned, so a half-typed range such as 101 to 1 doesn't show a negative count.
        if (!first->IsNull() && !last->IsNull() && last->AsInteger() >= first->AsInteger())
            field(book, "CantCheques")->SetAsInteger(last->AsInteger() - first->AsInteger() + 1);
    };
    tbTalonario->OnNewRecord = [](TClientDataSet& book) { field(book, "NRO_CBTE")->SetAsInteger(1); };
    tbPlanServ->OnNewRecord = [](TClientDataSet& service) { field(service, "PERIODO_ID")->SetAsInteger(1); };
    tbPlanServ->OnCalcFields = [](TClientDataSet& service) {
        // The handler also runs for ordinary calculated fields, in another state. CbteDscr is
        // stored with the row, so it is written only in the pass meant for internally calculated
        // fields.
        if (service.State() == dsInternalCalc)
            field(service, "CbteDscr")->SetAsString(GetCbteCaption(&service, false));
    };
    tbTasaIntDet->OnNewRecord = [](TClientDataSet& rate) { setZero(rate, {"PORC_TASA"}); };
    // These defaults keep the due-date flags and the month count from being null on a new
    // configuration, so code that reads them finds N or 0. The remaining columns are left as they
    // are.
    tbCbteDefConfig->OnNewRecord = [](TClientDataSet& config) {
        setFlags(config, {"VENC1_ULT_DIA_MES", "VENC_DIA_HABIL", "VENC_DIA_BANC_HABIL"}, "N");
        setZero(config, {"VENC1_MES"});
    };
    tbExtFunction->OnNewRecord = [](TClientDataSet& function) {
        field(function, "EVENTO_ID")->SetAsInteger(1);
        setFlags(function, {"ENABLED"}, "S");
    };
    tbObSocial->OnNewRecord = [](TClientDataSet& insurer) { setFlags(insurer, {"ACTIVA"}, "S"); };
    // One handler serves the three datasets because it touches only the row it is given. A dataset
    // added to this list needs a column called ACTIVO; tbCuenta and tbObSocial use ACTIVA and so
    // have handlers of their own.
    for (TFBClientDataSet* active : {tbAlerta, tbFondoClasif, tbCanal})
        active->OnNewRecord = [](TClientDataSet& row) { setFlags(row, {"ACTIVO"}, "S"); };
    tbTarjeta->OnNewRecord = [](TClientDataSet& card) { setFlags(card, {"DEFECTO"}, "N"); };
    tbMdaCotz->OnNewRecord = [](TClientDataSet& rate) {
        // Quotes start from the system's base currency, taken from the parameters when the row is
        // added. The other currency of the pair isn't set here.
        field(rate, "MDA_ORG_ID")->SetAsInteger(ParamSys().MonedaBase);
        // Date and time have different sources: the date is the session's work date, while the
        // time is the clock of the local machine. With a work date of the 3rd and a clock showing
        // the 5th at 14:20, the new row holds the 3rd and 14:20.
        field(rate, "FECHA")->SetAsDateTime(UserSession().GetWorkDate());
        field(rate, "HORA")->SetAsDateTime(TDateTime::fromQTime(QTime::currentTime()));
        // The four rates start at zero and not at null, so a rate the user leaves untouched is
        // posted as 0.
        setZero(rate, {"COTZ_OFICIAL_VTA", "COTZ_OFICIAL_CPRA", "COTZ_INFORMAL_VTA", "COTZ_INFORMAL_CPRA"});
        field(rate, "USR_ID")->SetAsInteger(UserSession().UsrID);
    };
    tbBzoDocumento->OnNewRecord = [](TClientDataSet& document) { setFlags(document, {"IS_COMPRESSED"}, "S"); };
    tbSucursal->OnNewRecord = [this](TClientDataSet& branch) {
        // As with checkbooks, only the server knows the other branches, so it supplies the number.
        // The opening date is also asked from the server, not taken from the work date as in
        // currency quotes, so it doesn't depend on the local clock or on the session.
        field(branch, "NRO_SUC")->SetAsInteger(GetNextNroSuc());
        field(branch, "FEC_ALTA")->SetAsDateTime(MD().GetServerDate());
    };
    tbGaranteDe->OnCalcFields = [](TClientDataSet& guarantee) {
        // Leaves at once in other states, so the stored Dom value isn't written outside its own
        // pass and the address isn't put together for nothing.
        if (guarantee.State() != dsInternalCalc)
            return;
        QString address;
        FormatUnidadDomicilio(guarantee, address);
        field(guarantee, "Dom")->SetAsString(address);
    };
    wireCreditLineEvents();
    wireAgreementEvents();
    wireRentalEvents();
}

// Sets the defaults of the credit line tree and keeps its numbering and deletions consistent. It
// relies on the aggregates and nesting made in declareFields.
void TMDG::wireCreditLineEvents()
{
    using namespace MDGUnit;
    tbLineaCredito->OnNewRecord = [](TClientDataSet& line) {
        // Limits start at zero instead of null. Only the columns in this list are covered:
        // DIAS_MIN, DIAS_MAX and DIAS_PRE_APROB, for example, remain null on a new line.
        setZero(line, {"CUOTA_MIN", "CUOTA_MAX", "CAP_MIN", "CAP_MAX", "CAP_MAX_LINEA", "CUOTA_DTO", "DIAS_MIN_VENC"});
        field(line, "MDA_ID")->SetAsInteger(ParamSys().MonedaBase);
        field(line, "PUNIT_DIAS")->SetAsInteger(1);
        field(line, "REDONDEO_CUOTA")->SetAsInteger(2);
        field(line, "TASA_CLASIF_ID")->SetAsInteger(1);
        setFlags(line, {"APLICA_COMPENSATORIO", "CUOTAS_IGUALES", "AEC_CUSTOM_ENABLED", "WEB_ENABLED"}, "N");
    };
    tbLineaArt->OnNewRecord = [](TClientDataSet& article) {
        setFlags(article, {"CANCELA_EN_EMISION"}, "N");
        // A new article is enabled and required, and doesn't cancel on issue, until the user
        // decides otherwise. The flags are one-character text, so comparisons have to be made with
        // S and N and not with booleans.
        setFlags(article, {"ENABLED", "REQUERIDO"}, "S");
        setZero(article, {"PORC_MAX_DTO"});
        field(article, "CBTEDEF_CANCEL_ID")->SetAsInteger(2);
        // All the articles of the line are loaded as its details, so the order number can be
        // derived from the local maximum without asking the server, and articles added but not yet
        // saved count as well.
        field(article, "NRO_ORDEN")->SetAsInteger(nextFromAggregate(article, "NextNRO_ORDEN_ID"));
    };
    // An article's account assignments go with it.
    tbLineaArt->BeforeDelete = [this](TClientDataSet&) {
        // Runs before the article goes, while it is still the current row and the nested dataset
        // still shows its assignments; afterwards they would no longer be within reach. With
        // controls disabled, bound grids don't redraw or follow the cursor for each deleted row.
        tbLineaArtCblBzo->DisableControls();
        // The guard enables the controls again on every way out, including an exception from
        // DeleteAll. Without it a failed delete would leave the bound controls frozen, since
        // disable and enable calls have to be paired.
        const auto enable = qScopeGuard([this] { tbLineaArtCblBzo->EnableControls(); });
        tbLineaArtCblBzo->DeleteAll();
    };
    tbLineaArtCblBzo->OnNewRecord = [](TClientDataSet& assignment) {
        field(assignment, "BZO_ID")->SetAsInteger(12);
        field(assignment, "CBL_OPER_ID")->SetAsInteger(1);
        field(assignment, "CBL_ID")->SetAsInteger(-1);
    };
    tbLineaReportes->OnNewRecord = [](TClientDataSet& report) {
        // Reports use the aggregate of their own dataset, so the first report of a line isn't
        // affected by how many articles the line has.
        field(report, "NRO_ORDEN")->SetAsInteger(nextFromAggregate(report, "NextNRO_ORDEN_ID"));
    };
    tbLineaDocumentos->OnNewRecord = [](TClientDataSet& document) { setFlags(document, {"REQUERIDO"}, "S"); };
    tbLineaGrilla->OnNewRecord = [](TClientDataSet& grid) { setZero(grid, {"CAPITAL_STEP"}); };
    tbLineaGrillaDet->OnNewRecord = [](TClientDataSet& row) { setZero(row, {"PORC_TASA"}); };
}

// Sets the defaults for agreements and their details, and builds the two descriptions shown for an
// agreement's files.
void TMDG::wireAgreementEvents()
{
    using namespace MDGUnit;
    tbConvenio->OnNewRecord = [this](TClientDataSet& agreement) {
        field(agreement, "BZO_ID")->SetAsInteger(1);
        field(agreement, "CONV_TIPO_ID")->SetAsInteger(-1);
        field(agreement, "ID")->SetAsInteger(0);
        // The number is requested as soon as the row is added, before anything has been typed, so
        // an agreement that is then cancelled has already made the remote call.
        field(agreement, "CONV_NRO")->SetAsInteger(GetNextConvNro());
        // Seven flags get a default here and in the next statement: six start as N and only
        // IMPUT_AGRUPADA as S. A flag added to the table later needs an entry in one of the two
        // lists, or it will be null on new agreements.
        setFlags(agreement,
                 {"CIERRE_PARC_ENABLED", "ORDEN_ABIERTA_ENABLED", "CALC_RGOS", "IMPUT_MONTO_EXACTO",
                  "LIQ_FILTER_ENABLED", "PAGO_DIGITAL"},
                 "N");
        setFlags(agreement, {"IMPUT_AGRUPADA"}, "S");
    };
    tbConvArt->OnNewRecord = [](TClientDataSet& article) { setZero(article, {"PORC"}); };
    tbConvArch->OnCalcFields = [](TClientDataSet& file) {
        if (file.State() != dsInternalCalc)
            return;
        // Only the value 1 gives the input text; every other value is described as output. A
        // further class of file would need a case of its own here, or it would be shown as output.
        field(file, "ArchClasifDscr")
            ->SetAsString(field(file, "ARCH_CLASIF_ID")->AsInteger() == 1 ? QStringLiteral("Archivo de Entrada")
                                                                           : QStringLiteral("Archivo de Salida"));
        // A code of TXT with the type Texto plano becomes "[TXT] Texto plano". Both values are
        // passed in one arg() call, which replaces the markers in a single pass, so a percent sign
        // inside the code can't be taken for the second marker.
        field(file, "ArchTipoDscr")
            ->SetAsString(QStringLiteral("[%1] %2").arg(field(file, "COD_TIPO")->AsString(),
                                                        field(file, "TIPO")->AsString()));
    };
    // Unlike the other ACTIVO columns with a default, this one starts as N: a new grid has to be
    // activated explicitly.
    tbConvGrilla->OnNewRecord = [](TClientDataSet& grid) { setFlags(grid, {"ACTIVO"}, "N"); };
    tbConvGrillaDet->OnNewRecord = [](TClientDataSet& row) {
        setZero(row, {"CAPITAL", "IMP_CUOTA_PROV", "IMP_CUOTA_CLI"});
    };
}

// Sets up the two details of a rental. The guarantee text and the concept subtotal are both
// derived values, computed from the row and from code in other modules, so they are never typed
// in.
void TMDG::wireRentalEvents()
{
    using namespace MDGUnit;
    tbAlquilerGtia->OnNewRecord = [](TClientDataSet& guarantee) {
        // The key is given here from the highest loaded one, as negative keys are off for this
        // dataset. NRO_GTIA is a different number and isn't filled in by this handler.
        field(guarantee, "ALQ_GTIA_ID")->SetAsInteger(nextFromAggregate(guarantee, "NextID"));
        field(guarantee, "FZA_GRP_ID")->SetAsInteger(1);
        // The date of entry is the session's work date, so guarantees entered while working on an
        // earlier day carry that day.
        field(guarantee, "FECHA_ALTA")->SetAsDateTime(UserSession().GetWorkDate());
    };
    tbAlquilerGtia->OnCalcFields = [](TClientDataSet& guarantee) {
        if (guarantee.State() != dsInternalCalc)
            return;
        QString text;
        // GetGarantiaText receives the whole row and the name of the column that holds the
        // guarantee's number, so it can read the others by itself. The result goes into a field
        // declared with 500 characters.
        GetGarantiaText(&guarantee, QStringLiteral("NRO_GTIA"), text);
        field(guarantee, "GtiaDscrFull")->SetAsString(text);
    };
    tbAlquilerCpto->OnNewRecord = [](TClientDataSet& rentConcept) { setFlags(rentConcept, {"CALC_PROPORC"}, "S"); };
    tbAlquilerCpto->OnCalcFields = [](TClientDataSet& rentConcept) {
        const TField* function = field(rentConcept, "EXT_FUNC_ID");
        // IMPORTE is the starting value, and it stays the result when no function is set: 1500
        // with a null EXT_FUNC_ID gives a subtotal of 1500. With a function, its result replaces
        // the amount altogether and isn't added to it.
        Currency subtotal = field(rentConcept, "IMPORTE")->AsCurrency();
        if (!function->IsNull()) {
            // The script module is looked up at each calculation and not kept, so it may be
            // created after this one. If it isn't there, the subtotal is zero and not IMPORTE, so
            // a concept with a function doesn't show an amount the function never produced.
            // Calculated fields are refreshed often, so the function may run many times for the
            // same row.
            TMDS* script = TCustomDM::Find<TMDS>();
            subtotal = script ? script->EvalAlqImporte(function->AsInteger()) : Currency();
        }
        field(rentConcept, "SubTotal")->SetAsCurrency(subtotal);
    };
}

// Completes what the constructor left open: the connection gets its parent from MD(), which must
// exist by now. This is done before the inherited step so that the latter already finds the
// datasets connected.
void TMDG::DataModuleCreate()
{
    m_shcMDG.SetParentConnection(MD().SharedConnectionParent());
    TCustomDM::DataModuleCreate();
}

// Looks the child module up on the first remote call and then reuses it, so modules that only open
// datasets never pay for the lookup. The property name is built from the connection's child name,
// so remote calls and datasets address the same server module. The pointer is borrowed from MD()
// and isn't owned here.
IAppServer& TMDG::childServer()
{
    if (!m_childServer)
        m_childServer = &MD().GetChildServer(ChildModuleProperty(m_shcMDG.ChildName()));
    return *m_childServer;
}

// The single way to the server for the methods below. Arguments is a copy, so adding the session
// identifier doesn't alter the caller's list.
Variant TMDG::callMDG(int DispID, VariantArray Arguments)
{
    // The server takes arguments by position and expects the identifier first. A call made with
    // {7, 12} leaves here as {SID, 7, 12}, so the methods below must not add it themselves.
    Arguments.prepend(UserSession().SID);
    return childServer().Call(DispID, Arguments);
}

int TMDG::GetNextConvNro() { return callMDG(mgGetNextConvNro, {}).toInt(); }
int TMDG::GetNextNroChequera() { return callMDG(mgGetNextNroChequera, {}).toInt(); }
// Returned as the server sends it, without conversion, because the result isn't a single number or
// text; the caller has to know its layout. The same goes for GetConjuntoElementos.
Variant TMDG::GetAlertaDet(int AlertaID) { return callMDG(mgGetAlertaDet, {AlertaID}); }
Variant TMDG::GetConjuntoElementos(int ConjID) { return callMDG(mgGetConjuntoElementos, {ConjID}); }

int TMDG::AddConjuntoElementos(int ConjID, const VariantArray& Elementos)
{
    // The list is wrapped in one Variant so that it stays a single argument. For ConjID 5 with
    // elements 10 and 11 the server receives SID, 5, [10, 11], and not four separate values.
    return callMDG(mgAddConjuntoElementos, {ConjID, Variant(Elementos)}).toInt();
}

void TMDG::DeleteConjuntoElementos(int ConjID, const VariantArray& Elementos)
{
    callMDG(mgDeleteConjuntoElementos, {ConjID, Variant(Elementos)});
}

bool TMDG::HasConjuntoElementos(int ConjID) { return callMDG(mgHasConjuntoElementos, {ConjID}).toBool(); }

QString TMDG::GetConjuntoSqlDefault(const QString& TableName)
{
    return callMDG(mgGetConjuntoSqlDefault, {TableName}).toString();
}

// Supplies a value for NRO_GTIA, which the new-row handler of guarantees leaves empty; it isn't
// the ALQ_GTIA_ID that handler assigns.
int TMDG::GetNextNroGtia() { return callMDG(mgGetNextNroGtia, {}).toInt(); }

bool TMDG::CheckInmuebleUnidadDisp(int InmuebleUnidadID, int AlquilerID, TDateTime FecIni, TDateTime FecFin)
{
    // The arguments go by position, so the two identifiers and the two dates must keep this order;
    // swapping either pair would still compile, as their types are the same.
    return callMDG(mgCheckInmuebleUnidadDisp, {InmuebleUnidadID, AlquilerID, FecIni, FecFin}).toBool();
}

bool TMDG::IsConvCodigoUsado(int ConvID, int ConvCodID)
{
    // Takes the agreement as well as the code, and in that order. Both are plain integers, so the
    // compiler won't notice if they are exchanged.
    return callMDG(mgIsConvCodigoUsado, {ConvID, ConvCodID}).toBool();
}

bool TMDG::IsPlanUsado(int PlanID) { return callMDG(mgIsPlanUsado, {PlanID}).toBool(); }

bool TMDG::IsConvCategUsada(int ConvID, int ConvCategID)
{
    return callMDG(mgIsConvCategUsada, {ConvID, ConvCategID}).toBool();
}

void TMDG::CompressBzoDoc(int DocFileID) { callMDG(mgCompressBzoDoc, {DocFileID}); }
void TMDG::DeleteBzoDocFile(int DocFileID) { callMDG(mgDeleteBzoDocFile, {DocFileID}); }
int TMDG::GetNextNroSuc() { return callMDG(mgGetNextNroSuc, {}).toInt(); }
int TMDG::GetUsrSucID(int UsrID) { return callMDG(mgGetUsrSucID, {UsrID}).toInt(); }

int TMDG::CreateCbteLiqFiltro(const VariantArray& Values, const QString& Convenio)
{
    // The user comes from the session and not from the caller, so a filter can't be created here
    // in another user's name. Values is wrapped to remain one argument: the server sees SID, the
    // list, the user and the agreement text. The returned number is what DeleteCbteLiqFiltro takes
    // later.
    return callMDG(mgCreateCbteLiqFiltro, {Variant(Values), UserSession().UsrID, Convenio}).toInt();
}

void TMDG::DeleteCbteLiqFiltro(int FiltroID) { callMDG(mgDeleteCbteLiqFiltro, {FiltroID}); }

// Loads the rentals in which a person acts as guarantor, leaving out the given rental if there is
// one. The outcome is seen in the dataset's state: it is open after a query and closed if no
// person was given.
void TMDG::OpenGaranteDe(int PerID, int AlquilerID)
{
    // Closing comes first, even when no person follows, so rows of an earlier person can't remain
    // visible, and the new condition and parameter take effect with the next open.
    tbGaranteDe->Close();
    if (PerID <= 0)
        return;
    // Conditions stay with the dataset after it is closed. Without this, a rental left out in one
    // call would still be missing from the next, even for a call that excludes none.
    tbGaranteDe->ClearConditions();
    // The rental being edited shouldn't be listed as another commitment of the same guarantor. An
    // unsaved rental, with a zero or negative key, has nothing on the server to leave out, so no
    // condition is added: AlquilerID 40 skips rental 40, while -1 skips none.
    if (AlquilerID > 0)
        tbGaranteDe->AddCondition(QStringLiteral("ALQUILER_ID"), AlquilerID, coNotEqual, false);
    tbGaranteDe->Params().ParamByName(QStringLiteral("PER_ID")).SetAsInteger(PerID);
    tbGaranteDe->Open();
}

void TMDG::CloseGaranteDe() { tbGaranteDe->Close(); }

// Appends one line per rental to Text and doesn't clear it first, so a caller can put a heading in
// front or collect several guarantors in one text. If there are no rentals, Text stays as it was.
void TMDG::GetGaranteDeText(int PerID, int AlquilerID, QString& Text)
{
    using namespace MDGUnit;
    // Set up before the open, so the dataset is closed on every way out, including the early
    // return and an exception while reading. It is the same dataset that OpenGaranteDe offers to
    // others, so a view already open on it loses its rows through this call.
    const auto closeAtEnd = qScopeGuard([this] { CloseGaranteDe(); });
    OpenGaranteDe(PerID, AlquilerID);
    // Covers the case in which OpenGaranteDe stopped because PerID was zero or negative; moving
    // through a closed dataset isn't possible.
    if (!tbGaranteDe->Active())
        return;
    // Each line ends with a carriage return and a line feed, the last one too. The values are
    // filled in by one arg() call, so a percent sign in a name or address isn't mistaken for a
    // marker.
    for (tbGaranteDe->First(); !tbGaranteDe->Eof(); tbGaranteDe->Next())
        Text += QStringLiteral("- %1  |  %2  | Desde: %3  | Hasta: %4\r\n")
                    .arg(field(*tbGaranteDe, "RZ_SOC")->AsString(), field(*tbGaranteDe, "Dom")->AsString(),
                         field(*tbGaranteDe, "FEC_INI")->AsString(), field(*tbGaranteDe, "FEC_FIN")->AsString());
}

// Puts an address and the unit's details into one line, leaving out what is missing. The dataset
// must have all four columns that are read here, even if they are empty. Text is replaced, not
// extended, unlike in GetGaranteDeText.
void FormatUnidadDomicilio(const TClientDataSet& DataSet, QString& Text)
{
    using MDGUnit::trimmedText;
    Text.clear();
    // Trimming is used only to decide whether there is an address; what gets copied is the value
    // as stored, including blanks around it. The same holds for the parts below.
    if (const QString address = trimmedText(DataSet, "DOMICILIO"); !address.isEmpty())
        Text = DataSet.FieldByName(QStringLiteral("DOMICILIO"))->AsString();
    // The order of this table is the order in the result. Each prefix starts with a blank that
    // separates it from what comes before, so "Calle 12 340" with floor 3, apartment B and no
    // garage gives "Calle 12 340 Piso 3 Dpto. B".
    const struct
    {
        const char* field;
        const char* prefix;
    } parts[] = {{"PISO", " Piso "}, {"DPTO", " Dpto. "}, {"NRO_COCHERA", " Cochera Nº "}};
    // An empty part drops its prefix too, so no label is left without a value. The prefixes are
    // read as UTF-8 because one holds a character outside ASCII, while the column names are plain
    // ASCII.
    for (const auto& part : parts)
        if (!trimmedText(DataSet, part.field).isEmpty())
            Text += QString::fromUtf8(part.prefix) + DataSet.FieldByName(QString::fromLatin1(part.field))->AsString();
}

#include "moc_uMDG.cpp"
