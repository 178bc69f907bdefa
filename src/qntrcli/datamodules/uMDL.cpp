/*
 * Creates one dataset for each row of a fixed table of lookup lists, links each to its server
 * provider through the module's shared connection, and opens some of them filtered on request.
 * MDLLists drives the setup: the constructor creates the datasets, then assigns providers and
 * parameters, declares display fields and attaches their formatters, in that order.
 * DataModuleCreate later gives the connection its parent. The Open methods share one pattern:
 * close, drop old conditions, set new ones, open. The Get methods read a single value and release
 * or close the list before returning. The functions at the end build the display texts row by row.
 */
#include "qntrcli/datamodules/uMDL.h"

#include "qntrcli/datamodules/DataModuleFields.h"

#include "common/Exceptions.h"
#include "midas/ClientDataSet.h"
#include "midas/Field.h"
#include "midas/Params.h"
#include "qntrcli/core/RdmMainInterface.h"
#include "qntrcli/core/qnSessions.h"
#include "qntrcli/core/uMD.h"
#include "qntrcli/datamodules/uCbteService.h"
#include "qntrcli/datamodules/uMDU.h"

#include <QScopeGuard>

#include <initializer_list>

namespace MDLUnit {

using namespace DataModuleFields;

// A calculated display field filled in the internal pass from its row.
void display(TClientDataSet& dataSet, const char* fieldName, QString (*format)(const TClientDataSet&))
{
    // The name is turned into a QString once, because the handler stores it and uses it again for
    // every row that is calculated.
    const QString name = QString::fromLatin1(fieldName);
    // The handler captures name and format by value since it outlives this call. A dataset has one
    // OnCalcFields handler, so a second call for the same dataset would replace the first; each
    // list here therefore has a single display field.
    dataSet.OnCalcFields = [name, format](TClientDataSet& row) {
        // Rows can be calculated in other states too. The field is written only in dsInternalCalc
        // because it is declared fkInternalCalc, which means its value is stored with the row.
        if (row.State() == dsInternalCalc)
            row.FieldByName(name)->SetAsString(format(row));
    };
}

} // namespace MDLUnit

