/*
 * Keeps the client's datasets for menus, permissions, users, forms, groups and parameters on one
 * shared connection, and sends the numbered calls of the same server module. The constructor ties
 * the top-level datasets to providers, nests the details under their masters, declares the fields
 * and then attaches the event handlers. Opening a master brings its nested rows along; the
 * handlers fill in defaults, keys and display texts, partly through the free functions at the end.
 * The call methods go through callMDU, which puts the session's SID first; ApplyUpdatesMulti goes
 * to the child server directly. DataModuleCreate has to link the connection to its parent before a
 * dataset is opened.
 */
#include "qntrcli/datamodules/uMDU.h"

#include "qntrcli/datamodules/DataModuleFields.h"

#include "midas/AppServer.h"
#include "midas/ClientDataSet.h"
#include "midas/Field.h"
#include "midas/Params.h"
#include "qntrcli/core/RdmMainInterface.h"
#include "qntrcli/core/uAppToolsDataSets.h"
#include "midas/ReconcileErrors.h"
#include "qntrcli/core/qnSessions.h"
#include "qntrcli/core/uMD.h"

#include <QScopeGuard>
#include <QStringList>

#include <initializer_list>

namespace MDUUnit {

using namespace DataModuleFields;

// Binds a dataset to a provider behind the shared connection without opening it. With
// fetchOnDemand false the dataset does not go back to the server by itself for data that was left
// out of the packet.
void useProvider(TFBClientDataSet& dataSet, TSharedConnection& connection, const char* providerName,
                 bool fetchOnDemand = true)
{
    dataSet.SetRemoteServer(&connection);
    dataSet.SetProviderName(QString::fromLatin1(providerName));
    dataSet.SetFetchOnDemand(fetchOnDemand);
}

// Placed between names only, so a single group shows without a bar.
const QString GroupNameSeparator = QStringLiteral("  |  ");

} // namespace MDUUnit

