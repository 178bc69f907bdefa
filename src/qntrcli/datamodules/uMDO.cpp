/*
 * Fetches records by key, code, number or description into datasets that windows and rules read.
 * The constructor binds the datasets to their server providers, declares the calculated fields and
 * attaches their handlers; DataModuleCreate then joins m_shcMDO to the main connection, which has
 * to happen before the first open. An open method closes its dataset, gives up on an unusable
 * argument where it checks for one, sets parameters and conditions, and opens. The datasets are
 * shared members, so a second open of the same one replaces the rows of the first. Questions that
 * are not dataset opens go through callMDO.
 */
#include "qntrcli/datamodules/uMDO.h"

#include "qntrcli/datamodules/DataModuleFields.h"

#include "midas/AppServer.h"
#include "midas/ClientDataSet.h"
#include "midas/Field.h"
#include "midas/Params.h"
#include "qntrcli/core/RdmMainInterface.h"
#include "qntrcli/core/qnSessions.h"
#include "qntrcli/core/uMD.h"
#include "qntrcli/datamodules/uMDG.h"

#include <QScopeGuard>

#include <initializer_list>

namespace MDOUnit {

using namespace DataModuleFields;

// Parameters are the fixed inputs of a provider's query, while conditions are added to it freely.
// The name has to be one that useProviders created for this dataset.
void setParam(TFBClientDataSet& dataSet, const char* name, const Variant& value)
{
    dataSet.Params().ParamByName(QString::fromLatin1(name)).SetValue(value);
}

// The true passed on is the skip-empty flag: a condition whose value is empty drops out of the
// query. OpenCblByCod relies on this to take RecibeAsiento and Activa unchecked, but for a search
// by one value alone it means that the value has to be checked first.
void add(TFBClientDataSet& dataSet, const char* name, const Variant& value, quint8 op = coEqual)
{
    dataSet.AddCondition(QString::fromLatin1(name), value, op, true);
}

// Sent even when empty.
void addKept(TFBClientDataSet& dataSet, const char* name, const Variant& value, quint8 op = coEqual)
{
    dataSet.AddCondition(QString::fromLatin1(name), value, op, false);
}

// A number typed as text: -1 when it is not a whole number.
int wholeNumberOrMinusOne(const QString& text)
{
    // Spaces around the number are accepted, so " 12 " and "0012" both give 12, while "12a" and a
    // number too large for an int give -1. Callers search for the -1 like any other number instead
    // of stopping.
    bool ok = false;
    const int number = text.trimmed().toInt(&ok);
    return ok ? number : -1;
}

// Null adds nothing, a one-element list is an equality, a longer one an in-list.
void addOneOrList(TFBClientDataSet& dataSet, const char* name, const Variant& values)
{
    if (values.isEmptyOrNull())
        return;
    // [4] becomes an equality with 4 and [4, 9] an in-list. An array without elements fits none of
    // the branches, so the field is not filtered at all.
    if (!values.isArray())
        add(dataSet, name, values);
    else if (values.count() == 1)
        add(dataSet, name, values[0]);
    else if (values.count() > 1)
        add(dataSet, name, values, coInList);
}

} // namespace MDOUnit


// Each dataset is created under the same name as its member, so it can also be found by that name.
// Adding a dataset takes an entry here and a row in useProviders, without which it has no provider
// to open from.
TMDO::TMDO(QObject* owner)
    : TCustomDM(owner)
    , tbCliente(CreateComponent<TFBClientDataSet>(QStringLiteral("tbCliente")))
    , tbPersona(CreateComponent<TFBClientDataSet>(QStringLiteral("tbPersona")))
    , tbPersonal(CreateComponent<TFBClientDataSet>(QStringLiteral("tbPersonal")))
    , tbBanco(CreateComponent<TFBClientDataSet>(QStringLiteral("tbBanco")))
    , tbPerDom(CreateComponent<TFBClientDataSet>(QStringLiteral("tbPerDom")))
    , tbArticulo(CreateComponent<TFBClientDataSet>(QStringLiteral("tbArticulo")))
    , tbLocalidad(CreateComponent<TFBClientDataSet>(QStringLiteral("tbLocalidad")))
    , tbSistema(CreateComponent<TFBClientDataSet>(QStringLiteral("tbSistema")))
    , tbProveedor(CreateComponent<TFBClientDataSet>(QStringLiteral("tbProveedor")))
    , tbCta(CreateComponent<TFBClientDataSet>(QStringLiteral("tbCta")))
    , tbImpuesto(CreateComponent<TFBClientDataSet>(QStringLiteral("tbImpuesto")))
    , tbArtProv(CreateComponent<TFBClientDataSet>(QStringLiteral("tbArtProv")))
    , tbMercaderia(CreateComponent<TFBClientDataSet>(QStringLiteral("tbMercaderia")))
    , tbCbteDet(CreateComponent<TFBClientDataSet>(QStringLiteral("tbCbteDet")))
    , tbCostos(CreateComponent<TFBClientDataSet>(QStringLiteral("tbCostos")))
    , tbArtImpto(CreateComponent<TFBClientDataSet>(QStringLiteral("tbArtImpto")))
    , tbStockMov(CreateComponent<TFBClientDataSet>(QStringLiteral("tbStockMov")))
    , tbCbteDef(CreateComponent<TFBClientDataSet>(QStringLiteral("tbCbteDef")))
    , tbCliFianzas(CreateComponent<TFBClientDataSet>(QStringLiteral("tbCliFianzas")))
    , tbLineaCredito(CreateComponent<TFBClientDataSet>(QStringLiteral("tbLineaCredito")))
    , tbTasasInt(CreateComponent<TFBClientDataSet>(QStringLiteral("tbTasasInt")))
    , tbConvenio(CreateComponent<TFBClientDataSet>(QStringLiteral("tbConvenio")))
    , tbImages(CreateComponent<TFBClientDataSet>(QStringLiteral("tbImages")))
    , tbCbteValores(CreateComponent<TFBClientDataSet>(QStringLiteral("tbCbteValores")))
    , tbCbteDst(CreateComponent<TFBClientDataSet>(QStringLiteral("tbCbteDst")))
    , tbCbl(CreateComponent<TFBClientDataSet>(QStringLiteral("tbCbl")))
    , tbConvenios(CreateComponent<TFBClientDataSet>(QStringLiteral("tbConvenios")))
    , tbCbte(CreateComponent<TFBClientDataSet>(QStringLiteral("tbCbte")))
    , tbValChqEdit(CreateComponent<TFBClientDataSet>(QStringLiteral("tbValChqEdit")))
    , tbLstPrArt(CreateComponent<TFBClientDataSet>(QStringLiteral("tbLstPrArt")))
    , tbCbteOrg(CreateComponent<TFBClientDataSet>(QStringLiteral("tbCbteOrg")))
    , tbCbteDefView(CreateComponent<TFBClientDataSet>(QStringLiteral("tbCbteDefView")))
    , tbArchivos(CreateComponent<TFBClientDataSet>(QStringLiteral("tbArchivos")))
    , tbPlanServicios(CreateComponent<TFBClientDataSet>(QStringLiteral("tbPlanServicios")))
    , tbCbteDefConfig(CreateComponent<TFBClientDataSet>(QStringLiteral("tbCbteDefConfig")))
    , tbObSoc(CreateComponent<TFBClientDataSet>(QStringLiteral("tbObSoc")))
    , tbInmuebleUnidad(CreateComponent<TFBClientDataSet>(QStringLiteral("tbInmuebleUnidad")))
    , tbForm(CreateComponent<TFBClientDataSet>(QStringLiteral("tbForm")))
    , tbExtFunction(CreateComponent<TFBClientDataSet>(QStringLiteral("tbExtFunction")))
    , tbRetencion(CreateComponent<TFBClientDataSet>(QStringLiteral("tbRetencion")))
    , tbProvRet(CreateComponent<TFBClientDataSet>(QStringLiteral("tbProvRet")))
    , tbPerBancos(CreateComponent<TFBClientDataSet>(QStringLiteral("tbPerBancos")))
    , tbValTrfEdit(CreateComponent<TFBClientDataSet>(QStringLiteral("tbValTrfEdit")))
    , tbCbteDetImpto(CreateComponent<TFBClientDataSet>(QStringLiteral("tbCbteDetImpto")))
    , tbCtaPerAuth(CreateComponent<TFBClientDataSet>(QStringLiteral("tbCtaPerAuth")))
    , tbCbteSolic(CreateComponent<TFBClientDataSet>(QStringLiteral("tbCbteSolic")))
    , tbCbteVenc(CreateComponent<TFBClientDataSet>(QStringLiteral("tbCbteVenc")))
    , tbUsrSuc(CreateComponent<TFBClientDataSet>(QStringLiteral("tbUsrSuc")))
    , tbSucursal(CreateComponent<TFBClientDataSet>(QStringLiteral("tbSucursal")))
    , tbConvGrillaDet(CreateComponent<TFBClientDataSet>(QStringLiteral("tbConvGrillaDet")))
    , tbPerDomPersonas(CreateComponent<TFBClientDataSet>(QStringLiteral("tbPerDomPersonas")))
    , m_shcMDO(nullptr, SharedConnectionChildName(QStringLiteral("shcMDO")))
{
    setObjectName(QStringLiteral("MDO"));
    // The handlers wired last read and write fields by name, so the fields they need are declared
    // before them. Nothing is fetched in these steps; the datasets get their live connection in
    // DataModuleCreate.
    useProviders();
    declareFields();
    wireEvents();
}

