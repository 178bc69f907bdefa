/*
 * Checks the calls and providers registered as module "rdmMDG", once per database backend. A test
 * goes in by one of two ways: as a client would, through numbered calls and multi-apply calls
 * carrying the session, or straight through ProviderEngine or a provider's hook when the session
 * plays no part. The outcome is then mostly compared with what plain SQL finds in the tables, so
 * the code under test does not vouch for itself. Calls run as the fixture's clerk until a test
 * logs in as the administrator, and that login has to come before the calls that need it.
 */
#include "server/RdmMDG.h"

#include "AppServerTestSupport.h"
#include "ClerkSessionTest.h"
#include "ProviderTestSupport.h"
#include "ServerTestDatabase.h"
#include "common/CompresionFunciones.h"
#include "common/Exceptions.h"
#include "common/SysToolBox.h"
#include "packet/VariantCodec.h"
#include "server/AppServerModules.h"
#include "server/ProviderEngine.h"
#include "server/RecordsRequest.h"
#include "server/ServerModules.h"
#include "server/Session.h"
#include "server/core/GeneralCatalogProviders.h"
#include "server/core/GeneralCatalogsSchema.h"

#include <QMutex>
#include <QThread>

#include <atomic>
#include <set>

namespace RdmMDGTests {

using namespace AppServerTestSupport;

// The general catalogs' datasets on the client: provider, parameter and
// the nested fields each master carries.
struct CatalogDataset
{
    // The name the provider is registered under in the module; a dataset whose name is not found
    // there is reported as unserved.
    QString provider;
    // Serves both as the provider's single parameter and as the name of the key column, so one
    // string is checked in both roles.
    QString parameter;
    // Compared as a list with the dataset fields of the master record, so order counts: qrPlanServ
    // before qrPlanDet would fail. Empty means the record must carry no nested dataset at all.
    QStringList nested;
};

// The list is built on the first call and shared afterwards, hence the const reference. A catalog
// added to the server is not covered until it has a row here, because the test walks this list and
// not the module's own.
const QList<CatalogDataset>& CatalogDatasets()
{
    static const QList<CatalogDataset> datasets{
        {u"prPais"_qs, u"PAIS_ID"_qs, {}},
        {u"prHobby"_qs, u"HOBBY_ID"_qs, {}},
        {u"prProfesion"_qs, u"PROF_ID"_qs, {}},
        {u"prProvincia"_qs, u"PCIA_ID"_qs, {}},
        {u"prLocalidad"_qs, u"LOC_ID"_qs, {}},
        {u"prObSocial"_qs, u"OBSOC_ID"_qs, {}},
        {u"prZona"_qs, u"ZONA_ID"_qs, {}},
        {u"prDoctipo"_qs, u"DOC_TIPO_ID"_qs, {}},
        {u"prEstCivil"_qs, u"EST_CIVIL_ID"_qs, {}},
        {u"prTelClasif"_qs, u"TEL_CLASIF_ID"_qs, {}},
        {u"prMailClasif"_qs, u"MAIL_CLASIF_ID"_qs, {}},
        {u"prDomClasif"_qs, u"DOM_CLASIF_ID"_qs, {}},
        {u"prIvaClasif"_qs, u"IVA_CLASIF_ID"_qs, {}},
        {u"prPc"_qs, u"PC_ID"_qs, {}},
        {u"prCuenta"_qs, u"CTA_ID"_qs, {}},
        {u"prChequera"_qs, u"CHEQUERA_ID"_qs, {}},
        {u"prFeriado"_qs, u"FERIADO_ID"_qs, {}},
        {u"prPcUsrTal"_qs, u"PC_USR_TAL_ID"_qs, {}},
        {u"prPlanTal"_qs, u"PLANTAL_ID"_qs, {}},
        {u"prCbteGrupo"_qs, u"CBTEGRP_ID"_qs, {}},
        {u"prImpresora"_qs, u"IMPRESORA_ID"_qs, {}},
        {u"prExtFunction"_qs, u"EXT_FUNC_ID"_qs, {}},
        {u"prAvisoPrioridad"_qs, u"AVI_PRI_ID"_qs, {}},
        {u"prImprFiscal"_qs, u"IMPR_FISCAL_ID"_qs, {}},
        {u"prIIBBActividad"_qs, u"IB_ACTIV_ID"_qs, {}},
        {u"prCbteDefConfig"_qs, u"CBTEDEF_ID"_qs, {}},
        {u"prTarjeta"_qs, u"TRJ_ID"_qs, {}},
        {u"prDepartamento"_qs, u"DEPTO_ID"_qs, {}},
        {u"prAlertaDet"_qs, u"ALERTA_DET_ID"_qs, {}},
        {u"prConjunto"_qs, u"CONJ_ID"_qs, {}},
        {u"prMdaCotz"_qs, u"MDA_COTZ_ID"_qs, {}},
        {u"prBzoDocumento"_qs, u"DOC_FILE_ID"_qs, {}},
        {u"prAlerta"_qs, u"ALERTA_ID"_qs, {}},
        {u"prFondoClasif"_qs, u"FONDO_CLASIF_ID"_qs, {}},
        {u"prSucursal"_qs, u"SUC_ID"_qs, {}},
        {u"prCanal"_qs, u"CANAL_ID"_qs, {}},
        {u"prValEstEvol"_qs, u"VALESTEVOL_ID"_qs, {}},
        {u"prSitLaboral"_qs, u"SIT_LABORAL_ID"_qs, {}},
        {u"prRechazoClasif"_qs, u"RECHAZO_CLASIF_ID"_qs, {}},
        {u"prPlan"_qs, u"PLAN_ID"_qs, {u"qrPlanDet"_qs, u"qrPlanServ"_qs}},
        {u"prTalonario"_qs, u"TAL_ID"_qs, {u"qrTalonarioCbte"_qs}},
        {u"prTasaInt"_qs, u"TASAS_INT_ID"_qs, {u"qrTasaIntDet"_qs}},
        {u"prLineaCredito"_qs, u"LN_CRED_ID"_qs,
         {u"qrLineaArt"_qs, u"qrLineaGtias"_qs, u"qrLineaReportes"_qs, u"qrLineaTasas"_qs, u"qrLineaDocumentos"_qs}},
        {u"prConvenio"_qs, u"CONV_ID"_qs,
         {u"qrConvenioArch"_qs, u"qrConvenioLineas"_qs, u"qrConvenioArt"_qs, u"qrConvCodigos"_qs, u"qrConvCateg"_qs,
          u"qrConvConv"_qs, u"qrConvPers"_qs}},
        {u"prInmueble"_qs, u"INMUEBLE_ID"_qs, {u"qrInmuebleUnidad"_qs}},
        {u"prAlquiler"_qs, u"ALQUILER_ID"_qs, {u"qrAlquilerGtia"_qs, u"qrAlquilerCpto"_qs}},
        {u"prLineaGrilla"_qs, u"LN_GRILLA_ID"_qs, {u"qrLineaGrillaDet"_qs}},
        {u"prConvGrilla"_qs, u"CONV_GRILLA_ID"_qs, {u"qrConvGrillaDet"_qs}},
    };
    return datasets;
}

// Adds shortcuts for calling the module and for reading the same facts past it. The session starts
// as the user 'cajero', which the alert tests below rely on.
class RdmMDGTest : public ClerkSessionTest
{
protected:
    void SetUp() override
    {
        // The base comes first because the query that follows already goes through db().
        ClerkSessionTest::SetUp();
        m_set = db().scalar(u"SELECT MIN(CONJ_ID) FROM CONJUNTOS"_qs).toInt();
    }

