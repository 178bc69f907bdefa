/*
 * Supplies the reports with their data. One table describes the datasets, with their provider,
 * server module, parameters and data link; the constructor creates them from it, and
 * DataModuleCreate then connects them to the server, builds the links and registers the module as
 * the report services. After that the Open and Close methods load single vouchers, tax data, the
 * company or mail settings, mostly by setting a parameter and reopening. Calls to the server's own
 * methods pass through call(), which puts the session ID in front.
 */
#include "qntrcli/datamodules/uMDR.h"

#include "common/Exceptions.h"
#include "midas/AppServer.h"
#include "midas/FBSnap.h"
#include "midas/Field.h"
#include "midas/Params.h"
#include "qntrcli/core/RdmMainInterface.h"
#include "qntrcli/core/qnSessions.h"
#include "qntrcli/core/uAppToolsDataSets.h"
#include "qntrcli/core/uMD.h"
#include "qntrcli/datamodules/DataModuleFields.h"
#include "qntrcli/datamodules/ReportDataSet.h"
#include "qntrcli/datamodules/uMDC.h"
#include "report/uDBReport.h"

namespace MDRUnit {

// Picks the shared connection in createDataSets. None goes with an empty provider, where no
// connection is set; together with a provider it would end up on the MDR connection.
enum class Module { MDR, MDO, MDQ, MDB, None };

// A report dataset: its provider on a server module, its parameters
// ("CBTE_ID,CBTEREL_CLASIF_ID"; dates are the names starting with FEC),
// its data link (empty: "db" in place of "tb"; "-": none) and whether the
// link closes it after a report.
struct DataSetDecl
{
    // Serves as the component name too, and has to be unique: a second row with the same name
    // would find the first one's dataset and reconfigure it.
    const char16_t* name;
    const char16_t* provider;
    Module module;
    // Split at the commas and used as it stands, so no blanks may surround a name. The type
    // follows from the name, in paramType.
    const char16_t* params;
    const char16_t* link;
    bool closes;
};

constexpr Module R = Module::MDR;
constexpr Module O = Module::MDO;
constexpr Module Q = Module::MDQ;
constexpr Module B = Module::MDB;
constexpr const char16_t* Db = u"";
constexpr const char16_t* NoLink = u"-";
constexpr bool Closes = true;
constexpr bool Stays = false;

// Rows may share a provider: tbCbte and tbRec both read prCbte, so that a report can hold two
// vouchers at a time, each with its own parameter. Names differing by a trailing underscore are
// separate datasets: tbCbtePie reads from MDO and tbCbtePie_ from MDR. A new row here is enough to
// get both the dataset and its link.
constexpr DataSetDecl DataSets[] = {
    // catalogue and book settings
    {u"tbRepTpl", u"prRepTpl", R, u"REP_TPL_ID", NoLink, Stays},
    {u"tbRepSys", u"prRepSys", R, u"REP_SYS_ID", NoLink, Stays},
    {u"tbRepSysTpl", u"prRepSysTpl", R, u"REP_SYS_ID", NoLink, Stays},
    {u"tbTalRep", u"prTalRep", R, u"PC_USR_TAL_ID", NoLink, Stays},
    // one voucher
    {u"tbCbte", u"prCbte", O, u"CBTE_ID", Db, Stays},
    {u"tbCbteDatos", u"prCbteDatos", O, u"CBTE_ID", Db, Stays},
    {u"tbCbteDet", u"prCbteDet", O, u"CBTE_ID", Db, Stays},
    {u"tbCbtePie", u"prCbtePie", O, u"CBTE_ID", Db, Stays},
    {u"tbCbteVal", u"prCbteVal", O, u"CBTE_ID", Db, Stays},
    {u"tbCbteHeader", u"prCbteHeader", R, u"CBTE_ID", Db, Closes},
    {u"tbCbtedet_", u"prCbtedet", R, u"CBTE_ID", Db, Stays},
    {u"tbCbtePie_", u"prCbtePie", R, u"CBTE_ID", Db, Stays},
    {u"tbCbteVal_", u"prCbteVal", R, u"CBTE_ID", Db, Stays},
    {u"tbCbteDetFull", u"prCbteDetFull", R, u"CBTE_ID", Db, Stays},
    {u"tbAfipCbte", u"prAfipCbte", O, u"CBTE_ID", Db, Stays},
    {u"tbAfipCbtePie", u"prAfipCbtePie", O, u"AFIP_CBTE_ID", Db, Stays},
    {u"tbCbteDst", u"prCbteDst", O, u"CBTE_ID", NoLink, Stays},
    // receipts and imputations
    {u"tbRec", u"prCbte", O, u"CBTE_ID", Db, Stays},
    {u"tbRecDatos", u"prCbteDatos", O, u"CBTE_ID", Db, Stays},
    {u"tbRecDet", u"prCbteDet", O, u"CBTE_ID", Db, Stays},
    {u"tbRecImput", u"prRecImput", R, u"CBTE_ID", Db, Stays},
    {u"tbRecImputDet", u"prCbteImputyDet", O, u"CBTE_ID", Db, Stays},
    {u"tbRecVal", u"prRecVal", R, u"CBTE_ID,CBTE_REC_ID", Db, Stays},
    {u"tbCbteImputNCF", u"prCbteImputNCF", O, u"CBTE_ID", Db, Closes},
    {u"tbCbteCbte", u"prCbteCbte", R, u"CBTE_ID", NoLink, Stays},
    // linked vouchers, liquidations, retentions
    {u"tbCbteLink", u"prCbtesLink", R, u"CBTE_ID,CBTEREL_CLASIF_ID", Db, Stays},
    {u"tbCbteCancel", u"prCbteCancel", O, u"CBTE_ID", u"dbCbtesCancel", Stays},
    {u"tbCbteLiq", u"prRepCbteLiq", R, u"CBTE_ID,CBTEREL_CLASIF_ID", Db, Stays},
    {u"tbCbteLiqImput", u"prCbteLiqImput", R, u"CBTE_LIQ_CBTE_ID", Db, Closes},
    {u"tbCbteLiqTrj", u"prCbteLiqCupView", O, u"CBTE_ID", Db, Closes},
    {u"tbCbteLiqFF", u"prCbteLiqFF", R, u"CBTE_ID", Db, Stays},
    {u"tbCbteLiqDetFF", u"prCbteLiqDetFF", R, u"CBTE_ID", Db, Stays},
    {u"tbCbteLiqReint", u"prCbteLiqFFView", O, u"CBTE_ID", Db, Stays},
    {u"tbProvCbteLiq", u"prProvCbteLiq", R, u"CBTE_ID", Db, Stays},
    {u"tbCliCbteLiqDet", u"prCliCbteLiqDet", R, u"CBTE_ID", Db, Stays},
    {u"tbCbteLiqAlq", u"prCbteLiqAlqView", O, u"CBTE_ID", Db, Stays},
    {u"tbCbteLiqSrv", u"prCbteLiqSrvView", O, u"CBTE_ID", Db, Stays},
    {u"tbCbteRetenc", u"prCbteRetenc", O, u"CBTE_ID", Db, Stays},
    {u"tbCbteRet", u"prCbteRet", R, u"CBTE_RET_ID", Db, Stays},
    {u"tbCbteOrgRet", u"prCbteOrgRet", R, u"CBTE_ID,CBTEREL_CLASIF_ID,CBTETIPO_ID", Db, Stays},
    {u"tbCbteRetPrint", u"prCbteRetPrint", R, u"CBTE_ID", Db, Stays},
    {u"tbTrsfIcta", u"prTrsfIcta", O, u"CBTE_ID", Db, Stays},
    {u"tbCbteLeg", u"prCbteLeg", R, u"CBTE_ID", Db, Closes},
    // loans, instalments, deposits
    {u"tbAECEmitidas", u"prAECEmitidas", R, u"", Db, Stays},
    {u"tbAEC_Saldos", u"prAECEmitidas", R, u"", Db, Stays},
    {u"tbAECPagos", u"prAECPagos", R, u"fec_ini,fec_fin", Db, Stays},
    {u"tbAECPagosACta", u"prAECPagosACta", R, u"", Db, Stays},
    {u"tbAECPagoIntegro", u"prPagoIntegro", R, u"CBTE_ID,FEC_HASTA", Db, Stays},
    {u"tbValAECPi", u"prValAECPI", R, u"CBTE_ID", u"dbValAEcPi", Stays},
    {u"tbAECCuotasDet", u"prAECCuotasDet", R, u"", Db, Stays},
    {u"tbCuotas", u"prCuotas", R, u"", Db, Closes},
    {u"tbCuotasAec", u"prCuotasAEC", Q, u"CBTE_ID,CBTEREL_CLASIF_ID", Db, Stays},
    {u"tbCuotasDet", u"prCuotasDet", R, u"", Db, Closes},
    {u"tbCuotasChequeras", u"prCuotasChequeras", R, u"CBTE_ID,CBTEREL_CLASIF_ID", Db, Stays},
    {u"tbCuotasVencidas", u"prCuotasVencidas", R, u"FECHA,CONV_CLI_ID", Db, Closes},
    {u"tbAECSaldosFec", u"prAECSaldosFec", R, u"FECHA,CONV_CLI_ID", Db, Closes},
    {u"tbAECEmision", u"", Module::None, u"", Db, Closes},
    {u"tbAEC_Resumen", u"prAEC_Resumen", R, u"FECHA", Db, Closes},
    {u"tbCbteCliFianzas", u"prCbteCliFianzas", R, u"CBTE_ID", Db, Stays},
    {u"tbCbteVenc", u"prCbteVenc", O, u"CBTE_ID", Db, Stays},
    {u"tbCbteCuota", u"prCbteCuota", O, u"CBTE_ID", Db, Stays},
    {u"tbCbteSolic", u"prCbteSolic", O, u"CBTE_ID", Db, Stays},
    {u"tbCertificadoPF", u"prCertificadoPF", R, u"", Db, Closes},
    // persons and members
    {u"tbClientes", u"prClientes", R, u"", Db, Closes},
    {u"tbCliGrupFam", u"prCliGrupFam", R, u"FEC_INI,FEC_FIN", Db, Closes},
    {u"tbCli_Ficha", u"prCli_Ficha", R, u"CLI_ID", Db, Closes},
    {u"tbPerTrab", u"prPerTrab", R, u"PER_ID", Db, Closes},
    {u"tbCliCtaDef", u"prCliCtaDef", R, u"PER_ID", Db, Closes},
    {u"tbCliServiciosDet", u"prCliServiciosDet", R, u"BZO_ID,PRC_ID,FEC_INI,FEC_FIN", Db, Stays},
    {u"tbCliUifMatrizView", u"prCliUifMatrizView", O, u"CLI_MATRIZ_ID", Db, Closes},
    {u"tbCliUifMatrizDet", u"prCliUifMatrizDet", O, u"CLI_ID,UIF_MATRIZ_ID,CLI_MATRIZ_ID", Db, Closes},
    {u"tbPersonaPerfilView", u"prPersonaPerfilView", O, u"PERSONA_PERFIL_ID", Db, Closes},
    {u"tbPersonaPerfilDet", u"prPersonaPerfilDet", O, u"PER_ID,PER_PERFIL_ID,PERSONA_PERFIL_ID", Db, Closes},
    {u"tbResumenCta", u"prResumenCta", R, u"CLI_ID,FEC_INI,SPERIODO", Db, Stays},
    {u"tbResumenCtaDet", u"prResumenCtaDet", R, u"CLI_ID,FEC_INI", Db, Stays},
    // accounts, cash and values
    {u"tbCtasMov", u"prCtasMov", Q, u"CTA_ID", Db, Stays},
    {u"tbCtasMovRes", u"prCtasMovRes", Q, u"CTA_ID,FEC_INI,FEC_FIN", Db, Closes},
    {u"tbCtasMovFull", u"prCtasMov", R, u"", Db, Stays},
    {u"tbCtasMovDetFull", u"prCtasMovDetFull", Q, u"CTA_ID,FEC_INI,FEC_FIN", Db, Closes},
    {u"tbCtasMovDep", u"prCtasMovDep", R, u"CTA_ID,FEC_FIELD,FEC_INI,FEC_FIN", Db, Closes},
    {u"tbCtasMovDepCierre", u"prCtasMovDep", R, u"CTA_ID,FEC_FIELD,FEC_INI,FEC_FIN", Db, Closes},
    {u"tbCtasMovIng", u"prCtasMovIng", R, u"CTA_ID,FEC_INI,FEC_FIN", Db, Stays},
    {u"tbCtasMovNcr", u"prCtasMovNcr", R, u"CTA_ID,FEC_INI,FEC_FIN", Db, Stays},
    {u"tbCtasMovVal", u"prCtasMovVal", R, u"CTA_ID,FEC_INI,FEC_FIN,CTAMOV_OPER_ID", Db, Stays},
    {u"tbCtasMovValTipo", u"prCtasMovByTipo", R, u"CTA_ID,FEC_FIN", u"dbCtasMovValTipo", Closes},
    {u"tbCtaPrint", u"prCtaPrint", R, u"CTA_ID", Db, Closes},
    {u"tbSaldosbyCtasTipo", u"prCliCtas", Q, u"CTA_TIPO_ID", Db, Stays},
    {u"tbCtasCbtesByCtaTipo", u"prCtasCbtesByCtaTipo", Q, u"CTA_TIPO_ID", Db, Stays},
    {u"tbValCheques", u"prValCheques", R, u"", Db, Stays},
    {u"tbCheques", u"prCheques", R, u"", Db, Stays},
    {u"tbDDJJ_Print", u"prDDJJ_Print", R, u"CTA_ID,FECHA", Db, Closes},
    {u"tbEntreRiosServ", u"prEntreRiosServ", R, u"CTA_ID,FEC_INI,FEC_FIN", Db, Stays},
    {u"tbRemIntAnul", u"prRemIntAnul", R, u"USR_ID,FEC_INI,FEC_FIN", Db, Closes},
    // current accounts and issued vouchers
    {u"tbCbtesImputacion", u"prCbtesImput", R, u"", Db, Stays},
    {u"tbCbtesEmitidos", u"PrCbtesEmitidos", R, u"", Db, Stays},
    {u"tbCbtesCliPagados", u"prCbtesCliPagados", R, u"BZO_ID,ID,FEC_INI,FEC_FIN", Db, Closes},
    {u"tbCbtesPorPagar", u"prCbtesCliPorPagar", R, u"BZO_ID,ID,FEC_INI,FEC_FIN", Db, Stays},
    {u"tbCbtesSaldosFecVenc", u"prCbtesSaldosFecVenc", R, u"BZO_ID,ID,FEC_INI,FEC_FIN,FEC_QUERY", Db, Closes},
    {u"tbGenImputCbtes", u"prGenImputCbtes", R, u"", NoLink, Stays},
    {u"tbPrnGenImputCbtes", u"", Module::None, u"", Db, Stays},
    {u"tbProvPagosDet", u"prProvPagosDet", R, u"FEC_INI,FEC_FIN", Db, Stays},
    {u"tbProvPagosDetFF", u"prProvPagosDetFF", R, u"FEC_INI,FEC_FIN", Db, Stays},
    {u"tbProvPagosDetSS", u"prProvPagosDetSS", R, u"FEC_INI,FEC_FIN", Db, Stays},
    // stock and sales
    {u"tbMovStockVal", u"prMovStockVal", R, u"CBTE_ID", Db, Closes},
    {u"tbStockVal", u"prStockVal", R, u"CBTE_ID", Db, Closes},
    {u"tbStockMov", u"prStockMov", R, u"FEC_FIN", Db, Closes},
    {u"tbVtasMercaderia", u"prVtasMercaderia", R, u"FEC_INI,FEC_FIN,USR_ID", Db, Closes},
    // taxes, books and accounting
    {u"tbRepVentas", u"prRegVentas", R, u"FEC_INI,FEC_FIN,PRC_ID", Db, Closes},
    {u"tbRepCompras", u"prRegCompras", R, u"FEC_INI,FEC_FIN,PRC_ID", Db, Stays},
    {u"tbIvaVentasTot", u"prIvaVentasTot", R, u"FEC_INI,FEC_FIN", Db, Closes},
    {u"tbIvaComprasTot", u"prIvaComprasTot", R, u"FEC_INI,FEC_FIN,PRC_ID", Db, Closes},
    {u"tbAfipOper", u"prAfipOper", Q, u"FEC_INI,FEC_FIN", Db, Closes},
    {u"tbUifRos", u"prUifConsultaRos", Q, u"FEC_INI,FEC_FIN", Db, Closes},
    {u"tbLibroDiario", u"prLibroDiario", R, u"FEC_INI,FEC_FIN,EJERCICIO", Db, Closes},
    {u"tbLibroDiarioBorrador", u"prLibroDiarioBorrador", R, u"CBL_EJER_ID,FEC_INI,FEC_FIN", Db, Stays},
    {u"tbCblBalance", u"prCblBalance", R, u"CBL_EJER_ID,FEC_INI,FEC_FIN,NRO_NIVEL", Db, Closes},
    {u"tbCblAsiGrpDet", u"prCblAsiAgrupDet", B, u"CBL_EJER_ID,FEC_INI,FEC_FIN,CBL_ASI_GRP_TYPE_ID", Db, Closes},
    // company and mail
    {u"tbEmpresa", u"prEmpresa", R, u"", Db, Closes},
    {u"tbMailServer", u"prMailServer", R, u"", NoLink, Stays},
    {u"tbMailTpl", u"prMailTpl", R, u"", NoLink, Stays},
    {u"tbCbtesMail", u"prCbtesMail", Q, u"", NoLink, Stays},
};

TFieldType paramType(const QString& name)
{
    // Case is ignored here, as the table also has "fec_ini". FEC_FIELD is kept out although it
    // starts alike, and falls through to integer.
    if (name.startsWith(u"FEC_"_qs, Qt::CaseInsensitive) && name.compare(u"FEC_FIELD"_qs, Qt::CaseInsensitive) != 0)
        return ftDate;
    // Lacks the underscore, so the prefix test above misses it.
    if (name == u"FECHA"_qs)
        return ftDate;
    if (name == u"SPERIODO"_qs)
        return ftString;
    // Whatever isn't named above is an integer, so a new text or amount parameter needs its own
    // case.
    return ftInteger;
}

QString linkName(const DataSetDecl& decl)
{
    // A given name wins, as with "dbCbtesCancel" for tbCbteCancel. Otherwise the first two letters
    // are replaced: tbCbteDet becomes dbCbteDet. The "-" mark must be filtered out by the caller,
    // or it would come back as a name.
    const QString given = QString::fromUtf16(decl.link);
    if (!given.isEmpty())
        return given;
    return u"db"_qs + QString::fromUtf16(decl.name).mid(2);
}

} // namespace MDRUnit

