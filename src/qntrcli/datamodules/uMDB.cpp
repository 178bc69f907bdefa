/*
 * Builds the client datasets for ledger accounts, entry models, journal entries, fiscal years and
 * account plans, and supplies the defaults and derived texts of their records. The constructor
 * binds the masters to their providers, declares fields and nested details, then attaches the
 * event handlers. DataModuleCreate links the shared connection to the parent connection, which the
 * datasets need before they fetch anything. From then on the handlers run as records are inserted
 * or calculated, finding fields by name, so a field renamed in the declarations must be renamed in
 * them too. Calls outside the datasets go to the same server module, found by the name of that
 * connection.
 */
#include "qntrcli/datamodules/uMDB.h"

#include "qntrcli/datamodules/DataModuleFields.h"
#include "qntrcli/datamodules/uCblService.h"

#include "midas/AppServer.h"
#include "midas/ClientDataSet.h"
#include "midas/Field.h"
#include "midas/Params.h"
#include "qntrcli/core/RdmMainInterface.h"
#include "qntrcli/core/qnSessions.h"
#include "qntrcli/core/uMD.h"

#include <initializer_list>

namespace MDBUnit {

using namespace DataModuleFields;

// CBL_MOVOPER_ID of a model line.
constexpr int Debit = 1;
constexpr int Credit = 2;

} // namespace MDBUnit

// The datasets are created in the initialiser list and the body then configures them through their
// pointers. Binding them to m_shcMDB there only stores its address; the connection gets its parent
// later, in DataModuleCreate.
TMDB::TMDB(QObject* owner)
    : TCustomDM(owner)
    , tbCbl(CreateComponent<TFBClientDataSet>(QStringLiteral("tbCbl")))
    , tbCblModel(CreateComponent<TFBClientDataSet>(QStringLiteral("tbCblModel")))
    , tbCblModelDet(CreateComponent<TFBClientDataSet>(QStringLiteral("tbCblModelDet")))
    , tbCblGrupo(CreateComponent<TFBClientDataSet>(QStringLiteral("tbCblGrupo")))
    , tbCblPlanesConf(CreateComponent<TFBClientDataSet>(QStringLiteral("tbCblPlanesConf")))
    , tbCblAsi(CreateComponent<TFBClientDataSet>(QStringLiteral("tbCblAsi")))
    , tbCblAsiDet(CreateComponent<TFBClientDataSet>(QStringLiteral("tbCblAsiDet")))
    , tbCblAsiCbte(CreateComponent<TFBClientDataSet>(QStringLiteral("tbCblAsiCbte")))
    , tbCblAsiClasif(CreateComponent<TFBClientDataSet>(QStringLiteral("tbCblAsiClasif")))
    , tbCblBzo(CreateComponent<TFBClientDataSet>(QStringLiteral("tbCblBzo")))
    , tbCblEjercicio(CreateComponent<TFBClientDataSet>(QStringLiteral("tbCblEjercicio")))
    , tbCblEjercicioDet(CreateComponent<TFBClientDataSet>(QStringLiteral("tbCblEjercicioDet")))
    , tbCblPlan(CreateComponent<TFBClientDataSet>(QStringLiteral("tbCblPlan")))
    , tbCblPlanDet(CreateComponent<TFBClientDataSet>(QStringLiteral("tbCblPlanDet")))
    , tbCblOper(CreateComponent<TFBClientDataSet>(QStringLiteral("tbCblOper")))
    , m_shcMDB(nullptr, SharedConnectionChildName(QStringLiteral("shcMDB")))
{
    setObjectName(QStringLiteral("MDB"));
    useProviders();
    declareFields();
    wireEvents();
}

TMDB::~TMDB() = default;

