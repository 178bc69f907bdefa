#include "qntrcli/datamodules/uMDP.h"

#include "qntrcli/datamodules/DataModuleFields.h"

#include "common/CliError.h"
#include "common/Exceptions.h"
#include "midas/AppServer.h"
#include "midas/ClientDataSet.h"
#include "midas/Field.h"
#include "midas/Params.h"
#include "midas/ReconcileErrors.h"
#include "qntrcli/core/RdmMainInterface.h"
#include "qntrcli/core/qnSessions.h"
#include "qntrcli/core/uAppToolsCaptions.h"
#include "qntrcli/core/uAppToolsDataSets.h"
#include "qntrcli/core/uMD.h"
#include "qntrcli/core/uAppToolsDates.h"
#include "qntrcli/core/uParamSys.h"
#include "qntrcli/datamodules/uMDA.h"
#include "qntrcli/datamodules/uMDO.h"
#include "qntrcli/datamodules/uMDS.h"
#include "vcl/MessageDialogs.h"
#include "vcl/ModalResult.h"

#include <QScopeGuard>

#include <functional>
#include <initializer_list>

namespace MDPUnit {

using namespace DataModuleFields;

// The fields of the provider's rows, as the server declares its tables.
const FieldSpec PersonasFields[] = {{"PER_ID", ftInteger}, {"APELLIDO", ftString, 50}, {"APELLIDO_MATERNO", ftString, 50}, {"NOMBRES", ftString, 60}, {"RZ_SOC", ftString, 170}, {"DOC_TIPO_ID", ftSmallint}, {"NRO_DOC", ftLargeint}, {"CUIT", ftString, 11}, {"FEC_NAC", ftDate}, {"EST_CIVIL_ID", ftSmallint}, {"SEXO_ID", ftSmallint}, {"IVA_CLASIF_ID", ftSmallint}, {"PAIS_ID", ftSmallint}, {"IB_ACTIV_ID", ftInteger}, {"IB_TIPO_ID", ftSmallint}, {"IB_NRO", ftString, 20}, {"FEC_DEFUN", ftDate}, {"RESET_PER_ID", ftString, 1}, {"CONV_MULTI", ftString, 1}, {"PER_BENEF_CHQ", ftString, 1}, {"PER_BENEF_CHQ_ID", ftInteger}, {"ES_PEP", ftString, 1}, {"ES_SUJETO_OBLIGADO", ftString, 1}, {"FEC_INSCRIP", ftDate}, {"NRO_INSCRIP", ftString, 30}, {"FEC_CONSTITUCION", ftDate}, {"SIT_LABORAL_ID", ftSmallint}, {"LOC_NAC_ID", ftInteger}, {"LOC_DEFUN_ID", ftInteger}, {"NOTA", ftMemo}, {"FEC_ALTA", ftDateTime}, {"USR_ALTA_ID", ftInteger}, {"WEB", ftString, 100}, {"FEC_INI_ACTIV", ftDate}, {"IMPTO_GAN_CLASIF_ID", ftSmallint}, {"IMPTO_SS_CLASIF_ID", ftSmallint}};
const FieldSpec PerDomFields[] = {{"PER_DOM_ID", ftInteger}, {"PER_ID", ftInteger}, {"CALLE", ftString, 60}, {"NUMERO", ftString, 10}, {"PISO", ftString, 5}, {"DEPTO", ftString, 5}, {"BARRIO", ftString, 50}, {"LOC_ID", ftInteger}, {"DOM_CLASIF_ID", ftSmallint}, {"DEFECTO", ftString, 1}, {"MANZANA", ftString, 10}, {"LOTE", ftString, 10}, {"ENTRE_CALLE", ftString, 60}, {"Y_CALLE", ftString, 60}, {"MUNICIPIO", ftString, 60}, {"CP_NEW", ftString, 10}, {"OBSERVACIONES", ftMemo}, {"LOCALIDAD", ftString, 70}, {"CP", ftString, 10}, {"DOM_CLASIF", ftString, 15}};
const FieldSpec PerTelFields[] = {{"PER_TEL_ID", ftInteger}, {"PER_ID", ftInteger}, {"TEL_CLASIF_ID", ftSmallint}, {"COD_AREA", ftString, 10}, {"NRO_TEL", ftString, 30}, {"DEFECTO", ftString, 1}, {"NOTA", ftMemo}, {"TEL_CLASIF", ftString, 15}};
const FieldSpec PerMailFields[] = {{"PER_MAIL_ID", ftInteger}, {"PER_ID", ftInteger}, {"MAIL_CLASIF_ID", ftSmallint}, {"MAIL", ftString, 100}, {"DEFECTO", ftString, 1}, {"MAIL_CLASIF", ftString, 15}};
const FieldSpec PerHobbyFields[] = {{"PER_HOBBY_ID", ftInteger}, {"PER_ID", ftInteger}, {"HOBBY_ID", ftSmallint}, {"HOBBY", ftString, 30}};
const FieldSpec PerPerFields[] = {{"PER_PER_ID", ftInteger}, {"PER_ID", ftInteger}, {"PER_REL_ID", ftInteger}, {"APELLIDO", ftString, 50}, {"APELLIDO_MATERNO", ftString, 50}, {"NOMBRES", ftString, 60}, {"RZ_SOC", ftString, 170}, {"SEXO_ID", ftSmallint}, {"DOC_TIPO_ID", ftSmallint}, {"NRO_DOC", ftLargeint}, {"FEC_NAC", ftDate}, {"PER_RELTIPO_ID", ftSmallint}, {"PER_RELEST_ID", ftSmallint}, {"AUX_PRT_RELAC_ID", ftSmallint}, {"CUIT", ftString, 11}, {"FEC_ALTA", ftDate}, {"PRT_MOT_ALTA_ID", ftSmallint}, {"LOC_ALTA_ID", ftInteger}, {"FEC_BAJA", ftDate}, {"PRT_MOT_BAJA_ID", ftSmallint}, {"LOC_BAJA_ID", ftInteger}, {"NOTA", ftMemo}, {"PER_RELACION", ftString, 30}, {"PER_ESTADO", ftString, 30}, {"MOTIVO_ALTA", ftString, 50}, {"MOTIVO_BAJA", ftString, 50}, {"LOCALIDAD_ALTA", ftString, 70}, {"LOCALIDAD_BAJA", ftString, 70}};
const FieldSpec PerTrabFields[] = {{"PER_TRAB_ID", ftInteger}, {"PER_ID", ftInteger}, {"EMP_ID", ftInteger}, {"CARGO", ftString, 60}, {"FEC_INGRESO", ftDate}, {"SUELDO", ftCurrency}, {"NOM_FANTASIA", ftString, 110}, {"REPARTICION", ftString, 60}, {"AREA", ftString, 60}, {"TELEFONO", ftString, 30}, {"ING_NETO", ftCurrency}, {"ING_BRUTO", ftCurrency}, {"FEC_INI", ftDate}, {"FEC_FIN", ftDate}, {"DEFECTO", ftString, 1}, {"NOTA", ftMemo}};
const FieldSpec PerDiscFields[] = {{"PER_DISC_ID", ftInteger}, {"PER_ID", ftInteger}, {"DISC_TIPO_ID", ftSmallint}, {"NRO_CERTIFICADO", ftString, 30}, {"NOTA", ftMemo}, {"DISC_TIPO", ftString, 50}};
const FieldSpec PerEstudFields[] = {{"PER_ESTUD_ID", ftInteger}, {"PER_ID", ftInteger}, {"NIVEL_ESTUDIO_ID", ftSmallint}, {"TITULO", ftString, 100}, {"INSTITUCION", ftString, 100}, {"COMPLETO", ftString, 1}, {"FEC_INI", ftDate}, {"FEC_FIN", ftDate}, {"NOTA", ftMemo}, {"NIVEL_ESTUDIO", ftString, 50}};
const FieldSpec PerProfFields[] = {{"PER_PROF_ID", ftInteger}, {"PER_ID", ftInteger}, {"PROF_ID", ftSmallint}, {"NRO_MATRICULA", ftString, 30}, {"NRO_REGISTRO", ftString, 30}, {"COLEGIO", ftString, 100}, {"FEC_INI", ftDate}, {"FEC_FIN", ftDate}, {"DEFECTO", ftString, 1}, {"NOTA", ftMemo}, {"PROFESION", ftString, 25}};
const FieldSpec PerObSocFields[] = {{"PER_OBSOC_ID", ftInteger}, {"PER_ID", ftInteger}, {"OBSOC_ID", ftInteger}, {"NRO_AFILIADO", ftString, 30}, {"FEC_INI", ftDate}, {"FEC_FIN", ftDate}, {"DEFECTO", ftString, 1}, {"NOTA", ftMemo}, {"SIGLA", ftString, 30}, {"NOMBRE", ftString, 200}};
const FieldSpec PerBancosFields[] = {{"PER_BCO_ID", ftInteger}, {"PER_ID", ftInteger}, {"BCO_ID", ftInteger}, {"CBU", ftString, 22}, {"ALIAS", ftString, 30}, {"CTA_TIPO", ftString, 20}, {"NRO_CTA", ftString, 30}, {"DEFECTO", ftString, 1}, {"RZ_SOC", ftString, 170}, {"NOM_SUC", ftString, 60}};
const FieldSpec ClientesFields[] = {{"CLI_ID", ftInteger}, {"PER_ID", ftInteger}, {"CLI_TIPO_ID", ftSmallint}, {"COD_CLI", ftString, 15}, {"NOM_FANTASIA", ftString, 110}, {"PLAN_ID", ftInteger}, {"ZONA_ID", ftSmallint}, {"FEC_ALTA", ftDate}, {"CLI_GRP_ID", ftSmallint}, {"FEC_BAJA", ftDate}, {"LN_CRED_ID", ftInteger}, {"CLI_EST_ID", ftSmallint}, {"USR_ALTA_ID", ftInteger}, {"SUC_ID", ftSmallint}, {"CANAL_ID", ftSmallint}};
const FieldSpec CliConveniosFields[] = {{"CLI_CONV_ID", ftInteger}, {"CLI_ID", ftInteger}, {"CONV_ID", ftInteger}, {"CONV_CATEG_ID", ftSmallint}, {"FEC_ALTA", ftDate}, {"FEC_BAJA", ftDate}, {"DEFECTO", ftString, 1}, {"CONV_DSCR", ftString, 100}, {"NOTA", ftMemo}, {"CONV_NRO", ftInteger}, {"CATEG_NOMBRE", ftString, 50}, {"NOM_FANTASIA", ftString, 110}};
const FieldSpec CliConvCodFields[] = {{"CLI_CONV_COD_ID", ftInteger}, {"CLI_CONV_ID", ftInteger}, {"CONV_COD_ID", ftInteger}, {"COD_CONV", ftString, 50}, {"DEFECTO", ftString, 1}, {"COD_NAME", ftString, 50}};
const FieldSpec CliNotasFields[] = {{"CLI_NOTAS_ID", ftInteger}, {"CLI_ID", ftInteger}, {"FECHA", ftDateTime}, {"NOTA", ftMemo}, {"AVI_PRI_ID", ftSmallint}, {"USR_ID", ftInteger}, {"FEC_NOTIF", ftDate}};
const FieldSpec CliFianzasFields[] = {{"CLI_FZA_ID", ftInteger}, {"CLI_ID", ftInteger}, {"PER_ID", ftInteger}, {"GTIA_TIPO_ID", ftSmallint}, {"FZA_GRP_ID", ftSmallint}, {"NRO_FZA", ftInteger}, {"FECHA_ALTA", ftDate}, {"FECHA_BAJA", ftDate}, {"VEH_MARCA", ftString, 40}, {"VEH_MODELO", ftString, 40}, {"VEH_DOMINIO", ftString, 10}, {"NOTA", ftMemo}, {"IMPORTE", ftCurrency}, {"FEC_VENC", ftDate}, {"TIPO", ftString, 40}, {"COLOR", ftString, 30}, {"VALOR", ftCurrency}, {"ACTIVO", ftString, 1}, {"NUEVO", ftString, 1}, {"ANIO", ftSmallint}, {"NRO_CHASIS", ftString, 30}, {"NRO_MOTOR", ftString, 30}, {"VIN", ftString, 30}, {"CODIA_NRO", ftString, 20}};
const FieldSpec CliLstPreciosFields[] = {{"CLI_LST_PR_ID", ftInteger}, {"CLI_ID", ftInteger}, {"LST_PR_ID", ftInteger}, {"NRO_ORDEN", ftSmallint}, {"DSCR_LISTA", ftString, 30}, {"COD_LISTA", ftString, 4}, {"MDA_ID", ftSmallint}, {"FEC_INI", ftDate}, {"FEC_FIN", ftDate}, {"LST_PR_CLASIF_ID", ftSmallint}};
const FieldSpec BzoPropValFields[] = {{"BZOPROPVAL_ID", ftInteger}, {"BZO_ID", ftSmallint}, {"ID", ftInteger}, {"BZOPROP_ID", ftSmallint}, {"VALOR", ftString, 255}};
const FieldSpec CliCondVtaFields[] = {{"CLI_CONDVTA_ID", ftInteger}, {"CLI_ID", ftInteger}, {"COND_VTA_ID", ftInteger}, {"DEFECTO", ftString, 1}, {"COND_VTA", ftString, 50}, {"FORMA_PAGO", ftString, 50}};
const FieldSpec CliCliClasifFields[] = {{"CLI_CLICLASIF_ID", ftInteger}, {"CLI_ID", ftInteger}, {"CLI_CLASIF_ID", ftInteger}, {"CLI_CLASIF", ftString, 50}};
const FieldSpec CliServExtFields[] = {{"CLI_SERV_EXT_ID", ftInteger}, {"CLI_ID", ftInteger}, {"EMP_ID", ftInteger}, {"URL", ftString, 255}, {"USUARIO", ftString, 60}, {"PSW", ftString, 128}, {"NOTA", ftMemo}, {"NOM_FANTASIA", ftString, 110}, {"RZ_SOC", ftString, 170}};
const FieldSpec CliCliBenefFields[] = {{"CLI_CLIBENEF_ID", ftInteger}, {"CLI_ID", ftInteger}, {"CLI_BENEF_ID", ftSmallint}, {"CLI_BENEF_EST_ID", ftSmallint}, {"PER_CAUSANTE_ID", ftInteger}, {"RECIPROCIDAD", ftString, 1}, {"CAJA_OTORGANTE_ID", ftInteger}, {"CAJA_PARTICIPANTE_ID", ftInteger}, {"NOTA", ftMemo}, {"BENEFICIO", ftString, 100}, {"CLI_BENEF_ESTADO", ftString, 50}, {"RZ_SOC", ftString, 170}, {"OTOR_NOM_FANTASIA", ftString, 110}, {"PART_NOM_FANTASIA", ftString, 110}};
const FieldSpec CliCliBenefDetFields[] = {{"CLI_CLIBENEF_DET_ID", ftInteger}, {"CLI_CLIBENEF_ID", ftInteger}, {"CLI_BENEF_EST_ID", ftSmallint}, {"FEC_INI", ftDate}, {"FEC_FIN", ftDate}, {"EXPED_NRO_INI", ftString, 30}, {"EXPED_FEC_INI", ftDate}, {"RESOL_NRO_INI", ftString, 30}, {"RESOL_FEC_INI", ftDate}, {"EXPED_NRO_FIN", ftString, 30}, {"EXPED_FEC_FIN", ftDate}, {"RESOL_NRO_FIN", ftString, 30}, {"RESOL_FEC_FIN", ftDate}, {"BENEF_PORC", ftBCD, 2}, {"NOTA", ftMemo}, {"CLI_BENEF_ESTADO", ftString, 50}};
const FieldSpec CliAdhFields[] = {{"CLI_ADH_ID", ftInteger}, {"CLI_ID", ftInteger}, {"PER_REL_ID", ftInteger}, {"CLI_ADHTIPO_ID", ftSmallint}, {"FEC_INI", ftDate}, {"FEC_FIN", ftDate}, {"NOTA", ftMemo}, {"CLI_ADHTIPO", ftString, 30}, {"RZ_SOC", ftString, 170}, {"APELLIDO", ftString, 50}, {"APELLIDO_MATERNO", ftString, 50}, {"NOMBRES", ftString, 60}, {"DOC_TIPO_ID", ftSmallint}, {"NRO_DOC", ftLargeint}, {"SEXO_ID", ftSmallint}, {"CUIT", ftString, 11}, {"FEC_NAC", ftDate}, {"EST_CIVIL_ID", ftSmallint}};
const FieldSpec CliAdhDetFields[] = {{"CLI_ADHDET_ID", ftInteger}, {"CLI_ADH_ID", ftInteger}, {"DOCUM_TIPO_ID", ftSmallint}, {"FEC_INI", ftDate}, {"FEC_FIN", ftDate}, {"NOTA", ftMemo}, {"DOCUM_TIPO", ftString, 50}, {"ABREV", ftString, 5}};
const FieldSpec CuentasFields[] = {{"CTA_ID", ftInteger}, {"BZO_ID", ftSmallint}, {"ID", ftInteger}, {"CTA_TIPO_ID", ftSmallint}, {"COD_CTA", ftString, 20}, {"CUENTA", ftString, 100}, {"CTA_EST_ID", ftSmallint}, {"FEC_INI", ftDate}, {"FEC_FIN", ftDate}, {"SALDO_MIN", ftCurrency}, {"SALDO_MAX", ftCurrency}, {"ACTIVA", ftString, 1}, {"DEFECTO", ftString, 1}, {"SALDO_ACT", ftCurrency}, {"LIMITE_MENSUAL", ftCurrency}, {"IMP_CALIFICADO", ftCurrency}, {"NRO_CTA", ftString, 30}, {"TASA_INT_ID", ftInteger}, {"OPERA_DESCUBIERTO", ftString, 1}, {"IMP_DESCUBIERTO", ftCurrency}, {"FEC_HASTA_DESCUBIERTO", ftDate}, {"TASA_INT_DESCUBIERTO_ID", ftInteger}, {"REQ_MATRIZ_RIESGO", ftString, 1}, {"NOTA", ftMemo}, {"CTA_TIPO", ftString, 50}, {"CTA_ESTADO", ftString, 30}};
const FieldSpec ProveedoresFields[] = {{"PROV_ID", ftInteger}, {"PER_ID", ftInteger}, {"COD_PROV", ftString, 15}, {"NOM_FANTASIA", ftString, 110}, {"FEC_BAJA", ftDate}, {"PROVTIPO_ID", ftSmallint}, {"REGISTRO_FISCAL", ftString, 1}, {"USR_ALTA_ID", ftInteger}, {"ALTA_CONEXION", ftLargeint}};
const FieldSpec CliServiciosFields[] = {{"CLI_SERV_ID", ftInteger}, {"CLI_ID", ftInteger}, {"ART_ID", ftInteger}, {"CBTEDEF_ID", ftInteger}, {"CONV_ID", ftInteger}, {"PERIODO_ID", ftSmallint}, {"PORC_DTO", ftBCD, 4}, {"IMPORTE", ftCurrency}, {"EXT_FUNC_ID", ftInteger}, {"LST_PR_ID", ftInteger}, {"FEC_INI", ftDate}, {"FEC_FIN", ftDate}, {"PER_ID", ftInteger}, {"TEXTO", ftString, 350}, {"AUX", ftString, 1}, {"NOTA", ftString, 100}, {"NRO_SERVICIO", ftString, 20}, {"VENC_DIA_CUSTOM", ftSmallint}};
const FieldSpec BancosFields[] = {{"BCO_ID", ftInteger}, {"PER_ID", ftInteger}, {"COD_BCO", ftString, 10}, {"NRO_SUC", ftString, 10}, {"SUCURSAL", ftString, 60}, {"DOMICILIO", ftString, 100}, {"LOC_ID", ftInteger}, {"FEC_BAJA", ftDate}};

void useProvider(TFBClientDataSet& dataSet, TSharedConnection& connection, const char* providerName,
                 std::initializer_list<const char*> params = {})
{
    dataSet.SetRemoteServer(&connection);
    dataSet.SetProviderName(QString::fromLatin1(providerName));
    dataSet.SetFetchOnDemand(false);
    for (const char* param : params)
        addParam(dataSet, param);
}

void setString(TClientDataSet& dataSet, const char* name, const QString& value) { field(dataSet, name)->SetAsString(value); }
void setInteger(TClientDataSet& dataSet, const char* name, int value) { field(dataSet, name)->SetAsInteger(value); }
void setDate(TClientDataSet& dataSet, const char* name, TDateTime value) { field(dataSet, name)->SetAsDateTime(value); }
void setCurrency(TClientDataSet& dataSet, const char* name, Currency value) { field(dataSet, name)->SetAsCurrency(value); }

// A new note takes the default class when the system has one (-1 and 0
// name none: the note is left without a class).
void newNote(TClientDataSet& note)
{
    if (ParamSys().CliNotaClasifID > 0)
        setInteger(note, "AVI_PRI_ID", ParamSys().CliNotaClasifID);
    setInteger(note, "USR_ID", UserSession().UsrID);
}

void setAge(TClientDataSet& row, TDateTime date) { SetAgeField(row, QStringLiteral("Edad"), date); }

TDateTime dateOrZero(const TField* value) { return value->IsNull() ? TDateTime() : value->AsDateTime(); }

// The rows of one client in a history, in cursor order, on a clone so that
// the caller's cursor, filter and controls stay as they are.
void forEachRowOf(TClientDataSet& history, int CliID, const std::function<bool(TClientDataSet&)>& onRow)
{
    if (!history.Active() || history.IsEmpty())
        return;
    TClientDataSet clone;
    clone.CloneCursor(&history, true);
    for (clone.First(); !clone.Eof(); clone.Next()) {
        if (field(clone, "CLI_ID")->AsInteger() != CliID)
            continue;
        if (!onRow(clone))
            return;
    }
}

struct PeriodRow
{
    TDateTime start;
    bool open = false;
};

PeriodRow periodOf(const TClientDataSet& row)
{
    return {dateOrZero(field(row, "FEC_INI")), field(row, "FEC_FIN")->IsNull()};
}

// The open period, else the latest start (the first of equal starts).
template <typename Record, typename Fill>
void readCurrent(TClientDataSet& history, int CliID, Record& result, Fill fill)
{
    qint64 latest = 0;
    bool taken = false;
    forEachRowOf(history, CliID, [&](TClientDataSet& row) {
        const PeriodRow period = periodOf(row);
        if (period.open) {
            fill(row, result);
            return false;
        }
        if (!taken || period.start.toMSecs() > latest) {
            if (taken && period.start.toMSecs() <= latest)
                return true;
            fill(row, result);
            latest = period.start.toMSecs();
            taken = true;
        }
        return true;
    });
}

// The period before the latest one: the candidate moves on with every later
// start and the open period ends the search; a single period is its own
// previous one.
template <typename Record, typename Fill>
void readPrevious(TClientDataSet& history, int CliID, Record& result, Fill fill)
{
    Record candidate;
    qint64 candidateStart = 0;
    bool haveCandidate = false, found = false;
    forEachRowOf(history, CliID, [&](TClientDataSet& row) {
        const PeriodRow period = periodOf(row);
        if (!haveCandidate) {
            fill(row, candidate);
            candidateStart = period.start.toMSecs();
            haveCandidate = true;
            return true;
        }
        if (period.open) {
            result = candidate;
            found = true;
            return false;
        }
        if (period.start.toMSecs() > candidateStart) {
            result = candidate;
            found = true;
            fill(row, candidate);
            candidateStart = period.start.toMSecs();
        }
        return true;
    });
    if (!found && haveCandidate)
        result = candidate;
}

void fillPlan(const TClientDataSet& row, TCliPLan& plan)
{
    plan.CLI_PLAN_ID = field(row, "CLI_PLAN_ID")->AsInteger();
    plan.FEC_INI = dateOrZero(field(row, "FEC_INI"));
    plan.FEC_FIN = dateOrZero(field(row, "FEC_FIN"));
    plan.PLAN_ID = field(row, "PLAN_ID")->AsInteger();
    plan.PLAN_NOMBRE = field(row, "PLAN_NOMBRE")->AsString();
    plan.COD_CLI = field(row, "COD_CLI")->AsString();
    plan.NRO_RESOLUCION = field(row, "NRO_RESOLUCION")->AsString();
    plan.NOTA = field(row, "NOTA")->AsString();
}

void fillState(const TClientDataSet& row, TCliEstado& state)
{
    state.CLI_ESTADO_ID = field(row, "CLI_ESTADO_ID")->AsInteger();
    state.FEC_INI = dateOrZero(field(row, "FEC_INI"));
    state.FEC_FIN = dateOrZero(field(row, "FEC_FIN"));
    state.CLI_EST_ID = field(row, "CLI_EST_ID")->AsInteger();
    state.ESTADO = field(row, "ESTADO")->AsString();
}

// A natural person's name is made from its surname and names.
void checkPersonName(TClientDataSet& person)
{
    if (field(person, "SEXO_ID")->AsInteger() == 1)
        return;
    // Without names (or surname) the blank between them would be stored too.
    const QString name =
        QStringLiteral("%1 %2").arg(field(person, "APELLIDO")->AsString(), field(person, "NOMBRES")->AsString()).trimmed();
    setString(person, "RZ_SOC", name);
    if (name.isEmpty())
        throw ECliError(QStringLiteral("Antes debe cargar Apellido y/o Nombres."));
}

} // namespace MDPUnit


