/*
 * Sets up the datasets through which the client reads and edits articles, prices, taxes, stock and
 * withholdings, and wraps the matching calls to the server. Construction ties each master dataset
 * to its provider, declares fields and nested details, and installs the handlers that fill new
 * rows; the connection gets its parent only later, in DataModuleCreate. Remote calls go through
 * callMDA, which puts the session ahead of the arguments and uses a child server fetched once on
 * demand. The price and article lookups reuse the module's own datasets, so each closes its
 * dataset first, selects again and reopens, and a lookup disturbs whatever was open there before.
 */
#include "qntrcli/datamodules/uMDA.h"

#include "qntrcli/datamodules/DataModuleFields.h"

#include "common/Exceptions.h"
#include "midas/AppServer.h"
#include "midas/ClientDataSet.h"
#include "midas/Field.h"
#include "midas/Params.h"
#include "qntrcli/core/RdmMainInterface.h"
#include "qntrcli/core/qnSessions.h"
#include "qntrcli/core/uDBDialogs.h"
#include "qntrcli/core/uMD.h"
#include "qntrcli/core/uParamSys.h"
#include "qntrcli/datamodules/uMDO.h"

#include <QScopeGuard>

#include <initializer_list>

namespace MDAUnit {

using namespace DataModuleFields;

// Finds the objects module among the data modules already created and raises when there is none.
// It does not create one, so callers such as goodsFlag depend on TMDO having been set up earlier.
TMDO* singleObjectModule()
{
    if (TMDO* objects = TCustomDM::Find<TMDO>())
        return objects;
    throw Exception(QStringLiteral("El módulo de objetos no fue creado."));
}

} // namespace MDAUnit

// Each dataset is created under a component name equal to its member's name. The connection starts
// with a null parent because the main module's connection is only asked for in DataModuleCreate;
// until then the datasets are wired but have no way to the server.
TMDA::TMDA(QObject* owner)
    : TCustomDM(owner)
    , tbArtCateg(CreateComponent<TFBClientDataSet>(QStringLiteral("tbArtCateg")))
    , tbImptoClasif(CreateComponent<TFBClientDataSet>(QStringLiteral("tbImptoClasif")))
    , tbImpuesto(CreateComponent<TFBClientDataSet>(QStringLiteral("tbImpuesto")))
    , tbArticulo(CreateComponent<TFBClientDataSet>(QStringLiteral("tbArticulo")))
    , tbArt_Imp(CreateComponent<TFBClientDataSet>(QStringLiteral("tbArt_Imp")))
    , tbArt_Prov(CreateComponent<TFBClientDataSet>(QStringLiteral("tbArt_Prov")))
    , tbArt_LstPrBase(CreateComponent<TFBClientDataSet>(QStringLiteral("tbArt_LstPrBase")))
    , tbArt_Costos(CreateComponent<TFBClientDataSet>(QStringLiteral("tbArt_Costos")))
    , tbArt_CblBzo(CreateComponent<TFBClientDataSet>(QStringLiteral("tbArt_CblBzo")))
    , tbArtProv(CreateComponent<TFBClientDataSet>(QStringLiteral("tbArtProv")))
    , tbArtProvDtoRgo(CreateComponent<TFBClientDataSet>(QStringLiteral("tbArtProvDtoRgo")))
    , tbArtProvSelect(CreateComponent<TFBClientDataSet>(QStringLiteral("tbArtProvSelect")))
    , tbMarca(CreateComponent<TFBClientDataSet>(QStringLiteral("tbMarca")))
    , tbArtFlia(CreateComponent<TFBClientDataSet>(QStringLiteral("tbArtFlia")))
    , tbMercaderia(CreateComponent<TFBClientDataSet>(QStringLiteral("tbMercaderia")))
    , tbMercCodigos(CreateComponent<TFBClientDataSet>(QStringLiteral("tbMercCodigos")))
    , tbLstPrArt(CreateComponent<TFBClientDataSet>(QStringLiteral("tbLstPrArt")))
    , tbCosto(CreateComponent<TFBClientDataSet>(QStringLiteral("tbCosto")))
    , tbStockMov(CreateComponent<TFBClientDataSet>(QStringLiteral("tbStockMov")))
    , tbImages(CreateComponent<TFBClientDataSet>(QStringLiteral("tbImages")))
    , tbLstPrecio(CreateComponent<TFBClientDataSet>(QStringLiteral("tbLstPrecio")))
    , tbLstPrecioArt(CreateComponent<TFBClientDataSet>(QStringLiteral("tbLstPrecioArt")))
    , tbCliLstPrArt(CreateComponent<TFBClientDataSet>(QStringLiteral("tbCliLstPrArt")))
    , tbDeposito(CreateComponent<TFBClientDataSet>(QStringLiteral("tbDeposito")))
    , tbStockEdit(CreateComponent<TFBClientDataSet>(QStringLiteral("tbStockEdit")))
    , tbRetencion(CreateComponent<TFBClientDataSet>(QStringLiteral("tbRetencion")))
    , tbRetEscala(CreateComponent<TFBClientDataSet>(QStringLiteral("tbRetEscala")))
    , tbRetEscalaDet(CreateComponent<TFBClientDataSet>(QStringLiteral("tbRetEscalaDet")))
    , tbRetTipo(CreateComponent<TFBClientDataSet>(QStringLiteral("tbRetTipo")))
    , tbDepClasif(CreateComponent<TFBClientDataSet>(QStringLiteral("tbDepClasif")))
    , m_shcMDA(nullptr, SharedConnectionChildName(QStringLiteral("shcMDA")))
{
    // The handlers installed last look their fields up by name when they fire, not here, so a
    // field renamed in declareFields shows up as a failure only when a row is inserted, calculated
    // or posted.
    setObjectName(QStringLiteral("MDA"));
    useProviders();
    declareFields();
    wireEvents();
}

