/*
 * Builds the query module: it creates the datasets, ties them to server providers through the one
 * connection m_shcMDQ, and declares their parameters, fields and events. After that there are two
 * ways to the server. The Open methods close a dataset, put its conditions or parameters in place
 * and open it again, so the rows come through its provider. The numbered calls skip the datasets:
 * callMDQ puts the session id before the arguments and returns the server's answer as a Variant.
 * DataModuleCreate gives the connection its parent, which has to happen before data is asked for
 * through it.
 */
#include "qntrcli/datamodules/uMDQ.h"

#include "qntrcli/datamodules/DataModuleFields.h"

#include "midas/AppServer.h"
#include "midas/ClientDataSet.h"
#include "midas/Field.h"
#include "midas/Params.h"
#include "qntrcli/core/RdmMainInterface.h"
#include "qntrcli/core/qnSessions.h"
#include "qntrcli/core/uMD.h"

namespace MDQUnit {

using namespace DataModuleFields;

// The dataset is given the address of the connection, not a connection of its own, so the datasets
// set up this way share whatever state it is in.
void useProvider(TFBClientDataSet& dataSet, TSharedConnection& connection, const char* providerName)
{
    dataSet.SetRemoteServer(&connection);
    dataSet.SetProviderName(QString::fromLatin1(providerName));
}

// Fixes the parameter's type at declaration, which the dates and SIGNO use; the id parameters go
// through addParam, which is given no type.
void addTypedParam(TClientDataSet& dataSet, const char* name, TFieldType type)
{
    dataSet.Params().CreateParam(type, QString::fromLatin1(name), TParamType::Input);
}

// The entity and the period of a current-account query.
void addEntityPeriodParams(TClientDataSet& dataSet)
{
    // tbCtaCteCbteImput and tbCliCtaCteDet both take these five parameters. The code that opens
    // them finds each one by its name, so a name changed here has to change there as well.
    addParam(dataSet, "CBTEREL_CLASIF_ID");
    addParam(dataSet, "BZO_ID");
    addParam(dataSet, "ID");
    addTypedParam(dataSet, "FEC_INI", ftDate);
    addTypedParam(dataSet, "FEC_FIN", ftDate);
}

// Gives a value to a parameter that already exists; it creates none. The name therefore has to be
// one that useProviders declared for the same dataset.
void setParam(TClientDataSet& dataSet, const char* name, const Variant& value)
{
    dataSet.Params().ParamByName(QString::fromLatin1(name)).SetValue(value);
}

// Assigns the whole flag set instead of adding to it, so flags the field had before are replaced.
// The field must already be declared, so the call belongs after addFields.
void flagKey(TClientDataSet& dataSet, const char* name)
{
    field(dataSet, name)->SetProviderFlags(pfInUpdate | pfInWhere | pfInKey);
}

} // namespace MDQUnit

// Members are initialised in the order the class declares them, so the datasets exist before
// m_shcMDQ does. That is why they are bound to the connection in the body, where both are
// complete, and not while they are being created.
TMDQ::TMDQ(QObject* owner)
    : TCustomDM(owner)
    , tbCbteCuotas(CreateComponent<TFBClientDataSet>(QStringLiteral("tbCbteCuotas")))
    , tbAyudaEcon(CreateComponent<TFBClientDataSet>(QStringLiteral("tbAyudaEcon")))
    , tbCbteCtas(CreateComponent<TFBClientDataSet>(QStringLiteral("tbCbteCtas")))
    , tbCtaCteCbteImput(CreateComponent<TFBClientDataSet>(QStringLiteral("tbCtaCteCbteImput")))
    , tbCbteSaldosAux(CreateComponent<TFBClientDataSet>(QStringLiteral("tbCbteSaldosAux")))
    , tbCliGenCuotas(CreateComponent<TFBClientDataSet>(QStringLiteral("tbCliGenCuotas")))
    , tbBzoPropDefEdit(CreateComponent<TFBClientDataSet>(QStringLiteral("tbBzoPropDefEdit")))
    , tbPrcSecDef(CreateComponent<TFBClientDataSet>(QStringLiteral("tbPrcSecDef")))
    , tbPrcLog(CreateComponent<TFBClientDataSet>(QStringLiteral("tbPrcLog")))
    , tbCliCtaCteDet(CreateComponent<TFBClientDataSet>(QStringLiteral("tbCliCtaCteDet")))
    , tbBzoCbtesFavor(CreateComponent<TFBClientDataSet>(QStringLiteral("tbBzoCbtesFavor")))
    , tbCliCtasGenCbtes(CreateComponent<TFBClientDataSet>(QStringLiteral("tbCliCtasGenCbtes")))
    , tbCliAlqGenFact(CreateComponent<TFBClientDataSet>(QStringLiteral("tbCliAlqGenFact")))
    , tbCliChequesIng(CreateComponent<TFBClientDataSet>(QStringLiteral("tbCliChequesIng")))
    , tbCbteCajeroTrfs(CreateComponent<TFBClientDataSet>(QStringLiteral("tbCbteCajeroTrfs")))
    , tbCliSrvGenFact(CreateComponent<TFBClientDataSet>(QStringLiteral("tbCliSrvGenFact")))
    , m_shcMDQ(nullptr, SharedConnectionChildName(QStringLiteral("shcMDQ")))
{
    setObjectName(QStringLiteral("MDQ"));
    useProviders();
    declareFields();
    declareCurrentAccountFields();
    wireEvents();
}