#define MDP_DATASET(name) name(CreateComponent<TFBClientDataSet>(QStringLiteral(#name)))

TMDP::TMDP(QObject* owner)
    : TCustomDM(owner)
    , MDP_DATASET(tbPersona), MDP_DATASET(tbPerDom), MDP_DATASET(tbPerTel), MDP_DATASET(tbPerMail)
    , MDP_DATASET(tbPerHobby), MDP_DATASET(tbPerPer), MDP_DATASET(tbPerTrab), MDP_DATASET(tbPerDisc)
    , MDP_DATASET(tbPerEstud), MDP_DATASET(tbPerProf), MDP_DATASET(tbPerObSoc), MDP_DATASET(tbPerBanco)
    , MDP_DATASET(tbCliente), MDP_DATASET(tbCliConvenios), MDP_DATASET(tbCliConvCod), MDP_DATASET(tbCliServicios)
    , MDP_DATASET(tbCliNotas), MDP_DATASET(tbCli_Fzas), MDP_DATASET(tbCliLstPrecios), MDP_DATASET(tbCliProps)
    , MDP_DATASET(tbCli_CondVta), MDP_DATASET(tbCli_CliClasif), MDP_DATASET(tbCliServExt)
    , MDP_DATASET(tbCli_CliBenef), MDP_DATASET(tbCli_CliBenefDet), MDP_DATASET(tbCliAdh), MDP_DATASET(tbCliAdhDet)
    , MDP_DATASET(tbCliPlanes), MDP_DATASET(tbCliEstados)
    , MDP_DATASET(tbCuenta), MDP_DATASET(tbCtaMdas), MDP_DATASET(tbCtaImagen), MDP_DATASET(tbCtaPer)
    , MDP_DATASET(tbProveedor), MDP_DATASET(tbProvRet)
    , MDP_DATASET(tbCliClasif), MDP_DATASET(tbCliNota), MDP_DATASET(tbCliPer), MDP_DATASET(tbBanco)
    , MDP_DATASET(tbGaranteDe), MDP_DATASET(tbPerPerOrg), MDP_DATASET(tbPerPerDst), MDP_DATASET(tbProvPer)
    , MDP_DATASET(tbEmpresa), MDP_DATASET(tbEmpPer), MDP_DATASET(tbPerConvenio), MDP_DATASET(tbImages)
    , MDP_DATASET(tbPersonal), MDP_DATASET(tbPersonalPer), MDP_DATASET(tbProvTipo), MDP_DATASET(tbBzoImage)
    , MDP_DATASET(tbPerMenu), MDP_DATASET(tbPerBancoAbm), MDP_DATASET(tbCliUifMatriz), MDP_DATASET(tbPersonaPerfil)
    , MDP_DATASET(tbPerView)
    , m_shcMDP(nullptr, SharedConnectionChildName(QStringLiteral("shcMDP")))
{
    setObjectName(QStringLiteral("MDP"));
    MDPUnit::useProvider(*tbPersona, m_shcMDP, "prPersona", {"PER_ID"});
    MDPUnit::useProvider(*tbCliente, m_shcMDP, "prCliente", {"CLI_ID"});
    MDPUnit::useProvider(*tbCuenta, m_shcMDP, "prCuenta", {"BZO_ID", "ID"});
    MDPUnit::useProvider(*tbProveedor, m_shcMDP, "prProveedor", {"PROV_ID"});
    MDPUnit::useProvider(*tbCliClasif, m_shcMDP, "prCliClasif", {"CLI_CLASIF_ID"});
    MDPUnit::useProvider(*tbCliNota, m_shcMDP, "prCliNota", {"CLI_NOTAS_ID"});
    MDPUnit::useProvider(*tbCliPer, m_shcMDP, "prCliPer", {"PER_ID", "CLI_TIPO_ID"});
    MDPUnit::useProvider(*tbBanco, m_shcMDP, "prBanco", {"PER_ID"});
    MDPUnit::useProvider(*tbGaranteDe, m_shcMDP, "prGaranteDe", {"PER_ID"});
    MDPUnit::useProvider(*tbPerPerOrg, m_shcMDP, "prPerPerOrg", {"PER_ID"});
    MDPUnit::useProvider(*tbPerPerDst, m_shcMDP, "prPerPerDst", {"PER_REL_ID"});
    MDPUnit::useProvider(*tbProvPer, m_shcMDP, "prProvPer", {"PER_ID"});
    MDPUnit::useProvider(*tbEmpresa, m_shcMDP, "prEmpresa", {"EMP_ID"});
    MDPUnit::useProvider(*tbEmpPer, m_shcMDP, "prEmpPer", {"PER_ID"});
    MDPUnit::useProvider(*tbPerConvenio, m_shcMDP, "prPerConvenio", {"PER_ID"});
    MDPUnit::useProvider(*tbImages, m_shcMDP, "prImages", {"BZO_ID", "ID"});
    MDPUnit::useProvider(*tbPersonal, m_shcMDP, "prPersonal", {"PERSONAL_ID"});
    MDPUnit::useProvider(*tbPersonalPer, m_shcMDP, "prPersonalPer", {"PER_ID"});
    MDPUnit::useProvider(*tbProvTipo, m_shcMDP, "prProvTipo", {"PROVTIPO_ID"});
    MDPUnit::useProvider(*tbBzoImage, m_shcMDP, "prBzoImage", {"IMG_ID"});
    MDPUnit::useProvider(*tbPerMenu, m_shcMDP, "prPerMenu", {"PER_MENU_ID"});
    MDPUnit::useProvider(*tbPerBancoAbm, m_shcMDP, "prPerBancoABM", {"PER_BCO_ID"});
    MDPUnit::useProvider(*tbCliUifMatriz, m_shcMDP, "prCliUifMatriz", {"CLI_ID", "UIF_MATRIZ_ID", "CLI_MATRIZ_ID"});
    MDPUnit::useProvider(*tbPersonaPerfil, m_shcMDP, "prPersonaPerfil", {"PER_ID", "PER_PERFIL_ID", "PERSONA_PERFIL_ID"});
    MDPUnit::useProvider(*tbPerView, m_shcMDP, "prPerView", {"BZO_ID"});
    declareFields();
    wireEvents();
}