TMDA::~TMDA() = default;

// Gives every master dataset its connection, provider and input parameters from one table. A new
// master needs a row here; a detail must stay out of it, since its rows arrive inside its master's
// through nestUnder.
void TMDA::useProviders()
{
    // The parameter names are the keys a caller must set before opening, as DeleteArticulo does
    // with ART_ID. The list is empty for tbLstPrArt because that dataset is narrowed by conditions
    // instead, in openLstPrArt.
    const struct
    {
        TFBClientDataSet* dataSet;
        const char* provider;
        std::initializer_list<const char*> parameters;
    } datasets[] = {
        {tbArtCateg, "prArtCateg", {"ART_CATEG_ID"}},
        {tbImptoClasif, "prImpClasif", {"IMPTOCLASIF_ID"}},
        {tbImpuesto, "prImpuesto", {"IMPTO_ID"}},
        {tbArticulo, "prArticulo", {"ART_ID"}},
        {tbArtProv, "prArtProv", {"PROV_ID"}},
        {tbArtProvSelect, "prArtProvSelect", {"PROV_ID"}},
        {tbMarca, "prMarca", {"MARCA_ID"}},
        {tbArtFlia, "prArtFlia", {"ART_FLIA_ID"}},
        {tbMercaderia, "prMercaderia", {"MERC_ID"}},
        {tbLstPrArt, "prLstPrArt", {}},
        {tbCosto, "prCosto", {"COSTO_ID"}},
        {tbStockMov, "prStockMov", {"STK_MOV_ID"}},
        {tbImages, "prImages", {"BZO_ID", "ID"}},
        {tbLstPrecio, "prLstPrecio", {"LST_PR_ID"}},
        {tbCliLstPrArt, "prCliLstPrArt", {"ART_ID", "CLI_ID"}},
        {tbDeposito, "prDeposito", {"DEP_ID"}},
        {tbStockEdit, "prStockEdit", {"STK_ID"}},
        {tbRetencion, "prRetencion", {"RET_ID"}},
        {tbRetEscala, "prRetEscala", {"RET_ESCALA_ID"}},
        {tbRetTipo, "prRetTipo", {"RET_TIPO_ID"}},
        {tbDepClasif, "prDepClasif", {"DEP_CLASIF_ID"}},
    };
    for (const auto& entry : datasets) {
        entry.dataSet->SetRemoteServer(&m_shcMDA);
        entry.dataSet->SetProviderName(QString::fromLatin1(entry.provider));
        // All the keys are created as integer inputs without a value. Callers then find them by
        // name, so their order in the table does not matter to code such as OpenCliLstPrArt, which
        // sets CLI_ID before ART_ID.
        for (const char* name : entry.parameters)
            entry.dataSet->Params().CreateParam(ftInteger, QString::fromLatin1(name), TParamType::Input);
    }
    // The catalogs and taxes come in packets of 20 rows.
    for (TFBClientDataSet* paged : {tbArtCateg, tbImptoClasif, tbImpuesto})
        paged->SetPacketRecords(20);
}