// The dataset pointers are const members, so they have to be set in the initializer list. The
// connection is declared after them and therefore constructed after them, which is why the
// datasets are bound to it in the body and not while they are being created.
TMDU::TMDU(QObject* owner)
    : TCustomDM(owner)
    , tbMenu(CreateComponent<TFBClientDataSet>(QStringLiteral("tbMenu")))
    , tbBzoPermMenu(CreateComponent<TFBClientDataSet>(QStringLiteral("tbBzoPermMenu")))
    , tbBzoPermiso(CreateComponent<TFBClientDataSet>(QStringLiteral("tbBzoPermiso")))
    , tbUsuario(CreateComponent<TFBClientDataSet>(QStringLiteral("tbUsuario")))
    , tbPcUsrTal(CreateComponent<TFBClientDataSet>(QStringLiteral("tbPcUsrTal")))
    , tbPcUsrTalRepSys(CreateComponent<TFBClientDataSet>(QStringLiteral("tbPcUsrTalRepSys")))
    , tbPcUsrCta(CreateComponent<TFBClientDataSet>(QStringLiteral("tbPcUsrCta")))
    , tbPcUsrDep(CreateComponent<TFBClientDataSet>(QStringLiteral("tbPcUsrDep")))
    , tbPcUsrAlert(CreateComponent<TFBClientDataSet>(QStringLiteral("tbPcUsrAlert")))
    , tbUsrSuc(CreateComponent<TFBClientDataSet>(QStringLiteral("tbUsrSuc")))
    , tbUsrImagen(CreateComponent<TFBClientDataSet>(QStringLiteral("tbUsrImagen")))
    , tbForm(CreateComponent<TFBClientDataSet>(QStringLiteral("tbForm")))
    , tbFormObjetcs(CreateComponent<TFBClientDataSet>(QStringLiteral("tbFormObjetcs")))
    , tbFormObjectsPerm(CreateComponent<TFBClientDataSet>(QStringLiteral("tbFormObjectsPerm")))
    , tbGrupos(CreateComponent<TFBClientDataSet>(QStringLiteral("tbGrupos")))
    , tbFrmObjs(CreateComponent<TFBClientDataSet>(QStringLiteral("tbFrmObjs")))
    , tbFrmObjsPerm(CreateComponent<TFBClientDataSet>(QStringLiteral("tbFrmObjsPerm")))
    , tbParamSys(CreateComponent<TFBClientDataSet>(QStringLiteral("tbParamSys")))
    , tbUsrPrm(CreateComponent<TFBClientDataSet>(QStringLiteral("tbUsrPrm")))
    , tbParam(CreateComponent<TFBClientDataSet>(QStringLiteral("tbParam")))
    , tbParamDet(CreateComponent<TFBClientDataSet>(QStringLiteral("tbParamDet")))
    , m_shcMDU(nullptr, SharedConnectionChildName(QStringLiteral("shcMDU")))
{
    setObjectName(QStringLiteral("MDU"));
    using namespace MDUUnit;
    // Eleven datasets get a provider here. The other ten are details whose rows travel inside the
    // packet of their master, so they are attached with nestUnder in the declare methods and must
    // not get a provider of their own.
    useProvider(*tbMenu, m_shcMDU, "prMenu");
    useProvider(*tbBzoPermMenu, m_shcMDU, "prBzoPermMenu");
    useProvider(*tbBzoPermiso, m_shcMDU, "prBzoPermiso");
    // The parameter has to exist before a caller can set it by name and open the dataset; the same
    // holds for the other addParam calls below.
    addParam(*tbBzoPermiso, "BZO_PERM_ID");
    useProvider(*tbUsuario, m_shcMDU, "prUsuario", false);
    addParam(*tbUsuario, "USR_ID");
    useProvider(*tbUsrImagen, m_shcMDU, "prUsrImagen", false);
    addParam(*tbUsrImagen, "BZO_ID");
    addParam(*tbUsrImagen, "USR_ID");
    useProvider(*tbForm, m_shcMDU, "prForm", false);
    addParam(*tbForm, "FRM_ID");
    useProvider(*tbGrupos, m_shcMDU, "prGrupos");
    // No parameter is added here, because OpenFrmObjs chooses the form with a condition on FRM_ID.
    useProvider(*tbFrmObjs, m_shcMDU, "prFrmObjs", false);
    useProvider(*tbParamSys, m_shcMDU, "prParamSys", false);
    addParam(*tbParamSys, "PARAM_ID");
    useProvider(*tbUsrPrm, m_shcMDU, "prUsrPrm", false);
    addParam(*tbUsrPrm, "USR_ID");
    useProvider(*tbParam, m_shcMDU, "prParam", false);
    addParam(*tbParam, "PARAM_ID");
    // Fields come before events: the handlers look their fields up by name when they run, so a
    // field renamed or dropped in the declarations must be changed in the handlers as well.
    declareFields();
    declareUserFields();
    wireEvents();
    wireUserEvents();
}

TMDU::~TMDU() = default;

