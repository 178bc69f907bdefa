/*
 * Runs the single-object module's open helpers and lookups against a real in-process server on a
 * private copy of a migrated SQLite database. The suite migrates one template once; each test
 * copies it, writes an ini naming the copy, logs in, fills the shared UserSession and then creates
 * the module. Some tests open datasets and compare the rows with plain SQL on the same file.
 * Others slip a recording server between one dataset and its real server, call a helper, and
 * compare the conditions of the request with the expected text.
 */
#include "qntrcli/datamodules/uMDO.h"

#include "midas/AppServer.h"
#include "midas/ClientDataSet.h"
#include "midas/Field.h"
#include "midas/Params.h"
#include "qntrcli/core/qnSessions.h"
#include "qntrcli/core/uMD.h"
#include "server/Database.h"
#include "server/ServerMigrations.h"
#include "server/TransportTestSupport.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include <functional>
#include <memory>

namespace MDOTest {

// The migration callback returns this password and SetUp logs in with it, so both must keep using
// the same constant or the login no longer matches the migrated database.
const QString AdminPassword = QStringLiteral("Clave de prueba 1");

// Notes what each records request carried, then hands it to the real server.
class RecordingServer : public IAppServer
{
public:
    // Keeps a reference and owns nothing, so the wrapped server must outlive the recorder. The
    // tests put the dataset's own server back before the recorder goes out of scope.
    explicit RecordingServer(IAppServer& server)
        : m_server(server)
    {
    }

    // These fields describe the last records request only; a further request overwrites them while
    // the counter goes on. They mean something once requests is at least 1.
    QString provider;
    Variant envelope;
    Variant params;
    int requests = 0;

    Variant AS_GetRecords(const QString& providerName, int count, int& recsOut, int options,
                          const QString& commandText, Variant& requestParams, Variant& ownerData) override
    {
        // Everything is noted before the call is passed on. If the server refuses by throwing, the
        // request is still on record.
        ++requests;
        provider = providerName;
        envelope = ownerData;
        params = requestParams;
        return m_server.AS_GetRecords(providerName, count, recsOut, options, commandText, requestParams, ownerData);
    }
    // The calls below go straight through with the same arguments and are not counted, so requests
    // measures record fetches alone.
    Variant AS_ApplyUpdates(const QString& p, const Variant& d, int m, int& e, Variant& o) override
    {
        return m_server.AS_ApplyUpdates(p, d, m, e, o);
    }
    Variant AS_GetParams(const QString& p, Variant& o) override { return m_server.AS_GetParams(p, o); }
    Variant AS_DataRequest(const QString& p, const Variant& d) override { return m_server.AS_DataRequest(p, d); }
    Variant AS_RowRequest(const QString& p, const Variant& r, int t, Variant& o) override
    {
        return m_server.AS_RowRequest(p, r, t, o);
    }
    Variant Call(int dispId, VariantArray& args) override { return m_server.Call(dispId, args); }

private:
    IAppServer& m_server;
};

// A condition list as "FIELD op value" lines; an array value as "[a,b]".
QStringList describeConditions(const Variant& conditions)
{
    // A condition is an array with the field at 0, the value at 1 and the operator at 2, while the
    // text puts the operator in the middle: {"CLI_ID", 7, 1} becomes "CLI_ID 1 7".
    QStringList lines;
    // Anything but an array gives an empty list, which equals the {} expected from helpers that
    // send no condition.
    if (!conditions.isArray())
        return lines;
    for (int i = 0; i < conditions.count(); ++i) {
        const Variant condition = conditions[i];
        const Variant value = condition[1];
        QString text;
        // A list is written item by item without spaces, so the ids 3 and 4 read "[3,4]" and their
        // order counts in the comparison.
        if (value.isArray()) {
            QStringList items;
            for (int j = 0; j < value.count(); ++j)
                items.append(value[j].toString());
            text = u'[' + items.join(u',') + u']';
        } else {
            // Null gets a word of its own, so a condition sent with Null can be told from one sent
            // with an empty string.
            text = value.isNull() ? u"Null"_qs : value.toString();
        }
        lines.append(QStringLiteral("%1 %2 %3").arg(condition[0].toString()).arg(condition[2].toInt()).arg(text));
    }
    return lines;
}

// The single-object module against the in-process server on a migrated demo
// database, logged in as the demo administrator.
class MDOServer : public ::testing::Test
{
protected:
    // Migration runs once and its file serves as the template. Tests work on copies, so rows
    // changed by one test are not seen by the next.
    static void SetUpTestSuite()
    {
        TransportTestSupport::EnsureCoreApplication();
        s_template = std::make_unique<QTemporaryDir>();
        // This object is local and ends with the function, before any test copies the file.
        Database database(DatabaseSettings::sqlite(s_template->filePath(u"qntr.sqlite"_qs)));
        MigrateServerDatabase(database, [](const QString&) { return AdminPassword; });
    }
    // Removes the directory when the suite ends; the static pointer would otherwise hold it until
    // the process exits.
    static void TearDownTestSuite() { s_template.reset(); }