// Each row gives the dataset name, its provider and a comma-separated list of integer parameters.
// The constructor and useProviders both walk this table, so a new list needs only a new row here,
// unless it also has a display text.
const QList<TMDLList>& MDLLists()
{
    // Dataset names must be unique, since lookups go by name, but a provider may repeat:
    // tbSistCalc and tbSistCalcPunit both use prSisCalc and still hold separate rows and cursors.
    // Parameter names take no spaces after the comma, because the split does not trim them. The
    // table is built on the first call and shared afterwards.
    static const QList<TMDLList> lists{
    {u"tbPaises", u"prPaises", u""},
    {u"tbProvincias", u"prProvincias", u""},
    {u"tbDomClasif", u"prDomClasif", u""},
    {u"tbDocTipo", u"prDocTipos", u""},
    {u"tbEstCivil", u"prEstCivil", u""},
    {u"tbProfesiones", u"prProfesiones", u""},
    {u"tbIvaClasif", u"prIvaClasif", u""},
    {u"tbSexo", u"prSexo", u""},
    {u"tbTelClasif", u"prTelClasif", u""},
    {u"tbMailClasif", u"prMailClasif", u""},
    {u"tbHobbys", u"prHobbys", u""},
    {u"tbFPagos", u"prF_Pagos", u""},
    {u"tbPlanes", u"prPlanes", u""},
    {u"tbZonas", u"prZonas", u""},
    {u"tbPerRelTipo", u"prPerRelTipo", u""},
    {u"tbEmpresas", u"prEmpresas", u""},
    {u"tbIvaClasifAsgn", u"prIvaClasifAsgn", u"BZO_ID"},
    {u"tbImptoClasif", u"prImptoClasif", u""},
    {u"tbArtCateg", u"prArtCateg", u""},
    {u"tbRepTpl", u"prRepTpl", u""},
    {u"tbBzoProps", u"prBzoProps", u"BZO_ID"},
    {u"tbMonedas", u"prMonedas", u""},
    {u"tbCbteTiposLetras", u"prCbteTiposLetras", u"CBTETIPO_ID"},
    {u"tbCtasTipos", u"prCtasTipos", u"PARENT_ID"},
    {u"tbCliFianzas", u"prCliFianzas", u"CLI_ID"},
    {u"tbTasasInt", u"prTasasInt", u"TASASCATEG_ID"},
    {u"tbCondVta", u"prCondVta", u""},
    {u"tbGtiaTipos", u"prGtiaTipos", u""},
    {u"tbFzaGrupos", u"prFzaGrupos", u""},
    {u"tbBzoPrc", u"prBzoPrc", u"PRC_ID,PRCSEC_ID"},
    {u"tbCbtesBzo", u"prCbtesBzo", u"BZO_ID"},
    {u"tbIvaClasifDef", u"prIvaClasifDef", u"IVA_EMISOR_ID,IVA_RECEPTOR_ID"},
    {u"tbCbtesClasif", u"prCbtesClasif", u""},
    {u"tbCtasEstados", u"prCtasEstados", u""},
    {u"tbTasasCateg", u"prTasasCateg", u""},
    {u"tbCbteEstados", u"prCbteEstados", u""},
    {u"tbUsuarios", u"prUsuarios", u""},
    {u"tbTalonarios", u"prTalonarios", u""},
    {u"tbCbteDef", u"prCbteDef", u""},
    {u"tbValEstados", u"prValEstados", u""},
    {u"tbArtFlias", u"prArtFlias", u""},
    {u"tbPerfiles", u"prPerfiles", u""},
    {u"tbUMedidas", u"prUMedidas", u""},
    {u"tbMarcas", u"prMarcas", u""},
    {u"tbMercTipoCod", u"prMercTipoCod", u""},
    {u"tbDepositos", u"prDepositos", u"PARENT_ID"},
    {u"tbCostos", u"prCostos", u""},
    {u"tbConvenioCli", u"prConvenioCli", u""},
    {u"tbConvenioProv", u"prConvenioProv", u""},
    {u"tbLineaCredito", u"prLineaCredito", u""},
    {u"tbArtAcciones", u"prArtAcciones", u""},
    {u"tbSistCalc", u"prSisCalc", u""},
    {u"tbRepSys", u"prRepSys", u""},
    {u"tbOpcImpr", u"prOpcImpr", u""},
    {u"tbImpresoras", u"prImpresoras", u""},
    {u"tbSistCalcPunit", u"prSisCalc", u""},
    {u"tbLineaTasasInt", u"prLineaTasasInt", u"LN_CRED_ID"},
    {u"tbConvTipos", u"prConvTipos", u""},
    {u"tbCtas", u"prCtas", u"BZO_ID,ID"},
    {u"tbExtFunct", u"prExtFunct", u""},
    {u"tbConvLinea", u"prConvLinea", u"CONV_ID"},
    {u"tbLineasCateg", u"prLineaCateg", u"CONV_ID"},
    {u"tbBizObj", u"prBizObj", u""},
    {u"tbCblGrupos", u"prCblGrupos", u""},
    {u"tbCblMovOper", u"prCblMovOper", u""},
    {u"tbAvisosPrioridad", u"prAvisosPrioridad", u""},
    {u"tbCblEjerc", u"prCblEjerc", u""},
    {u"tbCblAsiClasif", u"prCblAsiClasif", u""},
    {u"tbCblAsiEstado", u"prCblAsiEstado", u""},
    {u"tbCbteTipos", u"prCbteTipos", u""},
    {u"tbCbteClasific", u"prCbteClasific", u"CBTETIPO_ID"},
    {u"tbCblOper", u"prCblOper", u""},
    {u"tbValTipos", u"prValTipos", u""},
    {u"tbPlanesTal", u"prPlanesTal", u""},
    {u"tbConvGrupos", u"prConvGrupos", u""},
    {u"tbCliConvenio", u"prCliConvenio", u"CLI_ID"},
    {u"tbConvLnCred", u"prConvLnCred", u"CBTEDEF_ID"},
    {u"tbCbteGrupos", u"prCbteGrupos", u""},
    {u"tbProvTipo", u"prProvTipo", u""},
    {u"tbCblEjerEstado", u"prCblEjerEstado", u""},
    {u"tbCblPlanes", u"prCblPlanes", u""},
    {u"tbMetCalc", u"prMetCalc", u""},
    {u"tbArchTipos", u"prArchTipos", u""},
    {u"tbQueries", u"prQueries", u""},
    {u"tbArchivos", u"prArchivos", u""},
    {u"tbImpFiscales", u"prImprFiscales", u""},
    {u"tbLstPrClasif", u"prLstPrClasif", u""},
    {u"tbLstPrecios", u"prLstPrecios", u""},
    {u"tbCbteRelClasif", u"PrCbteRelClasif", u""},
    {u"tbIIBBTipos", u"prIIBBTipos", u""},
    {u"tbIIBBActividades", u"prIIBBActividades", u""},
    {u"tbPeriodos", u"prPeriodos", u""},
    {u"tbObjPub", u"prObjPub", u""},
    {u"tbExtFuncCateg", u"prExtFuncCateg", u""},
    {u"tbTarjetas", u"prTarjetas", u""},
    {u"tbTarjetaTipos", u"prTarjetasTipos", u""},
    {u"tbConvArtClasif", u"prConvArtClasif", u""},
    {u"tbDepartamentos", u"prDepartamentos", u""},
    {u"tbDiscTipos", u"prDiscTipos", u""},
    {u"tbNivelEstudios", u"prNivelEstudios", u""},
    {u"tbPerTipos", u"prPerTipos", u""},
    {u"tbPerRelEstado", u"prPerRelEstado", u""},
    {u"tbPrtMotivos", u"prPrtMotivos", u""},
    {u"tbObSoc", u"prObSoc", u""},
    {u"tbCliEstados", u"prCliEstados", u""},
    {u"tbCliBenef", u"prCliBenef", u""},
    {u"tbCliBenefEst", u"prCliBenefEst", u""},
    {u"tbConjuntos", u"prConjuntos", u""},
    {u"tbTablas", u"prTablas", u""},
    {u"tbCliAdhTipos", u"prCliAdhTipos", u""},
    {u"tbDocumTipos", u"prDocumTipos", u""},
    {u"tbWebServices", u"prWebServices", u""},
    {u"tbCaeTipoSolic", u"prCaeTipoSolic", u""},
    {u"tbAfipArtTipos", u"prAfipArtTipo", u""},
    {u"tbTiposInmuebles", u"prTiposInmuebles", u""},
    {u"tbPcUsrDepositos", u"prPcUsrDepositos", u""},
    {u"tbInmuebleUsos", u"prInmuebleUsos", u""},
    {u"tbPrcSec", u"prPrcSec", u""},
    {u"tbPcs", u"prPcs", u""},
    {u"tbArtClasif", u"prArtClasif", u""},
    {u"tbAlertasPri", u"prAlertasPri", u""},
    {u"tbAlertas", u"prAlertas", u""},
    {u"tbImptoTipoOper", u"prImptoTipoOper", u""},
    {u"tbConvCodigos", u"prConvCodigos", u""},
    {u"tbBaseCalculo", u"prBaseCalculo", u""},
    {u"tbRetTipos", u"prRetTipos", u""},
    {u"tbImptoSsClasif", u"prImptoSsClasif", u""},
    {u"tbImptoGanClasif", u"prImptoGanClasif", u""},
    {u"tbDepClasif", u"prDepClasif", u"PARENT_ID"},
    {u"tbAfipCbteTipos", u"prAfipCbteTipos", u""},
    {u"tbValTrfMotivos", u"prValTrfMotivos", u""},
    {u"tbCliCbteDef", u"prCliCbteDef", u"CBTETIPO_ID"},
    {u"tbCliTipos", u"prCliTipos", u""},
    {u"tbTasasTipo", u"prTasasTipo", u""},
    {u"tbTasasClasif", u"prTasasClasif", u""},
    {u"tbTipoActos", u"prTipoActos", u""},
    {u"tbCblDevengTipo", u"prCblDevengTipo", u""},
    {u"tbCblBzoFields", u"prCblBzoFields", u""},
    {u"tbUifMatriz", u"prUifMatriz", u""},
    {u"tbMailTpl", u"prMailTpl", u""},
    {u"tbMailOpc", u"prMailOpcion", u""},
    {u"tbPerPerfiles", u"prPerPerfiles", u""},
    {u"tbLineaTasasIntDet", u"prLineaTasasIntDet", u"LN_CRED_ID"},
    {u"tbPerPerLeg", u"prPerPerLeg", u"PER_ID"},
    {u"tbCtaPerClasif", u"prCtaPerClasif", u""},
    {u"tbConvCateg", u"prConvCateg", u""},
    {u"tbConvConvenios", u"prConvConvenios", u""},
    {u"tbCbls", u"prCbls", u"CBL_PLAN_ID"},
    {u"tbCbteGruposPrc", u"prCbteGruposPrc", u"PRC_ID,PRCSEC_ID"},
    {u"tbFondosClasif", u"prFondosClasif", u"PRC_ID,PRCSEC_ID"},
    {u"tbSucursales", u"prSucursales", u""},
    {u"tbQueriesCateg", u"prQueriesCateg", u""},
    {u"tbCanales", u"prCanales", u""},
    {u"tbCtasMovEst", u"prCtasMovEst", u""},
    {u"tbCtasMovOper", u"prCtasMovOper", u""},
    {u"tbSitLaboral", u"prSitLaboral", u""},
    {u"tbRechazoClasif", u"prRechazoClasif", u"PRC_ID,PRCSEC_ID"},    };
    return lists;
}