TMDO::~TMDO() = default;

// Walks one table that pairs each dataset with its provider and its input parameters, so that all
// the datasets are set up alike and go through the one connection m_shcMDO.
void TMDO::useProviders()
{
    // The table is a plain local because it holds this object's own dataset pointers; a static one
    // would keep those of the first module created.
    const struct
    {
        TFBClientDataSet* dataSet;
        const char* provider;
        // Name and type of each parameter the provider expects. A name used with setParam has to
        // be listed here for the same dataset, and an empty list means that the dataset is
        // narrowed by conditions alone.
        std::initializer_list<std::pair<const char*, TFieldType>> parameters;
    } datasets[] = {
        {tbCliente, "prCliente", {}},
        {tbPersona, "prPersona", {}},
        {tbPersonal, "prPersonal", {}},
        {tbBanco, "prBanco", {}},
        {tbPerDom, "prPerDom", {{"PER_ID", ftInteger}}},
        {tbArticulo, "prArticulo", {{"FEC_EMISION", ftDate}}},
        {tbLocalidad, "prLocalidad", {}},
        {tbSistema, "prSistema", {{"SYS_ID", ftInteger}}},
        {tbProveedor, "prProveedor", {}},
        {tbCta, "prCuenta", {}},
        {tbImpuesto, "prImpuesto", {}},
        {tbArtProv, "prArtProv", {{"PROV_ID", ftInteger}}},
        {tbMercaderia, "prMercaderia", {}},
        {tbCbteDet, "prCbteDet", {{"CBTE_ID", ftInteger}}},
        {tbCostos, "prCosto", {}},
        {tbArtImpto, "prArtImpto", {{"ART_ID", ftInteger}}},
        {tbStockMov, "prStockMov", {{"CBTEDET_ID", ftInteger}}},
        {tbCbteDef, "prCbteDef", {}},
        {tbCliFianzas, "prCliFianzas", {}},
        {tbLineaCredito, "prLineaCredito", {}},
        {tbTasasInt, "prTasasInt", {}},
        {tbConvenio, "prConvenio", {}},
        {tbImages, "prImages", {{"BZO_ID", ftInteger}, {"ID", ftInteger}}},
        {tbCbteValores, "prCbteValores", {{"CBTE_ID", ftInteger}}},
        {tbCbteDst, "prCbteDst", {{"CBTE_ID", ftInteger}}},
        {tbCbl, "prCbl", {}},
        {tbConvenios, "prConvenios", {}},
        {tbCbte, "prCbte", {{"CBTE_ID", ftInteger}}},
        {tbValChqEdit, "prValChqEdit", {{"VAL_ID", ftInteger}}},
        {tbLstPrArt, "prLstPrArt", {{"FEC_EMISION", ftDate}, {"DEP_ID", ftInteger}}},
        {tbCbteOrg, "prCbteOrg", {{"CBTE_ID", ftInteger}}},
        {tbCbteDefView, "prCbteDefView", {}},
        {tbArchivos, "prArchivos", {}},
        {tbPlanServicios, "prPlanServicios", {{"PLAN_ID", ftInteger}}},
        {tbCbteDefConfig, "prCbteDefConfig", {}},
        {tbObSoc, "prObSoc", {}},
        {tbInmuebleUnidad, "prInmuebleUnidad", {}},
        {tbForm, "prForm", {{"FRM_ID", ftInteger}}},
        {tbExtFunction, "prExtFunction", {}},
        {tbRetencion, "prRetencion", {}},
        {tbProvRet, "prProvRet", {{"PROV_ID", ftInteger}}},
        {tbPerBancos, "prPerBancos", {}},
        {tbValTrfEdit, "prValTrfEdit", {{"VAL_ID", ftInteger}}},
        {tbCbteDetImpto, "prCbteDetImpto", {{"CBTEDET_ID", ftInteger}}},
        {tbCtaPerAuth, "prCtaPerAuth", {{"CTA_ID", ftInteger}}},
        {tbCbteSolic, "prCbteSolic", {{"CBTE_ID", ftInteger}}},
        {tbCbteVenc, "prCbteVenc", {{"CBTE_ID", ftInteger}}},
        {tbUsrSuc, "prUsrSuc", {}},
        {tbSucursal, "prSucursal", {}},
        {tbConvGrillaDet, "prConvGrillaDet", {{"CONV_GRILLA_ID", ftInteger}}},
        {tbPerDomPersonas, "prPerDomPersonas", {}},
    };
    for (const auto& entry : datasets) {
        entry.dataSet->SetRemoteServer(&m_shcMDO);
        entry.dataSet->SetProviderName(QString::fromLatin1(entry.provider));
        // With fetch on demand off, the dataset does not go back to the server by itself for more
        // data while a window scrolls through it.
        entry.dataSet->SetFetchOnDemand(false);
        // The parameters are created without a value. The open methods fill them just before
        // opening, so a window that opens such a dataset directly has to set them itself.
        for (const auto& [name, type] : entry.parameters)
            entry.dataSet->Params().CreateParam(type, QString::fromLatin1(name), TParamType::Input);
    }
}