// The masters declare their fields and nest their details, so that those
// exist before the first packet.
void TMDA::declareFields()
{
    using namespace MDAUnit;
    // The article has five details, more than any other master here, so its declarations are kept
    // in a method of their own.
    declareArticleFields();

    addFields(*tbArtProv, {{"ART_PROV_ID", ftInteger},
                           {"ART_ID", ftInteger},
                           {"PROV_ID", ftInteger},
                           {"U_MED_CPRA_ID", ftSmallint},
                           {"MDA_CPRA_ID", ftSmallint},
                           {"COD_ART_PROV", ftString, 15},
                           {"PR_LISTA", ftBCD},
                           {"PORC_DTO_RGO", ftBCD},
                           {"PR_CPRA", ftBCD},
                           {"PROV_REF", ftString, 1},
                           {"UPD_PRECIO", ftString, 1},
                           {"COD_ART", ftString, 15},
                           {"MONEDA", ftString, 10},
                           {"U_MED_SIMBOLO", ftString, 5},
                           {"U_MED_NOMBRE", ftString, 30},
                           {"FAMILIA", ftString, 35},
                           {"MARCA", ftString, 40},
                           {"DESCRIPCION", ftString, 150},
                           {"FEC_BAJA", ftDate}});
    // The discount steps travel inside their supplier article, joined by ART_PROV_ID, which both
    // field lists carry. That is why tbArtProvDtoRgo has no provider of its own.
    nestUnder(*tbArtProv, "qrArtProvDtoRgo", *tbArtProvDtoRgo);
    addFields(*tbArtProvDtoRgo, {{"ART_PROV_DR_ID", ftInteger},
                                 {"ART_PROV_ID", ftInteger},
                                 {"PORC_DTORGO", ftBCD},
                                 {"NRO_ORDEN", ftSmallint}});
    // The aggregate follows the highest step number among the rows held by the client. The
    // new-record handler of this dataset reads it by this exact name to number the next step, so
    // the two must change together.
    tbArtProvDtoRgo->AddAggregate(QStringLiteral("MaxNroOrden"), QStringLiteral("MAX(NRO_ORDEN)"));

    addFields(*tbMercaderia, {{"MERC_ID", ftInteger},
                              {"ART_ID", ftInteger},
                              {"ART_PR_EDIT", ftString, 1},
                              {"MARCA_ID", ftInteger},
                              {"SERIAL", ftString, 1},
                              {"STOCK", ftString, 1},
                              {"PAIS_ORIG_ID", ftSmallint},
                              {"GTIA_TIEMPO", ftSmallint},
                              {"SERIAL_PREFIX", ftString, 5},
                              {"SERIAL_SUFFIX", ftString, 5},
                              {"SERIAL_LONG", ftSmallint},
                              {"SERIAL_MULTISELECT", ftString, 1},
                              {"SERIAL_AUTO_CONCAT", ftString, 1}});
    // One goods record can hold several codes, each row with its type id and the type's text
    // beside it, so the codes can be shown without another lookup.
    nestUnder(*tbMercaderia, "qrMercCodigos", *tbMercCodigos);
    addFields(*tbMercCodigos, {{"MERC_COD_ID", ftInteger},
                               {"MERC_ID", ftInteger},
                               {"CODIGO", ftString, 30},
                               {"MERC_COD_TIPO_ID", ftSmallint},
                               {"TIPO_CODIGO", ftString, 30}});

    addFields(*tbLstPrecio, {{"LST_PR_ID", ftInteger},
                             {"COD_LISTA", ftString, 4},
                             {"DSCR_LISTA", ftString, 30},
                             {"LST_PR_CLASIF_ID", ftSmallint},
                             {"MDA_ID", ftSmallint},
                             {"FEC_INI", ftDate},
                             {"FEC_FIN", ftDate}});
    nestUnder(*tbLstPrecio, "qrLstPrecioArt", *tbLstPrecioArt);
    // Impuestos is the one calculated field in this list: it does not come from the provider but
    // is filled by the OnCalcFields handler from PR_FINAL and PR_NETO. Family, brand, code and
    // description are repeated on the row so that a list can be shown without opening each
    // article.
    addFields(*tbLstPrecioArt, {{"LST_PR_ART_ID", ftInteger},
                                {"LST_PR_ID", ftInteger},
                                {"ART_ID", ftInteger},
                                {"PORC_MARGEN", ftBCD},
                                {"PR_NETO", ftBCD},
                                {"PR_FINAL", ftBCD},
                                {"MDA_ID", ftSmallint},
                                {"FEC_INI", ftDate},
                                {"FEC_FIN", ftDate},
                                {"FAMILIA", ftString, 35},
                                {"MARCA", ftString, 40},
                                {"COD_ART", ftString, 15},
                                {"DESCRIPCION", ftString, 150},
                                {"MONEDA", ftString, 10},
                                {"PR_CTO", ftCurrency},
                                {"Impuestos", ftCurrency, 0, fkCalculated}});

    addFields(*tbRetEscala, {{"RET_ESCALA_ID", ftSmallint},
                             {"RET_TIPO_ID", ftSmallint},
                             {"DESCRIPCION", ftString, 70},
                             {"FEC_INI", ftDate},
                             {"FEC_FIN", ftDate}});
    nestUnder(*tbRetEscala, "qrRetEscalaDet", *tbRetEscalaDet);
    // Each bracket row carries its lower and upper amount, a fixed amount, an additional
    // percentage and an excess amount. They start at zero through the new-record handler, so a
    // bracket typed only in part holds no nulls in them.
    addFields(*tbRetEscalaDet, {{"RET_ESC_DET_ID", ftInteger},
                                {"RET_ESCALA_ID", ftSmallint},
                                {"IMP_DESDE", ftBCD},
                                {"IMP_HASTA", ftBCD},
                                {"MONTO_RET", ftBCD},
                                {"PORC_ADIC", ftBCD},
                                {"MONTO_EXCED", ftBCD}});
}