TMDP::~TMDP() = default;

// Masters declare their fields so that their nested datasets exist before
// the first packet; datasets numbered by NextID declare theirs with it.
void TMDP::declareFields()
{
    MDPUnit::addFields(*tbPersona, MDPUnit::PersonasFields);
    MDPUnit::addFields(*tbPersona, {{"RzSoc", ftString, 170, fkInternalCalc}});
    const std::pair<const char*, TFBClientDataSet*> personDetails[] = {
        {"qrPerDom", tbPerDom},     {"qrPerTel", tbPerTel},     {"qrPerMail", tbPerMail},
        {"qrPerHobby", tbPerHobby}, {"qrPerPer", tbPerPer},     {"qrPerTrab", tbPerTrab},
        {"qrPerDisc", tbPerDisc},   {"qrPerEstud", tbPerEstud}, {"qrPerProf", tbPerProf},
        {"qrPerObSoc", tbPerObSoc}, {"qrPerBanco", tbPerBanco}};
    for (const auto& [name, detail] : personDetails)
        MDPUnit::nestUnder(*tbPersona, name, *detail);
    MDPUnit::addFields(*tbPerDom, MDPUnit::PerDomFields);
    MDPUnit::addFields(*tbPerTel, MDPUnit::PerTelFields);
    MDPUnit::addFields(*tbPerMail, MDPUnit::PerMailFields);
    MDPUnit::addFields(*tbPerHobby, MDPUnit::PerHobbyFields);
    MDPUnit::addFields(*tbPerPer, MDPUnit::PerPerFields);
    MDPUnit::addFields(*tbPerPer, {{"RzSoc", ftString, 170, fkInternalCalc}, {"Edad", ftInteger, 0, fkInternalCalc}});
    DataModuleFields::showCuitWithDashes(*tbPerPer);
    MDPUnit::addFields(*tbPerTrab, MDPUnit::PerTrabFields);
    MDPUnit::addFields(*tbPerDisc, MDPUnit::PerDiscFields);
    MDPUnit::addFields(*tbPerEstud, MDPUnit::PerEstudFields);
    MDPUnit::addFields(*tbPerProf, MDPUnit::PerProfFields);
    MDPUnit::addFields(*tbPerObSoc, MDPUnit::PerObSocFields);
    MDPUnit::addFields(*tbPerBanco, MDPUnit::PerBancosFields);
    const std::pair<TFBClientDataSet*, const char*> personKeys[] = {
        {tbPerDom, "PER_DOM_ID"},     {tbPerTel, "PER_TEL_ID"},   {tbPerMail, "PER_MAIL_ID"},
        {tbPerHobby, "PER_HOBBY_ID"}, {tbPerPer, "PER_PER_ID"},   {tbPerTrab, "PER_TRAB_ID"},
        {tbPerDisc, "PER_DISC_ID"},   {tbPerEstud, "PER_ESTUD_ID"}, {tbPerProf, "PER_PROF_ID"},
        {tbPerObSoc, "PER_OBSOC_ID"}, {tbPerBanco, "PER_BCO_ID"}};
    for (const auto& [detail, key] : personKeys)
        detail->AddAggregate(QStringLiteral("NextID"), QStringLiteral("MAX(%1)").arg(QString::fromLatin1(key)));

    MDPUnit::addFields(*tbCliente, MDPUnit::ClientesFields);
    MDPUnit::addFields(*tbCliente, {{"NOM_PLAN", ftString, 30}, {"ESTADO", ftString, 40}});
    MDPUnit::nestUnder(*tbCliente, "qrCliConvenios", *tbCliConvenios);
    MDPUnit::nestUnder(*tbCliente, "qrCliServicios", *tbCliServicios);
    MDPUnit::nestUnder(*tbCliente, "qrCli_Notas", *tbCliNotas);
    MDPUnit::nestUnder(*tbCliente, "qrCliFzas", *tbCli_Fzas);
    MDPUnit::nestUnder(*tbCliente, "qrCliLstPrecios", *tbCliLstPrecios);
    MDPUnit::nestUnder(*tbCliente, "qrCliProps", *tbCliProps);
    MDPUnit::nestUnder(*tbCliente, "qrCliCondVta", *tbCli_CondVta);
    MDPUnit::nestUnder(*tbCliente, "qrCli_CliClasif", *tbCli_CliClasif);
    MDPUnit::nestUnder(*tbCliente, "qrCliServExt", *tbCliServExt);
    MDPUnit::nestUnder(*tbCliente, "qrCli_CliBenef", *tbCli_CliBenef);
    MDPUnit::nestUnder(*tbCliente, "qrCliAdh", *tbCliAdh);
    MDPUnit::nestUnder(*tbCliente, "qrCliPlanes", *tbCliPlanes);
    MDPUnit::nestUnder(*tbCliente, "qrCliEstados", *tbCliEstados);
    MDPUnit::addFields(*tbCliServicios, MDPUnit::CliServiciosFields);
    MDPUnit::addFields(*tbCliServicios, {{"FEC_NAC", ftDate},
                                         {"RZ_SOC", ftString, 170},
                                         {"PERIODO_DSCR", ftString, 50},
                                         {"CONV_DSCR", ftString, 50},
                                         {"FUNCT_DSCR", ftString, 100},
                                         {"DSCR_LISTA", ftString, 30},
                                         {"COD_ART", ftString, 15},
                                         {"ART_DSCR", ftString, 150},
                                         {"ART_CLASIF_ID", ftSmallint},
                                         {"CBTETIPO_ID", ftSmallint},
                                         {"CBTECLASIF_ID", ftSmallint},
                                         {"CBTE_DSCR", ftString, 50},
                                         {"CBTE_CLASIF", ftString, 50},
                                         {"CbteDscr", ftString, 125, fkInternalCalc},
                                         {"SubTotal", ftCurrency, 0, fkInternalCalc},
                                         {"ImpFinal", ftCurrency, 0, fkInternalCalc},
                                         {"Vigente", ftString, 1, fkInternalCalc},
                                         {"Edad", ftInteger, 0, fkInternalCalc}});
    MDPUnit::addFields(*tbCliConvenios, MDPUnit::CliConveniosFields);
    MDPUnit::nestUnder(*tbCliConvenios, "qrCliConvCod", *tbCliConvCod);
    MDPUnit::addFields(*tbCliConvCod, MDPUnit::CliConvCodFields);
    MDPUnit::addFields(*tbCliNotas, MDPUnit::CliNotasFields);
    // The histories carry their period's name, which the period dialogs write.
    MDPUnit::addFields(*tbCliPlanes, {{"CLI_PLAN_ID", ftInteger},
                                      {"CLI_ID", ftInteger},
                                      {"PLAN_ID", ftInteger},
                                      {"FEC_INI", ftDate},
                                      {"FEC_FIN", ftDate},
                                      {"COD_CLI", ftString, 15},
                                      {"NRO_RESOLUCION", ftString, 30},
                                      {"NOTA", ftMemo},
                                      {"UPD_COD_CLI", ftString, 1},
                                      {"PLAN_NOMBRE", ftString, 30}});
    MDPUnit::addFields(*tbCliEstados, {{"CLI_ESTADO_ID", ftInteger},
                                       {"CLI_ID", ftInteger},
                                       {"CLI_EST_ID", ftSmallint},
                                       {"FEC_INI", ftDate},
                                       {"FEC_FIN", ftDate},
                                       {"NOTA", ftMemo},
                                       {"EST_ABREV", ftString, 5},
                                       {"ESTADO", ftString, 30}});
    MDPUnit::addFields(*tbCli_Fzas, MDPUnit::CliFianzasFields);
    MDPUnit::addFields(*tbCli_Fzas, {{"RZ_SOC", ftString, 170},
                                     {"FZA_GRUPO", ftString, 50},
                                     {"NRO_DOC", ftLargeint},
                                     {"MARCA", ftString, 40},
                                     {"MODELO", ftString, 40},
                                     {"NRO_DOMINIO", ftString, 10},
                                     {"GtiaDscrFull", ftString, 500, fkInternalCalc}});
    MDPUnit::addFields(*tbCliLstPrecios, MDPUnit::CliLstPreciosFields);
    MDPUnit::addFields(*tbCliProps, MDPUnit::BzoPropValFields);
    MDPUnit::addFields(*tbCliProps, {{"PROP_NAME", ftString, 50}});
    MDPUnit::addFields(*tbCli_CondVta, MDPUnit::CliCondVtaFields);
    MDPUnit::addFields(*tbCli_CliClasif, MDPUnit::CliCliClasifFields);
    MDPUnit::addFields(*tbCliServExt, MDPUnit::CliServExtFields);
    MDPUnit::addFields(*tbCli_CliBenef, MDPUnit::CliCliBenefFields);
    MDPUnit::nestUnder(*tbCli_CliBenef, "qrCli_CliBenefDet", *tbCli_CliBenefDet);
    MDPUnit::addFields(*tbCli_CliBenefDet, MDPUnit::CliCliBenefDetFields);
    MDPUnit::addFields(*tbCliAdh, MDPUnit::CliAdhFields);
    MDPUnit::addFields(*tbCliAdh, {{"Edad", ftInteger, 0, fkInternalCalc}});
    MDPUnit::nestUnder(*tbCliAdh, "qrCliAdhDet", *tbCliAdhDet);
    MDPUnit::addFields(*tbCliAdhDet, MDPUnit::CliAdhDetFields);
    const std::pair<TFBClientDataSet*, const char*> clientKeys[] = {
        {tbCliConvenios, "CLI_CONV_ID"},       {tbCliConvCod, "CLI_CONV_COD_ID"},  {tbCli_Fzas, "CLI_FZA_ID"},
        {tbCliLstPrecios, "CLI_LST_PR_ID"},    {tbCliProps, "BZOPROPVAL_ID"},      {tbCli_CondVta, "CLI_CONDVTA_ID"},
        {tbCli_CliClasif, "CLI_CLICLASIF_ID"}, {tbCliServExt, "CLI_SERV_EXT_ID"}, {tbCli_CliBenef, "CLI_CLIBENEF_ID"},
        {tbCli_CliBenefDet, "CLI_CLIBENEF_DET_ID"}, {tbCliAdh, "CLI_ADH_ID"},     {tbCliAdhDet, "CLI_ADHDET_ID"}};
    for (const auto& [detail, key] : clientKeys)
        detail->AddAggregate(QStringLiteral("NextID"), QStringLiteral("MAX(%1)").arg(QString::fromLatin1(key)));
    // Declared but not active: every new note starts from key 1 and takes
    // its temporary key from the base rule.
    tbCliNotas->AddAggregate(QStringLiteral("NextID"), QStringLiteral("MAX(CLI_NOTAS_ID)"), false);
    tbCliLstPrecios->AddAggregate(QStringLiteral("NextNRO_ORDEN_ID"), QStringLiteral("MAX(NRO_ORDEN)"));

    MDPUnit::addFields(*tbCuenta, MDPUnit::CuentasFields);
    tbCuenta->AddAggregate(QStringLiteral("NextID"), QStringLiteral("MAX(CTA_ID)"));
    MDPUnit::nestUnder(*tbCuenta, "qrCtaMdas", *tbCtaMdas);
    MDPUnit::nestUnder(*tbCuenta, "qrCtaImagen", *tbCtaImagen);
    MDPUnit::nestUnder(*tbCuenta, "qrCtaPer", *tbCtaPer);

    MDPUnit::addFields(*tbProveedor, MDPUnit::ProveedoresFields);
    MDPUnit::nestUnder(*tbProveedor, "qrProvRet", *tbProvRet);

    MDPUnit::addFields(*tbBanco, MDPUnit::BancosFields);
    tbBanco->AddAggregate(QStringLiteral("NextID"), QStringLiteral("MAX(BCO_ID)"));
}