// The datasets that have a member are created here, and createDataSets later finds them by
// component name and completes them. Member and table must therefore use the same name, or the
// table would get a second dataset and the member would stay without provider. The four
// connections start without a parent, which DataModuleCreate supplies, so nothing can be fetched
// through them before that.
TMDR::TMDR(QObject* owner)
    : TCustomDM(owner)
    , tbRepTpl(CreateComponent<TReportDataSet>(u"tbRepTpl"_qs))
    , tbRepSys(CreateComponent<TReportDataSet>(u"tbRepSys"_qs))
    , tbRep_SysTpl(CreateComponent<TFBClientDataSet>(u"tbRep_SysTpl"_qs))
    , tbRepSysTpl(CreateComponent<TReportDataSet>(u"tbRepSysTpl"_qs))
    , tbTalRep(CreateComponent<TReportDataSet>(u"tbTalRep"_qs))
    , tbCbte(CreateComponent<TReportDataSet>(u"tbCbte"_qs))
    , tbCbteDet(CreateComponent<TReportDataSet>(u"tbCbteDet"_qs))
    , tbCbtePie(CreateComponent<TReportDataSet>(u"tbCbtePie"_qs))
    , tbCbteVal(CreateComponent<TReportDataSet>(u"tbCbteVal"_qs))
    , tbCbteHeader(CreateComponent<TReportDataSet>(u"tbCbteHeader"_qs))
    , tbCbteDst(CreateComponent<TReportDataSet>(u"tbCbteDst"_qs))
    , tbCbteRetPrint(CreateComponent<TReportDataSet>(u"tbCbteRetPrint"_qs))
    , tbAfipCbte(CreateComponent<TReportDataSet>(u"tbAfipCbte"_qs))
    , tbAfipCbtePie(CreateComponent<TReportDataSet>(u"tbAfipCbtePie"_qs))
    , tbRec(CreateComponent<TReportDataSet>(u"tbRec"_qs))
    , tbRecDet(CreateComponent<TReportDataSet>(u"tbRecDet"_qs))
    , tbRecVal(CreateComponent<TReportDataSet>(u"tbRecVal"_qs))
    , tbClientes(CreateComponent<TReportDataSet>(u"tbClientes"_qs))
    , tbCliGrupFam(CreateComponent<TReportDataSet>(u"tbCliGrupFam"_qs))
    , tbCli_Ficha(CreateComponent<TReportDataSet>(u"tbCli_Ficha"_qs))
    , tbCliServiciosDet(CreateComponent<TReportDataSet>(u"tbCliServiciosDet"_qs))
    , tbCuotas(CreateComponent<TReportDataSet>(u"tbCuotas"_qs))
    , tbRepVentas(CreateComponent<TReportDataSet>(u"tbRepVentas"_qs))
    , tbCtasMovValTipo(CreateComponent<TReportDataSet>(u"tbCtasMovValTipo"_qs))
    , tbEmpresa(CreateComponent<TReportDataSet>(u"tbEmpresa"_qs))
    , tbMailServer(CreateComponent<TReportDataSet>(u"tbMailServer"_qs))
    , tbMailTpl(CreateComponent<TReportDataSet>(u"tbMailTpl"_qs))
    , m_shcMDR(nullptr, u"rdmMDR"_qs)
    , m_shcMDO(nullptr, u"rdmMDO"_qs)
    , m_shcMDQ(nullptr, u"rdmMDQ"_qs)
    , m_shcMDB(nullptr, u"rdmMDB"_qs)
{
    setObjectName(u"MDR"_qs);
    createDataSets();
    wireEvents();
    wireCalcFields();
}