// Declares the article and nests its taxes, suppliers, base price, costs and ledger assignments
// under it. Opening tbArticulo for one ART_ID therefore brings all five details along, and closing
// it takes them away together.
void TMDA::declareArticleFields()
{
    using namespace MDAUnit;
    addFields(*tbArticulo, {{"ART_ID", ftInteger},
                            {"COD_ART", ftString, 15},
                            {"DESCRIPCION", ftString, 150},
                            {"DSCR_FULL", ftMemo},
                            {"ART_GRP_ID", ftSmallint},
                            {"ART_CATEG_ID", ftInteger},
                            {"ART_CLASIF_ID", ftSmallint},
                            {"ART_FLIA_ID", ftInteger},
                            {"U_MED_VTA_ID", ftSmallint},
                            {"PERFIL_ID", ftSmallint},
                            {"MDA_CTO_ID", ftSmallint},
                            {"PR_CPRA", ftCurrency},
                            {"PR_CTO", ftCurrency},
                            {"FEC_BAJA", ftDate},
                            {"AFIP_ART_TIPO_ID", ftSmallint},
                            {"ART_DSCR_EDIT", ftString, 1},
                            {"FEC_ALTA", ftDateTime},
                            {"UPD_LST_PRC", ftString, 1}});
    nestUnder(*tbArticulo, "qrArtImpto", *tbArt_Imp);
    // IMPUESTO and PERFIL are the texts that go with IMPTO_ID and PERFIL_ID. Code that changes one
    // of the ids on the client has to set its text as well, as the new-record handler does for the
    // profile.
    addFields(*tbArt_Imp, {{"ART_IMPTO_ID", ftInteger},
                           {"ART_ID", ftInteger},
                           {"IMPTO_ID", ftInteger},
                           {"IMPUESTO", ftString, 25},
                           {"ALICUOTA", ftBCD},
                           {"MONTO_IMPTO", ftCurrency},
                           {"IMPTOCLASIF_ID", ftInteger},
                           {"PERFIL_ID", ftSmallint},
                           {"PERFIL", ftString, 30}});
    nestUnder(*tbArticulo, "qrArt_Prov", *tbArt_Prov);
    addFields(*tbArt_Prov, {{"ART_PROV_ID", ftInteger},
                            {"ART_ID", ftInteger},
                            {"PROV_ID", ftInteger},
                            {"COD_ART_PROV", ftString, 15},
                            {"U_MED_CPRA_ID", ftSmallint},
                            {"MDA_CPRA_ID", ftSmallint},
                            {"COD_PROV", ftString, 20},
                            {"RZ_SOC", ftString, 170},
                            {"NOM_FANTASIA", ftString, 170},
                            {"MONEDA", ftString, 10},
                            {"U_MED_NOMBRE", ftString, 30},
                            {"PROV_REF", ftString, 1},
                            {"UPD_PRECIO", ftString, 1}});
    nestUnder(*tbArticulo, "qrArt_LstPrBase", *tbArt_LstPrBase);
    addFields(*tbArt_LstPrBase, {{"LST_PR_ART_ID", ftInteger},
                                 {"LST_PR_ID", ftInteger},
                                 {"ART_ID", ftInteger},
                                 {"PORC_MARGEN", ftBCD},
                                 {"PR_NETO", ftBCD},
                                 {"PR_FINAL", ftBCD},
                                 {"MDA_ID", ftSmallint}});
    nestUnder(*tbArticulo, "qrArt_Costos", *tbArt_Costos);
    addFields(*tbArt_Costos, {{"ART_CTO_ID", ftInteger},
                              {"ART_ID", ftInteger},
                              {"PORC_CTO", ftBCD},
                              {"IMP_CTO", ftCurrency},
                              {"COSTO_ID", ftInteger},
                              {"COSTO_DSCR", ftString, 100}});
    nestUnder(*tbArticulo, "qrArt_CblBzo", *tbArt_CblBzo);
    // The ledger assignment's columns come from a shared helper instead of a list here; the
    // new-record handler relies on it for BZO_ID, CBL_OPER_ID and CBL_ID.
    addLedgerAssignmentFields(*tbArt_CblBzo);
}