    void SetUp() override
    {
        databaseFile = root.filePath(u"qntr.sqlite"_qs);
        // A fatal failure here ends SetUp and GoogleTest skips the test body but still runs
        // TearDown, where resetting the empty pointers does nothing.
        ASSERT_TRUE(QFile::copy(s_template->filePath(u"qntr.sqlite"_qs), databaseFile));
        const QString settings = root.filePath(u"qntrcli.ini"_qs);
        {
            // The inner block ends the QFile, which flushes and closes it, so the ini text is on
            // disk before the module below is given its path.
            QFile file(settings);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write("[SETUP]\nConnType=LOCAL\n[LOCAL]\nDatabase=" + databaseFile.toUtf8() + "\n");
        }
        md.reset(CreateDataModule<TMD>(nullptr, settings));
        const Variant info = Variant::arrayOf({u"1.0"_qs, u"1.0"_qs, u"PC"_qs, u"127.0.0.1"_qs});
        const Variant session = md->CallLogin(u"admin"_qs, AdminPassword, info);
        // UserSession() hands out one shared object. Assigning a fresh value first clears whatever
        // an earlier login left in the fields that are not set below.
        UserSession() = TUserSession();
        // The login answers with an array: the session id at 0 and the user id at 1.
        UserSession().SID = session[0].toString();
        UserSession().UsrID = session[1].toInt();
        mdo.reset(CreateDataModule<TMDO>(nullptr));
        // Called after mdo is created and the session is filled, so the new module already exists
        // when the session is handed round.
        md->SetSessionOnModules();
    }
    void TearDown() override
    {
        // The modules go in the reverse order of their creation, and before root removes the
        // directory with their database. Blanking the session keeps the SID of this login from
        // reaching the next test.
        mdo.reset();
        md.reset();
        UserSession() = TUserSession();
    }