    // Calls the module by method number with the current session, so what the server allows or
    // stamps depends on who is logged in at that moment. An Exception passes through to the
    // caller; errorOf is the variant that catches it.
    Variant mdg(int number, VariantArray arguments = {}) { return callInSession(u"rdmMDG"_qs, number, std::move(arguments)); }

    // Turns a refusal into its message so a test can look at the text. An empty result means the
    // call went through, which is why callers check isEmpty() in both senses. Anything thrown that
    // is not an Exception is not caught and fails the test.
    QString errorOf(int number, VariantArray arguments)
    {
        try {
            mdg(number, std::move(arguments));
        } catch (const Exception& error) {
            return error.message();
        }
        return QString();
    }

    // Fetches one master record through the engine without a session, so it shows what the
    // provider's query returns and not who may ask for it.
    DataPacket records(const QString& provider, const QString& parameter, const Variant& value)
    {
        ProviderEngine engine(db());
        const ProviderCatalog& providers = m_modules->find(u"rdmMDG"_qs).providers();
        // The parameters travel as a list of name and value pairs, here a list of one:
        // [["PAIS_ID", 3]] for a country with key 3.
        const VariantArray params{Variant::arrayOf({parameter, value})};
        return decodePacket(
            engine.getRecords(providers.find(provider), -1, Variant(params), RequestEnvelope(Variant(), Variant(), Variant()))
                .packet);
    }

    // The keys of the set's members as its query returns them.
    std::set<int> members(int set)
    {
        // Call 4 runs the SQL_TEXT stored with the set. That query has to name its key column ID,
        // since the keys are looked up under that name. Collecting them in a std::set drops order
        // and repeats, so a row returned twice would not show in the comparisons.
        const DataPacket packet = decodePacket(mdg(4, {set}).toBytes());
        const RecordStore& store = packet.levels[0].store;
        std::set<int> keys;
        const int id = store.indexOf(u"ID"_qs);
        for (RecordStore::RowId row = 0; row < RecordStore::RowId(store.rowCount()); ++row)
            keys.insert(store.value(row, id).toInt());
        return keys;
    }

    // Reads the membership table directly, giving the tests a second answer to compare with what
    // the set's query returns.
    std::set<int> storedMembers(int set)
    {
        std::set<int> keys;
        db().select(u"SELECT ID FROM CONJUNTOSDET WHERE CONJ_ID = ?"_qs, {set},
                    [&](const QSqlQuery& row) { keys.insert(row.value(0).toInt()); });
        return keys;
    }

    // Writes the query straight to the table, past the provider. A query the server should refuse
    // can thus be stored, and the refusal then has to come from the call that runs it.
    void setQuery(const QString& sql)
    {
        db().exec(u"UPDATE CONJUNTOS SET SQL_TEXT = ? WHERE CONJ_ID = ?"_qs, {sql, m_set});
    }