// The connection starts with a null parent, which DataModuleCreate supplies later. No list is
// opened here, so nothing needs the server yet.
TMDL::TMDL(QObject* owner)
    : TCustomDM(owner), m_shcMDL(nullptr, SharedConnectionChildName(QStringLiteral("shcMDL")))
{
    setObjectName(QStringLiteral("MDL"));
    // All datasets must exist before the three calls below, because those look them up by name and
    // a missing name throws.
    for (const TMDLList& entry : MDLLists()) {
        const QString name = QString::fromUtf16(entry.dataSet);
        m_lists.insert(name, CreateComponent<TFBClientDataSet>(name));
    }
    // Providers and parameters come first, then the field declarations, then the handlers, which
    // write to the fields just declared.
    useProviders();
    declareDisplayFields();
    wireDisplayFields();
}

TMDL::~TMDL() = default;

void TMDL::DataModuleCreate()
{
    // The parent is set before the base class runs its own DataModuleCreate, so the connection is
    // already attached by then. MD() must be available at this point.
    m_shcMDL.SetParentConnection(MD().SharedConnectionParent());
    TCustomDM::DataModuleCreate();
}

// Prepares every list for opening without opening it. The parameters are created here without
// values; methods such as OpenCtas and GetCbteLetra find them by name and fill them in before each
// Open.
void TMDL::useProviders()
{
    for (const TMDLList& entry : MDLLists()) {
        TFBClientDataSet& dataSet = list(entry.dataSet);
        dataSet.SetRemoteServer(&m_shcMDL);
        dataSet.SetProviderName(QString::fromUtf16(entry.provider));
        const QString parameters = QString::fromUtf16(entry.parameters);
        // Every parameter is an integer input. For example, "PRC_ID,PRCSEC_ID" creates two, in
        // that order. SkipEmptyParts keeps an empty piece from becoming a parameter with no name.
        for (const QString& parameter : parameters.split(u',', Qt::SkipEmptyParts))
            dataSet.Params().CreateParam(ftInteger, parameter, TParamType::Input);
    }
    // The countries come whole: the address dialogs search them by name.
    list(u"tbPaises").SetFetchOnDemand(false);
}