// The datasets with calculated fields declare the fields they carry, so that
// those exist before the first packet.
void TMDO::declareFields()
{
    using namespace MDOUnit;
    // What a voucher copies into its counterparty data comes with the
    // client and the bank: the person's document and VAT class, and the
    // default address, phone and e-mail.
    addFields(*tbCliente, {{"CLI_ID", ftInteger},
                           {"COD_CLI", ftString, 20},
                           {"PER_ID", ftInteger},
                           {"RZ_SOC", ftString, 170},
                           {"CLI_TIPO_ID", ftSmallint},
                           {"NOM_FANTASIA", ftString, 110},
                           {"CUIT", ftString, 11},
                           {"IVA_CLASIF_ID", ftSmallint},
                           {"IVA_CLASIF", ftString, 30},
                           {"DOC_TIPO_ID", ftSmallint},
                           {"NRO_DOC", ftLargeint},
                           {"NRO_TEL", ftString, 41},
                           {"MAIL", ftString, 100},
                           {"CALLE", ftString, 60},
                           {"NUMERO", ftString, 10},
                           {"PISO", ftString, 5},
                           {"DEPTO", ftString, 5},
                           {"DOMICILIO", ftString, 200},
                           {"LOC_ID", ftInteger},
                           {"LOCALIDAD", ftString, 70},
                           {"CP", ftString, 10},
                           {"PROVINCIA", ftString, 20},
                           {"PLAN_ID", ftSmallint},
                           {"FEC_BAJA", ftDate},
                           {"IB_TIPO_ID", ftSmallint},
                           {"IB_TIPO_DESCR", ftString, 45},
                           {"ZONA", ftString, 30},
                           {"PLAN", ftString, 50},
                           {"NRO_MATRICULA", ftString, 30},
                           {"NRO_REGISTRO", ftString, 30},
                           {"DEPARTAMENTO", ftString, 50},
                           {"PER_TIPO_ID", ftSmallint},
                           {"CTA_ID", ftInteger},
                           {"CTA_EST_ID", ftSmallint},
                           {"CodRzSoc", ftString, 190, fkInternalCalc}});
    // Nombre is fkCalculated, so it is worked out again whenever a row is read and is not stored
    // with the record. CodRzSoc of the client is fkInternalCalc, which is stored with the row and
    // can therefore serve in an index.
    addFields(*tbBanco, {{"BCO_ID", ftInteger},
                         {"COD_BCO", ftString, 10},
                         {"PER_ID", ftInteger},
                         {"RZ_SOC", ftString, 170},
                         {"CUIT", ftString, 11},
                         {"IVA_CLASIF_ID", ftSmallint},
                         {"DOC_TIPO_ID", ftSmallint},
                         {"NRO_DOC", ftLargeint},
                         {"NOM_SUC", ftString, 60},
                         {"NRO_SUC", ftString, 10},
                         {"DOM", ftString, 100},
                         {"TEL", ftString, 41},
                         {"LOC_ID", ftInteger},
                         {"Nombre", ftString, 200, fkCalculated}});
    // Here Nombre is fkInternalCalc, unlike the field of the same name in tbBanco, and its handler
    // has to check the dataset's state for that reason.
    addFields(*tbPerBancos, {{"PER_BCO_ID", ftInteger},
                             {"PER_ID", ftInteger},
                             {"BCO_ID", ftInteger},
                             {"CBU_NRO", ftString, 22},
                             {"CBU_ALIAS", ftString, 30},
                             {"CTA_TIPO", ftString, 20},
                             {"CTA_NRO", ftString, 30},
                             {"DEFECTO", ftString, 1},
                             {"RZ_SOC", ftString, 170},
                             {"NRO_DOC", ftLargeint},
                             {"CUIT", ftString, 11},
                             {"MAIL", ftString, 100},
                             {"BCO_RZ_SOC", ftString, 170},
                             {"COD_BCO", ftString, 10},
                             {"NRO_SUC", ftString, 10},
                             {"NOM_SUC", ftString, 60},
                             {"Nombre", ftString, 200, fkInternalCalc}});
    addFields(*tbPerDom, {{"PER_DOM_ID", ftInteger},
                          {"PER_ID", ftInteger},
                          {"DOM_CLASIF_ID", ftSmallint},
                          {"DOMICILIO", ftString, 200},
                          {"LOC_ID", ftInteger},
                          {"LOCALIDAD", ftString, 50},
                          {"CP", ftString, 10},
                          {"DEFECTO", ftString, 1},
                          {"FullDom", ftString, 225, fkCalculated}});
    addFields(*tbInmuebleUnidad, {{"INMUEBLE_UNIDAD_ID", ftInteger},
                                  {"INMUEBLE_ID", ftInteger},
                                  {"DESCRIPCION", ftString, 100},
                                  {"DOMICILIO", ftString, 200},
                                  {"PISO", ftString, 3},
                                  {"DPTO", ftString, 3},
                                  {"NRO_COCHERA", ftString, 3},
                                  {"Dom", ftWideString, 200, fkInternalCalc}});
    // Two pairs of dates decide whether a row is in force: FEC_INI and FEC_FIN, and FEC_VIG_INI
    // and FEC_VIG_FIN. OpenProvRetVigentes tests both. The exemption has a third pair, which that
    // method does not look at.
    addFields(*tbProvRet, {{"PROV_RET_ID", ftInteger},
                           {"PROV_ID", ftInteger},
                           {"RET_ID", ftInteger},
                           {"IS_AUTO", ftString, 1},
                           {"ACTIVA", ftString, 1},
                           {"FEC_INI", ftDate},
                           {"FEC_FIN", ftDate},
                           {"NOTA", ftString, 255},
                           {"EXENCION_NRO_CERT", ftString, 30},
                           {"EXENCION_PORC", ftBCD},
                           {"EXENCION_FEC_INI", ftDate},
                           {"EXENCION_FEC_FIN", ftDate},
                           {"RET_TIPO_ID", ftSmallint},
                           {"COD_REG", ftString, 10},
                           {"PORC_I", ftBCD},
                           {"PORC_NI", ftBCD},
                           {"MIN_NO_IMPONIBLE", ftBCD},
                           {"MIN_RET", ftBCD},
                           {"USA_ESCALA", ftString, 1},
                           {"BASE_CALC_ID", ftSmallint},
                           {"EXT_FUNC_ID", ftInteger},
                           {"PCIA_ID", ftSmallint},
                           {"CALC_PAGO_CTA", ftString, 1},
                           {"AGRUPA_RET", ftString, 1},
                           {"ACUM_PERIODO_ID", ftSmallint},
                           {"ART_ID", ftInteger},
                           {"FEC_VIG_INI", ftDate},
                           {"FEC_VIG_FIN", ftDate},
                           {"RET_ABREV", ftString, 3},
                           {"RET_TIPO", ftString, 50},
                           {"EMP_CBTEDEF_ID", ftSmallint},
                           {"ENABLED", ftString, 1},
                           {"COD_RET", ftString, 15},
                           {"DESCRIPCION", ftString, 150},
                           {"DSCR_FULL", ftMemo},
                           {"ART_CLASIF_ID", ftSmallint},
                           {"BC_ABREV", ftString, 10},
                           {"BC_DESCRIPCION", ftString, 50},
                           {"EF_DESCRIPCION", ftString, 100},
                           {"PROVINCIA", ftString, 50},
                           {"PERIODO_DSCR", ftString, 50},
                           {"Acumula", ftString, 1, fkInternalCalc}});
}

// The handlers capture nothing and work on the dataset passed to them, so they stay valid however
// long the dataset lives. They name fields as text, and a field renamed in declareFields has to be
// renamed here as well.
void TMDO::wireEvents()
{
    using namespace MDOUnit;
    tbCliente->OnCalcFields = [](TClientDataSet& client) {
        // The event also comes for ordinary calculation passes. A stored field is written only in
        // the dsInternalCalc pass, when the record itself is being built. COD_CLI "C01" with
        // RZ_SOC "ABC" gives "C01 - ABC".
        if (client.State() == dsInternalCalc)
            field(client, "CodRzSoc")->SetAsString(
                QStringLiteral("%1 - %2").arg(text(client, "COD_CLI"), text(client, "RZ_SOC")));
    };
    tbBanco->OnCalcFields = [](TClientDataSet& bank) {
        // No state check is needed, since an fkCalculated field may be filled on every pass. "ABC"
        // and "Centro" give "ABC-Centro", without the spaces that tbPerBancos puts round its
        // hyphen.
        field(bank, "Nombre")->SetAsString(text(bank, "RZ_SOC") + u'-' + text(bank, "NOM_SUC"));
    };
    tbPerBancos->OnCalcFields = [](TClientDataSet& account) {
        // The same two-state rule as for the client applies. The name shown is that of the bank,
        // BCO_RZ_SOC, and not RZ_SOC, which this dataset carries as a separate field.
        if (account.State() == dsInternalCalc)
            field(account, "Nombre")->SetAsString(text(account, "BCO_RZ_SOC") + u" - "_qs + text(account, "NOM_SUC"));
    };
    tbPerDom->OnCalcFields = [](TClientDataSet& address) {
        // Only a null DOMICILIO gives "S/D"; the locality is then left out even if there is one.
        // Otherwise "Calle 1", "Centro" and "1000" give "Calle 1  Centro (1000)". The three texts
        // are passed to one arg call, which fills the places in a single pass, so a "%2" inside an
        // address is not taken for a place.
        if (field(address, "DOMICILIO")->IsNull())
            field(address, "FullDom")->SetAsString(QStringLiteral("S/D"));
        else
            field(address, "FullDom")->SetAsString(QStringLiteral("%1  %2 (%3)")
                                                       .arg(text(address, "DOMICILIO"), text(address, "LOCALIDAD"),
                                                            text(address, "CP")));
    };
    tbInmuebleUnidad->OnCalcFields = [](TClientDataSet& unit) {
        // Leaves at once on ordinary passes, so the address is composed only when the record is
        // built.
        if (unit.State() != dsInternalCalc)
            return;
        // FormatUnidadDomicilio hands its text back through its second argument, hence the local
        // variable between the call and the field.
        QString address;
        FormatUnidadDomicilio(unit, address);
        field(unit, "Dom")->SetAsString(address);
    };
    tbProvRet->OnCalcFields = [](TClientDataSet& withholding) {
        // Turns the accumulation period into a flag that a grid can show: a period of 2 gives "S",
        // while 0 or a negative one gives "N".
        if (withholding.State() == dsInternalCalc)
            field(withholding, "Acumula")
                ->SetAsString(field(withholding, "ACUM_PERIODO_ID")->AsInteger() > 0 ? u"S"_qs : u"N"_qs);
    };
    // Fills in a row that is inserted on the client; rows fetched from the server do not pass
    // through here. The -1 is no usable supplier key, so whoever inserts the row has to set
    // PROV_ID.
    tbProvRet->OnNewRecord = [](TClientDataSet& withholding) {
        field(withholding, "PROV_ID")->SetAsInteger(-1);
        field(withholding, "IS_AUTO")->SetAsString(u"N"_qs);
        // A row left with these two dates meets the FEC_INI and FEC_FIN test of
        // OpenProvRetVigentes for any day from 1 January 1990 to 1 January 2050, both included.
        field(withholding, "FEC_INI")->SetAsDateTime(TDateTime::encodeDate(1990, 1, 1));
        field(withholding, "FEC_FIN")->SetAsDateTime(TDateTime::encodeDate(2050, 1, 1));
        field(withholding, "EXENCION_PORC")->SetAsCurrency(Currency());
    };
}

void TMDO::DataModuleCreate()
{
    // The datasets reach the server through m_shcMDO, so it gets its parent before the base class
    // does its share of the creation and before any window can open a dataset.
    m_shcMDO.SetParentConnection(MD().SharedConnectionParent());
    TCustomDM::DataModuleCreate();
}