// The masters of nested datasets declare their fields, so that the details
// exist before the first packet arrives.
void TMDU::declareFields()
{
    using namespace MDUUnit;
    // Shared by tbFormObjectsPerm and tbFrmObjsPerm, so that both describe a permission row alike.
    // GRUPO holds a set of groups as bits, which StrToFlags unpacks, and NIVEL_VISIBILIDAD is the
    // number that VisibilityLevelName turns into text.
    const std::initializer_list<FieldSpec> objectPermissionFields{
        {"FRM_OBJ_PERM_ID", ftInteger}, {"FRM_OBJ_ID", ftInteger}, {"GRUPO", ftBlob}, {"NIVEL_VISIBILIDAD", ftSmallint}};

    addFields(*tbForm, {{"FRM_ID", ftInteger},
                        {"FRM_NAME", ftString, 100},
                        {"FRM_DESCRIPCION", ftMemo},
                        {"FRM_HELP", ftMemo},
                        {"FRM_HELP_URL", ftString, 500}});
    // Three levels hang together here: a form holds its objects, and each object holds its
    // permission rows. Opening tbForm is therefore enough to fill all three datasets, and the
    // quoted name is the field of the master that carries the detail rows.
    nestUnder(*tbForm, "qrFormObjects", *tbFormObjetcs);
    addFields(*tbFormObjetcs, {{"FRM_OBJ_ID", ftInteger},
                               {"FRM_ID", ftInteger},
                               {"FRM_OBJ_NAME", ftString, 100},
                               {"FRM_OBJ_CLASS_TYPE", ftString, 75},
                               {"FRM_OBJ_DSCR", ftMemo},
                               {"TIENE_PERMISO", ftString, 1},
                               {"FRM_OBJ_CAPTION", ftString, 75},
                               {"USR_GRP_REQUIRED", ftBlob}});
    nestUnder(*tbFormObjetcs, "qrFormObjectsPerm", *tbFormObjectsPerm);
    addFields(*tbFormObjectsPerm, objectPermissionFields);
    // These two do not come from the provider; the OnCalcFields handler set in wireEvents fills
    // them. Being internally calculated, their values are kept with the row instead of being
    // worked out at each display.
    addFields(*tbFormObjectsPerm,
              {{"cGrupos", ftString, 500, fkInternalCalc}, {"Nivel", ftString, 25, fkInternalCalc}});

    // A shorter form of the object row, without FRM_OBJ_CLASS_TYPE and TIENE_PERMISO. Its
    // permission rows carry no calculated names, so reading them does not require tbGrupos to be
    // open.
    addFields(*tbFrmObjs, {{"FRM_OBJ_ID", ftInteger},
                           {"FRM_ID", ftInteger},
                           {"FRM_OBJ_NAME", ftString, 100},
                           {"FRM_OBJ_DSCR", ftMemo},
                           {"FRM_OBJ_CAPTION", ftString, 75},
                           {"USR_GRP_REQUIRED", ftBlob}});
    nestUnder(*tbFrmObjs, "qrFrmObjsPerm", *tbFrmObjsPerm);
    addFields(*tbFrmObjsPerm, objectPermissionFields);

    addFields(*tbParam, {{"PARAM_ID", ftInteger},
                         {"PARAM_NAME", ftString, 30},
                         {"PARAM_DSCR", ftString, 75},
                         {"PARAM_CLASIF_ID", ftSmallint},
                         {"PARAM_CLASIF", ftString, 50},
                         {"PARAM_TYPE", ftString, 15},
                         {"DEF_VALUE", ftString, 255},
                         {"SQL_LOOKUP", ftMemo},
                         {"ENABLED", ftString, 1},
                         {"NOTA", ftMemo}});
    nestUnder(*tbParam, "qrParamDet", *tbParamDet);
    addFields(*tbParamDet, {{"PARAM_DET_ID", ftInteger},
                            {"PARAM_ID", ftInteger},
                            {"FEC_INI", ftDate},
                            {"FEC_FIN", ftDate},
                            {"VALOR", ftString, 255}});
}