// The lists with a computed display text declare their fields, so that it
// exists before the first packet.
void TMDL::declareDisplayFields()
{
    using namespace MDLUnit;
    // The size of 200 covers the longest text CbtesClasifDescripcion can build: three fields of 60
    // plus 7 characters of separators make 187. If a source field grows, check the display field
    // too.
    addFields(list(u"tbCbtesClasif"), {{"CBTEDEF_ID", ftInteger},
                                       {"CBTE_DSCR", ftString, 60},
                                       {"CBTE_CLASIF", ftString, 60},
                                       {"OBJ_NAME", ftString, 60},
                                       {"cbte_descripcion", ftString, 200, fkInternalCalc}});
    // CBTECLASIF_ID is declared because CliCbteDefDescripcion decides by it which form of the text
    // to use.
    addFields(list(u"tbCliCbteDef"), {{"CBTEDEF_ID", ftInteger},
                                      {"CBTECLASIF_ID", ftInteger},
                                      {"CBTE_DSCR", ftString, 60},
                                      {"CBTE_CLASIF", ftString, 60},
                                      {"cbte_descripcion", ftString, 200, fkInternalCalc}});
    // DESCRIPCION with the three spaces of the format takes up to 63 of the 100 characters, which
    // leaves 37 for the part made by FormatTalPtoVtaLetra.
    addFields(list(u"tbTalonarios"), {{"TAL_ID", ftInteger},
                                      {"DESCRIPCION", ftString, 60},
                                      {"PTO_VTA", ftInteger},
                                      {"LETRA_CBTE", ftString, 1},
                                      {"Dscr_tal", ftString, 100, fkInternalCalc}});
    // The longest text is 73 characters: 10 for the code, 60 for the type and 3 for the brackets
    // and the space.
    addFields(list(u"tbArchTipos"), {{"ARCH_TIPO_ID", ftInteger},
                                     {"COD_TIPO", ftString, 10},
                                     {"TIPO", ftString, 60},
                                     {"ArchTipoDscr", ftString, 80, fkInternalCalc}});
    addFields(list(u"tbTarjetas"), {{"TRJ_ID", ftInteger},
                                    {"TRJ_DESCRIPCION", ftString, 60},
                                    {"TARJETA_TIPO", ftString, 60},
                                    {"DEFECTO", ftString, 1},
                                    {"TrjDscrFull", ftString, 130, fkInternalCalc}});
    // A code of 10, a separator of 3 and a description of 100 make 113, within the 120 declared.
    addFields(list(u"tbValTrfMotivos"), {{"VAL_TRF_MOTIVO_ID", ftInteger},
                                         {"COD_MOTIVO", ftString, 10},
                                         {"DESCR_MOTIVO", ftString, 100},
                                         {"Motivo", ftString, 120, fkInternalCalc}});
    // ALICUOTA plays no part in the display text, but GetImptoTipoOperAlicuota reads it from this
    // same list, so it has to stay declared. With a three-digit code the longest Tipo is 226
    // characters: 3 + 60 + 100 + 60 plus three dashes.
    addFields(list(u"tbImptoTipoOper"), {{"IMPTO_TIPO_OPER_ID", ftInteger},
                                         {"CODIGO", ftInteger},
                                         {"IMPTOCLASIF_ID", ftInteger},
                                         {"IMPTO_CLASIF", ftString, 60},
                                         {"MOTIVO", ftString, 100},
                                         {"OPERACION", ftString, 60},
                                         {"ALICUOTA", ftCurrency},
                                         {"Tipo", ftString, 250, fkInternalCalc}});
}