// Installs the defaults for new rows, one calculated field and two clean-ups before posting. The
// defaults act only on insertion, so rows read from the server keep their values, while the
// clean-ups also reach rows that are edited later.
void TMDA::wireEvents()
{
    using namespace MDAUnit;
    tbArticulo->OnNewRecord = [](TClientDataSet& article) {
        field(article, "COD_ART")->SetAsString(QStringLiteral("00000"));
        field(article, "DESCRIPCION")->SetAsString(QStringLiteral("< Ingrese aquí la descripción >"));
        setZero(article, {"PR_CPRA", "PR_CTO", "ART_CLASIF_ID"});
        // The base unit and currency are read from the system parameters when the row is inserted,
        // not when the handler is installed, so a changed parameter applies from the next new
        // article on.
        field(article, "U_MED_VTA_ID")->SetAsInteger(ParamSys().UnidMedBase);
        field(article, "MDA_CTO_ID")->SetAsInteger(ParamSys().MonedaBase);
        field(article, "PERFIL_ID")->SetAsInteger(3);
        setFlags(article, {"UPD_LST_PRC", "ART_DSCR_EDIT"}, "N");
        field(article, "AFIP_ART_TIPO_ID")->SetAsInteger(2);
    };
    tbMercaderia->OnNewRecord = [](TClientDataSet& goods) {
        field(goods, "PAIS_ORIG_ID")->SetAsInteger(ParamSys().PaisBase);
        setFlags(goods, {"SERIAL", "SERIAL_MULTISELECT", "SERIAL_AUTO_CONCAT"}, "N");
        setFlags(goods, {"STOCK", "ART_PR_EDIT"}, "S");
        // A goods record belongs to an article, but none is known at this point. It starts with
        // -1, and whoever inserts the row has to put the real ART_ID in before the record can be
        // tied to one.
        field(goods, "ART_ID")->SetAsInteger(-1);
    };
    tbArt_Imp->OnNewRecord = [](TClientDataSet& tax) {
        field(tax, "PERFIL_ID")->SetAsInteger(3);
        // The profile's text is set together with its id because a new row has not been to the
        // server, which otherwise supplies both. Change the two together or the row will show a
        // profile it does not have.
        field(tax, "PERFIL")->SetAsString(QStringLiteral("Compra-Venta"));
    };
    tbArtProv->OnNewRecord = [](TClientDataSet& providerArticle) {
        field(providerArticle, "U_MED_CPRA_ID")->SetAsInteger(ParamSys().UnidMedBase);
        field(providerArticle, "MDA_CPRA_ID")->SetAsInteger(ParamSys().MonedaBase);
        setFlags(providerArticle, {"UPD_PRECIO"}, "N");
    };
    tbArt_Prov->OnNewRecord = [](TClientDataSet& providerCode) {
        field(providerCode, "U_MED_CPRA_ID")->SetAsInteger(ParamSys().UnidMedBase);
        field(providerCode, "MDA_CPRA_ID")->SetAsInteger(ParamSys().MonedaBase);
        setFlags(providerCode, {"UPD_PRECIO"}, "N");
    };
    tbArtProvDtoRgo->OnNewRecord = [](TClientDataSet& step) {
        // The aggregate has no value while the article has no steps, so the first becomes 1. With
        // steps 1, 2 and 4 the next is 5: gaps left by deleted steps are not filled, and a new
        // step goes after all the others.
        const Variant highest = field(step, "MaxNroOrden")->Value();
        field(step, "NRO_ORDEN")->SetAsInteger(highest.isEmptyOrNull() ? 1 : highest.toInt() + 1);
    };
    tbLstPrecio->OnNewRecord = [](TClientDataSet& list) {
        field(list, "MDA_ID")->SetAsInteger(ParamSys().MonedaBase);
    };
    // An article's base price row belongs to the base list, list 1.
    tbArt_LstPrBase->OnNewRecord = [](TClientDataSet& row) {
        field(row, "MDA_ID")->SetAsInteger(ParamSys().MonedaBase);
        field(row, "LST_PR_ID")->SetAsInteger(1);
    };
    tbLstPrecioArt->OnNewRecord = [this](TClientDataSet& listArticle) {
        // A new line takes the currency of the price list open at its current row, not the base
        // currency, so the list's currency should be chosen before lines are added. Changing it
        // afterwards does not touch the lines already there.
        field(listArticle, "MDA_ID")->SetValue(field(*tbLstPrecio, "MDA_ID")->Value());
        setZero(listArticle, {"PORC_MARGEN", "PR_NETO", "PR_FINAL"});
    };
    // The tax shown is the final price less the net one: a net of 100.00 and a final of 121.00
    // give 21.00. When either price is null the result is zero, so a half-entered line does not
    // show its whole price as tax.
    tbLstPrecioArt->OnCalcFields = [](TClientDataSet& listArticle) {
        const TField* net = field(listArticle, "PR_NETO");
        const TField* final_ = field(listArticle, "PR_FINAL");
        field(listArticle, "Impuestos")
            ->SetAsCurrency(net->IsNull() || final_->IsNull() ? Currency() : final_->AsCurrency() - net->AsCurrency());
    };
    tbArt_CblBzo->OnNewRecord = [](TClientDataSet& assignment) {
        field(assignment, "BZO_ID")->SetAsInteger(3);
        field(assignment, "CBL_OPER_ID")->SetAsInteger(1);
        field(assignment, "CBL_ID")->SetAsInteger(-1);
    };
    tbRetTipo->OnNewRecord = [](TClientDataSet& type) {
        setFlags(type, {"AUTO_CALC", "ENABLED"}, "S");
        setFlags(type, {"ESC_TRAMOS_CTRL", "PROV_RET_CTRL"}, "E");
    };
    tbRetencion->OnNewRecord = [](TClientDataSet& retention) {
        field(retention, "ART_ID")->SetAsInteger(-1);
        setZero(retention, {"PORC_I", "PORC_NI", "MIN_RET", "MIN_NO_IMPONIBLE"});
        // The default validity runs from 1 January 1990 to 1 January 2050, wide enough that a new
        // withholding applies at once unless somebody narrows the dates.
        field(retention, "FEC_VIG_INI")->SetAsDateTime(TDateTime::encodeDate(1990, 1, 1));
        field(retention, "FEC_VIG_FIN")->SetAsDateTime(TDateTime::encodeDate(2050, 1, 1));
        setFlags(retention, {"USA_ESCALA", "CALC_PAGO_CTA", "AGRUPA_RET"}, "N");
    };
    tbRetEscalaDet->OnNewRecord = [](TClientDataSet& bracket) {
        setZero(bracket, {"IMP_DESDE", "IMP_HASTA", "MONTO_RET", "PORC_ADIC", "MONTO_EXCED"});
    };
    // Costs get no defaults on insertion, so an amount left blank, or cleared in a later edit, is
    // turned into zero just before posting. The handler for taxes below does the same with the
    // rate and the fixed amount.
    tbArt_Costos->BeforePost = [](TClientDataSet& cost) { zeroWhenEmpty(cost, {"PORC_CTO", "IMP_CTO"}); };
    tbImpuesto->BeforePost = [](TClientDataSet& tax) { zeroWhenEmpty(tax, {"ALICUOTA", "MONTO_IMPTO"}); };
}