// Each master opens by the one parameter that is its key.
void TMDB::useProviders()
{
    // Only datasets with a provider of their own have a row. The five details (tbCblModelDet,
    // tbCblAsiDet, tbCblAsiCbte, tbCblEjercicioDet and tbCblPlanDet) are left out because their
    // rows arrive inside the master's packet; see the nestUnder calls in declareFields.
    const struct
    {
        TFBClientDataSet* dataSet;
        const char* provider;
        const char* parameter;
    } datasets[] = {
        {tbCbl, "prCbl", "CBL_ID"},
        {tbCblModel, "prCblModelo", "CBL_MODEL_ID"},
        {tbCblGrupo, "prCblGrupo", "CBL_GRP_ID"},
        {tbCblPlanesConf, "prCblPlanesConf", "CBL_PLAN_ID"},
        {tbCblAsi, "prCblAsi", "CBL_ASI_ID"},
        {tbCblAsiClasif, "prCblAsiClasif", "CBL_ASI_CLASIF_ID"},
        {tbCblBzo, "prCblBzo", "BZO_ID"},
        {tbCblEjercicio, "prCblEjercicio", "CBL_EJER_ID"},
        {tbCblPlan, "prCblPlan", "CBL_PLAN_ID"},
        {tbCblOper, "prCblOperacion", "CBL_OPER_ID"},
    };
    for (const auto& entry : datasets) {
        entry.dataSet->SetRemoteServer(&m_shcMDB);
        entry.dataSet->SetProviderName(QString::fromLatin1(entry.provider));
        DataModuleFields::addParam(*entry.dataSet, entry.parameter);
    }
}