// The user with the rows nested in him: what he works with at each computer.
void TMDU::declareUserFields()
{
    using namespace MDUUnit;
    addFields(*tbUsuario, {{"USR_ID", ftSmallint},
                           {"USR_NAME", ftString, 50},
                           {"PSW", ftString, 32},
                           {"APELLIDO", ftString, 30},
                           {"NOMBRE", ftString, 40},
                           {"MAIL", ftString, 254},
                           {"FEC_ANULADO", ftDateTime},
                           {"ALERTS_ON_LOGIN", ftString, 1},
                           {"SESSION_TIMEOUT", ftInteger},
                           {"GRUPOS", ftBlob}});
    // The computer's name and description are appended to the four details that carry a PC_ID:
    // accounts, books, deposits and alerts. A change here reaches all four, so their providers
    // must deliver the same two columns.
    const std::initializer_list<FieldSpec> computer{{"PC_NOMBRE", ftString, 15}, {"PC_DESCRIPCION", ftString, 50}};

    nestUnder(*tbUsuario, "qrUsrSuc", *tbUsrSuc);
    addFields(*tbUsrSuc, {{"USR_SUC_ID", ftInteger},
                          {"USR_ID", ftInteger},
                          {"SUC_ID", ftInteger},
                          {"DEFECTO", ftString, 1},
                          {"NRO_SUC", ftInteger},
                          {"SUCURSAL", ftString, 75},
                          {"DOMICILIO", ftString, 200},
                          {"LOCALIDAD", ftString, 70},
                          {"FEC_ALTA", ftDate},
                          {"FEC_BAJA", ftDate}});

    nestUnder(*tbUsuario, "qrPcUsrCta", *tbPcUsrCta);
    addFields(*tbPcUsrCta, {{"PC_USR_CTA_ID", ftInteger},
                            {"PC_ID", ftSmallint},
                            {"USR_ID", ftSmallint},
                            {"CTA_ID", ftInteger},
                            {"DEFECTO", ftString, 1},
                            {"COD_CTA", ftString, 25},
                            {"NRO_CTA", ftString, 30},
                            {"CUENTA", ftString, 100},
                            {"CTA_TIPO", ftString, 50},
                            {"CTA_TIPO_RAIZ_ID", ftSmallint},
                            {"CTA_TIPO_RAIZ_DSCR", ftString, 50}});
    addFields(*tbPcUsrCta, computer);
    // The text joins two descriptions of up to 50 characters with a colon and a space, at most 102
    // characters, so it fits in 150.
    addFields(*tbPcUsrCta, {{"CTA_ESTADO", ftString, 30}, {"sCtaTipoDscrFull", ftString, 150, fkInternalCalc}});
    // The last argument leaves the aggregate inactive, which the numbering of new rows in
    // wireUserEvents counts on. The name must stay NextID in each dataset that is passed to
    // AssignNextID.
    tbPcUsrCta->AddAggregate(QStringLiteral("NextID"), QStringLiteral("MAX(PC_USR_CTA_ID)"), false);

    nestUnder(*tbUsuario, "qrPcUsrTal", *tbPcUsrTal);
    addFields(*tbPcUsrTal, {{"PC_USR_TAL_ID", ftInteger},
                            {"PC_ID", ftSmallint},
                            {"USR_ID", ftSmallint},
                            {"TAL_ID", ftSmallint},
                            {"CBTEDEF_ID", ftSmallint},
                            {"DEFECTO", ftString, 1},
                            {"LETRA_CBTE", ftString, 1},
                            {"PTO_VTA", ftSmallint},
                            {"NRO_CBTE", ftInteger},
                            {"DESCRIPCION", ftString, 50},
                            {"CBTE_DSCR", ftString, 50}});
    addFields(*tbPcUsrTal, computer);
    // Dscr_tal_full is a plain calculated field, unlike the internally calculated ones elsewhere
    // in this module, and its handler is written accordingly. At its longest it takes 50
    // characters of DESCRIPCION, 6 of PTO_VTA, 1 of LETRA_CBTE and 8 of spaces and brackets, 65 in
    // all, within the 120 declared.
    addFields(*tbPcUsrTal, {{"IMPR_MARCA", ftString, 50},
                            {"IMPR_PUERTO", ftSmallint},
                            {"Dscr_tal_full", ftString, 120, fkCalculated}});
    tbPcUsrTal->AddAggregate(QStringLiteral("NextID"), QStringLiteral("MAX(PC_USR_TAL_ID)"), false);

    // The reports hang under the book and not directly under the user, so this dataset shows the
    // reports of the current book and changes its rows whenever tbPcUsrTal moves.
    nestUnder(*tbPcUsrTal, "qrPcUsrTalRepSys", *tbPcUsrTalRepSys);
    addFields(*tbPcUsrTalRepSys, {{"PCUSRTAL_REPSYS_ID", ftInteger},
                                  {"REP_SYS_ID", ftSmallint},
                                  {"PC_USR_TAL_ID", ftInteger},
                                  {"IMPRESORA_ID", ftSmallint},
                                  {"NRO_ORDEN", ftSmallint},
                                  {"OPC_IMP_ID", ftSmallint},
                                  {"CANT_COPIAS", ftInteger},
                                  {"MAIL_OPC_ID", ftSmallint},
                                  {"MAIL_TPL_ID", ftInteger},
                                  {"REP_SYS", ftString, 100},
                                  {"OPCION", ftString, 50},
                                  {"IMPRESORA", ftString, 60},
                                  {"OPCION_MAIL", ftString, 50},
                                  {"MAILTPL_DSCR", ftString, 50}});
    tbPcUsrTalRepSys->AddAggregate(QStringLiteral("NextID"), QStringLiteral("MAX(PCUSRTAL_REPSYS_ID)"), false);
    // This aggregate is not switched off as the NextID ones are, because the handler for new
    // report rows reads its value to find the next place.
    tbPcUsrTalRepSys->AddAggregate(QStringLiteral("NextNRO_ORDEN_ID"), QStringLiteral("MAX(NRO_ORDEN)"));
    // The reports print in this order, and are moved up and down by it.
    tbPcUsrTalRepSys->AddIndex(QStringLiteral("NRO_ORDEN"), QStringLiteral("NRO_ORDEN"));
    // Adding the index only defines it; selecting it by name is what puts the rows in that order.
    tbPcUsrTalRepSys->SetIndexName(QStringLiteral("NRO_ORDEN"));

    nestUnder(*tbUsuario, "qrPcUsrDep", *tbPcUsrDep);
    addFields(*tbPcUsrDep, {{"PC_USR_DEP_ID", ftInteger},
                            {"PC_ID", ftSmallint},
                            {"USR_ID", ftSmallint},
                            {"DEP_ID", ftSmallint},
                            {"DEFECTO", ftString, 1},
                            {"DEP_COD", ftString, 10},
                            {"DEP_DSCR", ftString, 35},
                            {"DEP_CLASIF", ftString, 50}});
    addFields(*tbPcUsrDep, computer);
    // DepPerfil is the text for DEP_PERFIL_ID. The longest one, "Ingreso / Egreso", has 16
    // characters and fits in 20.
    addFields(*tbPcUsrDep, {{"DEP_PERFIL_ID", ftSmallint}, {"DepPerfil", ftString, 20, fkInternalCalc}});
    tbPcUsrDep->AddAggregate(QStringLiteral("NextID"), QStringLiteral("MAX(PC_USR_DEP_ID)"), false);

    nestUnder(*tbUsuario, "qrPcUsrAlert", *tbPcUsrAlert);
    addFields(*tbPcUsrAlert, {{"PC_USR_ALERT_ID", ftInteger},
                              {"PC_ID", ftSmallint},
                              {"USR_ID", ftSmallint},
                              {"ALERTA_ID", ftInteger},
                              {"ALERT_PRI_ID", ftSmallint},
                              {"ENABLED", ftString, 1},
                              {"DESCRIPCION", ftString, 100}});
    addFields(*tbPcUsrAlert, computer);
    addFields(*tbPcUsrAlert, {{"PRIORIDAD", ftString, 50}, {"COLOR", ftString, 25}, {"ACTIVO", ftString, 1}});
    tbPcUsrAlert->AddAggregate(QStringLiteral("NextID"), QStringLiteral("MAX(PC_USR_ALERT_ID)"), false);
}