TMDR::~TMDR()
{
    // Withdraws the registration if it is still this module's; one made since by another object
    // stays.
    if (ReportServices() == this)
        SetReportServices(nullptr);
}

void TMDR::createDataSets()
{
    using namespace MDRUnit;
    for (const DataSetDecl& decl : DataSets) {
        const QString name = QString::fromUtf16(decl.name);
        // Gives null both when there is no such component and when it is of another type; in
        // either case a report dataset is created under that name.
        auto* dataSet = qobject_cast<TFBClientDataSet*>(Components().Find(name));
        if (!dataSet)
            dataSet = CreateComponent<TReportDataSet>(name);
        const QString provider = QString::fromUtf16(decl.provider);
        // Datasets without provider, such as tbAECEmision, get no connection and depend on other
        // code to bring their rows.
        if (!provider.isEmpty()) {
            TSharedConnection* connection = decl.module == Module::MDO   ? &m_shcMDO
                                            : decl.module == Module::MDQ ? &m_shcMDQ
                                            : decl.module == Module::MDB ? &m_shcMDB
                                                                         : &m_shcMDR;
            dataSet->SetRemoteServer(connection);
            dataSet->SetProviderName(provider);
            dataSet->SetFetchOnDemand(false);
        }
        // Skipping empty parts keeps an empty list from creating a parameter without a name.
        // "CBTE_ID,CBTEREL_CLASIF_ID" creates two integer inputs.
        for (const QString& param : QString::fromUtf16(decl.params).split(u',', Qt::SkipEmptyParts))
            dataSet->Params().CreateParam(paramType(param), param, TParamType::Input);
    }
    // Takes its rows from the qrRep_SysTpl field of tbRepSys, so it has no provider and no row in
    // the table.
    DataModuleFields::nestUnder(*tbRepSys, "qrRep_SysTpl", *tbRep_SysTpl);
    DataModuleFields::addFields(*tbRep_SysTpl, {{"REP_SYS_TPL_ID", ftInteger},
                                                {"REP_SYS_ID", ftSmallint},
                                                {"REP_TPL_ID", ftInteger},
                                                {"DEFECTO", ftString, 1},
                                                {"TPL_NOMBRE", ftString, 40}});
    // The highest key among the rows held, kept up to date by the dataset as an aggregate.
    tbRep_SysTpl->AddAggregate(u"NextID"_qs, u"MAX(REP_SYS_TPL_ID)"_qs);
}