TMDQ::~TMDQ() = default;

// Declares the parameters once for the life of the module; the Open methods later only fill in
// values. tbCliGenCuotas and tbCliCtasGenCbtes get no parameters because openInList narrows them
// with a condition on a list of ids.
void TMDQ::useProviders()
{
    using namespace MDQUnit;
    useProvider(*tbCbteCuotas, m_shcMDQ, "prCbteCuotas");
    addParam(*tbCbteCuotas, "CBTE_CANCEL_ID");
    useProvider(*tbAyudaEcon, m_shcMDQ, "prAyudaEcon");
    addParam(*tbAyudaEcon, "CBTE_ID");
    useProvider(*tbCbteCtas, m_shcMDQ, "prCbteCtas");
    addParam(*tbCbteCtas, "CBTE_ID");
    useProvider(*tbCtaCteCbteImput, m_shcMDQ, "prCtaCteCbteImput");
    addEntityPeriodParams(*tbCtaCteCbteImput);
    useProvider(*tbCbteSaldosAux, m_shcMDQ, "prCbteSaldosAux");
    useProvider(*tbCliGenCuotas, m_shcMDQ, "prCliGenCuotas");
    useProvider(*tbBzoPropDefEdit, m_shcMDQ, "prBzoPropDefEdit");
    addParam(*tbBzoPropDefEdit, "CBTEDEF_ID");
    addParam(*tbBzoPropDefEdit, "BZO_ID");
    // BZO_ID receives its value here, once, while CBTEDEF_ID is only declared and still needs one
    // from whoever opens the dataset.
    setParam(*tbBzoPropDefEdit, "BZO_ID", 6);
    useProvider(*tbPrcSecDef, m_shcMDQ, "prPrcSecDef");
    addParam(*tbPrcSecDef, "PRC_ID");
    useProvider(*tbPrcLog, m_shcMDQ, "prPrcLog");
    addParam(*tbPrcLog, "PRC_LOG_ID");
    useProvider(*tbCliCtaCteDet, m_shcMDQ, "prCliCtaCteDet");
    addEntityPeriodParams(*tbCliCtaCteDet);
    // The provider is named prCbtesFavor, without the Bzo of the dataset's name, so provider names
    // cannot be derived from the dataset names.
    useProvider(*tbBzoCbtesFavor, m_shcMDQ, "prCbtesFavor");
    addParam(*tbBzoCbtesFavor, "BZO_ID");
    addParam(*tbBzoCbtesFavor, "ID");
    // Declared as text although OpenBzoCbtesFavor takes the sign as an int; that method converts
    // it before setting it.
    addTypedParam(*tbBzoCbtesFavor, "SIGNO", ftString);
    addParam(*tbBzoCbtesFavor, "CTATIPO_ID");
    useProvider(*tbCliCtasGenCbtes, m_shcMDQ, "prCliCtasGenCbtes");
    useProvider(*tbCliAlqGenFact, m_shcMDQ, "prCliAlqGenFact");
    addParam(*tbCliAlqGenFact, "CBTE_ID");
    useProvider(*tbCliChequesIng, m_shcMDQ, "prCliChequesIng");
    addParam(*tbCliChequesIng, "CLI_ID");
    addTypedParam(*tbCliChequesIng, "FEC_INI", ftDate);
    addTypedParam(*tbCliChequesIng, "FEC_FIN", ftDate);
    // Another provider whose name differs from its dataset's: the cashier's transfers are read
    // from prCbtesPorPagarTrf.
    useProvider(*tbCbteCajeroTrfs, m_shcMDQ, "prCbtesPorPagarTrf");
    addParam(*tbCbteCajeroTrfs, "CBTE_EST_ID");
    useProvider(*tbCliSrvGenFact, m_shcMDQ, "prCliSrvGenFact");
    addParam(*tbCliSrvGenFact, "CBTE_ID");
}