// The NextID aggregates are inactive, so new rows take 1 here and the
// dataset's own rule for new keys numbers them.
void TMDU::wireUserEvents()
{
    using namespace MDUUnit;
    // Both fields get a definite value, so a new user is not saved with nulls in them unless
    // someone clears them.
    tbUsuario->OnNewRecord = [](TClientDataSet& user) {
        user.FieldByName(QStringLiteral("ALERTS_ON_LOGIN"))->SetAsString(QStringLiteral("N"));
        user.FieldByName(QStringLiteral("SESSION_TIMEOUT"))->SetAsInteger(0);
    };
    tbPcUsrCta->OnNewRecord = [this](TClientDataSet&) { AssignNextID(tbPcUsrCta); };
    tbPcUsrTal->OnNewRecord = [this](TClientDataSet&) { AssignNextID(tbPcUsrTal); };
    // The key is assigned first and then the profile. The 3 is the value DepPerfilName shows as
    // "Ingreso / Egreso", so a new deposit starts out open to both directions until the user
    // narrows it.
    tbPcUsrDep->OnNewRecord = [this](TClientDataSet& deposit) {
        AssignNextID(tbPcUsrDep);
        deposit.FieldByName(QStringLiteral("DEP_PERFIL_ID"))->SetAsInteger(3);
    };
    tbPcUsrAlert->OnNewRecord = [this](TClientDataSet& alert) {
        AssignNextID(tbPcUsrAlert);
        alert.FieldByName(QStringLiteral("ENABLED"))->SetAsString(QStringLiteral("S"));
    };
    tbUsrSuc->OnNewRecord = [](TClientDataSet& branch) {
        branch.FieldByName(QStringLiteral("DEFECTO"))->SetAsString(QStringLiteral("N"));
    };
    // MAX(NRO_ORDEN) covers the reports of the current book, so each book has its own sequence.
    // The order number has to be set here because the dataset is sorted by it.
    tbPcUsrTalRepSys->OnNewRecord = [this](TClientDataSet& report) {
        AssignNextID(tbPcUsrTalRepSys);
        report.FieldByName(QStringLiteral("NRO_ORDEN"))->SetAsInteger(nextFromAggregate(report, "NextNRO_ORDEN_ID"));
        report.FieldByName(QStringLiteral("MAIL_OPC_ID"))->SetAsInteger(1);
    };
    // A book's reports go with it.
    tbPcUsrTal->BeforeDelete = [this](TClientDataSet&) { tbPcUsrTalRepSys->DeleteAll(); };
    // No check of the state is made here, because Dscr_tal_full is an ordinary calculated field
    // and must be filled each time the handler runs. With DESCRIPCION "Facturas", PTO_VTA 5 and
    // LETRA_CBTE "A" the result is " Facturas [5 - A] ", with a space at either end. Passing both
    // texts to one arg call keeps a percent sign in the description from being taken for a
    // placeholder.
    tbPcUsrTal->OnCalcFields = [](TClientDataSet& book) {
        book.FieldByName(QStringLiteral("Dscr_tal_full"))
            ->SetAsString(QStringLiteral(" %1 %2 ").arg(book.FieldByName(QStringLiteral("DESCRIPCION"))->AsString(),
                                                        FormatTalPtoVtaLetra(book)));
    };
    tbPcUsrCta->OnCalcFields = [](TClientDataSet& account) {
        // The field is stored with the row, so it is written only in the internal calculation
        // state; the handler also runs for ordinary calculated fields, when there is nothing to
        // do.
        if (account.State() != dsInternalCalc)
            return;
        account.FieldByName(QStringLiteral("sCtaTipoDscrFull"))
            ->SetAsString(QStringLiteral("%1: %2").arg(account.FieldByName(QStringLiteral("CTA_TIPO_RAIZ_DSCR"))->AsString(),
                                                       account.FieldByName(QStringLiteral("CTA_TIPO"))->AsString()));
    };
    tbPcUsrDep->OnCalcFields = [](TClientDataSet& deposit) {
        // As with the accounts, the stored text is written only while the internal fields are
        // being calculated, which also happens after DEP_PERFIL_ID changes.
        if (deposit.State() != dsInternalCalc)
            return;
        deposit.FieldByName(QStringLiteral("DepPerfil"))
            ->SetAsString(DepPerfilName(deposit.FieldByName(QStringLiteral("DEP_PERFIL_ID"))->Value()));
    };
}