void TMDP::wireEvents()
{
    const auto numbered = [](TFBClientDataSet* dataSet, std::function<void(TClientDataSet&)> more = {}) {
        dataSet->OnNewRecord = [dataSet, more](TClientDataSet& row) {
            AssignNextID(dataSet);
            if (more)
                more(row);
        };
    };
    tbPersona->OnNewRecord = [](TClientDataSet& person) {
        MDPUnit::setInteger(person, "IVA_CLASIF_ID", 1);
        MDPUnit::setString(person, "RESET_PER_ID", QStringLiteral("N"));
        MDPUnit::setString(person, "CONV_MULTI", QStringLiteral("N"));
        MDPUnit::setString(person, "PER_BENEF_CHQ", QStringLiteral("S"));
        MDPUnit::setString(person, "ES_PEP", QStringLiteral("N"));
        MDPUnit::setString(person, "ES_SUJETO_OBLIGADO", QStringLiteral("N"));
    };
    for (TFBClientDataSet* person : {tbPersona, tbPerPer}) {
        person->OnCalcFields = [person, this](TClientDataSet& row) {
            if (row.State() != dsInternalCalc)
                return;
            MDPUnit::setString(row, "RzSoc", PersonDisplayName(row));
            if (person == tbPerPer)
                MDPUnit::setAge(row, MD().GetServerDate());
        };
        person->BeforePost = [](TClientDataSet& row) { MDPUnit::checkPersonName(row); };
    }
    for (TFBClientDataSet* detail : {tbPerTel, tbPerMail, tbPerHobby, tbPerTrab, tbPerDisc, tbPerEstud, tbPerProf,
                                     tbPerObSoc, tbPerBanco, tbCliConvCod, tbCli_CliClasif, tbCliServExt, tbCliAdh, tbCliAdhDet})
        numbered(detail);
    numbered(tbPerPer, [](TClientDataSet& row) {
        MDPUnit::setInteger(row, "AUX_PRT_RELAC_ID", 2);
        MDPUnit::setInteger(row, "PER_RELEST_ID", 1);
    });
    numbered(tbPerDom, [](TClientDataSet& row) { MDPUnit::setInteger(row, "LOC_ID", ParamSys().LocBase); });
    tbCliente->OnNewRecord = [](TClientDataSet& client) {
        MDPUnit::setInteger(client, "CLI_GRP_ID", 1);
        MDPUnit::setInteger(client, "USR_ALTA_ID", UserSession().UsrID);
        MDPUnit::setInteger(client, "CANAL_ID", 1);
    };
    numbered(tbCliNotas, MDPUnit::newNote);
    tbCliNota->OnNewRecord = MDPUnit::newNote;
    numbered(tbCliProps, [](TClientDataSet& row) { MDPUnit::setInteger(row, "BZO_ID", 1); });
    numbered(tbCli_Fzas, [](TClientDataSet& row) {
        MDPUnit::setInteger(row, "FZA_GRP_ID", 1);
        MDPUnit::setDate(row, "FECHA_ALTA", UserSession().GetWorkDate());
    });
    numbered(tbCli_CliBenef, [](TClientDataSet& row) { MDPUnit::setString(row, "RECIPROCIDAD", QStringLiteral("N")); });
    numbered(tbCli_CliBenefDet, [](TClientDataSet& row) { MDPUnit::setCurrency(row, "BENEF_PORC", Currency()); });
    numbered(tbCli_CondVta, [](TClientDataSet& row) { MDPUnit::setString(row, "DEFECTO", QStringLiteral("N")); });
    numbered(tbBanco, [](TClientDataSet& row) {
        MDPUnit::setInteger(row, "PER_ID", -1);
        MDPUnit::setInteger(row, "LOC_ID", ParamSys().LocBase);
    });
    numbered(tbCliLstPrecios, [](TClientDataSet& row) {
        const Variant last = MDPUnit::field(row, "NextNRO_ORDEN_ID")->Value();
        MDPUnit::setInteger(row, "NRO_ORDEN", last.isEmptyOrNull() ? 1 : last.toInt() + 1);
    });
    numbered(tbCliConvenios, [](TClientDataSet& row) {
        MDPUnit::setDate(row, "FEC_ALTA", UserSession().GetWorkDate());
        MDPUnit::setString(row, "DEFECTO", QStringLiteral("N"));
    });
    tbCliServicios->OnNewRecord = [](TClientDataSet& row) {
        MDPUnit::setInteger(row, "PERIODO_ID", 1);
        MDPUnit::setCurrency(row, "PORC_DTO", Currency());
        MDPUnit::setCurrency(row, "IMPORTE", Currency());
        MDPUnit::setDate(row, "FEC_INI", TDateTime::encodeDate(1990, 1, 1));
        MDPUnit::setDate(row, "FEC_FIN", TDateTime::encodeDate(2050, 1, 1));
        MDPUnit::setString(row, "AUX", QStringLiteral("N"));
    };
    tbCliAdh->OnCalcFields = [](TClientDataSet& row) {
        if (row.State() == dsInternalCalc)
            MDPUnit::setAge(row, MD().GetServerDate());
    };
    tbCli_Fzas->OnCalcFields = [](TClientDataSet& row) {
        if (row.State() != dsInternalCalc)
            return;
        QString text;
        GetGarantiaText(&row, QStringLiteral("NRO_FZA"), text);
        MDPUnit::setString(row, "GtiaDscrFull", text);
    };
    tbCliServicios->OnCalcFields = [this](TClientDataSet& row) {
        if (row.State() == dsInternalCalc)
            calcCliServicio(row);
    };
    // Nested rows go before their master.
    tbCliConvenios->BeforeDelete = [this](TClientDataSet&) { tbCliConvCod->DeleteAll(); };
    tbCli_CliBenef->BeforeDelete = [this](TClientDataSet&) { tbCli_CliBenefDet->DeleteAll(); };
    tbCliAdh->BeforeDelete = [this](TClientDataSet&) { tbCliAdhDet->DeleteAll(); };
    tbCuenta->BeforeDelete = [this](TClientDataSet&) {
        tbCtaMdas->DeleteAll();
        tbCtaPer->DeleteAll();
    };
    tbProveedor->OnNewRecord = [this](TClientDataSet& row) {
        if (ParamSys().CodProvAuto)
            MDPUnit::setString(row, "COD_PROV", GetNextCodProv());
        MDPUnit::setString(row, "REGISTRO_FISCAL", QStringLiteral("S"));
        MDPUnit::setInteger(row, "PER_ID", -1);
    };
    tbProvRet->OnNewRecord = [this](TClientDataSet& row) {
        // A provider being inserted carries its temporary key; the save links it.
        const TField* provider = tbProveedor->Active() ? tbProveedor->FieldByName(QStringLiteral("PROV_ID")) : nullptr;
        if (provider && !provider->IsNull())
            MDPUnit::setInteger(row, "PROV_ID", provider->AsInteger());
        MDPUnit::setString(row, "ACTIVA", QStringLiteral("S"));
        MDPUnit::setDate(row, "FEC_INI", MD().GetServerDate());
        MDPUnit::setDate(row, "FEC_FIN", TDateTime::encodeDate(2050, 1, 1));
        MDPUnit::setCurrency(row, "EXENCION_PORC", Currency());
    };
    tbEmpresa->OnNewRecord = [this](TClientDataSet& row) {
        if (ParamSys().CodEmpAuto)
            MDPUnit::setString(row, "COD_EMP", GetNextCodEmp());
    };
    tbPersonal->OnNewRecord = [](TClientDataSet& row) { MDPUnit::setCurrency(row, "PORC_COMISION", Currency()); };
    numbered(tbCuenta, [](TClientDataSet& row) {
        MDPUnit::setInteger(row, "BZO_ID", -1);
        MDPUnit::setInteger(row, "ID", -1);
        MDPUnit::setInteger(row, "CTA_EST_ID", 1);
        MDPUnit::setDate(row, "FEC_INI", UserSession().GetWorkDate());
        MDPUnit::setString(row, "DEFECTO", QStringLiteral("N"));
        MDPUnit::setString(row, "REQ_MATRIZ_RIESGO", ParamSys().CtrlMatrizRiesgo ? QStringLiteral("S") : QStringLiteral("N"));
        for (const char* amount : {"SALDO_MIN", "SALDO_MAX", "LIMITE_MENSUAL", "SALDO_ACT", "IMP_CALIFICADO",
                                   "IMP_DESCUBIERTO"})
            MDPUnit::setCurrency(row, amount, Currency());
        MDPUnit::setString(row, "OPERA_DESCUBIERTO", QStringLiteral("N"));
    });
    tbCtaImagen->OnNewRecord = [](TClientDataSet& row) { MDPUnit::setInteger(row, "BZO_ID", 9); };
    tbCtaPer->OnNewRecord = [](TClientDataSet& row) { MDPUnit::setDate(row, "FEC_ALTA", MD().GetServerDate()); };
    tbPerBancoAbm->OnNewRecord = [](TClientDataSet& row) { MDPUnit::setInteger(row, "PER_ID", -1); };
    tbPersonaPerfil->OnNewRecord = [](TClientDataSet& row) {
        MDPUnit::setInteger(row, "PERSONA_PERFIL_ID", -1);
        MDPUnit::setCurrency(row, "MONTO", Currency());
        MDPUnit::setCurrency(row, "MONTO_OPER", Currency());
    };
}