// The datasets with calculated fields or a key of the module's declare their
// fields; the others take theirs from the first packet. The key flags a
// packet carries replace the ones declared here.
void TMDQ::declareFields()
{
    using namespace MDQUnit;
    // The last three fields do not come from the server: CliCtaCteDetCalcFields fills them. As
    // internal calculated fields their values are stored with the row, unlike plain calculated
    // ones. The 0 given for DiasAtraso only fills the size position so that the field kind can
    // follow it.
    addFields(*tbCliCtaCteDet, {{"FEC_EMISION", ftDate},
                                {"CBTE_ID", ftInteger},
                                {"CBTEDEF_ID", ftSmallint},
                                {"BZO_ID", ftSmallint},
                                {"ID", ftInteger},
                                {"CBTETIPO_ID", ftSmallint},
                                {"CBTECLASIF_ID", ftSmallint},
                                {"CBTE_DSCR", ftString, 50},
                                {"CBTE_CLASIF", ftString, 50},
                                {"CBTE_EST_ID", ftSmallint},
                                {"CBTE_ESTADO", ftString, 30},
                                {"FEC_IMPUT", ftDate},
                                {"FEC_VENC", ftDate},
                                {"CBTE_PTOVTA", ftSmallint},
                                {"CBTE_NRO", ftInteger},
                                {"CBTE_LETRA", ftString, 1},
                                {"CBTE_NRO_AUX", ftString, 20},
                                {"CUOTAS", ftSmallint},
                                {"IMP_DOCUMENTADO", ftBCD},
                                {"IMP_SOLICITADO", ftBCD},
                                {"IMPORTE", ftBCD},
                                {"SALDO", ftBCD},
                                {"FEC_PAGO", ftDate},
                                {"FEC_REVER", ftDate},
                                {"TOT_REVERSIONES", ftInteger},
                                {"CBTE_PARENT_CID", ftInteger},
                                {"CBTE_PARENT_FEC_EMISION", ftDate},
                                {"CBTE_PARENT_DSCR", ftString, 50},
                                {"CBTE_PARENT_CLASIF", ftString, 50},
                                {"CBTE_PARENT_PTOVTA", ftSmallint},
                                {"CBTE_PARENT_NRO", ftInteger},
                                {"CBTE_PARENT_LETRA", ftString, 1},
                                {"CBTE_PARENT_IMP_SOL", ftBCD},
                                {"CBTE_PARENT_CUOTAS", ftSmallint},
                                {"CBTE_PARENT_SALDO", ftBCD},
                                {"GRP_DSCR", ftString, 50},
                                {"CbteParentAux", ftString, 500, fkInternalCalc},
                                {"DiasAtraso", ftInteger, 0, fkInternalCalc},
                                {"FecPeriodo", ftString, 20, fkInternalCalc}});
    field(*tbCliCtaCteDet, "DiasAtraso")->SetDisplayLabel(QStringLiteral("Días de Atraso"));

    // CBTE_DSCR and CbteDscr are two different fields: the first is a column of the packet, the
    // second is computed on the client by BzoCbtesFavorCalcFields. The same pair occurs in
    // tbCbteCajeroTrfs below.
    addFields(*tbBzoCbtesFavor, {{"FEC_EMISION", ftDate},
                                 {"CBTE_ID", ftInteger},
                                 {"CBTEDEF_ID", ftSmallint},
                                 {"BZO_ID", ftSmallint},
                                 {"CBTETIPO_ID", ftSmallint},
                                 {"CBTECLASIF_ID", ftSmallint},
                                 {"CBTE_DSCR", ftString, 50},
                                 {"CBTE_CLASIF", ftString, 50},
                                 {"ID", ftInteger},
                                 {"CTA_ID", ftInteger},
                                 {"CBTE_PTOVTA", ftSmallint},
                                 {"CBTE_NRO", ftInteger},
                                 {"CBTE_LETRA", ftString, 1},
                                 {"FEC_IMPUT", ftDate},
                                 {"FEC_VENC", ftDate},
                                 {"IMPORTE", ftBCD},
                                 {"SALDO", ftBCD},
                                 {"CBTE_EST_ID", ftSmallint},
                                 {"CbteDscr", ftString, 200, fkInternalCalc}});

    // The cashier's transfers: the provider's further columns (the payee's
    // bank account, CBU and alias) are declared once the provider is served.
    addFields(*tbCbteCajeroTrfs, {{"CBTE_ID", ftInteger},
                                  {"CBTE_DSCR", ftString, 50},
                                  {"CBTE_PTOVTA", ftSmallint},
                                  {"CBTE_NRO", ftInteger},
                                  {"CBTE_LETRA", ftString, 1},
                                  {"SELEC", ftString, 1},
                                  {"CbteDscr", ftString, 120, fkInternalCalc}});

    addFields(*tbBzoPropDefEdit, {{"BZOPROPDEF_ID", ftInteger},
                                  {"BZO_ID", ftSmallint},
                                  {"BZOPROP_ID", ftSmallint},
                                  {"PROP_NAME", ftString, 15},
                                  {"PROP_DSCR", ftString, 35},
                                  {"PROP_TIPO", ftString, 15},
                                  {"ID", ftInteger},
                                  {"VALOR", ftString, 255},
                                  {"OBJ_NAME", ftString, 50},
                                  {"CBTE_DSCR", ftString, 50},
                                  {"CBTE_CLASIF", ftString, 50},
                                  {"CbteDscrFull", ftString, 160, fkInternalCalc}});
    // BZOPROPDEF_ID identifies the row when changes are sent back.
    flagKey(*tbBzoPropDefEdit, "BZOPROPDEF_ID");
    // An empty flag set keeps these three columns out of both the values written and the search
    // for the row, so they serve for display only.
    for (const char* display : {"PROP_NAME", "PROP_DSCR", "PROP_TIPO"})
        field(*tbBzoPropDefEdit, display)->SetProviderFlags(TProviderFlags());
}