// Sets up the handlers of the form side: cascading deletion of permission rows, their readable
// texts, and the opening and closing of tbGrupos around the datasets that show group names.
void TMDU::wireEvents()
{
    // An object's rules go with it.
    tbFormObjetcs->BeforeDelete = [this](TClientDataSet&) { tbFormObjectsPerm->DeleteAll(); };
    tbFormObjectsPerm->OnCalcFields = [this](TClientDataSet& permission) {
        if (permission.State() != dsInternalCalc)
            return;
        // The level is passed as a Variant and not as an integer, so that a null stays distinct
        // from 0 and gives an empty text.
        permission.FieldByName(QStringLiteral("Nivel"))
            ->SetAsString(VisibilityLevelName(permission.FieldByName(QStringLiteral("NIVEL_VISIBILIDAD"))->Value()));
        QString names;
        // With the groups closed there is nothing to look names up in, and cGrupos is left empty.
        // That is why the groups are opened before the form, whose nested permission rows are
        // calculated from them.
        if (tbGrupos->Active())
            names = GroupSetNames(StrToFlags(permission.FieldByName(QStringLiteral("GRUPO"))->AsBytes()), *tbGrupos);
        permission.FieldByName(QStringLiteral("cGrupos"))->SetAsString(names);
    };
    // The group names of the permission rows need the groups read first.
    for (TFBClientDataSet* groupUser : {tbForm, tbParamSys}) {
        // BeforeOpen runs ahead of the fetch, so the names are at hand when the first rows are
        // calculated; opening the groups in AfterOpen would come too late for them.
        groupUser->BeforeOpen = [this](TClientDataSet&) { openGroups(); };
        groupUser->AfterClose = [this](TClientDataSet&) { tbGrupos->Close(); };
    }
}

void TMDU::DataModuleCreate()
{
    // The parent is set before the base class does its part, so that the connection is already
    // linked when that code runs.
    m_shcMDU.SetParentConnection(MD().SharedConnectionParent());
    TCustomDM::DataModuleCreate();
}