// Each field name must match one declared as fkInternalCalc in declareDisplayFields for the same
// list. The names are plain strings, so the compiler does not notice a mismatch.
void TMDL::wireDisplayFields()
{
    using MDLUnit::display;
    display(list(u"tbCbtesClasif"), "cbte_descripcion", CbtesClasifDescripcion);
    display(list(u"tbCliCbteDef"), "cbte_descripcion", CliCbteDefDescripcion);
    display(list(u"tbTalonarios"), "Dscr_tal", TalonarioDescripcion);
    display(list(u"tbArchTipos"), "ArchTipoDscr", ArchTipoDescripcion);
    display(list(u"tbTarjetas"), "TrjDscrFull", TarjetaDescripcion);
    display(list(u"tbValTrfMotivos"), "Motivo", ValTrfMotivoDescripcion);
    display(list(u"tbImptoTipoOper"), "Tipo", ImptoTipoOperDescripcion);
}

// Finds a list by its exact, case-sensitive name. An unknown name throws instead of returning
// null, so callers can use the result without checking it.
TFBClientDataSet* TMDL::List(const QString& Name) const
{
    TFBClientDataSet* dataSet = m_lists.value(Name);
    if (!dataSet)
        throw Exception(u"No existe la lista \"%1\"."_qs.arg(Name));
    return dataSet;
}

// Shorthand for the names written in this module. The dereference relies on List throwing when a
// name is missing.
TFBClientDataSet& TMDL::list(const char16_t* name) const { return *List(QString::fromUtf16(name)); }

// Returns a list to its unfiltered, closed state. Conditions add up with each AddCondition, so
// without the clearing the filter of an earlier call would also narrow the next one.
void TMDL::closeClearing(TFBClientDataSet& dataSet)
{
    dataSet.Close();
    dataSet.ClearConditions();
}

// Reopens a list with at most one condition. When Apply is false the list opens without any filter
// and Value is ignored, so callers use Apply to choose between "only this key" and "all rows".
void TMDL::reopenWith(TFBClientDataSet& dataSet, const QString& Field, int Value, bool Apply)
{
    closeClearing(dataSet);
    if (Apply)
        dataSet.AddCondition(Field, Value, coEqual, true);
    dataSet.Open();
}