void TMDP::DataModuleCreate()
{
    m_shcMDP.SetParentConnection(MD().SharedConnectionParent());
    TCustomDM::DataModuleCreate();
}

IAppServer& TMDP::childServer()
{
    if (!m_childServer)
        m_childServer = &MD().GetChildServer(ChildModuleProperty(m_shcMDP.ChildName()));
    return *m_childServer;
}

Variant TMDP::callMDP(int DispID, VariantArray Arguments)
{
    Arguments.prepend(UserSession().SID);
    return childServer().Call(DispID, Arguments);
}

int TMDP::GetPerIDByCuit(const QString& Cuit) { return callMDP(mpGetPerIDByCuit, {Cuit}).toInt(); }
int TMDP::GetNextNroFza() { return callMDP(mpGetNextNroFza, {}).toInt(); }
QString TMDP::GetNextCodProv() { return callMDP(mpGetNextCodProv, {}).toString(); }
QString TMDP::GetNextCodEmp() { return callMDP(mpGetNextCodEmp, {}).toString(); }
QString TMDP::GetCliRzSoc(int CliID) { return callMDP(mpGetCliRzSoc, {CliID}).toString(); }
QString TMDP::GetEmpRzSoc(int EmpID) { return callMDP(mpGetEmpRzSoc, {EmpID}).toString(); }
QString TMDP::GetNextCodCli(int PlanTalID, int CliTipoID)
{
    return callMDP(mpGetNextCodCli, {PlanTalID, CliTipoID}).toString();
}
int TMDP::SetCtasTasaInt(int TasaIntID, const Variant& CtaIDs)
{
    return callMDP(mpSetCtasTasaInt, {TasaIntID, CtaIDs}).toInt();
}
bool TMDP::IsPerInServicios(int PerID) { return callMDP(mpIsPerInServicios, {PerID}).toBool(); }
Variant TMDP::FindAfiByGrpFliar(int PerID, bool GrpFliar, bool Vigentes)
{
    return callMDP(mpFindAfiByGrpFliar, {PerID, GrpFliar, Vigentes});
}
int TMDP::GetLastProvID() { return callMDP(mpGetLastProvID, {}).toInt(); }
void TMDP::AddArtProv(int ArtID, int ProvID) { callMDP(mpAddArtProv, {ArtID, ProvID}); }
QString TMDP::GetPerRzSoc(int PerID) { return callMDP(mpGetPerRzSoc, {PerID}).toString(); }
int TMDP::GetUifNivelRgo(int UifMatrizID, double Puntaje)
{
    return callMDP(mpGetUifNivelRgo, {UifMatrizID, Puntaje}).toInt();
}
int TMDP::GetUifMatrizOpcReq(int UifMatrizID) { return callMDP(mpGetUifMatrizOpcReq, {UifMatrizID}).toInt(); }
int TMDP::SaveCliUifMatriz(int CliID, int UifMatrizID, int NivelRgoID, double Puntaje, TDateTime Fecha,
                           const QString& Nota, const Variant& Factores)
{
    return callMDP(mpSaveCliUifMatriz, {CliID, UifMatrizID, NivelRgoID, Puntaje, Fecha, Nota, Factores}).toInt();
}
bool TMDP::IsCliServLiquidado(int CliServID) { return callMDP(mpIsCliServLiquidado, {CliServID}).toBool(); }
int TMDP::SavePersonaPerfil(int PerID, int PerPerfilID, Currency Monto, TDateTime Fecha, const QString& Nota,
                            const Variant& Atributos)
{
    return callMDP(mpSavePersonaPerfil, {PerID, PerPerfilID, Monto, Fecha, Nota, Atributos}).toInt();
}
Variant TMDP::GetPerViewData(const QString& SqlText, int BzoID, int ID, TDateTime Fecha)
{
    return callMDP(mpGetPerViewData, {SqlText, BzoID, ID, Fecha});
}
bool TMDP::ExistsCuit(int BzoID, int PerID, const QString& Cuit)
{
    return callMDP(mpExistsCuit, {BzoID, PerID, Cuit}).toBool();
}
void TMDP::AddSyncQueue(const QString& Tabla, int ID, const QString& Operacion, int Tipo)
{
    callMDP(mpAddSyncQueue, {Tabla, ID, Operacion, Tipo});
}
int TMDP::GetCliIDByClave(const QString& Clave, const QString& Valor)
{
    return callMDP(mpGetCliIDByClave, {Clave, Valor}).toInt();
}