void TMDR::createDataLinks()
{
    using namespace MDRUnit;
    // Cleared first, so that running this again replaces the links and doesn't double them.
    m_links.Clear();
    for (const DataSetDecl& decl : DataSets) {
        if (QString::fromUtf16(decl.link) == QString::fromUtf16(NoLink))
            continue;
        // DataSetByName throws for an unknown name, so createDataSets has to run before. The
        // constructor sees to that.
        m_links.Add(TReportDataLink(linkName(decl), DataSetByName(QString::fromUtf16(decl.name)), decl.closes));
    }
    // The loans and balances the credit and voucher windows already hold.
    if (TMDC* mdc = TCustomDM::Find<TMDC>()) {
        // These need TMDC to exist by the time the links are built; without it the names are
        // simply absent. Two of them show the same rows, since dbAyudasDet and dbAECProyVenc both
        // lead to tbAyudasDet.
        m_links.Add(TReportDataLink(u"dbAyudasDet"_qs, mdc->tbAyudasDet));
        m_links.Add(TReportDataLink(u"dbAECProyVenc"_qs, mdc->tbAyudasDet));
        m_links.Add(TReportDataLink(u"dbAEC"_qs, mdc->tbAyudasEcon));
        m_links.Add(TReportDataLink(u"dbCbteImputDet"_qs, mdc->tbCbteImputDet));
        // Shares tbCbteImputDet with the link above, but this one is added with the closing flag
        // set.
        m_links.Add(TReportDataLink(u"dbCliCbteSaldosDet"_qs, mdc->tbCbteImputDet, true));
        m_links.Add(TReportDataLink(u"dbCliCbteSaldos"_qs, mdc->tbCbteSaldos));
    }
}