// Reads one field of the first row whose KeyField equals Key. An empty Variant means that no row
// matched; the callers treat it like a Null field and return their own default.
Variant TMDL::readShared(const char16_t* name, const QString& KeyField, const Variant& Key, const QString& Field)
{
    TFBClientDataSet& dataSet = list(name);
    dataSet.OpenRef();
    // The guard is created after OpenRef, so CloseRef runs only for an OpenRef that succeeded, and
    // then on every way out, including an exception. The returned value is built before the guard
    // runs.
    const auto release = qScopeGuard([&] { dataSet.CloseRef(); });
    if (!dataSet.Locate(KeyField, Key))
        return Variant();
    return dataSet.FieldByName(Field)->Value();
}

// Looks for the letter in two steps: first by voucher type alone, then by the pair of issuer and
// receiver classes. The result is empty when neither step finds one.
QString TMDL::GetCbteLetra(int CbteTipoID, int IvaEmisorID, int IvaReceptorID)
{
    QString letter;
    {
        TFBClientDataSet& letters = list(u"tbCbteTiposLetras");
        // The list is closed before its parameter changes, so that the Open below fetches rows for
        // the new value.
        letters.Close();
        letters.Params().ParamByName(u"CBTETIPO_ID"_qs).SetAsInteger(CbteTipoID);
        // Set before Open, so the list is closed even if opening it fails. The inner block makes
        // this happen before the second lookup begins.
        const auto close = qScopeGuard([&] { letters.Close(); });
        letters.Open();
        // Only a single row settles the letter. With none, or with two or more possible letters,
        // it stays empty and the classes below decide.
        if (letters.RecordCount() == 1)
            letter = MDLUnit::text(letters, "CBTE_LETRA");
    }
    // The second lookup needs both classes. With an issuer of 1 and a receiver of 0, for example,
    // it is skipped and the letter stays empty.
    if (letter.isEmpty() && IvaEmisorID > 0 && IvaReceptorID > 0) {
        TFBClientDataSet& byClasses = list(u"tbIvaClasifDef");
        byClasses.Close();
        byClasses.Params().ParamByName(u"IVA_EMISOR_ID"_qs).SetAsInteger(IvaEmisorID);
        byClasses.Params().ParamByName(u"IVA_RECEPTOR_ID"_qs).SetAsInteger(IvaReceptorID);
        const auto close = qScopeGuard([&] { byClasses.Close(); });
        byClasses.Open();
        // Unlike the first step, this one accepts several rows and takes the letter from the
        // first.
        if (!byClasses.IsEmpty())
            letter = MDLUnit::text(byClasses, "CBTE_LETRA");
    }
    return letter;
}

// Gives an empty string both when the currency is not found and when its name is Null.
QString TMDL::GetMonedaName(int MdaID)
{
    const Variant name = readShared(u"tbMonedas", u"MDA_ID"_qs, MdaID, u"MONEDA"_qs);
    return name.isEmptyOrNull() ? QString() : name.toString();
}

// Takes the first plan whose DEFECTO is "S", or -1 when no plan is marked or its id is Null.
int TMDL::GetDefCblPlanID()
{
    const Variant plan = readShared(u"tbCblPlanes", u"DEFECTO"_qs, u"S"_qs, u"CBL_PLAN_ID"_qs);
    return plan.isEmptyOrNull() ? -1 : plan.toInt();
}

// An unknown id and a Null rate both give zero, so the caller cannot tell them from a real rate of
// zero.
Currency TMDL::GetImptoTipoOperAlicuota(int ImptoTipoOperID)
{
    const Variant rate = readShared(u"tbImptoTipoOper", u"IMPTO_TIPO_OPER_ID"_qs, ImptoTipoOperID, u"ALICUOTA"_qs);
    return rate.isEmptyOrNull() ? Currency() : rate.toCurrency();
}

// Does not use reopenWith, because the two parameters must be set between closing and opening.
// They are set on every call, while the account type is an extra condition that applies only when
// CtaTipoID is above zero.
void TMDL::OpenCtas(int BzoID, int ID, int CtaTipoID)
{
    TFBClientDataSet& accounts = list(u"tbCtas");
    closeClearing(accounts);
    accounts.Params().ParamByName(u"BZO_ID"_qs).SetAsInteger(BzoID);
    accounts.Params().ParamByName(u"ID"_qs).SetAsInteger(ID);
    if (CtaTipoID > 0)
        accounts.AddCondition(u"CUENTAS.CTA_TIPO_ID"_qs, CtaTipoID, coEqual, true);
    accounts.Open();
}