// The masters declare their fields and nest their details, so that those
// exist before the first packet; the details declare the fields their
// calculations and aggregates read.
void TMDB::declareFields()
{
    using namespace MDBUnit;
    addFields(*tbCblModel, {{"CBL_MODEL_ID", ftInteger},
                            {"NRO_MODELO", ftInteger},
                            {"CBL_MODEL_DSCR", ftString, 100},
                            {"NOTA", ftMemo}});
    nestUnder(*tbCblModel, "qrCblModeloDet", *tbCblModelDet);
    // cDebe and cHaber are calculated and never sent to the server: the handler in wireEvents
    // fills them from CBL_MOVOPER_ID and CBL_GRUPO_DSCR, so both of those must stay declared here.
    addFields(*tbCblModelDet, {{"CBL_MODEL_DET_ID", ftInteger},
                               {"CBL_MODEL_ID", ftInteger},
                               {"CBL_GRP_ID", ftInteger},
                               {"CBL_GRUPO_DSCR", ftString, 75},
                               {"NOTA", ftMemo},
                               {"CBL_MOVOPER_ID", ftSmallint},
                               {"CBL_MOVOPERACION", ftString, 20},
                               {"cDebe", ftString, 80, fkCalculated},
                               {"cHaber", ftString, 80, fkCalculated}});
    // The maximum is taken over the lines held in the client, so unsaved lines count as well.
    tbCblModelDet->AddAggregate(u"NextID"_qs, u"MAX(CBL_MODEL_DET_ID)"_qs);

    addFields(*tbCblAsi, {{"CBL_ASI_ID", ftInteger},
                          {"NRO_ASIENTO", ftInteger},
                          {"NRO_MINUTA", ftInteger},
                          {"FECHA", ftDate},
                          {"CBL_ASI_TIPO_ID", ftSmallint},
                          {"CBL_ASI_EST_ID", ftSmallint},
                          {"CBL_ASI_CLASIF_ID", ftInteger},
                          {"CBL_EJER_ID", ftInteger},
                          {"CBL_ASIENTO_DSCR", ftString, 200},
                          {"FEC_UPD", ftDateTime},
                          {"USR_ID", ftSmallint}});
    // An entry has two independent details, its lines and its vouchers. Both come with the entry
    // and neither can be opened by itself.
    nestUnder(*tbCblAsi, "qrCblAsiDet", *tbCblAsiDet);
    nestUnder(*tbCblAsi, "qrCblAsiCbte", *tbCblAsiCbte);
    // The amounts get a display format with three sections after this list: positive, negative and
    // zero. With a point as decimal sign, 12.5 shows as "$ 12.50", -3 as "-$ 3.00" and 0 as a
    // single blank.
    addFields(*tbCblAsiDet, {{"CBL_ASI_DET_ID", ftInteger},
                             {"CBL_ASI_ID", ftInteger},
                             {"CBL_ID", ftInteger},
                             {"IMP_DEBE", ftBCD},
                             {"IMP_HABER", ftBCD},
                             {"CBL_DSCR", ftString, 100},
                             {"CBL_CODCTA", ftString, 40},
                             {"CBL_COD", ftString, 20}});
    // A line's empty side shows blank, as in a journal.
    for (const char* side : {"IMP_DEBE", "IMP_HABER"})
        field(*tbCblAsiDet, side)->SetDisplayFormat(QStringLiteral("$ 0.00;-$ 0.00; "));
    // A line books an account, named as the entry dialog shows it.
    TField* account = field(*tbCblAsiDet, "CBL_ID");
    // Posting a line whose CBL_ID is null is refused in the client, before anything is sent, and
    // the error names the field by its display label.
    account->SetRequired(true);
    account->SetDisplayLabel(QStringLiteral("Cta. Contable"));
    // CbteDscr is an internally calculated field, so its text is kept with the record.
    // CblAsiCbteDscr composes it from CBTECLASIF_ID, CBTE_DSCR, CBTE_CLASIF, CBTE_PTOVTA, CBTE_NRO
    // and CBTE_LETRA.
    addFields(*tbCblAsiCbte, {{"CBL_ASI_CBTE_ID", ftInteger},
                              {"CBL_ASI_ID", ftInteger},
                              {"CBTE_ID", ftInteger},
                              {"CBTEDEF_ID", ftSmallint},
                              {"CBTE_DSCR", ftString, 50},
                              {"CBTETIPO_ID", ftSmallint},
                              {"CBTECLASIF_ID", ftSmallint},
                              {"CBTE_CLASIF", ftString, 50},
                              {"FEC_EMISION", ftDate},
                              {"FEC_IMPUT", ftDate},
                              {"RZ_SOC", ftString, 170},
                              {"IMPORTE", ftBCD},
                              {"CBTE_PTOVTA", ftSmallint},
                              {"CBTE_NRO", ftInteger},
                              {"CBTE_LETRA", ftString, 1},
                              {"BZO_ID", ftSmallint},
                              {"OBJ_NAME", ftString, 50},
                              {"FEC_ALTA", ftDateTime},
                              {"FEC_CBL", ftDate},
                              {"CbteDscr", ftString, 100, fkInternalCalc}});

    addFields(*tbCblEjercicio, {{"CBL_EJER_ID", ftInteger},
                                {"NRO_EJERCICIO", ftInteger},
                                {"CBL_EJER_DSCR", ftString, 100},
                                {"FEC_INI", ftDate},
                                {"FEC_FIN", ftDate},
                                {"CBL_EJER_EST_ID", ftSmallint},
                                {"CBL_PLAN_ID", ftInteger},
                                {"CBL_ROUND_ID", ftSmallint},
                                {"ROUND_ERROR_TOLER", ftBCD}});
    nestUnder(*tbCblEjercicio, "qrCblEjercicioDet", *tbCblEjercicioDet);
    addFields(*tbCblEjercicioDet, {{"CBL_EJER_DET_ID", ftInteger},
                                   {"CBL_EJER_ID", ftInteger},
                                   {"FEC_INI_DET", ftDate},
                                   {"FEC_FIN_DET", ftDate},
                                   {"IS_CLOSED", ftString, 1},
                                   {"Estado", ftString, 10, fkInternalCalc}});

    addFields(*tbCblPlan, {{"CBL_PLAN_ID", ftInteger},
                           {"CBL_PLAN", ftString, 75},
                           {"CBL_CODCTA_EDIT", ftString, 1},
                           {"DEFECTO", ftString, 1}});
    nestUnder(*tbCblPlan, "qrCblPlanDet", *tbCblPlanDet);
    addFields(*tbCblPlanDet, {{"CBL_PLAN_DET_ID", ftInteger},
                              {"CBL_PLAN_ID", ftInteger},
                              {"NIVEL", ftSmallint},
                              {"DIGITO", ftSmallint},
                              {"SEPARADOR", ftString, 1}});
    // Read when a level is inserted, to number it after the highest one present.
    tbCblPlanDet->AddAggregate(u"NextNRO_NIVEL"_qs, u"MAX(NIVEL)"_qs);
    // Keeps the levels in numeric order whatever order they arrive or are added in.
    tbCblPlanDet->SetIndexFieldNames(u"NIVEL"_qs);
}