    // The lowest set key in the test data, read again for each test. With no sets stored MIN gives
    // null and this stays 0; several tests also need the set to have members.
    int m_set = 0;
};

TEST_P(RdmMDGTest, EveryCatalogDatasetIsServedByItsKey)
{
    const ProviderCatalog& providers = m_modules->find(u"rdmMDG"_qs).providers();
    QStringList unserved;
    for (const CatalogDataset& dataset : CatalogDatasets()) {
        // Missing providers are gathered instead of stopping the loop, so one run names all of
        // them in the final comparison.
        if (!providers.contains(dataset.provider)) {
            unserved.append(dataset.provider);
            continue;
        }
        SCOPED_TRACE(dataset.provider.toStdString());
        const ProviderDecl& provider = providers.find(dataset.provider);
        // An assertion and not an expectation, because the next line reads params[0] and must not
        // be reached with an empty list.
        ASSERT_EQ(provider.params.size(), 1);
        EXPECT_EQ(provider.params[0].name, dataset.parameter);
        // A read-only record reads the table or view it is declared over.
        const QString table = provider.updateTable.isEmpty() ? provider.from.section(u' ', 0, 0) : provider.updateTable;
        // An empty table gives a null minimum. The record is then asked for with key -1 and no
        // rows are expected, so the provider's query is still executed and its fields checked
        // without any data.
        const QVariant first = db().scalar(u"SELECT MIN(%1) FROM %2"_qs.arg(dataset.parameter, table));
        const DataPacket packet = records(dataset.provider, dataset.parameter, first.isNull() ? -1 : first.toInt());
        const RecordStore& store = packet.levels[0].store;
        EXPECT_EQ(store.rowCount(), first.isNull() ? 0 : 1);
        // Exactly one field may be flagged as key, and it must be the parameter's column; a second
        // flagged field would make the lists differ.
        QStringList keys;
        for (const FieldDesc& field : store.fields())
            if (field.has(ffKey))
                keys.append(field.name);
        EXPECT_EQ(keys, QStringList{dataset.parameter});
        QStringList nested;
        for (const FieldDesc& field : store.fields())
            if (field.type == ftDataSet)
                nested.append(field.name);
        EXPECT_EQ(nested, dataset.nested);
    }
    // Comparing with an empty list, instead of testing for emptiness, makes a failure print the
    // names that are missing.
    EXPECT_EQ(unserved, QStringList());
}

TEST_P(RdmMDGTest, RecordsCarryTheFieldsTheirDialogsEdit)
{
    // Names are compared whole and in order, so a field added to one of these providers fails here
    // too until its list is extended.
    const struct
    {
        QString provider, parameter;
        QStringList fields;
    } cases[] = {
        {u"prSucursal"_qs, u"SUC_ID"_qs,
         {u"SUC_ID"_qs, u"NRO_SUC"_qs, u"SUCURSAL"_qs, u"DOMICILIO"_qs, u"LOC_ID"_qs, u"TELEFONO"_qs, u"MAIL"_qs,
          u"FEC_ALTA"_qs, u"FEC_BAJA"_qs, u"NOTA"_qs}},
        {u"prPc"_qs, u"PC_ID"_qs, {u"PC_ID"_qs, u"PC_NOMBRE"_qs, u"DESCRIPCION"_qs, u"IMPR_FISCAL_ID"_qs}},
        {u"prMdaCotz"_qs, u"MDA_COTZ_ID"_qs,
         {u"MDA_COTZ_ID"_qs, u"MDA_ORG_ID"_qs, u"MDA_DST_ID"_qs, u"FECHA"_qs, u"HORA"_qs, u"COTZ_OFICIAL_VTA"_qs,
          u"COTZ_OFICIAL_CPRA"_qs, u"COTZ_INFORMAL_VTA"_qs, u"COTZ_INFORMAL_CPRA"_qs, u"FEC_ALTA"_qs, u"USR_ID"_qs,
          u"MDA_COTZ_REL_ID"_qs}},
        {u"prConjunto"_qs, u"CONJ_ID"_qs,
         {u"CONJ_ID"_qs, u"CONJ_DESCRIPCION"_qs, u"NOTA"_qs, u"TBL_ID"_qs, u"SQL_TEXT"_qs}},
        {u"prBzoDocumento"_qs, u"DOC_FILE_ID"_qs,
         {u"DOC_FILE_ID"_qs, u"BZO_ID"_qs, u"ID"_qs, u"DOCUMENTO"_qs, u"DESCRIPCION"_qs, u"FILE_TIPO_ID"_qs,
          u"IS_COMPRESSED"_qs, u"FILETIPO"_qs, u"EXTENSION"_qs, u"IMAGEN"_qs}},
        {u"prAlertaDet"_qs, u"ALERTA_DET_ID"_qs,
         {u"ALERTA_DET_ID"_qs, u"ALERTA_ID"_qs, u"USR_ID"_qs, u"FEC_INI"_qs, u"RESULT"_qs, u"FEC_LEIDO"_qs, u"NOTA"_qs,
          u"USR_NAME"_qs, u"ACCION"_qs, u"DESCRIPCION"_qs}},
    };
    for (const auto& c : cases) {
        // There is no fallback to the FROM clause as in the test above, so a provider listed here
        // needs an update table. The table needs a row as well: an empty one would turn the null
        // minimum into key 0, and the count of 1 below would fail.
        const QVariant first = db().scalar(u"SELECT MIN(%1) FROM %2"_qs.arg(
            c.parameter, m_modules->find(u"rdmMDG"_qs).providers().find(c.provider).updateTable));
        const DataPacket packet = records(c.provider, c.parameter, first.toInt());
        const RecordStore& store = packet.levels[0].store;
        QStringList names;
        for (const FieldDesc& field : store.fields())
            names.append(field.name);
        EXPECT_EQ(names, c.fields) << c.provider.toStdString();
        EXPECT_EQ(store.rowCount(), 1) << c.provider.toStdString();
    }
}

TEST_P(RdmMDGTest, TwoConnectionsTakingNumbersInParallelNeverShareOne)
{
    constexpr int PerConnection = 100;
    std::vector<int> numbers;
    // Guards the vector, which both threads append to; the failure count is atomic and needs no
    // lock.
    QMutex lock;
    std::atomic<int> failures{0};
    QList<QThread*> workers;
    for (int t = 0; t < 2; ++t) {
        // The lambda captures by reference, so the vector, lock and counter must outlive the
        // threads. The loop that waits for both workers before the checks guarantees that.
        workers.append(QThread::create([&] {
            try {
                // Each worker opens its own connection inside its thread, because a Qt SQL
                // connection may only be used from the thread that created it. It also makes the
                // two compete as separate clients of the database.
                Database own(db().settings());
                ConnectionSession session;
                // Branch numbers are taken from the branches' window, an administrator's.
                VariantArray login = LoginArguments(u"admin"_qs, AdminPassword);
                CallContext loginContext{own, session, *m_modules, login};
                // The login result carries the session's id as its first element, and each later
                // call passes that id as its first argument.
                const QString id = m_modules->find(u"rdmMain"_qs).call(1, loginContext)[0].toString();
                for (int i = 0; i < PerConnection; ++i) {
                    VariantArray arguments{id};
                    CallContext context{own, session, *m_modules, arguments};
                    // The number is taken before the lock is held, so the two workers' calls can
                    // overlap in the database. Locking earlier would put them in turn and the test
                    // would prove nothing about parallel use.
                    const int number = m_modules->find(u"rdmMDG"_qs).call(17, context).toInt();
                    QMutexLocker locked(&lock);
                    numbers.push_back(number);
                }
            } catch (const std::exception&) {
                // An exception leaving a thread's function would end the whole process, so it is
                // counted here and reported after the join. The worker stops at its first failure.
                ++failures;
            }
        }));
        workers.last()->start();
    }
    for (QThread* worker : workers) {
        // A QThread must have finished before it is deleted; destroying a running one aborts the
        // program.
        worker->wait();
        delete worker;
    }
    EXPECT_EQ(failures, 0);
    // The set keeps one copy of each number, so 2 times 100 calls give 200 entries only if none
    // was handed out twice. A repeat would leave 199.
    EXPECT_EQ(std::set<int>(numbers.begin(), numbers.end()).size(), 2u * PerConnection);
    // Above the branches that exist, so a branch saved with it fits the unique index.
    EXPECT_GT(*std::min_element(numbers.begin(), numbers.end()),
              db().scalar(u"SELECT MAX(NRO_SUC) FROM SUCURSALES"_qs).toInt());
}

TEST_P(RdmMDGTest, EachCounterNumbersItsOwnRowsAndSkipsNumbersAlreadyStored)
{
    // Agreements, cheque books and branches are kept from an administrator's windows.
    logInAs(u"admin"_qs, AdminPassword);
    // The highest stored number is read once, before the calls. The second call must give that
    // number plus 2 although no agreement was saved in between, so a number counts as used once it
    // has been handed out.
    const int agreements = db().scalar(u"SELECT MAX(CONV_NRO) FROM CONVENIOS"_qs).toInt();
    EXPECT_EQ(mdg(1).toInt(), agreements + 1);
    EXPECT_EQ(mdg(1).toInt(), agreements + 2);
    const int books = db().scalar(u"SELECT MAX(NRO_CHEQUERA) FROM CHEQUERAS"_qs).toInt();
    EXPECT_EQ(mdg(2).toInt(), books + 1);
    const int bonds = db().scalar(u"SELECT MAX(NRO_GTIA) FROM ALQ_GARANTIAS"_qs).toInt();
    EXPECT_EQ(mdg(9).toInt(), bonds + 1);
    // This row is stored without asking the counter. The next number must be 41, which only comes
    // out if the stored rows are consulted at each call.
    db().exec(u"INSERT INTO SUCURSALES (NRO_SUC, SUCURSAL) VALUES (40, 'Cargada a mano')"_qs);
    EXPECT_EQ(mdg(17).toInt(), 41);
}

TEST_P(RdmMDGTest, MembersComeThroughTheSetsBoundParameterAndAreCountedOnlyWhenNew)
{
    // Record sets are kept from the administrator's window.
    logInAs(u"admin"_qs, AdminPassword);
    const std::set<int> before = storedMembers(m_set);
    // With an empty set the comparisons below would hold trivially, and *before.begin() would have
    // nothing to read.
    ASSERT_FALSE(before.empty());
    EXPECT_EQ(members(m_set), before);
    // Call 7 answers whether the set has members: true here, and false further down for a set that
    // has none.
    EXPECT_TRUE(mdg(7, {m_set}).toBool());

    const int santaFe = db().scalar(u"SELECT LOC_ID FROM LOCALIDADES WHERE LOCALIDAD = 'Santa Fe'"_qs).toInt();
    const int existing = *before.begin();
    // One new key given twice around one already stored. Only one row is really added, so the
    // first call returns 1, and the same list sent again returns 0. This needs Santa Fe not to be
    // a member beforehand.
    const VariantArray keys{santaFe, existing, santaFe};
    EXPECT_EQ(mdg(5, {m_set, Variant(keys)}).toInt(), 1);
    EXPECT_EQ(mdg(5, {m_set, Variant(keys)}).toInt(), 0);
    std::set<int> expected = before;
    expected.insert(santaFe);
    EXPECT_EQ(members(m_set), expected);

    // Another set's members are not this one's.
    const int other = db().insertReturning(u"INSERT INTO CONJUNTOS (CONJ_DESCRIPCION, TBL_ID, SQL_TEXT) "
                                           "SELECT 'Otro', TBL_ID, SQL_TEXT FROM CONJUNTOS WHERE CONJ_ID = ?"_qs,
                                           {m_set}, u"CONJ_ID"_qs)
                          .toInt();
    // The other set was copied with the same table and the same query text, so only the set number
    // bound to the query can tell the two apart. If the number were ignored, this set would show
    // the first one's members.
    EXPECT_FALSE(mdg(7, {other}).toBool());
    EXPECT_TRUE(members(other).empty());

    // Removal takes the same list form as adding. One key was added by this test and the other was
    // there before, and both must go while the rest stay.
    mdg(6, {m_set, Variant(VariantArray{santaFe, existing})});
    expected.erase(santaFe);
    expected.erase(existing);
    EXPECT_EQ(storedMembers(m_set), expected);
    // A key that is not a number is refused with an error, and so is, on the next line, a valid
    // key for a set that does not exist.
    EXPECT_FALSE(errorOf(5, {m_set, Variant(VariantArray{u"uno"_qs})}).isEmpty());
    EXPECT_FALSE(errorOf(5, {-5, Variant(VariantArray{1})}).isEmpty());
}

TEST_P(RdmMDGTest, ASetsQueryOnlyReads)
{
    // Three ways of not being a plain read of members: a statement that writes, a read followed by
    // a second statement, and a SELECT that asks for the users' PSW column.
    const struct
    {
        QString sql;
    } refused[] = {
        {u"DELETE FROM CONJUNTOSDET WHERE CONJ_ID = ?"_qs},
        {u"SELECT LOC_ID AS ID FROM LOCALIDADES WHERE LOC_ID IN (SELECT ID FROM CONJUNTOSDET WHERE CONJ_ID = ?); "
         "DROP TABLE CONJUNTOSDET"_qs},
        {u"SELECT USR_ID AS ID, PSW FROM USUARIOS"_qs},
    };
    // Counted before the loop and compared after it, because an error message alone would not show
    // whether the statement had already run.
    const int stored = storedMembers(m_set).size();
    for (const auto& [sql] : refused) {
        setQuery(sql);
        EXPECT_FALSE(errorOf(4, {m_set}).isEmpty()) << sql.toStdString();
    }
    EXPECT_EQ(int(storedMembers(m_set).size()), stored);
    // A "?" inside a text is the text's own.
    setQuery(u"SELECT LOC_ID AS ID, '¿?' AS MARCA FROM LOCALIDADES WHERE LOC_ID IN "
             "(SELECT ID FROM CONJUNTOSDET WHERE CONJ_ID = ?)"_qs);
    // The query now holds two question marks, one inside quotes and one as the parameter. The
    // set's number must reach the second; if the quoted one counted as a parameter, the binding
    // would no longer fit and the members would not match.
    EXPECT_EQ(members(m_set), storedMembers(m_set));
}

TEST_P(RdmMDGTest, TheDefaultQueryIsOnlyForListedTablesAndRunsAsItIs)
{
    // Lower case and a trailing space are deliberate: the table must still be recognised, and the
    // text returned names it in upper case.
    const QString sql = mdg(8, {u"localidades "_qs}).toString();
    EXPECT_TRUE(sql.contains(u"LOCALIDADES.LOC_ID AS ID"_qs)) << sql.toStdString();
    // The returned text is stored unchanged and run through call 4, so it must already have the ID
    // alias and the parameter for the set's number.
    setQuery(sql);
    EXPECT_EQ(members(m_set), storedMembers(m_set));
    // A table that is not on the list, a listed name with more text behind it, and an empty name.
    // The same message is expected for each, so a name has to match in full, not just begin like a
    // listed one.
    for (const QString& name : {u"USUARIOS"_qs, u"LOCALIDADES; DROP TABLE CONJUNTOS"_qs, QString()})
        EXPECT_NE(errorOf(8, {name}).indexOf(u"no admite conjuntos"_qs), -1) << name.toStdString();
}

TEST_P(RdmMDGTest, TheDefaultBranchIsTheNamedUsersAndTheSelectionsTheSessionUsersOwn)
{
    const int head = db().scalar(u"SELECT SUC_ID FROM SUCURSALES WHERE NRO_SUC = 1"_qs).toInt();
    const int clerk = db().scalar(u"SELECT USR_ID FROM USUARIOS WHERE USR_NAME = 'cajero'"_qs).toInt();
    const int other = db().scalar(u"SELECT MIN(USR_ID) FROM USUARIOS WHERE USR_ID <> ?"_qs, {clerk}).toInt();
    // Turns the other user's default away from the head branch, so that the two users have
    // different answers. That user needs a branch besides the head one, or no row would be left
    // with 'S'.
    db().exec(u"UPDATE USR_SUC SET DEFECTO = CASE WHEN SUC_ID = ? THEN 'N' ELSE 'S' END WHERE USR_ID = ?"_qs,
              {head, other});
    const int branch = db().scalar(u"SELECT SUC_ID FROM USR_SUC WHERE USR_ID = ? AND DEFECTO = 'S'"_qs, {other}).toInt();
    // If both defaults were the same branch, the checks below could not tell the named user's
    // default from the session user's.
    ASSERT_NE(branch, head);
    EXPECT_EQ(mdg(18, {clerk}).toInt(), head);
    EXPECT_EQ(mdg(18, {other}).toInt(), branch);
    // An unknown user gives -1 and no error, the same answer as a known user without a default,
    // which is checked after the defaults are cleared.
    EXPECT_EQ(mdg(18, {-99}).toInt(), -1);
    db().exec(u"UPDATE USR_SUC SET DEFECTO = 'N'"_qs);
    EXPECT_EQ(mdg(18, {clerk}).toInt(), -1);

    // Selections are kept from the liquidation windows, an administrator's.
    logInAs(u"admin"_qs, AdminPassword);
    const int agreement =
        db().scalar(u"SELECT CONV_ID FROM CONVENIOS WHERE CONV_DSCR LIKE 'Consejo de Educación%'"_qs).toInt();
    const Variant anyRange = Variant::arrayOf({-1, -1});
    // The filter is a list read by position, with the agreement first and three ranges at the end,
    // so its length and order have to be kept.
    const Variant everyMember = Variant::arrayOf(
        {agreement, u"x"_qs, -1, u""_qs, u""_qs, -1, u""_qs, anyRange, anyRange, anyRange});
    // The second argument is -99, yet the stored row must carry the logged-in user's key: the
    // owner is taken from the session and not from the call.
    const int selection = mdg(21, {everyMember, -99, u"Convenio 1"_qs}).toInt();
    EXPECT_GT(selection, 0);
    const int sessionUser = db().scalar(u"SELECT USR_ID FROM USUARIOS WHERE USR_NAME = 'admin'"_qs).toInt();
    EXPECT_EQ(db().scalar(u"SELECT USR_ID FROM CBTE_LIQ_FILTROS WHERE FILTRO_ID = ?"_qs, {selection}).toInt(),
              sessionUser);
    // Hands the stored selection to somebody else. Call 22 by the administrator must then leave it
    // in place without raising an error, since an exception here would fail the test. The count of
    // 1 relies on no other selection being stored.
    db().exec(u"UPDATE CBTE_LIQ_FILTROS SET USR_ID = (SELECT MIN(USR_ID) FROM USUARIOS WHERE USR_ID <> ?)"_qs,
              {sessionUser});
    mdg(22, {selection});
    EXPECT_EQ(db().scalar(u"SELECT COUNT(*) FROM CBTE_LIQ_FILTROS"_qs).toInt(), 1);
}

// A category is in use while a client has it or had it.
TEST_P(RdmMDGTest, ACategoryIsInUseWhileAClientHasItOrHadIt)
{
    // Copies the references of the lowest category so that the new row points at existing records,
    // and changes only the name. No client refers to the new category yet.
    const auto newCategory = [this](const QString& name) {
        return db().insertReturning(u"INSERT INTO PLANES (NOMBRE, PLANTAL_ID, CLI_TIPO_ID) "
                                    "SELECT ?, PLANTAL_ID, CLI_TIPO_ID FROM PLANES WHERE PLAN_ID = "
                                    "(SELECT MIN(PLAN_ID) FROM PLANES)"_qs,
                                    {name}, u"PLAN_ID"_qs)
            .toInt();
    };
    const int current = db().scalar(u"SELECT MIN(PLAN_ID) FROM CLIENTES WHERE PLAN_ID IS NOT NULL"_qs).toInt();
    const int unused = newCategory(u"Sin uso"_qs);
    const int former = newCategory(u"Anterior"_qs);
    // Puts the category only in a client's history. CLIENTES does not point at it, so a check that
    // looked at the clients' present category alone would call it unused.
    db().exec(u"INSERT INTO CLI_PLANES (CLI_ID, PLAN_ID, FEC_INI) SELECT MIN(CLI_ID), ?, '2020-01-01' FROM CLIENTES"_qs,
              {former});
    EXPECT_TRUE(mdg(12, {current}).toBool());
    EXPECT_TRUE(mdg(12, {former}).toBool());
    EXPECT_FALSE(mdg(12, {unused}).toBool());
}

TEST_P(RdmMDGTest, AnAlertsDetailRunsReadOnlyForTheSessionUser)
{
    const int alert = db().scalar(u"SELECT MIN(ALERTA_ID) FROM ALERTAS"_qs).toInt();
    // The query names :USR_ID but the call below passes only the alert, so the server has to
    // supply the value from the session. Getting 'cajero' back shows whose key was bound.
    db().exec(u"UPDATE ALERTAS SET SQL_DETALLE = ? WHERE ALERTA_ID = ?"_qs,
              {u"SELECT USR_NAME FROM USUARIOS WHERE USR_ID = :USR_ID"_qs, alert});
    const DataPacket packet = decodePacket(mdg(3, {alert}).toBytes());
    const RecordStore& store = packet.levels[0].store;
    ASSERT_EQ(store.rowCount(), 1);
    EXPECT_EQ(store.value(0, store.indexOf(u"USR_NAME"_qs)).toString(), u"cajero"_qs);
    // The text is stored directly in the table, so it is the run that must refuse a statement that
    // writes.
    db().exec(u"UPDATE ALERTAS SET SQL_DETALLE = 'DELETE FROM ALERTAS_DET' WHERE ALERTA_ID = ?"_qs, {alert});
    EXPECT_FALSE(errorOf(3, {alert}).isEmpty());
    EXPECT_FALSE(errorOf(3, {-1}).isEmpty());
}

TEST_P(RdmMDGTest, AStoredDocumentIsCompressedOnceAndThenRemoved)
{
    // Repeated text of 27 bytes times 200, 5400 in all, which compresses well and cannot be
    // mistaken for its compressed form.
    const QByteArray content = QByteArray("Recibo de sueldo de junio. ").repeated(200);
    const int document = db().insertReturning(u"INSERT INTO BZO_DOC_FILES (BZO_ID, ID, DOCUMENTO, DESCRIPCION, "
                                              "IS_COMPRESSED, EXTENSION) VALUES (1, 5, ?, 'Recibo', 'N', 'txt')"_qs,
                                              {content}, u"DOC_FILE_ID"_qs)
                             .toInt();
    // Reads the column again on each use, so the comparisons see what is in the table after the
    // latest call.
    const auto stored = [&] {
        return db().scalar(u"SELECT DOCUMENTO FROM BZO_DOC_FILES WHERE DOC_FILE_ID = ?"_qs, {document}).toByteArray();
    };
    mdg(15, {document});
    const QByteArray compressed = stored();
    EXPECT_EQ(TCompresionFunciones::Descomprimir(compressed), content);
    EXPECT_EQ(db().scalar(u"SELECT IS_COMPRESSED FROM BZO_DOC_FILES WHERE DOC_FILE_ID = ?"_qs, {document}).toString(),
              u"S"_qs);
    // The flag set by the first call must make the second leave the bytes alone. Compressed twice,
    // the document would need unpacking twice, and a reader that unpacks once would get unreadable
    // content.
    mdg(15, {document});
    EXPECT_EQ(stored(), compressed);

    const DataPacket packet = records(u"prBzoDocumento"_qs, u"DOC_FILE_ID"_qs, document);
    const RecordStore& store = packet.levels[0].store;
    ASSERT_EQ(store.rowCount(), 1);
    // The provider delivers the bytes as stored, still compressed; IS_COMPRESSED travels in the
    // same record and tells the reader to unpack them.
    EXPECT_EQ(store.value(0, store.indexOf(u"DOCUMENTO"_qs)).toBytes(), compressed);

    mdg(16, {document});
    EXPECT_EQ(db().scalar(u"SELECT COUNT(*) FROM BZO_DOC_FILES WHERE DOC_FILE_ID = ?"_qs, {document}).toInt(), 0);
    // Once the row is gone, compressing it is an error and not a silent success.
    EXPECT_FALSE(errorOf(15, {document}).isEmpty());
}

TEST_P(RdmMDGTest, ASetsTableStaysWhileItHasMembers)
{
    const ProviderDecl& provider = m_modules->find(u"rdmMDG"_qs).providers().find(u"prConjunto"_qs);
    // The hook is called directly below, which is only possible if the provider has one set.
    ASSERT_TRUE(provider.beforeUpdateRecord);
    const ApplyRequest request;
    // The first map holds the new values and the second the stored ones, so this row moves the set
    // from table 1 to table 2. The set has members, whose keys belong to the old table's rows and
    // would point at unrelated records in another.
    ApplyRow row{ApplyKind::Modify, provider, db(), {{u"CONJ_ID"_qs, m_set}, {u"TBL_ID"_qs, 2}},
                 {{u"CONJ_ID"_qs, m_set}, {u"TBL_ID"_qs, 1}}, request, {}, {}};
    EXPECT_THROW(provider.beforeUpdateRecord(row), Exception);
    // With the new value equal to the stored one there is no change of table, and the same hook
    // must let the row pass even though the set still has members.
    row.values.insert(u"TBL_ID"_qs, 1);
    EXPECT_NO_THROW(provider.beforeUpdateRecord(row));
}

TEST_P(RdmMDGTest, SavedRowsNameTheSessionsUserWhateverTheClientSent)
{
    using AppServerTestSupport::ProviderDelta;
    const ProviderCatalog& providers = m_modules->find(u"rdmMDG"_qs).providers();
    const int clerk = db().scalar(u"SELECT USR_ID FROM USUARIOS WHERE USR_NAME = 'cajero'"_qs).toInt();
    const int admin = db().scalar(u"SELECT USR_ID FROM USUARIOS WHERE USR_NAME = 'admin'"_qs).toInt();
    const int alert = db().scalar(u"SELECT MIN(ALERTA_ID) FROM ALERTAS"_qs).toInt();
    // Rates and alerts are kept from the administrator's windows.
    logInAs(u"admin"_qs, AdminPassword);
    // Sends one packet as a client does: a list of packets, a list of module and provider pairs in
    // the same order, and the session. It expects 0 back, so it only suits changes that should be
    // accepted.
    const auto applyMulti = [&](const QString& provider, const ProviderDelta& delta) {
        VariantArray arguments{Variant::arrayOf({Variant(encodePacket(delta.packet))}),
                               Variant::arrayOf({Variant::arrayOf({u"rdmMDG"_qs, provider})}),
                               SessionEnvelope(m_sessionId)};
        EXPECT_EQ(call(u"rdmMDG"_qs, ApplyUpdatesMultiCall, arguments).toInt(), 0) << provider.toStdString();
    };

    ProviderDelta rate(providers.find(u"prMdaCotz"_qs));
    // The row claims the clerk as its user while the administrator is logged in, so the two
    // possible sources of USR_ID give different answers.
    rate.add(0, rsInserted,
             {{u"MDA_COTZ_ID"_qs, -1}, {u"MDA_ORG_ID"_qs, 1}, {u"MDA_DST_ID"_qs, 2},
              {u"FECHA"_qs, TDateTime::encodeDate(2026, 5, 4)}, {u"USR_ID"_qs, clerk},
              {u"COTZ_OFICIAL_VTA"_qs, Variant(Currency::parse(u"1"))}, {u"COTZ_OFICIAL_CPRA"_qs, Variant(Currency::parse(u"1"))},
              {u"COTZ_INFORMAL_VTA"_qs, Variant(Currency::parse(u"1"))}, {u"COTZ_INFORMAL_CPRA"_qs, Variant(Currency::parse(u"1"))}});
    applyMulti(u"prMdaCotz"_qs, rate);
    // The row is found by its date because the key sent was -1, so no other rate may exist for
    // that day.
    EXPECT_EQ(db().scalar(u"SELECT USR_ID FROM MDA_COTZ WHERE FECHA = ?"_qs, {u"2026-05-04"_qs}).toInt(), admin);

    // Executions are the server's: none is added through the provider, and
    // an edited one stays with the user it was for.
    const auto executions = [&] { return db().scalar(u"SELECT COUNT(*) FROM ALERTAS_DET"_qs).toInt(); };
    const int before = executions();
    ProviderDelta detail(providers.find(u"prAlertaDet"_qs));
    detail.add(0, rsInserted, {{u"ALERTA_DET_ID"_qs, -1}, {u"ALERTA_ID"_qs, alert}, {u"USR_ID"_qs, clerk},
                               {u"NOTA"_qs, u"Revisar"_qs}});
    // Written out instead of using applyMulti, which expects 0; here the insert must be reported
    // as failed and the number of executions must not move.
    VariantArray arguments{Variant::arrayOf({Variant(encodePacket(detail.packet))}),
                           Variant::arrayOf({Variant::arrayOf({u"rdmMDG"_qs, u"prAlertaDet"_qs})}),
                           SessionEnvelope(m_sessionId)};
    EXPECT_NE(call(u"rdmMDG"_qs, ApplyUpdatesMultiCall, arguments).toInt(), 0);
    EXPECT_EQ(executions(), before);

    // Inserted with SQL, since the provider has just been shown to refuse new executions and the
    // edit below needs one to work on.
    const int detailId = db().insertReturning(u"INSERT INTO ALERTAS_DET (ALERTA_ID, USR_ID, FEC_INI, NOTA) "
                                              "VALUES (?, ?, '2026-05-04', 'Revisar')"_qs,
                                              {alert, admin}, u"ALERTA_DET_ID"_qs)
                             .toInt();
    ProviderDelta edit(providers.find(u"prAlertaDet"_qs));
    const Values original{{u"ALERTA_DET_ID"_qs, detailId}, {u"ALERTA_ID"_qs, alert}, {u"USR_ID"_qs, admin},
                          {u"NOTA"_qs, u"Revisar"_qs}};
    // A modification is a pair of rows, the stored values first and the changed ones right after.
    edit.add(0, rsOriginal, original);
    // Two fields change at once, and they must fare differently: the note is saved, while the
    // clerk's key is dropped without failing the whole row.
    edit.add(0, rsModified, {{u"ALERTA_DET_ID"_qs, detailId}, {u"ALERTA_ID"_qs, alert}, {u"USR_ID"_qs, clerk},
                             {u"NOTA"_qs, u"Visto"_qs}});
    applyMulti(u"prAlertaDet"_qs, edit);
    EXPECT_EQ(db().scalar(u"SELECT USR_ID FROM ALERTAS_DET WHERE ALERTA_DET_ID = ?"_qs, {detailId}).toInt(), admin);
    EXPECT_EQ(db().scalar(u"SELECT NOTA FROM ALERTAS_DET WHERE ALERTA_DET_ID = ?"_qs, {detailId}).toString(),
              u"Visto"_qs);
}

// A rate is stored only above 0 (its informal ones 0 or more), whatever
// the dialog let through: a rate of 0 would turn every conversion into 0.
TEST_P(RdmMDGTest, ARateIsStoredOnlyAboveZero)
{
    using AppServerTestSupport::ProviderDelta;
    const ProviderDecl& provider = m_modules->find(u"rdmMDG"_qs).providers().find(u"prMdaCotz"_qs);
    // Each refused case breaks one rule and keeps the other values acceptable, so the message can
    // only come from that rule. The last case has an informal rate of 0, which is allowed, and its
    // empty refusal means it must be stored.
    const struct
    {
        const char16_t *sell, *buy, *informal;
        QString refusal;
    } cases[] = {
        {u"0", u"1", u"0", u"La cotización oficial de venta debe ser mayor que 0."_qs},
        {u"1", u"-2", u"0", u"La cotización oficial de compra debe ser mayor que 0."_qs},
        {u"1", u"1", u"-1", u"La cotización no oficial de venta no puede ser negativa."_qs},
        {u"1050", u"1010", u"0", QString()},
    };
    const auto count = [&] { return db().scalar(u"SELECT COUNT(*) FROM MDA_COTZ"_qs).toInt(); };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.refusal.toStdString());
        // Counted anew for each case, because the accepted one adds a row.
        const int before = count();
        ProviderDelta rate(provider);
        rate.add(0, rsInserted,
                 {{u"MDA_COTZ_ID"_qs, -1}, {u"MDA_ORG_ID"_qs, 1}, {u"MDA_DST_ID"_qs, 2},
                  {u"FECHA"_qs, TDateTime::encodeDate(2026, 5, 4)}, {u"USR_ID"_qs, 1},
                  {u"COTZ_OFICIAL_VTA"_qs, Variant(Currency::parse(c.sell))},
                  {u"COTZ_OFICIAL_CPRA"_qs, Variant(Currency::parse(c.buy))},
                  {u"COTZ_INFORMAL_VTA"_qs, Variant(Currency::parse(c.informal))},
                  {u"COTZ_INFORMAL_CPRA"_qs, Variant(Currency())}});
        ProviderEngine engine(db());
        // Applied through the engine without a session, so the limits must be enforced by the
        // provider itself and not by the call in front of it.
        const ApplyResult outcome = engine.applyUpdates(provider, rate.packet, -1, ApplyRequest{1, Variant()});
        // The first error's text is compared, or an empty string when there is none, so one line
        // covers both the refused and the accepted cases.
        EXPECT_EQ(outcome.errors.isEmpty() ? QString() : outcome.errors.front().message, c.refusal);
        // The table must grow by 1 only for the accepted case; a refusal that still left its row
        // behind would be caught here.
        EXPECT_EQ(count(), before + (c.refusal.isEmpty() ? 1 : 0));
    }
}