    static inline std::unique_ptr<QTemporaryDir> s_template;
    QTemporaryDir root;
    QString databaseFile;
    std::unique_ptr<TMD> md;
    std::unique_ptr<TMDO> mdo;
};

// Every dataset the server serves opens, keyed as its table; the rest are
// exactly the server's pending list.
TEST_F(MDOServer, EveryServedDatasetOpensWithItsKey)
{
    // Each row pairs a dataset with the fields its key must have, joined by commas in field order.
    // A key of two fields reads "ART_ID,DEP_ID", so a swapped field order fails as well as a wrong
    // flag.
    const struct
    {
        TFBClientDataSet* dataSet;
        const char* key;
    } served[] = {
        {mdo->tbLocalidad, "LOC_ID"},   {mdo->tbForm, "FRM_ID"},          {mdo->tbUsrSuc, "USR_SUC_ID"},
        {mdo->tbSucursal, "SUC_ID"},    {mdo->tbObSoc, "OBSOC_ID"},       {mdo->tbExtFunction, "EXT_FUNC_ID"},
        {mdo->tbArchivos, "ARCH_ID"},   {mdo->tbCliente, "CLI_ID"},       {mdo->tbPersona, "PER_ID"},
        {mdo->tbPersonal, "PERSONAL_ID"}, {mdo->tbBanco, "BCO_ID"},       {mdo->tbPerDom, "PER_DOM_ID"},
        {mdo->tbSistema, "SISTEMA_ID"}, {mdo->tbProveedor, "PROV_ID"},    {mdo->tbPerBancos, "PER_BCO_ID"},
        {mdo->tbArticulo, "ART_ID,DEP_ID"}, {mdo->tbImpuesto, "IMPTO_ID"},     {mdo->tbArtProv, "ART_PROV_ID"},
        {mdo->tbMercaderia, "MERC_ID"},     {mdo->tbCostos, "COSTO_ID"},      {mdo->tbArtImpto, "ART_IMPTO_ID"},
        {mdo->tbStockMov, "STK_MOV_ID"},    {mdo->tbLstPrArt, "LST_PR_ART_ID"}, {mdo->tbRetencion, "RET_ID"},
        {mdo->tbImages, "IMG_ID"},
        {mdo->tbConvenio, "CONV_ID"}, {mdo->tbConvenios, "CONV_ID"}, {mdo->tbConvGrillaDet, "CONV_GRILLA_DET_ID"},
        {mdo->tbPlanServicios, "PLAN_SERV_ID"},
        {mdo->tbCbteDef, "CBTEDEF_ID"}, {mdo->tbCbteDefConfig, "CBTEDEF_CONFIG_ID"}, {mdo->tbCbteDefView, "CBTEDEF_ID"},
        {mdo->tbLineaCredito, "LN_CRED_ID"}, {mdo->tbTasasInt, "TASAS_INT_ID"},
        {mdo->tbCta, "CTA_ID"},
        {mdo->tbCbte, "CBTE_ID"}, {mdo->tbCbteDet, "CBTEDET_ID"}, {mdo->tbCbteDst, "CBTE_CBTE_ID"},
        {mdo->tbCbl, "CBL_ID"},
        {mdo->tbCbteOrg, "CBTE_CBTE_ID"}, {mdo->tbCbteVenc, "CBTE_VENC_ID"},
        {mdo->tbCliFianzas, "CLI_FZA_ID"}, {mdo->tbCbteSolic, "CBTE_ID"},
        {mdo->tbProvRet, "PROV_RET_ID"},
        {mdo->tbCbteDetImpto, "CBTEDETIMPTO_ID"},
        {mdo->tbCtaPerAuth, "CTA_PER_ID"},
        {mdo->tbInmuebleUnidad, "INMUEBLE_UNIDAD_ID"},
        {mdo->tbValChqEdit, "VAL_CHQ_ID"},
        {mdo->tbValTrfEdit, "VAL_TRF_ID"},
        {mdo->tbCbteValores, "CTA_MOV_ID"},
        {mdo->tbPerDomPersonas, "PER_DOM_ID"},
    };
    // Collects the provider names seen in the table, for the search for leftovers after the loop.
    QStringList servedNames;
    for (const auto& entry : served) {
        SCOPED_TRACE(entry.dataSet->objectName().toStdString());
        servedNames.append(entry.dataSet->ProviderName());
        entry.dataSet->Open();
        QStringList keys;
        // The key is whatever the opened dataset flags with pfInKey; a dataset with no flagged
        // field gives an empty string and fails against its row.
        for (int i = 0; i < entry.dataSet->FieldCount(); ++i)
            if (entry.dataSet->Fields(i)->ProviderFlags() & pfInKey)
                keys.append(entry.dataSet->Fields(i)->FieldName());
        EXPECT_EQ(keys.join(u','), QString::fromLatin1(entry.key));
        entry.dataSet->Close();
    }
    // Walks all components of the module and keeps the datasets whose provider is not in the
    // table. The expected list is empty, so a dataset added with a new provider name fails here
    // until it has a row above. Matching goes by provider name, so two datasets sharing one need a
    // single row.
    QStringList unserved;
    for (QObject* component : mdo->Components().Components()) {
        auto* dataSet = qobject_cast<TFBClientDataSet*>(component);
        if (dataSet && !servedNames.contains(dataSet->ProviderName()))
            unserved.append(dataSet->ProviderName());
    }
    EXPECT_EQ(unserved, QStringList());
    // A provider the server does not have is refused, naming it.
    TFBClientDataSet unknown;
    // Shares the module's own connection, so the refusal can only come from the provider name.
    unknown.SetRemoteServer(&mdo->shcMDO());
    unknown.SetProviderName(u"prNoExiste"_qs);
    // The open has to throw: reaching ADD_FAILURE marks the test as failed, and the handler then
    // checks that the text names the provider. The dataset must be left inactive afterwards.
    try {
        unknown.Open();
        ADD_FAILURE() << "prNoExiste abrió";
    } catch (const std::exception& error) {
        EXPECT_TRUE(QString::fromUtf8(error.what()).contains(u"No existe el proveedor \"prNoExiste\""_qs))
            << error.what();
    }
    EXPECT_FALSE(unknown.Active());

    // List equality checks the order of the fields too, not just their presence.
    EXPECT_EQ(mdo->tbLocalidad->GetFieldNames(),
              (QStringList{u"LOC_ID"_qs, u"COD_LOC"_qs, u"LOCALIDAD"_qs, u"CP"_qs, u"COD_AREA"_qs, u"PCIA_ID"_qs,
                           u"COD_PCIA"_qs, u"PROVINCIA"_qs, u"PAIS_ID"_qs, u"PAIS"_qs, u"DEPTO_ID"_qs,
                           u"DEPARTAMENTO"_qs}));
    EXPECT_EQ(mdo->tbForm->GetFieldNames(),
              (QStringList{u"FRM_ID"_qs, u"FRM_NAME"_qs, u"FRM_HELP"_qs, u"FRM_HELP_URL"_qs}));
}

// The qualified and quoted names the helpers send pick the rows they mean.
TEST_F(MDOServer, QualifiedConditionsSelectTheirRows)
{
    // A second connection to the same file supplies ids and expected values by plain SQL, so the
    // checks do not depend on the module they test.
    Database database(DatabaseSettings::sqlite(databaseFile));
    const int rosario = database.scalar(u"SELECT LOC_ID FROM LOCALIDADES WHERE LOCALIDAD = 'Rosario'"_qs).toInt();
    mdo->OpenLocalidad(rosario);
    ASSERT_EQ(mdo->tbLocalidad->RecordCount(), 1);
    EXPECT_EQ(mdo->tbLocalidad->FieldByName(u"CP"_qs)->AsString(), u"2000"_qs);
    EXPECT_FALSE(mdo->tbLocalidad->FieldByName(u"PROVINCIA"_qs)->AsString().isEmpty());
    mdo->OpenLocalidadByCP(u"2000"_qs);
    // Several localities can share a postal code, so one row is a lower bound here, unlike the
    // search by id above.
    EXPECT_GE(mdo->tbLocalidad->RecordCount(), 1);

    const int first = database.scalar(u"SELECT NRO_SUC FROM SUCURSALES ORDER BY NRO_SUC"_qs).toInt();
    mdo->OpenSucursalByNro(QString::number(first));
    EXPECT_EQ(mdo->tbSucursal->RecordCount(), 1);
    // Text that is not a number is sent as -1, so the dataset opens and finds nothing. An empty
    // text is treated differently: it sends no request and leaves the dataset closed.
    mdo->OpenSucursalByNro(u"abc"_qs);
    EXPECT_TRUE(mdo->tbSucursal->Active());
    EXPECT_EQ(mdo->tbSucursal->RecordCount(), 0);
    mdo->CloseSucursal();
}

// Each open helper as the request it sends: its provider, its conditions
// and, where it sets one, a parameter. Providers this server does not serve
// yet refuse the request after it was sent, which is all this looks at.
TEST_F(MDOServer, EachOpenHelperSendsItsConditions)
{
    // Read once before the table, because helpers given an empty TDateTime() are expected to send
    // the server's date in its place.
    const TDateTime serverDate = md->GetServerDate();
    const TDateTime someDay = TDateTime::encodeDate(2024, 3, 15);
    // Formatted through Variant, the same way describeConditions prints a value, so the expected
    // text has the same date format.
    const QString day = Variant(someDay).toString();
    const struct
    {
        const char* what;
        TFBClientDataSet* dataSet;
        // Whether zero counts as a value depends on the helper. OpenPersonalByLegajo(0) sends
        // "LEGAJO 1 0" and OpenCbteDetByArtClasif(8, 0) sends class 0, with -1 meaning no filter;
        // OpenArticuloByCod and OpenLstPrArtByCod leave out a filter that is 0.
        std::function<void(TMDO&)> open;
        // Expected conditions in the order sent. In OpenCbteForBzo an array of one id collapses to
        // a plain comparison, {2} giving "1 2", while {1, 2} stays "12 [1,2]"; an entity of -1 is
        // dropped, and passing true for the flag drops the entity condition too.
        // OpenConveniosByNro does not collapse: {1} goes out as "12 [1]", and Null is sent as "12
        // Null", whereas an unset Variant() is omitted.
        QStringList conditions;
        // A null name means the case does not check a parameter, and paramValue is then ignored.
        const char* param = nullptr;
        Variant paramValue = Variant();
    } cases[] = {
        {"cliente por código", mdo->tbCliente, [](TMDO& m) { m.OpenClienteByCod(u"C-1"_qs, 2); },
         {u"COD_CLI 1 C-1"_qs, u"CLI.CLI_TIPO_ID 1 2"_qs}},
        {"cliente", mdo->tbCliente, [](TMDO& m) { m.OpenCliente(7); }, {u"CLI_ID 1 7"_qs}},
        {"banco por código", mdo->tbBanco, [](TMDO& m) { m.OpenBancoByCod(u"007"_qs); }, {u"COD_BCO 1 007"_qs}},
        {"personal por legajo 0", mdo->tbPersonal, [](TMDO& m) { m.OpenPersonalByLegajo(0); }, {u"LEGAJO 1 0"_qs}},
        {"personal por ids", mdo->tbPersonal, [](TMDO& m) { m.OpenPersonalByIds(Variant::arrayOf({3, 4})); },
         {u"PERSONAL_ID 12 [3,4]"_qs}},
        {"domicilio por defecto", mdo->tbPerDom, [](TMDO& m) { m.OpenPerDomDefecto(5); }, {u"DEFECTO 1 S"_qs},
         "PER_ID", 5},
        {"artículo a la fecha del servidor", mdo->tbArticulo, [](TMDO& m) { m.OpenArticulo(9, TDateTime()); },
         {u"ARTICULOS.ART_ID 1 9"_qs}, "FEC_EMISION", serverDate},
        {"artículo a una fecha", mdo->tbArticulo, [someDay](TMDO& m) { m.OpenArticulo(9, someDay); },
         {u"ARTICULOS.ART_ID 1 9"_qs}, "FEC_EMISION", someDay},
        {"artículo por código", mdo->tbArticulo,
         [](TMDO& m) { m.OpenArticuloByCod(u"A1"_qs, 2, TDateTime(), true, 0, 3, Variant::arrayOf({1, 2})); },
         {u"COD_ART 1 A1"_qs, u"DEP_ID 1 2"_qs, u"ART_GRP_ID 12 [1,2]"_qs, u"ART_CLASIF_ID 1 3"_qs,
          u"MERCADERIAS.STOCK 1 S"_qs},
         "FEC_EMISION", serverDate},
        {"artículo por descripción", mdo->tbArticulo,
         [](TMDO& m) { m.OpenArticuloByDescr(u"tornillo"_qs, 0, TDateTime(), false, 4, 0, Variant::null()); },
         {u"DESCRIPCION 9 tornillo"_qs, u"AFIP_ART_TIPO_ID 1 4"_qs}},
        {"lista de precios", mdo->tbLstPrArt,
         [](TMDO& m) { m.OpenLstPrArtByCod(u"A1"_qs, 2, TDateTime(), 5, 0, 0); },
         {u"COD_ART 1 A1"_qs, u"LST_PR_ID 1 1"_qs, u"ART_GRP_ID 1 5"_qs}, "DEP_ID", 2},
        {"impuestos del artículo", mdo->tbArtImpto, [](TMDO& m) { m.OpenArtImpto(0, 2); },
         {u"PERFIL_ID 12 [2,3]"_qs}, "ART_ID", 0},
        {"localidad", mdo->tbLocalidad, [](TMDO& m) { m.OpenLocalidad(12); }, {u"\"LOCALIDADES\".\"LOC_ID\" 1 12"_qs}},
        {"líneas de toda clase", mdo->tbCbteDet, [](TMDO& m) { m.OpenCbteDetByArtClasif(8, -1); }, {}, "CBTE_ID",
         8},
        {"líneas de clase 0", mdo->tbCbteDet, [](TMDO& m) { m.OpenCbteDetByArtClasif(8, 0); },
         {u"ARTICULOS.ART_CLASIF_ID 1 0"_qs}},
        {"obra social activa", mdo->tbObSoc, [](TMDO& m) { m.OpenObSocByCod(u"OS"_qs, true); },
         {u"CODIGO 1 OS"_qs, u"ACTIVA 1 S"_qs}},
        {"función en categorías", mdo->tbExtFunction,
         [](TMDO& m) { m.OpenExtFunctionInCateg(4, Variant::arrayOf({1, 2}), true); },
         {u"EXT_FUNC_ID 1 4"_qs, u"EXT_FUNCTIONS.EXT_FUNC_CATEG_ID 12 [1,2]"_qs}},
        {"función por descripción sin categoría", mdo->tbExtFunction,
         [](TMDO& m) { m.OpenExtFunctionByDescr(u"Cuota"_qs, Variant::null(), false); }, {u"DESCRIPCION 1 Cuota"_qs}},
        {"retención por código", mdo->tbRetencion, [](TMDO& m) { m.OpenRetencionByCodArt(u"R1"_qs, 2); },
         {u"ARTICULOS.COD_ART 1 R1"_qs, u"RETENCIONES.RET_TIPO_ID 1 2"_qs}},
        {"retenciones vigentes sin fecha", mdo->tbProvRet, [](TMDO& m) { m.OpenProvRetVigentes(6, TDateTime()); },
         {u"PROV_RET.ACTIVA 1 S"_qs, u"RETTIPOS.ENABLED 1 S"_qs}, "PROV_ID", 6},
        {"retenciones vigentes a una fecha", mdo->tbProvRet,
         [someDay](TMDO& m) { m.OpenProvRetVigentes(6, someDay); },
         {u"PROV_RET.ACTIVA 1 S"_qs, u"RETTIPOS.ENABLED 1 S"_qs, u"RETENCIONES.FEC_VIG_INI 6 "_qs + day,
          u"RETENCIONES.FEC_VIG_FIN 5 "_qs + day, u"PROV_RET.FEC_INI 6 "_qs + day, u"PROV_RET.FEC_FIN 5 "_qs + day}},
        {"cuenta bancaria por código", mdo->tbPerBancos, [](TMDO& m) { m.OpenPerBancoByCod(3, u"011"_qs); },
         {u"PER_BANCO.PER_ID 1 3"_qs, u"COD_BCO 1 011"_qs}},
        {"sucursal por número", mdo->tbSucursal, [](TMDO& m) { m.OpenSucursalByNro(u"12"_qs); },
         {u"SUCURSALES.NRO_SUC 1 12"_qs}},
        {"sucursal por número que no lo es", mdo->tbSucursal, [](TMDO& m) { m.OpenSucursalByNro(u"abc"_qs); },
         {u"SUCURSALES.NRO_SUC 1 -1"_qs}},
        {"sucursal del usuario", mdo->tbUsrSuc, [](TMDO& m) { m.OpenUsrSucByNro(2, u"x"_qs); },
         {u"USR_SUC.USR_ID 1 2"_qs, u"SUCURSALES.NRO_SUC 1 -1"_qs}},
        {"grilla del convenio", mdo->tbConvGrillaDet, [](TMDO& m) { m.OpenConvGrillaDet(4); },
         {u"IMP_CUOTA_PROV 3 0"_qs}, "CONV_GRILLA_ID", 4},
        {"artículos del proveedor por descripción", mdo->tbArtProv,
         [](TMDO& m) { m.OpenArtProvByDescr(5, u"caño"_qs); }, {u"DESCRIPCION 10 caño"_qs}, "PROV_ID", 5},
        {"definiciones por ids sin lista", mdo->tbCbteDefView, [](TMDO& m) { m.OpenCbteDefViewByIds(3); }, {}},
        {"definiciones de un tipo", mdo->tbCbteDefView, [](TMDO& m) { m.OpenCbteDefView(0, 2); },
         {u"CBTETIPO_ID 1 2"_qs}},
        {"cuenta contable por código", mdo->tbCbl, [](TMDO& m) { m.OpenCblByCod(u"1.1"_qs, 1, u"S"_qs, QString()); },
         {u"CBL_COD 1 1.1"_qs, u"CBL.CBL_PLAN_ID 1 1"_qs, u"RECIBE_ASIENTO 1 S"_qs}},
        {"convenios por número que no lo es", mdo->tbConvenios,
         [](TMDO& m) { m.OpenConveniosByNro(u"n"_qs, Variant(), 0, TDateTime()); }, {u"CONV_NRO 1 -1"_qs}},
        {"convenios con tipos nulos se envían igual", mdo->tbConvenios,
         [](TMDO& m) { m.OpenConveniosByNro(u"15"_qs, Variant::null(), 0, TDateTime()); },
         {u"CONV_NRO 1 15"_qs, u"CONVENIOS.CONV_TIPO_ID 12 Null"_qs}},
        {"cuenta contable con textos vacíos omitidos", mdo->tbCbl,
         [](TMDO& m) { m.OpenCblByCod(u"2"_qs, 0, QString(), u"S"_qs); }, {u"CBL_COD 1 2"_qs, u"ACTIVA 1 S"_qs}},
        {"convenios con tipos", mdo->tbConvenios,
         [](TMDO& m) { m.OpenConveniosByNro(u"15"_qs, Variant::arrayOf({1}), 1, TDateTime()); },
         {u"CONV_NRO 1 15"_qs, u"CONVENIOS.CONV_TIPO_ID 12 [1]"_qs, u"CONVENIOS.BZO_ID 1 1"_qs}},
        {"comprobante con un estado", mdo->tbCbte,
         [](TMDO& m) { m.OpenCbteForBzo(3, 1, 20, false, Variant::null(), Variant::arrayOf({2})); },
         {u"VW_CBTES.BZO_ID 1 1"_qs, u"VW_CBTES.CBTE_EST_ID 1 2"_qs, u"VW_CBTES.ID 1 20"_qs}, "CBTE_ID", 3},
        {"comprobante con dos estados sin entidad", mdo->tbCbte,
         [](TMDO& m) { m.OpenCbteForBzo(3, 1, -1, false, Variant::arrayOf({7}), Variant::arrayOf({1, 2})); },
         {u"VW_CBTES.BZO_ID 1 1"_qs, u"VW_CBTES.CBTEDEF_ID 1 7"_qs, u"VW_CBTES.CBTE_EST_ID 12 [1,2]"_qs}},
        {"comprobante de cualquier entidad", mdo->tbCbte,
         [](TMDO& m) { m.OpenCbteForBzo(3, 2, 20, true, Variant::null(), Variant::null()); },
         {u"VW_CBTES.BZO_ID 1 2"_qs}},
        {"definición de vencimientos", mdo->tbCbteDefConfig, [](TMDO& m) { m.OpenCbteDefConfig(4); },
         {u"CBTEDEF_CONFIG.CBTEDEF_ID 1 4"_qs}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The recorder lives for one pass of the loop, so the dataset must not point at it once
        // the pass ends.
        RecordingServer recorder(*c.dataSet->RemoteServer());
        IAppServer* const server = c.dataSet->RemoteServer();
        c.dataSet->SetRemoteServer(&recorder);
        // A refused open throws after the request was recorded. Swallowing the exception lets the
        // line that restores the server run and leaves the recorded request to be judged below.
        try {
            c.open(*mdo);
        } catch (const std::exception&) {
        }
        c.dataSet->SetRemoteServer(server);
        // Fatal, because the checks below index into the envelope, which is only filled by a
        // request. More than one request would also have overwritten the one under test.
        ASSERT_EQ(recorder.requests, 1);
        EXPECT_EQ(recorder.provider, c.dataSet->ProviderName());
        // Slot 2 of the owner data carries the condition list.
        EXPECT_EQ(describeConditions(recorder.envelope[2]), c.conditions);
        // Read from the dataset's own parameters rather than the recorded packet, and compared as
        // text so that dates and integers go through one check.
        if (c.param) {
            const Variant value = c.dataSet->Params().ParamByName(QString::fromLatin1(c.param)).Value();
            EXPECT_EQ(value.toString(), c.paramValue.toString());
        }
        // Many cases share a dataset, so each one leaves it closed for the next.
        c.dataSet->Close();
    }
}

// A missing key sends nothing and leaves the dataset closed.
TEST_F(MDOServer, AMissingKeyOpensNothing)
{
    // What counts as no key differs by helper: 0 or less for ids, an empty string for codes, but
    // only a negative number for a legajo, since legajo 0 is sent in the test above.
    const struct
    {
        const char* what;
        TFBClientDataSet* dataSet;
        std::function<void(TMDO&)> open;
    } cases[] = {
        {"cliente 0", mdo->tbCliente, [](TMDO& m) { m.OpenCliente(0); }},
        {"código vacío", mdo->tbProveedor, [](TMDO& m) { m.OpenProveedorByCod(QString()); }},
        {"legajo negativo", mdo->tbPersonal, [](TMDO& m) { m.OpenPersonalByLegajo(-1); }},
        {"perfil 0", mdo->tbArtImpto, [](TMDO& m) { m.OpenArtImpto(5, 0); }},
        {"artículo sin código", mdo->tbArticulo,
         [](TMDO& m) { m.OpenArticuloByCod(QString(), 1, TDateTime(), false, 0, 0, Variant::null()); }},
        {"sucursal sin número", mdo->tbSucursal, [](TMDO& m) { m.OpenSucursalByNro(QString()); }},
        {"plan negativo", mdo->tbPlanServicios, [](TMDO& m) { m.OpenPlanServicios(-1); }},
        {"comprobante 0", mdo->tbCbte,
         [](TMDO& m) { m.OpenCbteForBzo(0, 1, 1, false, Variant::null(), Variant::null()); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        RecordingServer recorder(*c.dataSet->RemoteServer());
        IAppServer* const server = c.dataSet->RemoteServer();
        c.dataSet->SetRemoteServer(&recorder);
        // There is no handler here: a helper without a key must return quietly, and an exception
        // fails the test.
        c.open(*mdo);
        c.dataSet->SetRemoteServer(server);
        // Both checks are needed, since a request that was sent and refused would also leave the
        // dataset inactive.
        EXPECT_EQ(recorder.requests, 0);
        EXPECT_FALSE(c.dataSet->Active());
    }
}

// The cheque edit's checks answer from the stored cheque: a cheque no
// voucher moved has nothing locked.
TEST_F(MDOServer, TheChequeEditChecksAnswerFromTheStoredCheque)
{
    EXPECT_FALSE(mdo->CheckValCode(1, 33));
    EXPECT_TRUE(mdo->CheckValCodeEdit(-1, 43));
    EXPECT_FALSE(mdo->CheckValCodeEdit(1, 99));
}

// A voucher definition's properties are read by name; a name it lacks reads
// Null, so the imputation dialogs fall back to their defaults.
TEST_F(MDOServer, AVoucherDefinitionsPropertiesAreReadByName)
{
    const TCbtePropRecord properties(*mdo, 4);
    EXPECT_EQ(properties.GetValue(u"IMPUT_PARCIAL"_qs).toString(), u"S"_qs);
    EXPECT_EQ(properties.GetValue(u"IMPUT_DTO_RGO"_qs).toString(), u"N"_qs);
    // Null, not an empty string, is the sign that the definition has no such property.
    EXPECT_TRUE(properties.GetValue(u"COND_VTA"_qs).isNull());
    // The last argument changes the answer for the same three numbers: "-1" with true and an empty
    // string with false. The result is text in both cases, so callers compare strings.
    EXPECT_EQ(mdo->GetBzoPropValue(6, 18, 2, true), u"-1"_qs);
    EXPECT_EQ(mdo->GetBzoPropValue(6, 18, 2, false), QString());
    EXPECT_EQ(mdo->GetBzoPropValue(6, 29, 1, true), u"S"_qs);
}

// A provider agreement's active grid shows only the rows its provider finances.
TEST_F(MDOServer, TheAgreementsActiveGridListsTheFinancedRows)
{
    Database database(DatabaseSettings::sqlite(databaseFile));
    const int agreement = database.scalar(u"SELECT CONV_ID FROM CONVENIOS WHERE CONV_NRO = 2"_qs).toInt();
    const int grid = mdo->GetConvGrillaID(agreement);
    // Fatal, since the grid id feeds both the helper and the SQL count below.
    ASSERT_GT(grid, 0);
    mdo->OpenConvGrillaDet(grid);
    // The SQL repeats the filter that the helper sends as "IMP_CUOTA_PROV 3 0".
    EXPECT_EQ(mdo->tbConvGrillaDet->RecordCount(),
              database
                  .scalar(u"SELECT COUNT(*) FROM CONV_GRILLA_DET WHERE CONV_GRILLA_ID = ? AND IMP_CUOTA_PROV > 0"_qs,
                          {grid})
                  .toInt());
    // The count alone could agree with the wrong rows selected, so the amount of each row is
    // checked as well.
    for (mdo->tbConvGrillaDet->First(); !mdo->tbConvGrillaDet->Eof(); mdo->tbConvGrillaDet->Next())
        EXPECT_GT(mdo->tbConvGrillaDet->FieldByName(u"IMP_CUOTA_PROV"_qs)->AsCurrency(), Currency());
    mdo->CloseConvGrillaDet();
    const int payroll = database.scalar(u"SELECT CONV_ID FROM CONVENIOS WHERE CONV_NRO = 1"_qs).toInt();
    // An agreement without an active grid answers zero or less, so callers must test for a
    // positive id before opening the grid.
    EXPECT_LE(mdo->GetConvGrillaID(payroll), 0);
}

// A script function is picked within the categories its window offers.
TEST_F(MDOServer, AScriptFunctionIsPickedWithinItsCategories)
{
    Database database(DatabaseSettings::sqlite(databaseFile));
    const int planFunction =
        database.scalar(u"SELECT EXT_FUNC_ID FROM EXT_FUNCTIONS WHERE EXT_FUNC_CATEG_ID = 4"_qs).toInt();
    // The id is the same in the three calls and only the categories change: 4 finds the function,
    // {1, 2} leaves it out although the id matches, and {2, 4} finds it again. Both conditions
    // must hold for a row to appear.
    mdo->OpenExtFunctionInCateg(planFunction, 4, false);
    EXPECT_EQ(mdo->tbExtFunction->RecordCount(), 1);
    EXPECT_EQ(mdo->tbExtFunction->FieldByName(u"EXT_FUNC_CATEG_ID"_qs)->AsInteger(), 4);
    mdo->OpenExtFunctionInCateg(planFunction, Variant::arrayOf({1, 2}), true);
    EXPECT_EQ(mdo->tbExtFunction->RecordCount(), 0);
    mdo->OpenExtFunctionInCateg(planFunction, Variant::arrayOf({2, 4}), true);
    EXPECT_EQ(mdo->tbExtFunction->RecordCount(), 1);
    mdo->CloseExtFunction();
}

// Calculated fields over rows the client builds itself.
TEST_F(MDOServer, CalculatedFieldsFollowTheirRows)
{
    mdo->tbPerDom->SetNegativeKeys(false);
    // Builds an empty dataset from the field definitions, so the calculated fields are tested
    // without a request to the server.
    mdo->tbPerDom->CreateDataSet();
    mdo->tbPerDom->Append();
    // A row with no address yet shows the placeholder "S/D" instead of loose separators.
    EXPECT_EQ(mdo->tbPerDom->FieldByName(u"FullDom"_qs)->AsString(), u"S/D"_qs);
    mdo->tbPerDom->FieldByName(u"DOMICILIO"_qs)->SetAsString(u"Mitre 450"_qs);
    mdo->tbPerDom->FieldByName(u"LOCALIDAD"_qs)->SetAsString(u"Rosario"_qs);
    mdo->tbPerDom->FieldByName(u"CP"_qs)->SetAsString(u"2000"_qs);
    mdo->tbPerDom->Post();
    // The two spaces between street and locality belong to the format, and the postal code follows
    // in brackets.
    EXPECT_EQ(mdo->tbPerDom->FieldByName(u"FullDom"_qs)->AsString(), u"Mitre 450  Rosario (2000)"_qs);

    mdo->tbProvRet->SetNegativeKeys(false);
    mdo->tbProvRet->CreateDataSet();
    mdo->tbProvRet->Append();
    // These values are not set by the test; they are the defaults a new row gets on Append, with a
    // distant end date in place of an empty one.
    EXPECT_EQ(mdo->tbProvRet->FieldByName(u"PROV_ID"_qs)->AsInteger(), -1);
    EXPECT_EQ(mdo->tbProvRet->FieldByName(u"IS_AUTO"_qs)->AsString(), u"N"_qs);
    EXPECT_EQ(mdo->tbProvRet->FieldByName(u"FEC_FIN"_qs)->AsDateTime(), TDateTime::encodeDate(2050, 1, 1));
    // Acumula is not written here: it has to read "S" once the row carries an accumulation period.
    mdo->tbProvRet->FieldByName(u"ACUM_PERIODO_ID"_qs)->SetAsInteger(2);
    mdo->tbProvRet->Post();
    EXPECT_EQ(mdo->tbProvRet->FieldByName(u"Acumula"_qs)->AsString(), u"S"_qs);
}

} // namespace MDOTest