// The handlers capture nothing and work on the dataset passed to them. They look up fields only
// when they run, so attaching them needs no open dataset.
void TMDB::wireEvents()
{
    using namespace MDBUnit;
    tbCblAsi->OnNewRecord = [](TClientDataSet& entry) {
        // The session's work date is used, which need not be today's date.
        field(entry, "FECHA")->SetAsDateTime(UserSession().GetWorkDate());
        // Without a current year the clerk chooses one.
        const int year = CblService().GetCurrentCblEjerID(ceCurrent);
        // Zero or less means that no year was found; the field then stays null instead of holding
        // an ID that matches no year.
        if (year > 0)
            field(entry, "CBL_EJER_ID")->SetAsInteger(year);
        field(entry, "CBL_ASI_TIPO_ID")->SetAsInteger(2);
        field(entry, "CBL_ASI_EST_ID")->SetAsInteger(1);
    };
    // A line carries both sides; the one not used is 0.
    tbCblAsiDet->OnNewRecord = [](TClientDataSet& line) {
        // Zero rather than null keeps a number in both columns, while the display format still
        // shows a fresh line as blank on both sides.
        field(line, "IMP_DEBE")->SetAsCurrency(Currency());
        field(line, "IMP_HABER")->SetAsCurrency(Currency());
    };
    tbCblModel->OnNewRecord = [](TClientDataSet& model) {
        field(model, "NRO_MODELO")->SetAsInteger(CblService().GetNextNroModelo());
    };
    tbCblEjercicio->OnNewRecord = [](TClientDataSet& year) {
        // Same rule as for the year of an entry: without a positive ID the plan is left for the
        // clerk to fill in.
        const int plan = CblService().GetDefaultCblPlanID();
        if (plan > 0)
            field(year, "CBL_PLAN_ID")->SetAsInteger(plan);
        field(year, "ROUND_ERROR_TOLER")->SetAsInteger(0);
    };
    tbCblEjercicioDet->OnNewRecord = [](TClientDataSet& period) { field(period, "IS_CLOSED")->SetAsString(u"S"_qs); };
    tbCblEjercicioDet->OnCalcFields = [](TClientDataSet& period) {
        // This event is also raised for the ordinary calculation pass. Estado is stored with the
        // record and may be written only while the dataset is in the internal calculation state.
        if (period.State() != dsInternalCalc)
            return;
        // Only "S" reads as Cerrado; any other text, "N" for example, reads as Abierto.
        field(period, "Estado")->SetAsString(text(period, "IS_CLOSED") == u"S" ? u"Cerrado"_qs : u"Abierto"_qs);
    };
    // A new account is there to be used: it shows in the chart at once.
    tbCbl->OnNewRecord = [](TClientDataSet& account) { setFlags(account, {"ACTIVA"}, "S"); };
    tbCblPlan->OnNewRecord = [](TClientDataSet& plan) { setFlags(plan, {"CBL_CODCTA_EDIT", "DEFECTO"}, "N"); };
    tbCblPlanDet->OnNewRecord = [](TClientDataSet& level) {
        field(level, "SEPARADOR")->SetAsString(u"."_qs);
        // The record being inserted is not posted yet, so the aggregate covers just the levels
        // already there.
        field(level, "NIVEL")->SetAsInteger(nextFromAggregate(level, "NextNRO_NIVEL"));
    };
    // declareFields lists no fields for tbCblOper, so CBL_OPER_DEVENG has to come from the
    // provider.
    tbCblOper->OnNewRecord = [](TClientDataSet& operation) { setFlags(operation, {"CBL_OPER_DEVENG"}, "N"); };
    tbCblModelDet->OnCalcFields = [](TClientDataSet& line) {
        const Variant operation = field(line, "CBL_MOVOPER_ID")->Value();
        // A new line has no operation yet. It becomes 0, which matches neither Debit nor Credit,
        // so both columns stay empty.
        const int kind = operation.isEmptyOrNull() ? 0 : operation.toInt();
        const Variant group = field(line, "CBL_GRUPO_DSCR")->Value();
        // The group's name goes in one column and null in the other. With the group "Caja",
        // operation 1 gives cDebe "Caja" and cHaber null; operation 2 gives the reverse. Writing
        // the null also clears the old column when the operation of a line changes.
        field(line, "cDebe")->SetValue(kind == Debit ? group : Variant::null());
        field(line, "cHaber")->SetValue(kind == Credit ? group : Variant::null());
    };
    tbCblAsiCbte->OnCalcFields = [](TClientDataSet& voucher) {
        if (voucher.State() == dsInternalCalc)
            field(voucher, "CbteDscr")->SetAsString(CblAsiCbteDscr(voucher));
    };
}