// The inbox: a cashier marks her own executions read, never another user's.
TEST_P(RdmMDGTest, AUserWritesHerOwnAlertExecutionsOnly)
{
    using AppServerTestSupport::ProviderDelta;
    const ProviderDecl& provider = m_modules->find(u"rdmMDG"_qs).providers().find(u"prAlertaDet"_qs);
    const int alert = db().scalar(u"SELECT MIN(ALERTA_ID) FROM ALERTAS"_qs).toInt();
    // Creates an unread execution for the named user with SQL, since the provider adds none, and
    // returns its key.
    const auto execution = [&](const QString& user) {
        return db().insertReturning(u"INSERT INTO ALERTAS_DET (ALERTA_ID, USR_ID, FEC_INI, NOTA) "
                                    "SELECT ?, USR_ID, '2026-05-04', 'Nueva' FROM USUARIOS WHERE USR_NAME = ?"_qs,
                                    {alert, user}, u"ALERTA_DET_ID"_qs)
            .toInt();
    };
    // Returns the note as stored afterwards and ignores the call's result, so the same helper
    // serves the edit that is accepted and the one that is not.
    const auto markRead = [&](int id) {
        ProviderDelta edit(provider);
        // The packet does not mention USR_ID, so the owner has to be found from the stored row and
        // cannot be taken from what the client sends.
        edit.add(0, rsOriginal, {{u"ALERTA_DET_ID"_qs, id}, {u"NOTA"_qs, u"Nueva"_qs}});
        edit.add(0, rsModified, {{u"ALERTA_DET_ID"_qs, id}, {u"NOTA"_qs, u"Leída"_qs}});
        VariantArray arguments{Variant::arrayOf({Variant(encodePacket(edit.packet))}),
                               Variant::arrayOf({Variant::arrayOf({u"rdmMDG"_qs, u"prAlertaDet"_qs})}),
                               SessionEnvelope(m_sessionId)};
        call(u"rdmMDG"_qs, ApplyUpdatesMultiCall, arguments);
        return db().scalar(u"SELECT NOTA FROM ALERTAS_DET WHERE ALERTA_DET_ID = ?"_qs, {id}).toString();
    };
    // The session is still the clerk's in both lines; only the owner of the execution differs. The
    // clerk's own note changes, and the administrator's keeps its first text.
    EXPECT_EQ(markRead(execution(u"cajero"_qs)), u"Leída"_qs);
    EXPECT_EQ(markRead(execution(u"admin"_qs)), u"Nueva"_qs);
}