// The child module is asked for anew on every call.
Variant TMDO::callMDO(int DispID, VariantArray Arguments)
{
    // Every numbered call carries the session's SID in front, so the wrappers must not add it:
    // CheckValCode(7, 1234) sends [SID, 7, 1234].
    Arguments.prepend(UserSession().SID);
    // No reference to the child module is kept between calls, so there is nothing here to reset
    // when the connection changes. TMDN does the opposite and keeps its pointer.
    return MD().GetChildServer(ChildModuleProperty(m_shcMDO.ChildName())).Call(DispID, Arguments);
}

QString TMDO::GetBzoPropValue(int BzoID, int PropID, int ID, bool Flag)
{
    // The value comes back as text whatever the property holds; a caller that needs a number or a
    // date converts it.
    return callMDO(moGetBzoPropValue, {BzoID, PropID, ID, Flag}).toString();
}

// The answer is returned unconverted because it is a dataset packet: TCbtePropRecord loads it with
// SetData and reads the rows' PROP_NAME and VALOR.
Variant TMDO::GetBzoPropValues(int BzoID, int ID) { return callMDO(moGetBzoPropValues, {BzoID, ID}); }
bool TMDO::CheckValCode(int ValID, int Code) { return callMDO(moCheckValCode, {ValID, Code}).toBool(); }
bool TMDO::CheckValCodeEdit(int ValID, int Code) { return callMDO(moCheckValCodeEdit, {ValID, Code}).toBool(); }
int TMDO::GetConvGrillaID(int ConvID) { return callMDO(moGetConvGrillaID, {ConvID}).toInt(); }

TDateTime TMDO::emissionDate(TDateTime FecEmision)
{
    // A date is a count of days, and 0 or less stands for no date given. The server's date then
    // takes its place, so the result does not depend on the clock of this computer.
    return FecEmision.value() <= 0 ? MD().GetServerDate() : FecEmision;
}

void TMDO::OpenSistema()
{
    using namespace MDOUnit;
    tbSistema->Close();
    // The key is fixed, so this method takes no argument and its readers always see the same
    // record.
    setParam(*tbSistema, "SYS_ID", 1);
    tbSistema->Open();
}

void TMDO::CloseSistema() { tbSistema->Close(); }

int TMDO::GetSistemaIvaClasifID()
{
    using namespace MDOUnit;
    // The guard is set up before the open, so tbSistema is closed even if opening or reading
    // raises. The field is read into the return value before the guard runs. The call also closes
    // tbSistema for anyone who had it open, so it should not be mixed with a pending OpenSistema.
    const auto close = qScopeGuard([this] { CloseSistema(); });
    OpenSistema();
    return field(*tbSistema, "IVA_CLASIF_ID")->AsInteger();
}

void TMDO::OpenClienteByCod(const QString& Cod, int CliTipoID)
{
    using namespace MDOUnit;
    // Closing comes before the check on purpose: an empty code leaves the dataset closed instead
    // of still showing the previous client. The other open methods that check their argument do
    // the same, so Active tells the caller whether a search was made.
    tbCliente->Close();
    if (Cod.isEmpty())
        return;
    // Conditions stay on a dataset after it is closed. Without this line, those left by
    // OpenCliente or OpenClientesByIds would narrow this search too.
    tbCliente->ClearConditions();
    add(*tbCliente, "COD_CLI", Cod);
    // A type of 0 or less searches clients of all types.
    if (CliTipoID > 0)
        add(*tbCliente, "CLI.CLI_TIPO_ID", CliTipoID);
    tbCliente->Open();
}

// Shares tbCliente with OpenClienteByCod and OpenClientesByIds, so the caller has to read what it
// needs before any of the three runs again.
void TMDO::OpenCliente(int CliID)
{
    using namespace MDOUnit;
    tbCliente->Close();
    // Keys start at 1 here, so 0 and -1 both mean no client and cost no call to the server.
    if (CliID <= 0)
        return;
    tbCliente->ClearConditions();
    add(*tbCliente, "CLI_ID", CliID);
    tbCliente->Open();
}

void TMDO::OpenProveedor(int ProvID)
{
    using namespace MDOUnit;
    tbProveedor->Close();
    if (ProvID <= 0)
        return;
    tbProveedor->ClearConditions();
    add(*tbProveedor, "PROV_ID", ProvID);
    tbProveedor->Open();
}

// An unknown code leaves the dataset open without rows, while an empty one leaves it closed.
void TMDO::OpenProveedorByCod(const QString& Cod)
{
    using namespace MDOUnit;
    tbProveedor->Close();
    if (Cod.isEmpty())
        return;
    tbProveedor->ClearConditions();
    add(*tbProveedor, "COD_PROV", Cod);
    tbProveedor->Open();
}

void TMDO::OpenBanco(int BcoID)
{
    using namespace MDOUnit;
    tbBanco->Close();
    if (BcoID <= 0)
        return;
    tbBanco->ClearConditions();
    add(*tbBanco, "BCO_ID", BcoID);
    tbBanco->Open();
}

void TMDO::OpenBancoByCod(const QString& Cod)
{
    using namespace MDOUnit;
    tbBanco->Close();
    if (Cod.isEmpty())
        return;
    tbBanco->ClearConditions();
    // Sent with skip-empty off, so the search can never widen to all banks through a dropped
    // condition.
    addKept(*tbBanco, "COD_BCO", Cod);
    tbBanco->Open();
}

void TMDO::OpenPersonal(int PersonalID)
{
    using namespace MDOUnit;
    tbPersonal->Close();
    if (PersonalID <= 0)
        return;
    tbPersonal->ClearConditions();
    addKept(*tbPersonal, "PERSONAL_ID", PersonalID);
    tbPersonal->Open();
}

// Takes an array of keys and fetches the clients in one query. There is no check first, so the
// array needs at least one key: add drops a condition with an empty value, and the query would run
// without a filter.
void TMDO::OpenClientesByIds(const Variant& CliIDs)
{
    using namespace MDOUnit;
    tbCliente->Close();
    tbCliente->ClearConditions();
    add(*tbCliente, "CLI_ID", CliIDs, coInList);
    tbCliente->Open();
}

// Fetches the addresses of several persons at once into a dataset of its own, so an address list
// open in tbPerDom is not disturbed. As with OpenClientesByIds, the list of keys must not be
// empty.
void TMDO::OpenPerDomPersonas(const Variant& PerIDs)
{
    using namespace MDOUnit;
    tbPerDomPersonas->Close();
    tbPerDomPersonas->ClearConditions();
    add(*tbPerDomPersonas, "PER_ID", PerIDs, coInList);
    tbPerDomPersonas->Open();
}

void TMDO::ClosePerDomPersonas()
{
    tbPerDomPersonas->Close();
    tbPerDomPersonas->ClearConditions();
}

// Replaces whatever OpenPersonal or OpenPersonalByLegajo left in tbPersonal. The array needs at
// least one key, since the list is the only filter.
void TMDO::OpenPersonalByIds(const Variant& Ids)
{
    using namespace MDOUnit;
    tbPersonal->Close();
    tbPersonal->ClearConditions();
    add(*tbPersonal, "PERSONAL_ID", Ids, coInList);
    tbPersonal->Open();
}

void TMDO::OpenPersonalByLegajo(int Legajo)
{
    using namespace MDOUnit;
    tbPersonal->Close();
    // A Legajo of 0 is searched for, unlike a key, which has to be above 0; only a negative one
    // means none.
    if (Legajo < 0)
        return;
    tbPersonal->ClearConditions();
    // Kept even when empty, so the search for 0 cannot lose its only condition and list the whole
    // staff.
    addKept(*tbPersonal, "LEGAJO", Legajo);
    tbPersonal->Open();
}

void TMDO::OpenPerDom(int PerID)
{
    using namespace MDOUnit;
    tbPerDom->Close();
    if (PerID <= 0)
        return;
    setParam(*tbPerDom, "PER_ID", PerID);
    tbPerDom->Open();
}

void TMDO::OpenPerDomByClasif(int PerID, int DomClasifID)
{
    using namespace MDOUnit;
    tbPerDom->Close();
    if (PerID <= 0)
        return;
    setParam(*tbPerDom, "PER_ID", PerID);
    add(*tbPerDom, "DOM_CLASIF_ID", DomClasifID);
    tbPerDom->Open();
}

void TMDO::OpenPerDomDefecto(int PerID)
{
    using namespace MDOUnit;
    tbPerDom->Close();
    if (PerID <= 0)
        return;
    tbPerDom->ClearConditions();
    setParam(*tbPerDom, "PER_ID", PerID);
    // Asks for the address marked as default. A person without one gives an open dataset with no
    // rows, and no other address is offered instead.
    add(*tbPerDom, "DEFECTO", u"S"_qs);
    tbPerDom->Open();
}