void TMDR::wireEvents()
{
    // The receipt's placeholder value keeps its ID 1.
    tbRecVal->SetNegativeKeys(false);
    // Runs for each new template row: it gets its key first, then starts with "N" in DEFECTO.
    tbRep_SysTpl->OnNewRecord = [this](TClientDataSet&) {
        AssignNextID(tbRep_SysTpl);
        tbRep_SysTpl->FieldByName(u"DEFECTO"_qs)->SetAsString(u"N"_qs);
    };
    // The book prints in date order, then by voucher: a voucher saved late
    // with an earlier date goes among that date's.
    tbRepVentas->BeforeOpen = [this](TClientDataSet&) {
        // Cleared at each opening, or the two columns would be added again every time. An order
        // that a caller sets before Open is lost for the same reason.
        tbRepVentas->ClearOrderBy();
        tbRepVentas->AddOrderBy(u"FEC_EMISION"_qs, false);
        tbRepVentas->AddOrderBy(u"CBTE_ID"_qs, false);
    };
    // A footer that repeats the total (row 0 equal to row -100) prints it once;
    // the row goes from the client copy only.
    tbCbtePie->AfterOpen = [this](TClientDataSet& footer) {
        // FindField gives null for a column the provider didn't send; the footer is then left as
        // it came.
        TField* order = footer.FindField(u"NRO_ORDEN"_qs);
        TField* amount = footer.FindField(u"IMPORTE"_qs);
        if (!order || !amount)
            return;
        // Lookup reads the total without moving, then Locate goes to row 0, so that the amount
        // field below reads that row. If either row is missing, there is nothing to compare.
        const Variant total = footer.Lookup(u"NRO_ORDEN"_qs, -100, u"IMPORTE"_qs);
        if (total.isNull() || !footer.Locate(u"NRO_ORDEN"_qs, 0))
            return;
        const Variant repeated = amount->Value();
        // With 1210.00 in both rows, row 0 goes; with 1000.00 against 1210.00 both stay. A null
        // amount never counts as equal, not even to zero. Comparing as currency avoids differences
        // in the last binary digits.
        const bool same = !repeated.isEmptyOrNull() && !total.isEmptyOrNull()
                          && repeated.toCurrency() == total.toCurrency();
        if (same) {
            // The dataset may be read-only, which would refuse the deletion, so the flag is lifted
            // and then put back as it was.
            const bool readOnly = footer.ReadOnly();
            footer.SetReadOnly(false);
            footer.Delete();
            // Takes the deletion out of the change log, so that it isn't pending as an update for
            // the server.
            footer.MergeChangeLog();
            footer.SetReadOnly(readOnly);
        }
        // Locate has moved the cursor, and a reader expects to start at the first row.
        footer.First();
    };
}