// Completes the connection with the main module's shared parent and only then runs the base
// class's own creation step, so that step already finds the connection whole. The main module must
// exist by now.
void TMDA::DataModuleCreate()
{
    m_shcMDA.SetParentConnection(MD().SharedConnectionParent());
    TCustomDM::DataModuleCreate();
}

IAppServer& TMDA::GetServer()
{
    // The child server is looked up on the first call and the pointer kept, so later calls skip
    // the lookup. The property name is built from the connection's child name, which makes direct
    // calls and datasets address the same server module.
    if (!m_childServer)
        m_childServer = &MD().GetChildServer(ChildModuleProperty(m_shcMDA.ChildName()));
    return *m_childServer;
}

void TMDA::ApplyUpdatesMulti(const TFBClientDataSets& DataSets, Variant& OwnerData)
{
    // Sends several datasets' changes in one call over this module's server. OwnerData is passed
    // by reference, so the caller's variable may come back changed.
    ApplyUpdatesMultiOn(GetServer(), DataSets, OwnerData);
}

// Common path of the remote calls. Arguments is a copy, so adding the session id at its front
// leaves the caller's list alone. Wrappers list only what follows the session, in the order the
// server method takes it: GetArtStock for article 5 and deposit 2 sends session, 5, 2 and the
// date. The reply is a Variant that each wrapper converts to its own type.
Variant TMDA::callMDA(int DispID, VariantArray Arguments)
{
    Arguments.prepend(UserSession().SID);
    return GetServer().Call(DispID, Arguments);
}