void TMDP::ApplyUpdatesMulti(const TFBClientDataSets& DataSets, bool RaiseErrors, Variant& OwnerData)
{
    if (ApplyUpdatesMultiOn(childServer(), DataSets, OwnerData, RaiseErrors) > 0)
        Abort();
}

void TMDP::OpenGaranteDe(int PerID, int CliIDExcluir)
{
    tbGaranteDe->Close();
    if (PerID <= 0)
        return;
    tbGaranteDe->ClearConditions();
    if (CliIDExcluir > 0)
        tbGaranteDe->AddCondition(QStringLiteral("\"CLI_FIANZAS\".\"CLI_ID\""), CliIDExcluir, coNotEqual, true);
    tbGaranteDe->Params().ParamByName(QStringLiteral("PER_ID")).SetAsInteger(PerID);
    tbGaranteDe->Open();
}

void TMDP::CloseGaranteDe() { tbGaranteDe->Close(); }

void TMDP::GetGaranteDeText(int PerID, int CliIDExcluir, QString& Text)
{
    OpenGaranteDe(PerID, CliIDExcluir);
    const auto closeAtEnd = qScopeGuard([this] { CloseGaranteDe(); });
    if (!tbGaranteDe->Active())
        return;
    // A member the person guarantees twice (as guarantor and by a bond) is one line.
    QList<int> listed;
    for (tbGaranteDe->First(); !tbGaranteDe->Eof(); tbGaranteDe->Next()) {
        const int member = MDPUnit::field(*tbGaranteDe, "CLI_ID")->AsInteger();
        if (listed.contains(member))
            continue;
        listed.append(member);
        Text += QStringLiteral("- ") + MDPUnit::field(*tbGaranteDe, "RZ_SOC")->AsString() + QStringLiteral("\r\n");
    }
}