void TMDB::DataModuleCreate()
{
    // Linked before the inherited step, so that whatever runs there finds the connection in place.
    // MD() must already be available at this point, which is why the module is not linked in the
    // constructor.
    m_shcMDB.SetParentConnection(MD().SharedConnectionParent());
    TCustomDM::DataModuleCreate();
}

// The property name is derived from the connection's child name, so datasets and direct calls
// reach the same module. The reference is looked up on each call and not kept here.
IAppServer& TMDB::GetServer() { return MD().GetChildServer(ChildModuleProperty(m_shcMDB.ChildName())); }

Variant TMDB::GetBzoItems(int BzoID)
{
    // The arguments are positional: the session ID comes first, then the call's own parameter. The
    // server's answer is returned unchanged.
    VariantArray arguments{UserSession().SID, BzoID};
    return GetServer().Call(mbGetBzoItems, arguments);
}

// Composes the one-line name of a voucher. Class 1 leaves out the class name: "Factura 3-125/A".
// With any other class, or none, it is included: "Factura Compra 3-125/A".
QString CblAsiCbteDscr(const TClientDataSet& Voucher)
{
    using namespace MDBUnit;
    // Uses the display text, so a display format set on a field also shapes the description.
    const auto shown = [&Voucher](const char* name) { return field(Voucher, name)->DisplayText(); };
    const Variant voucherClass = field(Voucher, "CBTECLASIF_ID")->Value();
    if (!voucherClass.isEmptyOrNull() && voucherClass.toInt() == 1)
        return QStringLiteral("%1 %2-%3/%4")
            .arg(shown("CBTE_DSCR"), shown("CBTE_PTOVTA"), shown("CBTE_NRO"), shown("CBTE_LETRA"));
    // All texts are passed in a single arg call, which replaces the markers in one pass; with
    // chained calls, a "%2" inside a description would be taken for a marker.
    return QStringLiteral("%1 %2 %3-%4/%5")
        .arg(shown("CBTE_DSCR"), shown("CBTE_CLASIF"), shown("CBTE_PTOVTA"), shown("CBTE_NRO"), shown("CBTE_LETRA"));
}