void TMDR::DataModuleCreate()
{
    TCustomDM::DataModuleCreate();
    // Done here and not in the constructor, since it needs the main data module through MD().
    for (TSharedConnection* connection : {&m_shcMDR, &m_shcMDO, &m_shcMDQ, &m_shcMDB})
        connection->SetParentConnection(MD().SharedConnectionParent());
    createDataLinks();
    // Comes last, so that whoever asks for the report services finds the connections and links in
    // place.
    SetReportServices(this);
}

IAppServer& TMDR::GetServer()
{
    // Looks the child server up on every call by the MDR connection's name and keeps no reference,
    // so a replaced connection is picked up by the next call.
    return MD().GetChildServer(ChildModuleProperty(m_shcMDR.ChildName()));
}

Variant TMDR::call(int DispID, VariantArray Arguments)
{
    // The list is a copy, so the caller's stays unchanged. The session ID goes first:
    // GetCbtePdf(7, date) sends SID, 7, date. Callers must not add it themselves.
    Arguments.prepend(UserSession().SID);
    return GetServer().Call(DispID, Arguments);
}

Variant TMDR::GetRepAECEmision(const VariantArray& Arguments)
{
    return call(mrGetRepAECEmision, Arguments);
}

Variant TMDR::PutCbtePdf(int CbteID, TDateTime FecEmision, const QByteArray& Document)
{
    // The server receives the values by position, so their order is part of the call: ID, issue
    // date, document. GetCbtePdf sends the same first two.
    return call(mrPutCbtePdf, {CbteID, FecEmision, Document});
}

Variant TMDR::GetCbtePdf(int CbteID, TDateTime FecEmision)
{
    return call(mrGetCbtePdf, {CbteID, FecEmision});
}

Variant TMDR::SendMail(const VariantArray& Arguments)
{
    return call(mrSendMail, Arguments);
}

int TMDR::GetRepSysIDByTpl(int RepTplID)
{
    const Variant report = call(mrGetRepSysIDByTpl, {RepTplID});
    // An answer that is not a number, such as null, becomes -1, so callers should test for that
    // before using the ID.
    return report.isNumeric() ? report.toInt() : -1;
}

TFBClientDataSet* TMDR::DataSetByName(const QString& Name) const
{
    // A component of that name but another type is treated like a missing one and ends in the
    // exception, so a caller never has to test for null.
    if (auto* dataSet = qobject_cast<TFBClientDataSet*>(Components().Find(Name)))
        return dataSet;
    throw Exception(u"El módulo de reportes no tiene el conjunto de datos \"%1\"."_qs.arg(Name));
}

namespace MDRUnit {

void reopenBy(TFBClientDataSet& dataSet, const QString& param, const Variant& value)
{
    // Closed before the value changes, since the parameter takes effect at the Open. Conditions
    // and order added earlier are kept and apply to the new query as well. The parameter has to be
    // one that the table declares for this dataset.
    dataSet.Close();
    dataSet.Params().ParamByName(param).SetValue(value);
    dataSet.Open();
}

void closeClearing(TFBClientDataSet& dataSet)
{
    // Conditions outlive a Close, so they are dropped here; otherwise the next opening would still
    // be filtered by them.
    dataSet.ClearConditions();
    dataSet.Close();
}

} // namespace MDRUnit

// Conditions that a caller adds beforehand take part in the query; CloseCbte drops them again.
void TMDR::OpenCbte(int CbteID) { MDRUnit::reopenBy(*tbCbte, u"CBTE_ID"_qs, CbteID); }
void TMDR::CloseCbte() { MDRUnit::closeClearing(*tbCbte); }
void TMDR::OpenCbteHeader(int CbteID) { MDRUnit::reopenBy(*tbCbteHeader, u"CBTE_ID"_qs, CbteID); }
void TMDR::CloseCbteHeader() { tbCbteHeader->Close(); }

void TMDR::OpenCbteDet(int CbteID)
{
    tbCbteDet->Close();
    tbCbteDet->ClearConditions();
    tbCbteDet->ClearOrderBy();
    // Replaces whatever order was set before, so the detail lines come in the order of their IDs
    // on every opening. The column carries its table name, which keeps it unambiguous if the query
    // joins others.
    tbCbteDet->AddOrderBy(u"CBTEDET.CBTEDET_ID"_qs, false);
    MDRUnit::reopenBy(*tbCbteDet, u"CBTE_ID"_qs, CbteID);
}

void TMDR::CloseCbteDet() { tbCbteDet->Close(); }
// Opening also runs the AfterOpen handler set in wireEvents, which may remove a repeated total
// from the rows.
void TMDR::OpenCbtePie(int CbteID) { MDRUnit::reopenBy(*tbCbtePie, u"CBTE_ID"_qs, CbteID); }