// The handlers capture nothing and work on the dataset they are handed, looking fields up by name
// at the time they run. A field they use must therefore stay declared under the same name.
void TMDQ::wireEvents()
{
    using namespace MDQUnit;
    // New-record handlers run for rows added on the client, not for rows that arrive in a packet.
    // Here such a row starts with -1 in place of a null.
    tbCbteSaldosAux->OnNewRecord = [](TClientDataSet& row) { field(row, "CTAMOV_EST_ID")->SetAsInteger(-1); };
    tbCbteSaldosAux->OnCalcFields = CbteSaldosAuxCalcFields;
    tbCliCtaCteDet->OnCalcFields = CliCtaCteDetCalcFields;
    tbBzoCbtesFavor->OnCalcFields = BzoCbtesFavorCalcFields;
    // A row added on the client starts with N in SELEC, so code that tests the flag does not meet
    // a null there.
    tbCbteCajeroTrfs->OnNewRecord = [](TClientDataSet& row) { field(row, "SELEC")->SetAsString(QStringLiteral("N")); };
    tbCbteCajeroTrfs->OnCalcFields = CbteCajeroTrfsCalcFields;
    tbBzoPropDefEdit->OnCalcFields = BzoPropDefEditCalcFields;
}

// The parent connection belongs to the main module, reached through MD(). It is attached before
// the inherited step, so that step already finds the connection linked.
void TMDQ::DataModuleCreate()
{
    m_shcMDQ.SetParentConnection(MD().SharedConnectionParent());
    TCustomDM::DataModuleCreate();
}

// Uses the connection's own child name to find the interface, so the numbered calls and the
// datasets address the same child module on the server.
IAppServer& TMDQ::GetServer()
{
    return MD().GetChildServer(ChildModuleProperty(m_shcMDQ.ChildName()));
}