// Has two sources: without Rows the article is fetched from the server, and with them the caller's
// packet is loaded and no query is made. ArtID has to be above 0 in both cases, or the rows are
// ignored and the dataset stays closed.
void TMDO::OpenArticulo(int ArtID, TDateTime FecEmision, const Variant& Rows)
{
    using namespace MDOUnit;
    tbArticulo->Close();
    if (ArtID <= 0)
        return;
    tbArticulo->ClearConditions();
    add(*tbArticulo, "ARTICULOS.ART_ID", ArtID);
    // With rows at hand the date is stored just as it came, even if it is 0, because no query will
    // use it; resolving it would mean asking for the server's date for nothing.
    setParam(*tbArticulo, "FEC_EMISION", Rows.isEmptyOrNull() ? emissionDate(FecEmision) : FecEmision);
    // SetData makes the dataset active with the rows given. The conditions set above belong to the
    // server's query and do not filter these rows, so the caller has to pass the right ones.
    if (Rows.isEmptyOrNull())
        tbArticulo->Open();
    else
        tbArticulo->SetData(Rows);
}

void TMDO::OpenArtImpto(int ArtID, int PerfilID)
{
    using namespace MDOUnit;
    tbArtImpto->Close();
    // An article key of 0 is accepted here, while the profile has to be above 0.
    if (ArtID < 0 || PerfilID <= 0)
        return;
    tbArtImpto->ClearConditions();
    setParam(*tbArtImpto, "ART_ID", ArtID);
    // Rows of profile 3 are wanted whatever profile is asked for: PerfilID 2 sends the list [2,
    // 3]. PerfilID 3 sends [3, 3], and a repeated value changes nothing in an in-list.
    add(*tbArtImpto, "PERFIL_ID", Variant::arrayOf({PerfilID, 3}), coInList);
    tbArtImpto->Open();
}

void TMDO::OpenImpuesto(int ImptoID)
{
    using namespace MDOUnit;
    tbImpuesto->Close();
    if (ImptoID <= 0)
        return;
    tbImpuesto->ClearConditions();
    add(*tbImpuesto, "IMPTO_ID", ImptoID);
    tbImpuesto->Open();
}

void TMDO::OpenLocalidad(int LocID)
{
    using namespace MDOUnit;
    tbLocalidad->Close();
    if (LocID <= 0)
        return;
    tbLocalidad->ClearConditions();
    // The inner quotes are part of the name that is sent. SQL takes a quoted name exactly as
    // written, so its capitals matter.
    add(*tbLocalidad, "\"LOCALIDADES\".\"LOC_ID\"", LocID);
    tbLocalidad->Open();
}

void TMDO::OpenLocalidadByCP(const QString& CP)
{
    using namespace MDOUnit;
    tbLocalidad->Close();
    if (CP.isEmpty())
        return;
    tbLocalidad->ClearConditions();
    add(*tbLocalidad, "CP", CP);
    tbLocalidad->Open();
}

void TMDO::OpenCbteDetByArtClasif(int CbteID, int ArtClasifID)
{
    using namespace MDOUnit;
    tbCbteDet->Close();
    if (CbteID <= 0)
        return;
    tbCbteDet->ClearConditions();
    setParam(*tbCbteDet, "CBTE_ID", CbteID);
    // Class 0 counts as a real class and is filtered on; only a negative value fetches the lines
    // of every class. The optional filters tested with > 0 elsewhere treat 0 as none.
    if (ArtClasifID >= 0)
        add(*tbCbteDet, "ARTICULOS.ART_CLASIF_ID", ArtClasifID);
    tbCbteDet->Open();
}

// Gives the same rows as OpenCbteDetByArtClasif(CbteID, 1), in the same dataset, so the two cannot
// be open side by side.
void TMDO::OpenCbteDetClasif1(int CbteID)
{
    using namespace MDOUnit;
    tbCbteDet->Close();
    if (CbteID <= 0)
        return;
    tbCbteDet->ClearConditions();
    setParam(*tbCbteDet, "CBTE_ID", CbteID);
    add(*tbCbteDet, "ARTICULOS.ART_CLASIF_ID", 1);
    tbCbteDet->Open();
}

// The parameter alone picks the rows. This module puts no conditions on tbCbteDetImpto, so there
// are none to clear.
void TMDO::OpenCbteDetImpto(int CbteDetID)
{
    using namespace MDOUnit;
    tbCbteDetImpto->Close();
    if (CbteDetID <= 0)
        return;
    setParam(*tbCbteDetImpto, "CBTEDET_ID", CbteDetID);
    tbCbteDetImpto->Open();
}

void TMDO::OpenCosto(int CostoID)
{
    using namespace MDOUnit;
    tbCostos->Close();
    if (CostoID <= 0)
        return;
    tbCostos->ClearConditions();
    add(*tbCostos, "COSTO_ID", CostoID);
    tbCostos->Open();
}

// Finds the cost by its code in the dataset that OpenCosto also uses, and the later of the two
// calls wins.
void TMDO::OpenCostoByCod(const QString& Cod)
{
    using namespace MDOUnit;
    tbCostos->Close();
    if (Cod.isEmpty())
        return;
    tbCostos->ClearConditions();
    add(*tbCostos, "COD_COSTO", Cod);
    tbCostos->Open();
}

void TMDO::OpenObSoc(int ObSocID)
{
    using namespace MDOUnit;
    tbObSoc->Close();
    if (ObSocID <= 0)
        return;
    tbObSoc->ClearConditions();
    add(*tbObSoc, "OBSOC_ID", ObSocID);
    tbObSoc->Open();
}

void TMDO::OpenObSocByCod(const QString& Cod, bool SoloActivas)
{
    using namespace MDOUnit;
    tbObSoc->Close();
    if (Cod.isEmpty())
        return;
    tbObSoc->ClearConditions();
    add(*tbObSoc, "CODIGO", Cod);
    // False adds no condition, so both active and inactive ones are found. It does not mean only
    // the inactive ones.
    if (SoloActivas)
        add(*tbObSoc, "ACTIVA", u"S"_qs);
    tbObSoc->Open();
}

void TMDO::OpenInmuebleUnidad(int InmuebleUnidadID)
{
    using namespace MDOUnit;
    tbInmuebleUnidad->Close();
    if (InmuebleUnidadID <= 0)
        return;
    tbInmuebleUnidad->ClearConditions();
    add(*tbInmuebleUnidad, "INMUEBLE_UNIDAD_ID", InmuebleUnidadID);
    tbInmuebleUnidad->Open();
}

void TMDO::OpenExtFunction(int ExtFuncID)
{
    using namespace MDOUnit;
    tbExtFunction->Close();
    if (ExtFuncID <= 0)
        return;
    tbExtFunction->ClearConditions();
    add(*tbExtFunction, "EXT_FUNC_ID", ExtFuncID);
    tbExtFunction->Open();
}

// Checks a key and its category in one query. A function that exists in another category gives an
// open dataset without rows, whereas a key of 0 or less leaves it closed.
void TMDO::OpenExtFunctionInCateg(int ExtFuncID, const Variant& Categ, bool IsList)
{
    using namespace MDOUnit;
    tbExtFunction->Close();
    if (ExtFuncID <= 0)
        return;
    tbExtFunction->ClearConditions();
    add(*tbExtFunction, "EXT_FUNC_ID", ExtFuncID);
    // Has to come after ClearConditions, which would wipe the category again, and before Open,
    // which sends it.
    addCategories(Categ, IsList);
    tbExtFunction->Open();
}

void TMDO::OpenExtFunctionByDescr(const QString& Descr, const Variant& Categ, bool IsList)
{
    using namespace MDOUnit;
    tbExtFunction->Close();
    if (Descr.isEmpty())
        return;
    tbExtFunction->ClearConditions();
    // Matches the whole description, as the default operator is coEqual; the article searches by
    // description look for a part of it instead.
    add(*tbExtFunction, "DESCRIPCION", Descr);
    addCategories(Categ, IsList);
    tbExtFunction->Open();
}

void TMDO::OpenRetencion(int RetID)
{
    using namespace MDOUnit;
    tbRetencion->Close();
    if (RetID <= 0)
        return;
    tbRetencion->ClearConditions();
    add(*tbRetencion, "RET_ID", RetID);
    tbRetencion->Open();
}

void TMDO::OpenRetencionByCodArt(const QString& CodArt, int RetTipoID)
{
    using namespace MDOUnit;
    tbRetencion->Close();
    if (CodArt.isEmpty())
        return;
    tbRetencion->ClearConditions();
    // The code searched for is the one of the article tied to the withholding, not a code of the
    // withholding itself.
    add(*tbRetencion, "ARTICULOS.COD_ART", CodArt);
    // With a type of 0 or less, withholdings of every type that share the article code are listed.
    if (RetTipoID > 0)
        add(*tbRetencion, "RETENCIONES.RET_TIPO_ID", RetTipoID);
    tbRetencion->Open();
}