// Whoever tries the demo works at the till from their own computer; a
// computer the demo knows keeps its own name and the till stays.
TEST_P(RdmMDGTest, TheDemoTillTakesTheNameOfTheComputerGiven)
{
    // Returned as a QVariant and not as a number, so that a name without a row can be told from a
    // key by isValid().
    const auto pcOf = [this](const QString& name) {
        return db().scalar(u"SELECT PC_ID FROM PCS WHERE PC_NOMBRE = ?"_qs, {name});
    };
    const QVariant till = pcOf(u"PC-CAJA-1"_qs);
    ASSERT_TRUE(till.isValid());
    // Neither an empty name nor the name of a computer already listed may rename the till. Both
    // are tried before the real renaming, while the till can still be found as PC-CAJA-1.
    NameDemoTillComputer(db(), QString());
    NameDemoTillComputer(db(), u"pc-admin"_qs);
    EXPECT_EQ(pcOf(u"PC-CAJA-1"_qs), till);

    // From "caja-de-ana.local" the stored name becomes "CAJA-DE-ANA", without the domain and in
    // upper case. It must have the till's PC_ID: the row is renamed and not added, so whatever
    // refers to that key still holds.
    NameDemoTillComputer(db(), ComputerNameOf(u"caja-de-ana.local"_qs));
    EXPECT_EQ(pcOf(u"CAJA-DE-ANA"_qs), till);
    EXPECT_FALSE(pcOf(u"PC-CAJA-1"_qs).isValid());
}

// Parameterised tests run only when instantiated. This runs the whole suite for each entry of
// TestBackends(), and BackendName labels the runs so a failure shows which database it came from.
INSTANTIATE_TEST_SUITE_P(Backends, RdmMDGTest, testing::ValuesIn(TestBackends()), BackendName);

} // namespace RdmMDGTests