// The session id always travels as the first argument, so callers pass only their own. Arguments
// is taken by value and the prepend changes just this copy. For example, GetValTipoDscr(7) sends
// call 3 with the list SID, 7. The order of the remaining arguments is the order the server
// receives.
Variant TMDQ::callMDQ(int DispID, VariantArray Arguments)
{
    Arguments.prepend(UserSession().SID);
    return GetServer().Call(DispID, Arguments);
}

// ---------------------------------------------------------------- open and close

void TMDQ::OpenCliCtaCteDet(int CliID, TDateTime FecIni, TDateTime FecFin)
{
    using namespace MDQUnit;
    // Closing comes first so that the new values take effect with the Open at the end. Conditions
    // set before this call are dropped, but an order is not: ClearOrderBy is left to
    // CloseCliCtaCteDet, so an order chosen beforehand still applies.
    tbCliCtaCteDet->Close();
    tbCliCtaCteDet->ClearConditions();
    // The entity kind is fixed at 1 here, which makes ID a client's id; CBTEREL_CLASIF_ID is
    // likewise a constant and not a choice of the caller.
    setParam(*tbCliCtaCteDet, "BZO_ID", 1);
    setParam(*tbCliCtaCteDet, "ID", CliID);
    setParam(*tbCliCtaCteDet, "FEC_INI", FecIni);
    setParam(*tbCliCtaCteDet, "FEC_FIN", FecFin);
    setParam(*tbCliCtaCteDet, "CBTEREL_CLASIF_ID", 2);
    tbCliCtaCteDet->Open();
}

// Also removes the order, which the open does not do; without this the next user of the shared
// dataset would inherit it.
void TMDQ::CloseCliCtaCteDet()
{
    tbCliCtaCteDet->ClearConditions();
    tbCliCtaCteDet->ClearOrderBy();
    tbCliCtaCteDet->Close();
}

// Sets the four parameters and nothing else: neither this method nor its close touches the
// dataset's conditions or order.
void TMDQ::OpenBzoCbtesFavor(int BzoID, int ID, int CtaTipoID, int Signo)
{
    using namespace MDQUnit;
    tbBzoCbtesFavor->Close();
    setParam(*tbBzoCbtesFavor, "BZO_ID", BzoID);
    setParam(*tbBzoCbtesFavor, "ID", ID);
    // SIGNO is a string parameter, so the number goes as its decimal text: 1 becomes "1" and -1
    // becomes "-1".
    setParam(*tbBzoCbtesFavor, "SIGNO", QString::number(Signo));
    setParam(*tbBzoCbtesFavor, "CTATIPO_ID", CtaTipoID);
    tbBzoCbtesFavor->Open();
}

void TMDQ::CloseBzoCbtesFavor()
{
    tbBzoCbtesFavor->Close();
}

// Both conditions and order are cleared on the way in, since CloseCliChequesIng only closes. A
// caller's own condition or order set before this call is lost.
void TMDQ::OpenCliChequesIng(int CliID, TDateTime FecIni, TDateTime FecFin)
{
    using namespace MDQUnit;
    tbCliChequesIng->Close();
    tbCliChequesIng->ClearConditions();
    tbCliChequesIng->ClearOrderBy();
    setParam(*tbCliChequesIng, "CLI_ID", CliID);
    setParam(*tbCliChequesIng, "FEC_INI", FecIni);
    setParam(*tbCliChequesIng, "FEC_FIN", FecFin);
    tbCliChequesIng->Open();
}

void TMDQ::CloseCliChequesIng()
{
    tbCliChequesIng->Close();
}

// Ids holds the values the column may take: with 4 and 9, only rows whose Field is 4 or 9 qualify.
// Field is a column qualified by its table, as in CLIENTES.CLI_ID.
void TMDQ::openInList(TFBClientDataSet& DataSet, const QString& Field, const Variant& Ids)
{
    // Returns before anything is closed, so the dataset keeps its rows and its earlier list, or
    // stays closed if it was. Only an unassigned Ids stops here.
    if (Ids.isUnassigned())
        return;
    DataSet.Close();
    // Without this the list of the previous call would still be in force next to the new one.
    DataSet.ClearConditions();
    DataSet.AddCondition(Field, Ids, coInList, false);
    DataSet.Open();
}