// Lists the withholdings of a supplier that are active and whose type is enabled, and with a date
// only those in force on that day. ProvID is not checked, so the dataset is open after the call
// for any value, with or without rows.
void TMDO::OpenProvRetVigentes(int ProvID, TDateTime Fecha)
{
    using namespace MDOUnit;
    tbProvRet->Close();
    tbProvRet->ClearConditions();
    setParam(*tbProvRet, "PROV_ID", ProvID);
    add(*tbProvRet, "PROV_RET.ACTIVA", u"S"_qs);
    add(*tbProvRet, "RETTIPOS.ENABLED", u"S"_qs);
    // The day has to fall within the period of the withholding and within that of the supplier's
    // own row, bounds included. If the first runs from January to December but the second ends in
    // February, a day in March finds nothing. A date of 0 skips all four tests and lists the
    // active rows of any period.
    if (Fecha.value() > 0) {
        add(*tbProvRet, "RETENCIONES.FEC_VIG_INI", Fecha, coLessOrEqual);
        add(*tbProvRet, "RETENCIONES.FEC_VIG_FIN", Fecha, coGreaterOrEqual);
        add(*tbProvRet, "PROV_RET.FEC_INI", Fecha, coLessOrEqual);
        add(*tbProvRet, "PROV_RET.FEC_FIN", Fecha, coGreaterOrEqual);
    }
    tbProvRet->Open();
}

// Fetches a single account by its own key, where OpenPerBancos fetches all those of a person.
void TMDO::OpenPerBanco(int PerBcoID)
{
    using namespace MDOUnit;
    tbPerBancos->Close();
    if (PerBcoID <= 0)
        return;
    tbPerBancos->ClearConditions();
    add(*tbPerBancos, "PER_BANCO.PER_BCO_ID", PerBcoID);
    tbPerBancos->Open();
}

void TMDO::OpenPerBancoByCod(int PerID, const QString& CodBco)
{
    using namespace MDOUnit;
    tbPerBancos->Close();
    // Only the bank's code decides whether a search is made; PerID is passed on as it comes. Both
    // conditions apply to the same row, so a bank where the person has no account gives an open
    // dataset without rows.
    if (CodBco.isEmpty())
        return;
    tbPerBancos->ClearConditions();
    add(*tbPerBancos, "PER_BANCO.PER_ID", PerID);
    add(*tbPerBancos, "COD_BCO", CodBco);
    tbPerBancos->Open();
}

void TMDO::OpenSucursal(int SucID)
{
    using namespace MDOUnit;
    tbSucursal->Close();
    if (SucID <= 0)
        return;
    tbSucursal->ClearConditions();
    add(*tbSucursal, "SUC_ID", SucID);
    tbSucursal->Open();
}

void TMDO::OpenSucursalByNro(const QString& NroSuc)
{
    using namespace MDOUnit;
    tbSucursal->Close();
    if (NroSuc.isEmpty())
        return;
    tbSucursal->ClearConditions();
    // The number arrives as typed text. Something like "abc" still runs a query, for -1, so the
    // dataset ends up open instead of closed as it does for an empty text.
    add(*tbSucursal, "SUCURSALES.NRO_SUC", wholeNumberOrMinusOne(NroSuc));
    tbSucursal->Open();
}

void TMDO::OpenUsrSucByNro(int UsrID, const QString& NroSuc)
{
    using namespace MDOUnit;
    tbUsrSuc->Close();
    if (NroSuc.isEmpty())
        return;
    tbUsrSuc->ClearConditions();
    // Restricts the search to the branches linked to the user, so the number of an existing branch
    // that is not one of them finds nothing. OpenSucursalByNro makes the same search without that
    // limit.
    add(*tbUsrSuc, "USR_SUC.USR_ID", UsrID);
    add(*tbUsrSuc, "SUCURSALES.NRO_SUC", wholeNumberOrMinusOne(NroSuc));
    tbUsrSuc->Open();
}

void TMDO::OpenConvGrillaDet(int ConvGrillaID)
{
    using namespace MDOUnit;
    tbConvGrillaDet->Close();
    tbConvGrillaDet->ClearConditions();
    setParam(*tbConvGrillaDet, "CONV_GRILLA_ID", ConvGrillaID);
    // The comparison is strict: it asks for amounts above 0, and a row of exactly 0 does not meet
    // it.
    add(*tbConvGrillaDet, "IMP_CUOTA_PROV", 0, coGreater);
    tbConvGrillaDet->Open();
}

// The supplier is a parameter of the query and the three variants below add one condition to it.
// None of them checks ProvID, so an unknown supplier gives an open dataset without rows.
void TMDO::OpenArtProv(int ProvID)
{
    using namespace MDOUnit;
    tbArtProv->Close();
    tbArtProv->ClearConditions();
    setParam(*tbArtProv, "PROV_ID", ProvID);
    tbArtProv->Open();
}

void TMDO::OpenArtProvByArt(int ProvID, int ArtID)
{
    using namespace MDOUnit;
    tbArtProv->Close();
    // Needed because CloseArtProv leaves the conditions in place; a code or description from an
    // earlier search would otherwise still apply.
    tbArtProv->ClearConditions();
    setParam(*tbArtProv, "PROV_ID", ProvID);
    add(*tbArtProv, "ART_PROV.ART_ID", ArtID);
    tbArtProv->Open();
}

void TMDO::OpenArtProvByCod(int ProvID, const QString& CodArtProv)
{
    using namespace MDOUnit;
    tbArtProv->Close();
    tbArtProv->ClearConditions();
    setParam(*tbArtProv, "PROV_ID", ProvID);
    // An empty code drops out, which leaves the supplier's whole list, the same as OpenArtProv
    // gives.
    add(*tbArtProv, "COD_ART_PROV", CodArtProv);
    tbArtProv->Open();
}

void TMDO::OpenArtProvByDescr(int ProvID, const QString& Descr)
{
    using namespace MDOUnit;
    tbArtProv->Close();
    tbArtProv->ClearConditions();
    setParam(*tbArtProv, "PROV_ID", ProvID);
    // Uses coTextSearch where the article and price-list searches use coContains, so the same
    // words need not find the same articles. An empty description again gives the whole list.
    add(*tbArtProv, "DESCRIPCION", Descr, coTextSearch);
    tbArtProv->Open();
}

// Runs the query for any key, also 0 or a negative one, so the caller has to look for a row and
// cannot rely on the dataset being closed.
void TMDO::OpenMercaderia(int ArtID)
{
    using namespace MDOUnit;
    tbMercaderia->Close();
    tbMercaderia->ClearConditions();
    add(*tbMercaderia, "ART_ID", ArtID);
    tbMercaderia->Open();
}

// Does not check the key either, as in OpenCbteDefConfig below: a definition that does not exist
// shows as an open dataset without rows.
void TMDO::OpenCbteDef(int CbteDefID)
{
    using namespace MDOUnit;
    tbCbteDef->Close();
    tbCbteDef->ClearConditions();
    add(*tbCbteDef, "CBTEDEF_ID", CbteDefID);
    tbCbteDef->Open();
}

void TMDO::OpenCbteDefConfig(int CbteDefID)
{
    using namespace MDOUnit;
    tbCbteDefConfig->Close();
    tbCbteDefConfig->ClearConditions();
    add(*tbCbteDefConfig, "CBTEDEF_CONFIG.CBTEDEF_ID", CbteDefID);
    tbCbteDefConfig->Open();
}

void TMDO::OpenCbteDefViewByIds(const Variant& Ids)
{
    using namespace MDOUnit;
    tbCbteDefView->Close();
    tbCbteDefView->ClearConditions();
    // Anything but an array, a single key included, adds no condition and lists all the
    // definitions. To get one definition, pass an array with one element.
    if (Ids.isArray())
        add(*tbCbteDefView, "CBTEDEF_ID", Ids, coInList);
    tbCbteDefView->Open();
}

// Both filters are optional and apply together: (0, 0) lists everything, (6, 0) one BZO_ID with
// all its voucher types.
void TMDO::OpenCbteDefView(int BzoID, int CbteTipoID)
{
    using namespace MDOUnit;
    tbCbteDefView->Close();
    tbCbteDefView->ClearConditions();
    if (BzoID > 0)
        add(*tbCbteDefView, "BZO_ID", BzoID);
    if (CbteTipoID > 0)
        add(*tbCbteDefView, "CBTETIPO_ID", CbteTipoID);
    tbCbteDefView->Open();
}

void TMDO::OpenCliFianza(int CliFzaID)
{
    using namespace MDOUnit;
    tbCliFianzas->Close();
    if (CliFzaID <= 0)
        return;
    tbCliFianzas->ClearConditions();
    add(*tbCliFianzas, "CLI_FZA_ID", CliFzaID);
    tbCliFianzas->Open();
}

void TMDO::OpenCliFianzaByNro(int NroFza, int CliID)
{
    using namespace MDOUnit;
    tbCliFianzas->Close();
    if (NroFza <= 0)
        return;
    tbCliFianzas->ClearConditions();
    add(*tbCliFianzas, "NRO_FZA", NroFza);
    // Number and client have to match in the same row, so a number that belongs to another client
    // is not found. CliID is not checked, only NroFza is.
    add(*tbCliFianzas, "CLI_ID", CliID);
    tbCliFianzas->Open();
}