double TMDA::GetArtStock(int ArtID, int DepID, TDateTime Fecha)
{
    return callMDA(maGetArtStock, {ArtID, DepID, Fecha}).toDouble();
}

Currency TMDA::GetArtCosto(int ArtID, int Opcion) { return callMDA(maGetArtCosto, {ArtID, Opcion}).toCurrency(); }

int TMDA::GetArtClasifID(int ArtID) { return callMDA(maGetArtClasifID, {ArtID}).toInt(); }

int TMDA::UpdateLstPrArtPorc(int Opcion, int LstPrID, const Variant& ArtIDs, Currency Porc)
{
    return callMDA(maUpdateLstPrArtPorc, {Opcion, LstPrID, ArtIDs, Porc}).toInt();
}

QString TMDA::GetCbteDepOrgDscr(int CbteID) { return callMDA(maGetCbteDepOrgDscr, {CbteID}).toString(); }

Variant TMDA::CheckArtSerialesExist(const Variant& Data) { return callMDA(maCheckArtSerialesExist, {Data}); }

bool TMDA::CheckRetEscalaPeriodo(TDateTime FecIni, TDateTime FecFin, int RetEscalaID, int RetTipoID)
{
    return callMDA(maCheckRetEscalaPeriodo, {FecIni, FecFin, RetEscalaID, RetTipoID}).toBool();
}

Variant TMDA::GetArtSerialesStock(int ArtID, int DepID, double Cant, const Variant& CantOtros)
{
    return callMDA(maGetArtSerialesStock, {ArtID, DepID, Cant, CantOtros});
}

// Opens the price rows of one article in one list and leaves them open for the caller, who ends
// with CloseLstPrArt. The old conditions are cleared first because new ones are added to them:
// asking for article 7 and then 9 would otherwise ask for both at once.
void TMDA::openLstPrArt(int ArtID, int LstPrID)
{
    tbLstPrArt->Close();
    tbLstPrArt->ClearConditions();
    tbLstPrArt->AddCondition(QStringLiteral("ART_ID"), ArtID, coEqual, false);
    tbLstPrArt->AddCondition(QStringLiteral("LST_PR_ID"), LstPrID, coEqual, false);
    tbLstPrArt->Open();
}