// Like the other Close methods here, it also drops the conditions, so a later plain Open of the
// list does not inherit this filter.
void TMDL::CloseCtas() { closeClearing(list(u"tbCtas")); }

// Force applies the filter even without a province. With PciaID 0, Force true asks for rows whose
// PCIA_ID is 0, while Force false lists all departments.
void TMDL::OpenDepartamentos(int PciaID, bool Force)
{
    reopenWith(list(u"tbDepartamentos"), u"PCIA_ID"_qs, PciaID, PciaID > 0 || Force);
}

// Without deposits on this computer the user's deposits on any other are listed.
void TMDL::OpenPcUsrDepositos(int UsrID, bool LocateDefault)
{
    TFBClientDataSet& deposits = list(u"tbPcUsrDepositos");
    closeClearing(deposits);
    // The list has already been closed, so without a user it stays closed and the rows of the
    // previous user are gone.
    if (UsrID <= 0)
        return;
    // Both conditions must hold: the user's deposits, and only those on the computer named in the
    // login session.
    deposits.AddCondition(u"PC_USR_DEP.USR_ID"_qs, UsrID, coEqual, true);
    deposits.AddCondition(u"PC.PC_NOMBRE"_qs, UserSession().LoginInfo.ComputerName, coEqual, true);
    deposits.Open();
    // reopenWith clears both conditions and adds back only the user, which is how the computer
    // restriction is lifted.
    if (deposits.IsEmpty())
        reopenWith(deposits, u"PC_USR_DEP.USR_ID"_qs, UsrID, true);
    // Runs after either of the two openings and moves to the row marked as default in whichever
    // set of rows was kept.
    if (LocateDefault)
        deposits.Locate(u"DEFECTO"_qs, u"S"_qs);
}

void TMDL::OpenPcUsrDepositosByIds(const Variant& Ids, bool LocateDefault)
{
    // Returns before touching the list: if Ids is not an array, the list keeps the rows and state
    // it had.
    if (!Ids.isArray())
        return;
    TFBClientDataSet& deposits = list(u"tbPcUsrDepositos");
    closeClearing(deposits);
    // The whole array goes into one coInList condition, so a row is kept when its id equals any of
    // the elements.
    deposits.AddCondition(u"PC_USR_DEP.PC_USR_DEP_ID"_qs, Ids, coInList, true);
    deposits.Open();
    if (LocateDefault)
        deposits.Locate(u"DEFECTO"_qs, u"S"_qs);
}

void TMDL::OpenPcUsrDepositosByPerfil(int PerfilID, bool LocateDefault)
{
    const Variant ids = GetCbteService().GetPcUsrDepIds(PerfilID);
    // Checked here as well as in OpenPcUsrDepositosByIds, because that method would leave the
    // previous rows open. A profile without an id array must end with the list closed.
    if (!ids.isArray()) {
        closeClearing(list(u"tbPcUsrDepositos"));
        return;
    }
    OpenPcUsrDepositosByIds(ids, LocateDefault);
}

void TMDL::ClosePcUsrDepositos() { closeClearing(list(u"tbPcUsrDepositos")); }

// The document service chooses the allowed types for the voucher definition and the list is
// limited to those ids. When it gives no array, the method returns before closing, so the list
// stays as it was.
void TMDL::OpenAfipCbteTipos(int CbteDefID)
{
    const Variant ids = GetCbteService().GetPrcFilterIds(CbteDefID, 21);
    if (!ids.isArray())
        return;
    TFBClientDataSet& types = list(u"tbAfipCbteTipos");
    closeClearing(types);
    types.AddCondition(u"AFIP_CBTETIPO_ID"_qs, ids, coInList, true);
    types.Open();
}

void TMDL::CloseAfipCbteTipos() { closeClearing(list(u"tbAfipCbteTipos")); }

// An id of zero or less lists the codes of all agreements instead of none. OpenConvCateg and
// OpenCliEstados follow the same rule with their own keys.
void TMDL::OpenConvCodigos(int ConvID) { reopenWith(list(u"tbConvCodigos"), u"CONV_ID"_qs, ConvID, ConvID > 0); }
void TMDL::CloseConvCodigos() { closeClearing(list(u"tbConvCodigos")); }
void TMDL::OpenConvCateg(int ConvID) { reopenWith(list(u"tbConvCateg"), u"CONV_ID"_qs, ConvID, ConvID > 0); }
void TMDL::CloseConvCateg() { closeClearing(list(u"tbConvCateg")); }