void TMDO::OpenLineaCredito(int LnCredID)
{
    using namespace MDOUnit;
    tbLineaCredito->Close();
    if (LnCredID <= 0)
        return;
    tbLineaCredito->ClearConditions();
    add(*tbLineaCredito, "LN_CRED_ID", LnCredID);
    tbLineaCredito->Open();
}

// Works on tbConvenio, while OpenConvenios has a dataset and provider of its own. Both can
// therefore be open at once for different keys.
void TMDO::OpenConvenio(int ConvID)
{
    using namespace MDOUnit;
    tbConvenio->Close();
    if (ConvID <= 0)
        return;
    tbConvenio->ClearConditions();
    add(*tbConvenio, "CONV_ID", ConvID);
    tbConvenio->Open();
}

void TMDO::OpenCbteOrg(int CbteID, int CbteRelClasifID)
{
    using namespace MDOUnit;
    tbCbteOrg->Close();
    if (CbteID <= 0)
        return;
    tbCbteOrg->ClearConditions();
    setParam(*tbCbteOrg, "CBTE_ID", CbteID);
    // Without a relation class, above 0, all the related vouchers come, whatever their relation.
    if (CbteRelClasifID > 0)
        add(*tbCbteOrg, "CBTEREL_CLASIF_ID", CbteRelClasifID);
    tbCbteOrg->Open();
}

void TMDO::OpenCbl(int CblID)
{
    using namespace MDOUnit;
    tbCbl->Close();
    if (CblID <= 0)
        return;
    tbCbl->ClearConditions();
    add(*tbCbl, "CBL_ID", CblID);
    tbCbl->Open();
}

// Searches an account by code and lets the caller require the two flags. An empty RecibeAsiento or
// Activa drops out, so that flag may then have any value.
void TMDO::OpenCblByCod(const QString& Cod, int CblPlanID, const QString& RecibeAsiento, const QString& Activa)
{
    using namespace MDOUnit;
    tbCbl->Close();
    if (Cod.isEmpty())
        return;
    tbCbl->ClearConditions();
    add(*tbCbl, "CBL_COD", Cod);
    // Without a plan the code is looked up in all of them, and more than one row may come back.
    if (CblPlanID > 0)
        add(*tbCbl, "CBL.CBL_PLAN_ID", CblPlanID);
    add(*tbCbl, "RECIBE_ASIENTO", RecibeAsiento);
    add(*tbCbl, "ACTIVA", Activa);
    tbCbl->Open();
}

void TMDO::OpenConvenios(int ConvID)
{
    using namespace MDOUnit;
    tbConvenios->Close();
    if (ConvID <= 0)
        return;
    tbConvenios->ClearConditions();
    addKept(*tbConvenios, "CONV_ID", ConvID);
    tbConvenios->Open();
}

// Searches agreements by their typed number, narrowed by type, BZO_ID and date as far as these are
// given. Every condition is sent with skip-empty off, so none that was added can vanish and widen
// the result.
void TMDO::OpenConveniosByNro(const QString& ConvNro, const Variant& ConvTipos, int BzoID, TDateTime Fecha)
{
    using namespace MDOUnit;
    tbConvenios->Close();
    if (ConvNro.isEmpty())
        return;
    tbConvenios->ClearConditions();
    addKept(*tbConvenios, "CONV_NRO", wholeNumberOrMinusOne(ConvNro));
    // Only an unassigned value leaves the type open. An empty list is still sent as a condition
    // and does not turn into a search over all types.
    if (!ConvTipos.isUnassigned())
        addKept(*tbConvenios, "CONVENIOS.CONV_TIPO_ID", ConvTipos, coInList);
    if (BzoID > 0)
        addKept(*tbConvenios, "CONVENIOS.BZO_ID", BzoID);
    // Only the end date is compared. An agreement that ends on Fecha itself is found, one that
    // ended the day before is not, and the start is not looked at.
    if (Fecha.value() > 0)
        addKept(*tbConvenios, "CONVENIOS.FEC_FIN", Fecha, coGreaterOrEqual);
    tbConvenios->Open();
}

// Fetches a voucher only if it fits what the caller can accept: its BZO_ID, its definition, its
// state and, unless ignored, its ID. An open dataset without rows means that the voucher does not
// fit or does not exist; a closed one means that no key was given.
void TMDO::OpenCbteForBzo(int CbteID, int BzoID, int ID, bool IgnoreID, const Variant& CbteDefs,
                          const Variant& CbteEsts)
{
    using namespace MDOUnit;
    tbCbte->Close();
    if (CbteID <= 0)
        return;
    tbCbte->ClearConditions();
    setParam(*tbCbte, "CBTE_ID", CbteID);
    add(*tbCbte, "VW_CBTES.BZO_ID", BzoID);
    // Takes a single value or an array, so callers need not wrap one key. Null accepts any
    // definition, and the states in the next line work alike.
    addOneOrList(*tbCbte, "VW_CBTES.CBTEDEF_ID", CbteDefs);
    addOneOrList(*tbCbte, "VW_CBTES.CBTE_EST_ID", CbteEsts);
    // Either the flag or an ID of -1 leaves the ID out. An ID of 0 is still compared.
    if (!IgnoreID && ID != -1)
        add(*tbCbte, "VW_CBTES.ID", ID);
    tbCbte->Open();
}

void TMDO::OpenCbte(int CbteID)
{
    using namespace MDOUnit;
    tbCbte->Close();
    if (CbteID <= 0)
        return;
    // CloseCbte keeps the conditions, so the ones added by OpenCbteForBzo have to go here, or a
    // voucher of another kind would not be found by its key.
    tbCbte->ClearConditions();
    setParam(*tbCbte, "CBTE_ID", CbteID);
    tbCbte->Open();
}

void TMDO::OpenCbteSolic(int CbteID)
{
    using namespace MDOUnit;
    tbCbteSolic->Close();
    if (CbteID <= 0)
        return;
    setParam(*tbCbteSolic, "CBTE_ID", CbteID);
    tbCbteSolic->Open();
}

void TMDO::OpenArchivo(int ArchID)
{
    using namespace MDOUnit;
    tbArchivos->Close();
    if (ArchID <= 0)
        return;
    tbArchivos->ClearConditions();
    add(*tbArchivos, "ARCH_ID", ArchID);
    tbArchivos->Open();
}

void TMDO::OpenPlanServicios(int PlanID)
{
    using namespace MDOUnit;
    tbPlanServicios->Close();
    // Plan 0 is accepted and queried; only a negative key means no plan.
    if (PlanID < 0)
        return;
    setParam(*tbPlanServicios, "PLAN_ID", PlanID);
    tbPlanServicios->Open();
}

// Closing is enough for tbCliente: its conditions stay behind, but the three methods that open it
// clear them first. A new open method for it has to do the same.
void TMDO::CloseCliente() { tbCliente->Close(); }

void TMDO::CloseProveedor() { tbProveedor->Close(); }

void TMDO::CloseBanco() { tbBanco->Close(); }

void TMDO::ClosePersonal() { tbPersonal->Close(); }

void TMDO::CloseArticulo() { tbArticulo->Close(); }

void TMDO::CloseLstPrArt() { tbLstPrArt->Close(); }

void TMDO::CloseArtImpto() { tbArtImpto->Close(); }

void TMDO::CloseImpuesto() { tbImpuesto->Close(); }

void TMDO::CloseLocalidad() { tbLocalidad->Close(); }

void TMDO::CloseCbteDet()
{
    // Goes further than a plain close, so a window that later opens tbCbteDet directly does not
    // inherit the class filter.
    tbCbteDet->Close();
    tbCbteDet->ClearConditions();
}

// Acts on the same dataset as CloseCbteDet, so either one also closes what the other's open method
// fetched.
void TMDO::CloseCbteDetClasif1()
{
    tbCbteDet->Close();
    tbCbteDet->ClearConditions();
}

void TMDO::CloseCbteDetImpto() { tbCbteDetImpto->Close(); }

void TMDO::CloseCosto() { tbCostos->Close(); }

void TMDO::CloseObSoc() { tbObSoc->Close(); }

void TMDO::CloseInmuebleUnidad() { tbInmuebleUnidad->Close(); }

void TMDO::CloseExtFunction() { tbExtFunction->Close(); }

void TMDO::CloseRetencion() { tbRetencion->Close(); }

// Serves the three methods that open tbPerBancos, whether they searched by account, by bank code
// or by person.
void TMDO::ClosePerBancos()
{
    tbPerBancos->Close();
    tbPerBancos->ClearConditions();
}

void TMDO::CloseSucursal()
{
    // After this the dataset has no conditions left, which matters to ReopenSucursal.
    tbSucursal->Close();
    tbSucursal->ClearConditions();
}