void TMDR::CloseCbtePie()
{
    tbCbtePie->ClearConditions();
    tbCbtePie->ClearOrderBy();
    tbCbtePie->Close();
}

void TMDR::OpenCbteVal(int CbteID) { MDRUnit::reopenBy(*tbCbteVal, u"CBTE_ID"_qs, CbteID); }
void TMDR::CloseCbteVal() { tbCbteVal->Close(); }

void TMDR::OpenCbteFull(int CbteID)
{
    // Four separate queries for the same ID. The header comes from tbCbteHeader, not from tbCbte,
    // which stays as it was. If one of them throws, the parts before it remain open until
    // CloseCbteFull.
    OpenCbteHeader(CbteID);
    OpenCbteDet(CbteID);
    OpenCbtePie(CbteID);
    OpenCbteVal(CbteID);
}

void TMDR::CloseCbteFull()
{
    CloseCbteHeader();
    CloseCbteDet();
    CloseCbtePie();
    CloseCbteVal();
}

void TMDR::OpenCbteDst(int CbteID)
{
    tbCbteDst->Close();
    tbCbteDst->ClearConditions();
    // Leaves out the links of relation class 3. It has to be added after the clearing and before
    // reopenBy, which keeps conditions and sends them with the query.
    tbCbteDst->AddCondition(u"CBTE_CBTE.CBTEREL_CLASIF_ID"_qs, 3, coNotEqual, true);
    MDRUnit::reopenBy(*tbCbteDst, u"CBTE_ID"_qs, CbteID);
}

void TMDR::CloseCbteDst() { MDRUnit::closeClearing(*tbCbteDst); }

void TMDR::OpenCbteRetPrint(int CbteID, bool Placeholder)
{
    MDRUnit::reopenBy(*tbCbteRetPrint, u"CBTE_ID"_qs, CbteID);
    // On request, a voucher without retentions still gets one row, with -1 as its key, so that a
    // report has something to print.
    if (Placeholder)
        AddPlaceholderRow(*tbCbteRetPrint, {u"CBTE_RETENCION_ID"_qs}, -1);
}

void TMDR::CloseCbteRetPrint() { tbCbteRetPrint->Close(); }

void TMDR::OpenAfipCbte(int CbteID)
{
    MDRUnit::reopenBy(*tbAfipCbte, u"CBTE_ID"_qs, CbteID);
    // The second query depends on the first. Without a tax voucher there is no ID to read, so -1
    // stands in for it.
    const Variant afipCbteId = tbAfipCbte->IsEmpty() ? Variant(-1) : tbAfipCbte->FieldByName(u"AFIP_CBTE_ID"_qs)->Value();
    MDRUnit::reopenBy(*tbAfipCbtePie, u"AFIP_CBTE_ID"_qs, afipCbteId);
    // With no tax lines, one row is added whose five key columns all hold 1; the other columns are
    // not filled here.
    AddPlaceholderRow(*tbAfipCbtePie,
                      {u"AFIP_CBTEPIE_ID"_qs, u"AFIP_CBTE_ID"_qs, u"AFIP_TIPO_IMPTO_ID"_qs, u"AFIP_IMPTO_ID"_qs,
                       u"IMPTO_ID"_qs},
                      1);
}

void TMDR::AddPlaceholderRow(TFBClientDataSet& DataSet, const QStringList& Keys, int Value)
{
    // Rows that exist are never touched. The rest makes one local row by lifting, for a moment,
    // whatever would prevent it: read-only mode, negative keys and required columns.
    if (!DataSet.IsEmpty())
        return;
    const bool readOnly = DataSet.ReadOnly();
    const bool negative = DataSet.NegativeKeys();
    DataSet.SetReadOnly(false);
    // Otherwise the dataset could put a negative key of its own in place of the value asked for.
    DataSet.SetNegativeKeys(false);
    DataSet.EmptyDataSet();
    // The row stands for nothing: the server's required columns stay empty.
    QList<TField*> required;
    // Remembers just the fields that were required, so that the loop after Post restores those and
    // leaves optional ones optional. With the flags still on, Post would refuse the empty columns.
    for (int i = 0; i < DataSet.FieldCount(); ++i)
        if (TField* field = DataSet.Fields(i); field->Required()) {
            field->SetRequired(false);
            required.append(field);
        }
    DataSet.Append();
    // A key name that the dataset doesn't have is skipped. Each field's own read-only flag is
    // lifted too, since the one on the dataset doesn't cover it.
    for (const QString& key : Keys)
        if (TField* field = DataSet.FindField(key)) {
            const bool fieldReadOnly = field->ReadOnly();
            field->SetReadOnly(false);
            field->SetAsInteger(Value);
            field->SetReadOnly(fieldReadOnly);
        }
    DataSet.Post();
    for (TField* field : required)
        field->SetRequired(true);
    // Turns the new row into an ordinary loaded one, so that it isn't pending as an insert for the
    // server. Done before the read-only mode comes back.
    DataSet.MergeChangeLog();
    DataSet.SetNegativeKeys(negative);
    DataSet.SetReadOnly(readOnly);
}

void TMDR::CloseAfipCbte()
{
    // Closes in the reverse of the opening order: the tax lines were looked up through the
    // voucher.
    tbAfipCbtePie->Close();
    tbAfipCbte->Close();
}

void TMDR::OpenCtasMovValTipo(int CtaID, TDateTime FecFin)
{
    tbCtasMovValTipo->Close();
    tbCtasMovValTipo->Params().ParamByName(u"CTA_ID"_qs).SetAsInteger(CtaID);
    tbCtasMovValTipo->Params().ParamByName(u"FEC_FIN"_qs).SetAsDateTime(FecFin);
    tbCtasMovValTipo->Open();
}

void TMDR::CloseCtasMovValTipo() { tbCtasMovValTipo->Close(); }