// Stores the number of groups at the moment of opening, since GroupCount() is still asked for it
// after AfterClose has closed tbGrupos.
void TMDU::openGroups()
{
    tbGrupos->Open();
    m_groupCount = tbGrupos->RecordCount();
}

// Finds the child server on the first call and keeps the pointer for the life of the module;
// nothing here resets it. The lookup uses the child name of m_shcMDU, so calls and datasets
// address the same server module.
IAppServer& TMDU::childServer()
{
    if (!m_childServer)
        m_childServer = &MD().GetChildServer(ChildModuleProperty(m_shcMDU.ChildName()));
    return *m_childServer;
}

// Arguments is taken by value, so the SID is put in front of a private copy. GetFrmID with "X",
// for example, sends the SID followed by "X". Callers list their own arguments in the order the
// server expects and must not add the SID themselves.
Variant TMDU::callMDU(int DispID, VariantArray Arguments)
{
    Arguments.prepend(UserSession().SID);
    return childServer().Call(DispID, Arguments);
}

int TMDU::GetFrmID(const QString& FormName)
{
    return callMDU(muGetFrmID, {FormName}).toInt();
}

// The user goes along explicitly as UsrID, in addition to the SID that callMDU adds.
bool TMDU::CanUsrViewTab(const QString& FormName, const QString& TabName)
{
    return callMDU(muCanUsrViewTab, {UserSession().UsrID, FormName, TabName}).toBool();
}

// The value is handed back as a Variant, unconverted, because its type depends on the parameter;
// the caller converts it and has to allow for a null.
Variant TMDU::GetParamValue(const QString& ParamName)
{
    return callMDU(muGetParamValue, {ParamName});
}

Variant TMDU::CreateApiUsr(int PrcID, const QString& UsrName, const QString& Psw, const QString& NroDoc,
                           const QString& RzSoc, int ApiID, int CliID, const QString& NroTel, const QString& Mail)
{
    return callMDU(muCreateApiUsr, {PrcID, UsrName, Psw, NroDoc, RzSoc, ApiID, CliID, NroTel, Mail});
}

bool TMDU::IsApiEnabled(int ApiID)
{
    return callMDU(muIsApiEnabled, {ApiID}).toBool();
}

bool TMDU::ExistsApiUsr(int ApiID, int Kind, int CliID)
{
    return callMDU(muExistsApiUsr, {ApiID, Kind, CliID}).toBool();
}

// No user id is sent: the SID tells the server whose password it is. ResetUsrPsw, in contrast,
// names the user to change.
void TMDU::ChangeUsrPsw(const QString& OldPassword, const QString& NewPassword)
{
    callMDU(muChangeUsrPsw, {OldPassword, NewPassword});
}

void TMDU::ResetUsrPsw(int UsrID, const QString& NewPassword)
{
    callMDU(muResetUsrPsw, {UsrID, NewPassword});
}

int TMDU::CloneUsr(int UsrID, const QString& UsrName, const QString& Password, const QString& Apellido,
                   const QString& Nombre, const QString& Mail, const QList<bool>& Options)
{
    // The ticks are gathered into one array, which travels as the seventh argument, after the
    // mail. Wrapping it in a Variant keeps it a single nested value, so the argument count does
    // not depend on the number of options. The server reads the ticks by position, so their order
    // must not change.
    VariantArray options;
    for (const bool ticked : Options)
        options.append(ticked);
    return callMDU(muCloneUsr, {UsrID, UsrName, Password, Apellido, Nombre, Mail.trimmed(), Variant(options)}).toInt();
}

QString TMDU::GetClonePassword()
{
    return callMDU(muGetClonePassword, {}).toString();
}

bool TMDU::IsLimiteActivo(const QString& Name)
{
    return callMDU(muIsLimiteActivo, {Name}).toBool();
}

Variant TMDU::GetLimiteValor(const QString& Name, TDateTime Fecha)
{
    return callMDU(muGetLimiteValor, {Name, Fecha});
}

Currency TMDU::GetLimiteAcumDia(const QString& Name, int PrcID, int CtaID, TDateTime Fecha, Currency Importe)
{
    return callMDU(muGetLimiteAcumDia, {Name, PrcID, CtaID, Fecha, Importe}).toCurrency();
}

Variant TMDU::GetLookupData(const QString& SqlLookup)
{
    return callMDU(muGetLookupData, {SqlLookup});
}