void TMDO::CloseUsrSuc()
{
    tbUsrSuc->Close();
    tbUsrSuc->ClearConditions();
}

void TMDO::CloseConvGrillaDet()
{
    tbConvGrillaDet->Close();
    tbConvGrillaDet->ClearConditions();
}

void TMDO::CloseArtProv() { tbArtProv->Close(); }

void TMDO::CloseMercaderia() { tbMercaderia->Close(); }

void TMDO::CloseCbteDef() { tbCbteDef->Close(); }

void TMDO::CloseCbteDefConfig() { tbCbteDefConfig->Close(); }

void TMDO::CloseCbteDefView() { tbCbteDefView->Close(); }

void TMDO::CloseCliFianza() { tbCliFianzas->Close(); }

void TMDO::CloseLineaCredito() { tbLineaCredito->Close(); }

void TMDO::CloseConvenio() { tbConvenio->Close(); }

void TMDO::CloseCbteOrg()
{
    tbCbteOrg->Close();
    tbCbteOrg->ClearConditions();
}

void TMDO::CloseCbl() { tbCbl->Close(); }

void TMDO::CloseConvenios() { tbConvenios->Close(); }

void TMDO::CloseCbte() { tbCbte->Close(); }

void TMDO::CloseCbteSolic() { tbCbteSolic->Close(); }

void TMDO::CloseArchivo() { tbArchivos->Close(); }

void TMDO::ClosePlanServicios() { tbPlanServicios->Close(); }

void TMDO::ClosePerDom()
{
    // Read before the close, which makes Active false. The conditions of an open by class or by
    // default address then go together with the rows they selected.
    const bool wasActive = tbPerDom->Active();
    tbPerDom->Close();
    if (wasActive)
        tbPerDom->ClearConditions();
}

void TMDO::OpenPerBancos(int PerID, bool LocateDefecto)
{
    using namespace MDOUnit;
    tbPerBancos->Close();
    if (PerID <= 0)
        return;
    tbPerBancos->ClearConditions();
    add(*tbPerBancos, "PER_BANCO.PER_ID", PerID);
    tbPerBancos->Open();
    // Puts the cursor on the account marked as default, so the caller can read it as the current
    // row. If none is marked, Locate does not move the cursor and the first account stays current.
    if (LocateDefecto)
        tbPerBancos->Locate(QStringLiteral("DEFECTO"), u"S"_qs, {});
}

// Fetches the rows again with the conditions still on the dataset, so it repeats the last
// OpenSucursal or OpenSucursalByNro with fresh data. After CloseSucursal no condition is left, and
// it asks for the branches unfiltered.
void TMDO::ReopenSucursal()
{
    tbSucursal->Close();
    tbSucursal->Open();
}

// IsList has to agree with the shape of Categ: true for an array of categories, false for a single
// one. An empty Categ drops out and accepts every category.
void TMDO::addCategories(const Variant& Categ, bool IsList)
{
    using namespace MDOUnit;
    add(*tbExtFunction, "EXT_FUNCTIONS.EXT_FUNC_CATEG_ID", Categ, IsList ? coInList : coEqual);
}

// Holds the search shared by OpenArticuloByCod and OpenArticuloByDescr, which differ only in the
// field and the operator. The optional filters are joined to the main one, so each of them can
// only narrow the result.
void TMDO::openArticleBy(const QString& Field, const QString& Value, quint8 Op, int DepID, TDateTime FecEmision,
                         bool SoloStock, int AfipArtTipoID, int ArtClasifID, const Variant& ArtGrpID)
{
    using namespace MDOUnit;
    tbArticulo->Close();
    if (Value.isEmpty())
        return;
    tbArticulo->ClearConditions();
    // The parameter is set on every search, since the query has this input whether or not the
    // caller names a date.
    setParam(*tbArticulo, "FEC_EMISION", emissionDate(FecEmision));
    tbArticulo->AddCondition(Field, Value, Op, true);
    if (DepID > 0)
        add(*tbArticulo, "DEP_ID", DepID);
    // The group may be a single key or an array, and the operator follows its shape: 5 is sent as
    // an equality, [5, 8] as an in-list.
    if (!ArtGrpID.isNull())
        add(*tbArticulo, "ART_GRP_ID", ArtGrpID, ArtGrpID.isArray() ? coInList : coEqual);
    if (ArtClasifID > 0)
        add(*tbArticulo, "ART_CLASIF_ID", ArtClasifID);
    if (AfipArtTipoID > 0)
        add(*tbArticulo, "AFIP_ART_TIPO_ID", AfipArtTipoID);
    // The column is compared with the letter S, so this selects articles marked for stock and says
    // nothing about the quantity on hand.
    if (SoloStock)
        add(*tbArticulo, "MERCADERIAS.STOCK", u"S"_qs);
    tbArticulo->Open();
}

void TMDO::OpenArticuloByCod(const QString& Cod, int DepID, TDateTime FecEmision, bool SoloStock,
                             int AfipArtTipoID, int ArtClasifID, const Variant& ArtGrpID)
{
    openArticleBy(u"COD_ART"_qs, Cod, coEqual, DepID, FecEmision, SoloStock, AfipArtTipoID, ArtClasifID, ArtGrpID);
}

void TMDO::OpenArticuloByDescr(const QString& Descr, int DepID, TDateTime FecEmision, bool SoloStock,
                               int AfipArtTipoID, int ArtClasifID, const Variant& ArtGrpID)
{
    // A part of the description is enough, so several rows may come back; the search by code asks
    // for the exact one.
    openArticleBy(u"DESCRIPCION"_qs, Descr, coContains, DepID, FecEmision, SoloStock, AfipArtTipoID, ArtClasifID,
                  ArtGrpID);
}

// The counterpart of openArticleBy for the price list. Its group is a plain key, with 0 or less
// for none, so it cannot take a list of groups.
void TMDO::openPriceListBy(const QString& Field, const QString& Value, quint8 Op, int DepID,
                           TDateTime FecEmision, int ArtGrpID, int AfipArtTipoID, int ArtClasifID)
{
    using namespace MDOUnit;
    tbLstPrArt->Close();
    if (Value.isEmpty())
        return;
    tbLstPrArt->ClearConditions();
    // The deposit is a parameter here and is sent whatever its value, 0 included. In openArticleBy
    // it is a condition that is left out at 0.
    setParam(*tbLstPrArt, "DEP_ID", DepID);
    setParam(*tbLstPrArt, "FEC_EMISION", emissionDate(FecEmision));
    tbLstPrArt->AddCondition(Field, Value, Op, true);
    // Prices come from the list with key 1 alone; callers have no way to choose another.
    add(*tbLstPrArt, "LST_PR_ID", 1);
    if (ArtGrpID > 0)
        add(*tbLstPrArt, "ART_GRP_ID", ArtGrpID);
    if (AfipArtTipoID > 0)
        add(*tbLstPrArt, "AFIP_ART_TIPO_ID", AfipArtTipoID);
    if (ArtClasifID > 0)
        add(*tbLstPrArt, "ART_CLASIF_ID", ArtClasifID);
    tbLstPrArt->Open();
}

void TMDO::OpenLstPrArtByCod(const QString& Cod, int DepID, TDateTime FecEmision, int ArtGrpID, int AfipArtTipoID,
                             int ArtClasifID)
{
    openPriceListBy(u"COD_ART"_qs, Cod, coEqual, DepID, FecEmision, ArtGrpID, AfipArtTipoID, ArtClasifID);
}

void TMDO::OpenLstPrArtByDescr(const QString& Descr, int DepID, TDateTime FecEmision, int ArtGrpID,
                               int AfipArtTipoID, int ArtClasifID)
{
    openPriceListBy(u"DESCRIPCION"_qs, Descr, coContains, DepID, FecEmision, ArtGrpID, AfipArtTipoID, ArtClasifID);
}

// Copies the properties of a voucher definition into name and value pairs, asking the server once
// instead of once per property. Module has to be connected already, since the call is made during
// construction, and later changes on the server do not reach the record.
TCbtePropRecord::TCbtePropRecord(TMDO& Module, int CbteDefID)
{
    TClientDataSet properties;
    properties.SetData(Module.GetBzoPropValues(6, CbteDefID));
    // Each row gives one pair. An answer without rows leaves the record empty, and GetValue then
    // returns null for every name.
    for (properties.First(); !properties.Eof(); properties.Next())
        AddValue(properties.FieldByName(u"PROP_NAME"_qs)->AsString(), properties.FieldByName(u"VALOR"_qs)->Value());
}

Variant TCbtePropRecord::GetValue(const QString& name) const
{
    // The base class raises for a name it does not hold. A property that the definition lacks is
    // normal here, so it reads as null and callers need no handler. A missing property and one
    // stored as null therefore look the same. Other exceptions still pass through.
    try {
        return TDataRecord::GetValue(name);
    } catch (const EDataRecordError&) {
        return Variant::null();
    }
}