// List 1 is the base list, the same number the new-record handler of tbArt_LstPrBase writes; the
// two must agree for a base price entered there to be found here.
void TMDA::OpenLstPrArtBase(int ArtID) { openLstPrArt(ArtID, 1); }

void TMDA::CloseLstPrArt()
{
    tbLstPrArt->ClearConditions();
    tbLstPrArt->Close();
}

// Returns the article's net price in the list, or zero when it has no row there, so a caller
// cannot tell a missing price from a price of zero. It shares tbLstPrArt with OpenLstPrArtBase:
// calling it while that one's rows are in use replaces them and then closes the dataset.
Currency TMDA::GetArtLstPrNeto(int ArtID, int LstPrID)
{
    // Set before opening, so the dataset is closed and its conditions cleared on every way out,
    // including an exception from the opening. The price is read before the guard runs, so closing
    // does not affect the result.
    const auto close = qScopeGuard([this] { CloseLstPrArt(); });
    openLstPrArt(ArtID, LstPrID);
    if (tbLstPrArt->IsEmpty())
        return Currency();
    return MDAUnit::field(*tbLstPrArt, "PR_NETO")->AsCurrency();
}

// Selects by parameters, unlike openLstPrArt, and closes first so that the new values take effect
// with a fresh opening. The rows stay open until CloseCliLstPrArt, and a second call replaces the
// first one's client and article.
void TMDA::OpenCliLstPrArt(int CliID, int ArtID)
{
    tbCliLstPrArt->Close();
    tbCliLstPrArt->ClearConditions();
    tbCliLstPrArt->Params().ParamByName(QStringLiteral("CLI_ID")).SetValue(CliID);
    tbCliLstPrArt->Params().ParamByName(QStringLiteral("ART_ID")).SetValue(ArtID);
    tbCliLstPrArt->Open();
}

void TMDA::CloseCliLstPrArt() { tbCliLstPrArt->Close(); }

TMDA::TCliArtPrecio TMDA::GetCliArtPrecio(int CliID, int ArtID)
{
    return TCliArtPrecio::FromReply(callMDA(maGetCliArtPrecio, {CliID, ArtID}));
}

// Loads the article by its key and passes it to the confirmed deletion, whose answer it returns.
// False also covers an article that was not found, in which case nothing is asked.
bool TMDA::DeleteArticulo(int ArtID)
{
    const auto close = qScopeGuard([this] { tbArticulo->Close(); });
    // An article already open in tbArticulo is dropped here, even when it is the one to delete,
    // and the guard leaves the dataset closed afterwards. Callers that were showing or editing an
    // article have to open it again.
    tbArticulo->Close();
    tbArticulo->Params().ParamByName(QStringLiteral("ART_ID")).SetValue(ArtID);
    tbArticulo->Open();
    if (tbArticulo->IsEmpty())
        return false;
    return DeleteRecordConfirm(*tbArticulo, true, true);
}

// Reads a yes/no field of an article's goods record through the objects module, whose opening
// takes the article's id; tbMercaderia here is selected by MERC_ID and may be in the middle of an
// edit. The guard closes the objects module's goods dataset even if someone else had it open.
bool TMDA::goodsFlag(int ArtID, const QString& Flag)
{
    TMDO* objects = MDAUnit::singleObjectModule();
    const auto close = qScopeGuard([objects] { objects->CloseMercaderia(); });
    objects->OpenMercaderia(ArtID);
    // An article without a goods record counts as not flagged, and the emptiness test comes first
    // so that no field is read without a row. Only an exact "S" is true; "N" or a blank gives
    // false.
    return !objects->tbMercaderia->IsEmpty() && objects->tbMercaderia->FieldByName(Flag)->AsString() == u"S";
}

bool TMDA::IsArtSerial(int ArtID) { return goodsFlag(ArtID, QStringLiteral("SERIAL")); }

// Each of these two questions opens and closes the goods record again, so asking both about one
// article costs two readings.
bool TMDA::IsArtStock(int ArtID) { return goodsFlag(ArtID, QStringLiteral("STOCK")); }