// Uses the child server without callMDU, so no SID is added here. All datasets in the list must
// belong to this server module, since their changes go to it in one call.
void TMDU::ApplyUpdatesMulti(const TFBClientDataSets& DataSets, Variant& OwnerData)
{
    ApplyUpdatesMultiOn(childServer(), DataSets, OwnerData);
}

void TMDU::OpenFrmObjs(int FrmID)
{
    // Closing comes first, so an id of 0 or less, such as the -1 GetFrmID gives for an unknown
    // form, leaves the dataset closed and not showing the previous form's objects.
    tbFrmObjs->Close();
    if (FrmID <= 0)
        return;
    // Conditions stay on the dataset between openings. Without this a second call would ask for
    // rows matching both the old and the new FRM_ID, and find none.
    tbFrmObjs->ClearConditions();
    tbFrmObjs->AddCondition(QStringLiteral("FRM_ID"), FrmID, coEqual, false);
    tbFrmObjs->Open();
}

void TMDU::CloseFrmObjs()
{
    tbFrmObjs->Close();
}

void TMDU::GetUsrGrupos(int UsrID, TGroupSet& Grupos)
{
    // The set is emptied before anything can return or throw, so the caller never keeps groups
    // from an earlier user.
    Grupos.fill(0);
    tbUsrPrm->Close();
    // The guard closes the dataset on each way out: no row, null groups, normal end or an
    // exception from Open.
    const auto closeAtEnd = qScopeGuard([this] { tbUsrPrm->Close(); });
    tbUsrPrm->Params().ParamByName(QStringLiteral("USR_ID")).SetAsInteger(UsrID);
    tbUsrPrm->Open();
    if (tbUsrPrm->IsEmpty())
        return;
    const TField* groups = tbUsrPrm->FieldByName(QStringLiteral("GRUPOS"));
    if (!groups->IsNull())
        Grupos = StrToFlags(groups->AsBytes());
}

// With PTO_VTA 5 and LETRA_CBTE "A" this gives "[5 - A]". It reads the current row, so the dataset
// must be open and placed on the book wanted.
QString FormatTalPtoVtaLetra(const TClientDataSet& DataSet)
{
    return QStringLiteral("[%1 - %2]").arg(DataSet.FieldByName(QStringLiteral("PTO_VTA"))->AsString(),
                                           DataSet.FieldByName(QStringLiteral("LETRA_CBTE"))->AsString());
}

// Every position of the set is looked up, not only those up to the number of
// groups: positions may have gaps, and a group past the count still has a name.
QString GroupSetNames(const TGroupSet& Set, TClientDataSet& Groups)
{
    QStringList names;
    // Positions count from 1, and each byte of the set holds eight, so a set of 4 bytes would be
    // walked from 1 to 32 inclusive.
    for (int position = 1; position <= int(Set.size()) * 8; ++position) {
        if (!BitIsActive(Set, position))
            continue;
        const Variant name = Groups.Lookup(QStringLiteral("GRP_POS"), position, QStringLiteral("GRUPO"));
        // Skipping missing names keeps the separator from doubling: with positions 1, 3 and 5 set
        // and no row for 3, the result holds the names of 1 and 5 with one bar between them.
        if (!name.isEmptyOrNull())
            names.append(name.toString());
    }
    return names.join(MDUUnit::GroupNameSeparator);
}

QString DepPerfilName(const Variant& Perfil)
{
    // A new or blank row has no profile yet; it is answered before toInt, so that null does not
    // pass for a number. Unknown numbers such as 0 or 4 also end as an empty text.
    if (Perfil.isEmptyOrNull())
        return QString();
    switch (Perfil.toInt()) {
    case 1:
        return QStringLiteral("Ingreso");
    case 2:
        return QStringLiteral("Egreso");
    case 3:
        return QStringLiteral("Ingreso / Egreso");
    default:
        return QString();
    }
}

QString VisibilityLevelName(const Variant& Level)
{
    // Null and empty are sorted out before the conversion, as in DepPerfilName, so the grid shows
    // a blank for a rule without a level.
    if (Level.isEmptyOrNull())
        return QString();
    switch (Level.toInt()) {
    case 1:
        return QStringLiteral("Private");
    case 2:
        return QStringLiteral("Protected");
    default:
        return QString();
    }
}

#include "moc_uMDU.cpp"