void TMDQ::OpenCliGenCuotas(const Variant& CliIDs)
{
    openInList(*tbCliGenCuotas, QStringLiteral("CLIENTES.CLI_ID"), CliIDs);
}

// Dropping the condition as well keeps the old id list from narrowing a later open made by other
// means.
void TMDQ::CloseCliGenCuotas()
{
    tbCliGenCuotas->ClearConditions();
    tbCliGenCuotas->Close();
}

void TMDQ::OpenCliCtasGenCbtes(const Variant& CtaIDs)
{
    openInList(*tbCliCtasGenCbtes, QStringLiteral("CUENTAS.CTA_ID"), CtaIDs);
}

void TMDQ::CloseCliCtasGenCbtes()
{
    tbCliCtasGenCbtes->ClearConditions();
    tbCliCtasGenCbtes->Close();
}

// Selects by a single voucher through a parameter, not by a list. There is no early return as in
// openInList, so a repeated call with the same CbteID fetches the rows again.
void TMDQ::OpenCliAlqGenFact(int CbteID)
{
    tbCliAlqGenFact->Close();
    tbCliAlqGenFact->ClearConditions();
    MDQUnit::setParam(*tbCliAlqGenFact, "CBTE_ID", CbteID);
    tbCliAlqGenFact->Open();
}

void TMDQ::CloseCliAlqGenFact()
{
    tbCliAlqGenFact->ClearConditions();
    tbCliAlqGenFact->Close();
}

// Follows the same steps as OpenCliAlqGenFact but on a dataset with its own CBTE_ID parameter, so
// the two can be open for different vouchers at once.
void TMDQ::OpenCliSrvGenFact(int CbteID)
{
    tbCliSrvGenFact->Close();
    tbCliSrvGenFact->ClearConditions();
    MDQUnit::setParam(*tbCliSrvGenFact, "CBTE_ID", CbteID);
    tbCliSrvGenFact->Open();
}

void TMDQ::CloseCliSrvGenFact()
{
    tbCliSrvGenFact->ClearConditions();
    tbCliSrvGenFact->Close();
}

// ---------------------------------------------------------------- numbered calls

Variant TMDQ::GetValTiposSaldos(int CtaID, TDateTime Fecha)
{
    // The packet is handed back as the server returned it, without loading it into a dataset of
    // this module.
    return callMDQ(mqGetValTiposSaldos, {CtaID, Fecha});
}

QString TMDQ::GetValTipoDscr(int ValTipoID)
{
    return callMDQ(mqGetValTipoDscr, {ValTipoID}).toString();
}

Variant TMDQ::GetAecEstados(TDateTime Fecha1, TDateTime Fecha2, TDateTime Fecha3)
{
    // The three dates are told apart only by their position after the session id, so their order
    // must be kept.
    return callMDQ(mqGetAecEstados, {Fecha1, Fecha2, Fecha3});
}

Variant TMDQ::GetInaesAnexo(int Anexo, TDateTime Periodo)
{
    return callMDQ(mqGetInaesAnexo, {Anexo, Periodo});
}

int TMDQ::GetValTipoID(int ValID)
{
    // No check is made here for an unknown value: the -1 is the server's own answer, passed on.
    return callMDQ(mqGetValTipoID, {ValID}).toInt();
}

bool TMDQ::GenInaesAnexo(int Anexo, TDateTime Periodo)
{
    // The server answers with a number; zero means false and anything else, negative values
    // included, means true. IsInaesAnexoGenerado reads its answer the same way.
    return callMDQ(mqGenInaesAnexo, {Anexo, Periodo}).toInt() != 0;
}

bool TMDQ::IsInaesAnexoGenerado(int Anexo, TDateTime Periodo)
{
    return callMDQ(mqIsInaesAnexoGenerado, {Anexo, Periodo}).toInt() != 0;
}

// The record is first packed into one Variant, which then travels as a single nested argument: the
// server receives two arguments, the session id and the packed record, not one per field. The
// layout inside is decided by CuotaCalcParamsToVarArray, so a change to the record has to be
// matched where the server unpacks it.
Variant TMDQ::CalcSimulCuotas(const PackedRecords::TCuotaCalcParams& Params)
{
    Variant packed;
    PackedRecords::CuotaCalcParamsToVarArray(Params, packed);
    return callMDQ(mqCalcSimulCuotas, {packed});
}

#include "moc_uMDQ.cpp"