void TMDR::RefreshEmpresa()
{
    // The dataset has no parameters, so closing and opening it again is all it takes to fetch the
    // current data.
    tbEmpresa->Close();
    tbEmpresa->Open();
}

void TMDR::CloseEmpresa() { tbEmpresa->Close(); }

void TMDR::OpenMailServer(int MailSvrID)
{
    tbMailServer->Close();
    // The provider takes no parameter here, so the ID is given as a condition. Earlier ones have
    // to go first: conditions for 3 and then 5 would otherwise both be in force.
    tbMailServer->ClearConditions();
    tbMailServer->AddCondition(u"MAIL_SVR_ID"_qs, MailSvrID, coEqual, false);
    tbMailServer->Open();
}

void TMDR::CloseMailServer() { MDRUnit::closeClearing(*tbMailServer); }

void TMDR::OpenMailTpl(int MailTplID)
{
    // Selects by condition as OpenMailServer does, with the same need to clear the previous one.
    tbMailTpl->Close();
    tbMailTpl->ClearConditions();
    tbMailTpl->AddCondition(u"MAIL_TPL_ID"_qs, MailTplID, coEqual, false);
    tbMailTpl->Open();
}

void TMDR::CloseMailTpl() { MDRUnit::closeClearing(*tbMailTpl); }

QString TMDR::GetCbteOrigNro(int CbteID)
{
    // A negative ID gives an empty text without asking the server, which differs from the zeros
    // returned for a voucher that has no link.
    if (CbteID < 0)
        return {};
    OpenCbteDst(CbteID);
    QString number = u"0000-00000000"_qs;
    try {
        if (!tbCbteDst->IsEmpty()) {
            // If several vouchers are linked, the first row decides.
            tbCbteDst->First();
            // Pads with zeros to four and eight digits: point of sale 3 and number 1234 give
            // "0003-00001234". Longer numbers are not cut.
            number = u"%1-%2"_qs.arg(tbCbteDst->FieldByName(u"CBTE_PTOVTA"_qs)->AsInteger(), 4, 10, QLatin1Char('0'))
                         .arg(tbCbteDst->FieldByName(u"CBTE_NRO"_qs)->AsInteger(), 8, 10, QLatin1Char('0'));
        }
    } catch (...) {
        // Closing also drops the condition on the relation class, so a failed read doesn't leave
        // it behind for the next use of tbCbteDst.
        CloseCbteDst();
        throw;
    }
    CloseCbteDst();
    return number;
}

bool TMDR::IsDatasetListEmpty(const QList<TReportDataLink*>* List)
{
    // A null list counts as empty, so callers need no test of their own.
    return !List || List->isEmpty();
}

void TMDR::AddDesignerDatasets(QList<TReportDataLink*>& List, int RepSysID)
{
    QStringList names;
    // Chooses the links to offer for a report by its ID: 111 gets the account summary and its
    // detail, and an ID not listed gets the two books and the account movements. They are
    // appended, so what the list already holds stays.
    switch (RepSysID) {
    case 84: names = {u"dbRepVentas"_qs}; break;
    case 85: names = {u"dbRepCompras"_qs}; break;
    case 86: names = {u"dbCtasMovDetFull"_qs}; break;
    case 103: names = {u"dbProvPagosDet"_qs}; break;
    case 111: names = {u"dbResumenCta"_qs, u"dbResumenCtaDet"_qs}; break;
    default: names = {u"dbRepVentas"_qs, u"dbRepCompras"_qs, u"dbCtasMovDetFull"_qs}; break;
    }
    for (const QString& name : names)
        if (TReportDataLink* link = FindDataLink(name))
            List.append(link);
}

void TMDR::RefreshReportDatasets(const QList<TReportDataLink*>& List)
{
    for (TReportDataLink* link : List) {
        // A link may have no dataset, but the list itself must not contain null links. The dataset
        // is closed before the link's fields are refreshed.
        if (link->DataSet)
            link->DataSet->Close();
        link->RefreshFields();
    }
}

void TMDR::ShowReport(TDBReport& Report)
{
    // A handler in ReportOutput takes over the output entirely; without one the report opens as a
    // preview.
    if (ReportOutput)
        ReportOutput(Report);
    else
        Report.Preview();
}

// --- Fiscal printer -----------------------------------------------------

TFBClientDataSet* TMDR::CreateImprFiscalDataSet()
{
    // Set up by hand and not from the table, so it gets no data link and createDataSets doesn't
    // know it. It uses the MDR connection and one integer parameter.
    auto* dataSet = CreateComponent<TFBClientDataSet>(u"tbImprFiscal"_qs);
    dataSet->SetRemoteServer(&m_shcMDR);
    dataSet->SetProviderName(u"prImprFiscal"_qs);
    dataSet->Params().CreateParam(ftInteger, u"IMPR_FISCAL_ID"_qs, TParamType::Input);
    return dataSet;
}

void TMDR::OpenImprFiscal(int ImprFiscalID)
{
    // Needs the dataset that CreateImprFiscalDataSet makes, since its parameter is declared there.
    tbImprFiscal->Close();
    tbImprFiscal->Params().ParamByName(u"IMPR_FISCAL_ID"_qs).SetAsInteger(ImprFiscalID);
    tbImprFiscal->Open();
}

void TMDR::CloseImprFiscal()
{
    tbImprFiscal->Close();
}

// ------------------------------------------------------------------------

TMDR& MDR()
{
    // Throws where Find gives null, so callers can use the reference directly. It is valid as long
    // as the module exists and shouldn't be kept beyond that.
    if (TMDR* module = TCustomDM::Find<TMDR>())
        return *module;
    throw Exception(u"El módulo de datos TMDR no está disponible."_qs);
}