void ReadCliPlanFirst(TClientDataSet& Planes, int CliID, TCliPLan& Plan)
{
    Plan = TCliPLan();
    qint64 earliest = TDateTime::encodeDate(2050, 1, 1).toMSecs();
    MDPUnit::forEachRowOf(Planes, CliID, [&](TClientDataSet& row) {
        const qint64 start = MDPUnit::periodOf(row).start.toMSecs();
        if (start < earliest) {
            MDPUnit::fillPlan(row, Plan);
            earliest = start;
        }
        return true;
    });
}

void ReadCliPlanPrev(TClientDataSet& Planes, int CliID, TCliPLan& Plan)
{
    Plan = TCliPLan();
    Plan.CLI_PLAN_ID = 0;
    MDPUnit::readPrevious(Planes, CliID, Plan, MDPUnit::fillPlan);
}

void ReadCliPlanCurrent(TClientDataSet& Planes, int CliID, TCliPLan& Plan)
{
    Plan = TCliPLan();
    MDPUnit::readCurrent(Planes, CliID, Plan, MDPUnit::fillPlan);
}

void ReadCliEstadoPrev(TClientDataSet& Estados, int CliID, TCliEstado& Estado)
{
    Estado = TCliEstado();
    Estado.CLI_ESTADO_ID = 0;
    MDPUnit::readPrevious(Estados, CliID, Estado, MDPUnit::fillState);
}

void ReadCliEstadoCurrent(TClientDataSet& Estados, int CliID, TCliEstado& Estado)
{
    Estado = TCliEstado();
    MDPUnit::readCurrent(Estados, CliID, Estado, MDPUnit::fillState);
}

QString PersonDisplayName(const TClientDataSet& Person)
{
    if (MDPUnit::field(Person, "SEXO_ID")->AsInteger() == 1)
        return MDPUnit::field(Person, "RZ_SOC")->AsString();
    return QStringLiteral("%1 %2").arg(MDPUnit::field(Person, "APELLIDO")->AsString(), MDPUnit::field(Person, "NOMBRES")->AsString());
}

void TMDP::GetCliPlanFirst(int CliID, TCliPLan& Plan) { ReadCliPlanFirst(*tbCliPlanes, CliID, Plan); }
void TMDP::GetCliPlanPrev(int CliID, TCliPLan& Plan) { ReadCliPlanPrev(*tbCliPlanes, CliID, Plan); }
void TMDP::GetCliPlanCurrent(int CliID, TCliPLan& Plan) { ReadCliPlanCurrent(*tbCliPlanes, CliID, Plan); }
void TMDP::GetCliEstadoPrev(int CliID, TCliEstado& Estado) { ReadCliEstadoPrev(*tbCliEstados, CliID, Estado); }
void TMDP::GetCliEstadoCurrent(int CliID, TCliEstado& Estado) { ReadCliEstadoCurrent(*tbCliEstados, CliID, Estado); }

void TMDP::MarkCliPlanUpdCod(int CliPlanID)
{
    if (!tbCliPlanes->Active())
        return;
    if (CliPlanID < 0) {
        TCliPLan current;
        GetCliPlanCurrent(MDPUnit::field(*tbCliente, "CLI_ID")->AsInteger(), current);
        CliPlanID = current.CLI_PLAN_ID;
    }
    const TBookmark position = tbCliPlanes->GetBookmark();
    tbCliPlanes->DisableControls();
    const auto restore = qScopeGuard([&] {
        try {
            tbCliPlanes->GotoBookmark(position);
        } catch (const Exception&) {
            tbCliPlanes->First();
        }
        tbCliPlanes->EnableControls();
    });
    for (tbCliPlanes->First(); !tbCliPlanes->Eof(); tbCliPlanes->Next()) {
        const int key = MDPUnit::field(*tbCliPlanes, "CLI_PLAN_ID")->AsInteger();
        tbCliPlanes->Edit();
        MDPUnit::setString(*tbCliPlanes, "UPD_COD_CLI", key == CliPlanID ? QStringLiteral("S") : QStringLiteral("N"));
        // An unsaved period that is not the marked one gives up its code.
        if (key < 0 && key != CliPlanID)
            MDPUnit::field(*tbCliPlanes, "COD_CLI")->Clear();
        tbCliPlanes->Post();
    }
}

void TMDP::SetClienteFromPlan()
{
    TCliPLan current;
    GetCliPlanCurrent(MDPUnit::field(*tbCliente, "CLI_ID")->AsInteger(), current);
    MDPUnit::setInteger(*tbCliente, "PLAN_ID", current.PLAN_ID);
    MDPUnit::setString(*tbCliente, "NOM_PLAN", current.PLAN_NOMBRE);
    MDPUnit::setString(*tbCliente, "COD_CLI", current.COD_CLI);
}

void TMDP::SyncPlanCodCli()
{
    if (!tbCliPlanes->Active())
        return;
    TCliPLan current;
    GetCliPlanCurrent(MDPUnit::field(*tbCliente, "CLI_ID")->AsInteger(), current);
    const QString code = MDPUnit::field(*tbCliente, "COD_CLI")->AsString();
    if (current.COD_CLI == code)
        return;
    if (tbCliPlanes->Locate(QStringLiteral("CLI_PLAN_ID"), current.CLI_PLAN_ID)) {
        tbCliPlanes->Edit();
        MDPUnit::setString(*tbCliPlanes, "COD_CLI", code);
        tbCliPlanes->Post();
    }
}

void TMDP::SetCliFecAltaFromPlan()
{
    TCliPLan first;
    GetCliPlanFirst(MDPUnit::field(*tbCliente, "CLI_ID")->AsInteger(), first);
    TField* since = MDPUnit::field(*tbCliente, "FEC_ALTA");
    // A period not saved yet has a negative key too: no period is one without a start.
    if (first.FEC_INI.toMSecs() <= 0)
        since->Clear();
    else if (first.FEC_INI.toMSecs() > 0 && (since->IsNull() || since->AsDateTime() != first.FEC_INI))
        since->SetAsDateTime(first.FEC_INI);
}

void TMDP::SetCliFecBajaFromPlan()
{
    TCliPLan current;
    GetCliPlanCurrent(MDPUnit::field(*tbCliente, "CLI_ID")->AsInteger(), current);
    TField* until = MDPUnit::field(*tbCliente, "FEC_BAJA");
    if (current.FEC_INI.toMSecs() <= 0 || current.FEC_FIN.toMSecs() <= 0)
        until->Clear();
    else if (until->IsNull() || until->AsDateTime() != current.FEC_FIN)
        until->SetAsDateTime(current.FEC_FIN);
}

void TMDP::SetClienteFromEstado()
{
    TCliEstado current;
    GetCliEstadoCurrent(MDPUnit::field(*tbCliente, "CLI_ID")->AsInteger(), current);
    MDPUnit::setInteger(*tbCliente, "CLI_EST_ID", current.CLI_EST_ID);
    MDPUnit::setString(*tbCliente, "ESTADO", current.ESTADO);
}

int TMDP::GetDefPlanTalID(int CliTipoID)
{
    return CliTipoID == 2 ? ParamSys().AfiPlanTalID : ParamSys().CliPlanTalID;
}