// The condition applies to any ConvID, so zero or a negative id is also used as a filter and does
// not open the full list.
void TMDL::OpenConvConvenios(int ConvID)
{
    reopenWith(list(u"tbConvConvenios"), u"CONV_CONV.CONV_ID"_qs, ConvID, true);
}

void TMDL::CloseConvConvenios() { closeClearing(list(u"tbConvConvenios")); }
// Zero counts as a key here, unlike in the neighbouring methods: OpenPlanes(0) filters by PLAN_ID
// 0, and only a negative id lists all plans.
void TMDL::OpenPlanes(int PlanID) { reopenWith(list(u"tbPlanes"), u"PLAN_ID"_qs, PlanID, PlanID >= 0); }
void TMDL::ClosePlanes() { closeClearing(list(u"tbPlanes")); }
void TMDL::OpenCliEstados(int CliEstID) { reopenWith(list(u"tbCliEstados"), u"CLI_EST_ID"_qs, CliEstID, CliEstID > 0); }
void TMDL::CloseCliEstados() { closeClearing(list(u"tbCliEstados")); }

// For example, "Factura", "Contado" and "Ventas" give "Factura - Contado [Ventas] ", with the
// trailing space. The values go into a single arg call, so a "%1" inside one of them is not
// replaced by another.
QString CbtesClasifDescripcion(const TClientDataSet& DataSet)
{
    using MDLUnit::text;
    return u"%1 - %2 [%3] "_qs.arg(text(DataSet, "CBTE_DSCR"), text(DataSet, "CBTE_CLASIF"), text(DataSet, "OBJ_NAME"));
}

QString CliCbteDefDescripcion(const TClientDataSet& DataSet)
{
    using MDLUnit::text;
    // Rows with classification 1 show the voucher description alone, without the classification
    // text.
    if (DataSet.FieldByName(u"CBTECLASIF_ID"_qs)->AsInteger() == 1)
        return text(DataSet, "CBTE_DSCR");
    return u"%1 - %2"_qs.arg(text(DataSet, "CBTE_DSCR"), text(DataSet, "CBTE_CLASIF"));
}

// Receives the whole row because FormatTalPtoVtaLetra reads its own fields from it. The double
// space in the middle and the single one at the end are part of the text.
QString TalonarioDescripcion(const TClientDataSet& DataSet)
{
    return u"%1  %2 "_qs.arg(MDLUnit::text(DataSet, "DESCRIPCION"), FormatTalPtoVtaLetra(DataSet));
}

// A code "AB" with the type "Texto" gives "[AB] Texto".
QString ArchTipoDescripcion(const TClientDataSet& DataSet)
{
    return u"[%1] %2"_qs.arg(MDLUnit::text(DataSet, "COD_TIPO"), MDLUnit::text(DataSet, "TIPO"));
}

QString TarjetaDescripcion(const TClientDataSet& DataSet)
{
    return u"%1 - %2"_qs.arg(MDLUnit::text(DataSet, "TRJ_DESCRIPCION"), MDLUnit::text(DataSet, "TARJETA_TIPO"));
}

QString ValTrfMotivoDescripcion(const TClientDataSet& DataSet)
{
    return u"%1 - %2"_qs.arg(MDLUnit::text(DataSet, "COD_MOTIVO"), MDLUnit::text(DataSet, "DESCR_MOTIVO"));
}

// Joins code, tax class and reason with dashes, and adds the operation only when there is one.
QString ImptoTipoOperDescripcion(const TClientDataSet& DataSet)
{
    using MDLUnit::text;
    // The code is padded to three digits and never cut: 7 becomes "007" and 1234 stays "1234".
    QString result = u"%1-%2-%3"_qs.arg(text(DataSet, "CODIGO").rightJustified(3, u'0'), text(DataSet, "IMPTO_CLASIF"),
                                        text(DataSet, "MOTIVO"));
    // The test is for Null and not for blank text, so that a Null operation adds no dash at the
    // end.
    if (!DataSet.FieldByName(u"OPERACION"_qs)->IsNull())
        result += u'-' + text(DataSet, "OPERACION");
    return result;
}