bool TMDP::IsCodCliAuto(int CliTipoID)
{
    return CliTipoID == 2 ? ParamSys().CodAfiAuto : ParamSys().CodCliAuto;
}

QString TMDP::BuildCodCli(int Mode, int PlanTalID, int PlanTalIDAnt, const QString& Prefijo)
{
    const int type = MDPUnit::field(*tbCliente, "CLI_TIPO_ID")->AsInteger();
    if (Mode == CodCliInsertMode)
        return IsCodCliAuto(type) ? Prefijo + GetNextCodCli(PlanTalID, type) : QString();
    if (Mode == CodCliEditMode) {
        // A plan moved to another voucher book takes a code of that book.
        if (PlanTalID == PlanTalIDAnt)
            return MDPUnit::field(*tbCliente, "COD_CLI")->AsString();
        return Prefijo + GetNextCodCli(PlanTalID, type);
    }
    return {};
}

void TMDP::GetCliConvDefault(TConvRec& Conv)
{
    Conv = TConvRec();
    if (!tbCliConvenios->Active() || tbCliConvenios->IsEmpty())
        return;
    TClientDataSet clone;
    clone.CloneCursor(tbCliConvenios, true);
    if (clone.RecordCount() > 1 && !clone.Locate(QStringLiteral("DEFECTO"), QStringLiteral("S")))
        return;
    if (clone.RecordCount() == 1)
        clone.First();
    Conv.CONV_ID = MDPUnit::field(clone, "CONV_ID")->AsInteger();
    Conv.CONV_DSCR = MDPUnit::field(clone, "CONV_DSCR")->AsString();
}

void TMDP::TouchCliServiciosAux()
{
    if (!tbCliServicios->Active() || tbCliServicios->IsEmpty())
        return;
    const bool filtered = tbCliServicios->Filtered();
    tbCliServicios->SetFiltered(false);
    tbCliServicios->DisableControls();
    const auto restore = qScopeGuard([&] {
        tbCliServicios->SetFiltered(filtered);
        tbCliServicios->EnableControls();
    });
    for (tbCliServicios->First(); !tbCliServicios->Eof(); tbCliServicios->Next()) {
        if (MDPUnit::field(*tbCliServicios, "EXT_FUNC_ID")->IsNull())
            continue;
        tbCliServicios->Edit();
        MDPUnit::setString(*tbCliServicios, "AUX",
                  MDPUnit::field(*tbCliServicios, "AUX")->AsString() == u"S" ? QStringLiteral("N") : QStringLiteral("S"));
        tbCliServicios->Post();
    }
}

Variant TMDP::PerPerPacket()
{
    if (!tbPerPer->Active())
        return Variant::null();
    TClientDataSet family;
    const char* const names[] = {"PER_PER_ID", "PER_RELTIPO_ID", "FEC_NAC"};
    for (const char* name : names) {
        const TField* source = MDPUnit::field(*tbPerPer, name);
        family.AddField(source->FieldName(), source->DataType(), source->Size());
    }
    family.CreateDataSet();
    TClientDataSet rows;
    rows.CloneCursor(tbPerPer, true);
    for (rows.First(); !rows.Eof(); rows.Next()) {
        family.Append();
        for (const char* name : names)
            MDPUnit::field(family, name)->SetValue(MDPUnit::field(rows, name)->Value());
        family.Post();
    }
    return family.Data();
}

Variant RowsPacket(TClientDataSet& Rows)
{
    if (!Rows.Active())
        return Variant::null();
    QList<const TField*> stored;
    TClientDataSet copy;
    for (int i = 0; i < Rows.FieldCount(); ++i) {
        const TField* source = Rows.Fields(i);
        if (source->FieldKind() != fkData)
            continue;
        stored.append(source);
        copy.AddField(source->FieldName(), source->DataType(), source->Size());
    }
    copy.CreateDataSet();
    TClientDataSet rows;
    rows.CloneCursor(&Rows, true);
    for (rows.First(); !rows.Eof(); rows.Next()) {
        copy.Append();
        for (const TField* source : stored)
            copy.FieldByName(source->FieldName())->SetValue(rows.FieldByName(source->FieldName())->Value());
        copy.Post();
    }
    return copy.Data();
}

Currency CliServicioImpFinal(Currency SubTotal, Currency PorcDto)
{
    if (PorcDto == Currency())
        return SubTotal;
    return Currency::fromDouble(SubTotal.toLongDouble() * (100.0L - PorcDto.toLongDouble()) / 100.0L);
}

// The price of a service line: its list's price, else its formula's amount
// for the client's family, else its own amount.
Currency TMDP::cliServicioSubTotal(TClientDataSet& Row)
{
    const int list = MDPUnit::field(Row, "LST_PR_ID")->AsInteger();
    const int formula = MDPUnit::field(Row, "EXT_FUNC_ID")->AsInteger();
    for (TCustomDM* module : TCustomDM::DataModules()) {
        if (auto* articles = qobject_cast<TMDA*>(module); articles && list >= 1)
            return articles->GetArtLstPrNeto(MDPUnit::field(Row, "ART_ID")->AsInteger(), list);
        if (auto* scripts = qobject_cast<TMDS*>(module); scripts && list < 1 && formula >= 1)
            return scripts->EvalPlanImporte(formula, MDPUnit::field(*tbCliente, "PER_ID")->AsInteger(),
                                            tbPerPer->Active() ? tbPerPer->RecordCount() : 0,
                                            UserSession().GetWorkDate(),
                                            MDPUnit::field(*tbCliente, "PLAN_ID")->AsInteger(),
                                            MDPUnit::field(*tbCliente, "CLI_ID")->AsInteger());
    }
    return MDPUnit::field(Row, "IMPORTE")->AsCurrency();
}

void TMDP::calcCliServicio(TClientDataSet& Row)
{
    const TDateTime today = MD().GetServerDate();
    if (!MDPUnit::field(Row, "PER_ID")->IsNull())
        MDPUnit::setAge(Row, today);
    const TField* start = MDPUnit::field(Row, "FEC_INI");
    const TField* end = MDPUnit::field(Row, "FEC_FIN");
    const bool current = !start->IsNull() && !end->IsNull() && start->AsDateTime() <= today && today <= end->AsDateTime();
    MDPUnit::setString(Row, "Vigente", current ? QStringLiteral("S") : QStringLiteral("N"));
    MDPUnit::setString(Row, "CbteDscr", GetCbteCaption(&Row, false));
    const Currency subTotal = cliServicioSubTotal(Row);
    MDPUnit::setCurrency(Row, "SubTotal", subTotal);
    MDPUnit::setCurrency(Row, "ImpFinal",
                         CliServicioImpFinal(subTotal, MDPUnit::field(Row, "PORC_DTO")->AsCurrency()));
}

void TMDP::LoadPlanServicios(int PlanID, bool Ask)
{
    if (!tbCliServicios->Active())
        return;
    const bool filtered = tbCliServicios->Filtered();
    tbCliServicios->SetFiltered(false);
    tbCliServicios->DisableControls();
    const auto restore = qScopeGuard([&] {
        tbCliServicios->SetFiltered(filtered);
        tbCliServicios->EnableControls();
    });
    if (PlanID < 0) {
        tbCliServicios->DeleteAll();
        return;
    }
    if (Ask && !tbCliServicios->IsEmpty()
        && AskWarning(QStringLiteral("Al cargar los servicios predeterminados, se borrarán los servicios existentes."
                                     "\r\r\n¿Desea continuar?"))
               != mrYes)
        return;
    tbCliServicios->DeleteAll();
    TConvRec agreement;
    GetCliConvDefault(agreement);
    TMDO* singles = nullptr;
    for (TCustomDM* module : TCustomDM::DataModules())
        if (auto* found = qobject_cast<TMDO*>(module))
            singles = found;
    if (!singles)
        return;
    singles->OpenPlanServicios(PlanID);
    const auto closeAtEnd = qScopeGuard([singles] { singles->ClosePlanServicios(); });
    TClientDataSet& defaults = *singles->tbPlanServicios;
    if (!defaults.Active())
        return;
    static const char* const copied[] = {"ART_ID",   "CBTEDEF_ID", "PERIODO_ID",    "PERIODO_DSCR", "EXT_FUNC_ID",
                                         "FUNCT_DSCR", "COD_ART",  "ART_DSCR",      "ART_CLASIF_ID", "COD_CBTE",
                                         "CBTETIPO_ID", "CBTECLASIF_ID", "CBTE_DSCR", "CBTE_CLASIF"};
    for (defaults.First(); !defaults.Eof(); defaults.Next()) {
        tbCliServicios->Append();
        for (const char* name : copied) {
            const QString fieldName = QString::fromLatin1(name);
            TField* target = tbCliServicios->FindField(fieldName);
            const TField* source = defaults.FindField(fieldName);
            if (target && source)
                target->SetValue(source->Value());
        }
        if (const TField* description = defaults.FindField(QStringLiteral("ART_DSCR")))
            MDPUnit::setString(*tbCliServicios, "TEXTO", description->AsString());
        MDPUnit::setDate(*tbCliServicios, "FEC_INI", TDateTime::encodeDate(1990, 1, 1));
        MDPUnit::setDate(*tbCliServicios, "FEC_FIN", TDateTime::encodeDate(2050, 1, 1));
        if (agreement.CONV_ID > 0)
            MDPUnit::setInteger(*tbCliServicios, "CONV_ID", agreement.CONV_ID);
        tbCliServicios->Post();
    }
}
