/*
 * Exercises the address formatter on in-memory rows, then the catalogs module's datasets against a
 * real database file. The suite migrates one template database, and each test works on its own
 * copy, so changes made by one test do not reach the next. SetUp writes the client settings, logs
 * in through the main module, stores the session and only then creates the catalogs module. Most
 * tests follow the same path: set the key parameter, open, edit, post, apply the updates, and
 * check the stored rows through a separate connection.
 */
#include "qntrcli/datamodules/uMDG.h"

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

#include <memory>
#include <set>

namespace MDGTest {

// The migration receives this password for the administrator and SetUp logs in with it, so both
// must use the same value.
const QString AdminPassword = QStringLiteral("Clave de prueba 1");

// A unit row with the given address parts (Null where the text is null).
void unitRow(TClientDataSet& units, const QString& address, const QString& floor, const QString& flat,
             const QString& garage)
{
    // Only the first call builds the structure, because fields have to exist before CreateDataSet;
    // later calls on the same dataset just add a row.
    if (!units.Active()) {
        for (const char* name : {"DOMICILIO", "PISO", "DPTO", "NRO_COCHERA"})
            units.AddField(QString::fromLatin1(name), ftString, 100);
        units.CreateDataSet();
    }
    units.Append();
    const QString values[] = {address, floor, flat, garage};
    const char* names[] = {"DOMICILIO", "PISO", "DPTO", "NRO_COCHERA"};
    // A null QString leaves the field Null, while an empty or blank one is stored as text. The
    // cases need both, since the formatter must skip either kind.
    for (int i = 0; i < 4; ++i)
        if (!values[i].isNull())
            units.FieldByName(QString::fromLatin1(names[i]))->SetAsString(values[i]);
    units.Post();
}

TEST(FormatUnidadDomicilio, AddsEachPartThatIsNotBlank)
{
    // The separating space belongs to the part that follows it, so a row with only a garage gives
    // " Cochera Nº 12" with a leading space. A blank address is dropped rather than copied: three
    // spaces and floor 1 give " Piso 1", not four spaces before the word.
    const struct
    {
        QString address, floor, flat, garage, expected;
    } cases[] = {
        {u"Mitre 450"_qs, u"3"_qs, u"B"_qs, u"  "_qs, u"Mitre 450 Piso 3 Dpto. B"_qs},
        {QString(), QString(), QString(), u"12"_qs, u" Cochera Nº 12"_qs},
        {u"   "_qs, u"1"_qs, QString(), QString(), u" Piso 1"_qs},
        {u"Sarmiento 10"_qs, QString(), QString(), QString(), u"Sarmiento 10"_qs},
        {QString(), QString(), QString(), QString(), QString()},
    };
    for (const auto& c : cases) {
        TClientDataSet units;
        unitRow(units, c.address, c.floor, c.flat, c.garage);
        // Starting from other text shows that the formatter replaces its output, even for the row
        // where every part is Null.
        QString text = u"previo"_qs;
        FormatUnidadDomicilio(units, text);
        EXPECT_EQ(text, c.expected) << c.expected.toStdString();
    }
}

// The general catalogs module against the in-process server on a migrated
// demo database, logged in as the demo administrator.
class MDGServer : public ::testing::Test
{
protected:
    // Migrating is done once for the suite. The database object is local, so its connection is
    // gone before a test copies the file.
    static void SetUpTestSuite()
    {
        TransportTestSupport::EnsureCoreApplication();
        s_template = std::make_unique<QTemporaryDir>();
        Database database(DatabaseSettings::sqlite(s_template->filePath(u"qntr.sqlite"_qs)));
        MigrateServerDatabase(database, [](const QString&) { return AdminPassword; });
    }
    static void TearDownTestSuite() { s_template.reset(); }

    void SetUp() override
    {
        databaseFile = root.filePath(u"qntr.sqlite"_qs);
        ASSERT_TRUE(QFile::copy(s_template->filePath(u"qntr.sqlite"_qs), databaseFile));
        const QString settings = root.filePath(u"qntrcli.ini"_qs);
        {
            // The inner block closes the file, which flushes it, before the main module is created
            // with these settings.
            QFile file(settings);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write("[SETUP]\nConnType=LOCAL\n[LOCAL]\nDatabase=" + databaseFile.toUtf8() + "\n");
        }
        md.reset(CreateDataModule<TMD>(nullptr, settings));
        const Variant info = Variant::arrayOf({u"1.0"_qs, u"1.0"_qs, u"PC"_qs, u"127.0.0.1"_qs});
        // The reply carries the session id at index 0 and the user id at index 1; the tests later
        // read the user id from the global session.
        const Variant session = md->CallLogin(u"admin"_qs, AdminPassword, info);
        UserSession() = TUserSession();
        UserSession().SID = session[0].toString();
        UserSession().UsrID = session[1].toInt();
        mdg.reset(CreateDataModule<TMDG>(nullptr));
        // Comes after the catalogs module is created, so that this module is there to receive the
        // session.
        md->SetSessionOnModules();
    }
    void TearDown() override
    {
        // Released in the reverse order of creation, so the catalogs module never outlives the
        // main one. The session is global to the process and is cleared so that the next test
        // starts without it.
        mdg.reset();
        md.reset();
        UserSession() = TUserSession();
    }

    // Opens its own connection to the file on each call, so it sees what has been saved and not
    // the edits still pending in a dataset.
    QVariant scalar(const QString& sql, const QVariantList& binds = {}) const
    {
        Database database(DatabaseSettings::sqlite(databaseFile));
        return database.scalar(sql, binds);
    }

    static TField* field(TClientDataSet* dataSet, const char* name)
    {
        return dataSet->FieldByName(QString::fromLatin1(name));
    }

    static inline std::unique_ptr<QTemporaryDir> s_template;
    QTemporaryDir root;
    QString databaseFile;
    std::unique_ptr<TMD> md;
    std::unique_ptr<TMDG> mdg;
};

// Every dataset with a provider opens a record by its one parameter, which
// is the packet's key.
TEST_F(MDGServer, EveryDatasetOpensItsRecordByItsKey)
{
    // Counts the datasets checked, so that the loop cannot pass by skipping them. The total has to
    // change whenever the module gains or loses a dataset that passes the filter.
    int served = 0;
    for (QObject* component : mdg->Components().Components()) {
        auto* dataSet = qobject_cast<TFBClientDataSet*>(component);
        // A person's guarantees are a list by the person, not a record.
        if (!dataSet || dataSet->ProviderName().isEmpty() || dataSet == mdg->tbGaranteDe)
            continue;
        SCOPED_TRACE(dataSet->objectName().toStdString());
        ASSERT_EQ(dataSet->Params().Count(), 1);
        const QString key = dataSet->Params().Items(0).Name();
        ++served;
        // No record has key -1, so the open returns no rows but still brings the fields with their
        // provider flags, which the key check reads.
        dataSet->Params().Items(0).SetAsInteger(-1);
        dataSet->Open();
        EXPECT_EQ(dataSet->RecordCount(), 0);
        QStringList keys;
        for (int i = 0; i < dataSet->FieldCount(); ++i)
            if (dataSet->Fields(i)->ProviderFlags() & pfInKey)
                keys.append(dataSet->Fields(i)->FieldName());
        // Comparing whole lists demands exactly one key field, named like the parameter; a second
        // key field or a missing flag fails.
        EXPECT_EQ(keys, QStringList{key});
        dataSet->Close();
    }
    EXPECT_EQ(served, 48);

    // A record comes with its fields by the key.
    const int rosario = scalar(u"SELECT LOC_ID FROM LOCALIDADES WHERE LOCALIDAD = 'Rosario'"_qs).toInt();
    mdg->tbLocalidad->Params().ParamByName(u"LOC_ID"_qs).SetAsInteger(rosario);
    mdg->tbLocalidad->Open();
    ASSERT_EQ(mdg->tbLocalidad->RecordCount(), 1);
    EXPECT_EQ(field(mdg->tbLocalidad, "CP")->AsString(), u"2000"_qs);
    // The comparison covers the order of the fields as well as their names.
    EXPECT_EQ(mdg->tbLocalidad->GetFieldNames(),
              (QStringList{u"LOC_ID"_qs, u"COD_LOC"_qs, u"COD_AREA"_qs, u"CP"_qs, u"LOCALIDAD"_qs, u"PCIA_ID"_qs,
                           u"DEPTO_ID"_qs}));
}

TEST_F(MDGServer, ANewBranchTakesTheNextNumberAndIsSaved)
{
    // Opening with a key that matches nothing gives an empty dataset with the right structure,
    // ready for a new record.
    mdg->tbSucursal->Params().ParamByName(u"SUC_ID"_qs).SetAsInteger(-1);
    mdg->tbSucursal->Open();
    mdg->tbSucursal->Append();
    const int number = field(mdg->tbSucursal, "NRO_SUC")->AsInteger();
    // Only a number above the highest stored one is required, because numbers can be used up
    // without being saved, as the end of the test shows.
    EXPECT_GT(number, scalar(u"SELECT MAX(NRO_SUC) FROM SUCURSALES"_qs).toInt());
    EXPECT_EQ(field(mdg->tbSucursal, "FEC_ALTA")->AsDateTime(), md->GetServerDate());
    field(mdg->tbSucursal, "SUCURSAL")->SetAsString(u"Filial Mendoza"_qs);
    mdg->tbSucursal->Post();
    mdg->tbSucursal->ApplyUpdates(0);
    EXPECT_EQ(scalar(u"SELECT SUCURSAL FROM SUCURSALES WHERE NRO_SUC = ?"_qs, {number}).toString(),
              u"Filial Mendoza"_qs);
    // A cancelled dialog leaves its number unused.
    mdg->tbSucursal->Append();
    // The first number is now taken by the saved branch. If this append gets 5 and is cancelled,
    // the one after it must get 6.
    const int next = field(mdg->tbSucursal, "NRO_SUC")->AsInteger();
    mdg->tbSucursal->Cancel();
    mdg->tbSucursal->Append();
    EXPECT_EQ(field(mdg->tbSucursal, "NRO_SUC")->AsInteger(), next + 1);
    mdg->tbSucursal->Cancel();
}

// A grid saved as active becomes its agreement's only active one; the
// server stamps the grid and its rows.
TEST_F(MDGServer, AGridSavedAsActiveReplacesTheAgreementsActiveOne)
{
    const int agreement = scalar(u"SELECT CONV_ID FROM CONVENIOS WHERE CONV_NRO = 2"_qs).toInt();
    // Read before the new grid is saved, since afterwards the agreement's active grid is a
    // different one.
    const int before = scalar(u"SELECT CONV_GRILLA_ID FROM CONV_GRILLA WHERE CONV_ID = ? AND ACTIVO = 'S'"_qs,
                              {agreement})
                           .toInt();
    mdg->tbConvGrilla->Params().ParamByName(u"CONV_GRILLA_ID"_qs).SetAsInteger(-1);
    mdg->tbConvGrilla->Open();
    mdg->tbConvGrilla->Append();
    // A new grid starts inactive, so the replacement below is caused by setting the field to S
    // explicitly.
    EXPECT_EQ(field(mdg->tbConvGrilla, "ACTIVO")->AsString(), u"N"_qs);
    field(mdg->tbConvGrilla, "CONV_ID")->SetAsInteger(agreement);
    field(mdg->tbConvGrilla, "DESCRIPCION")->SetAsString(u"Grilla 2027"_qs);
    field(mdg->tbConvGrilla, "ACTIVO")->SetAsString(u"S"_qs);
    // The grid is posted before a detail row is appended, so the row has a master record to belong
    // to.
    mdg->tbConvGrilla->Post();
    mdg->tbConvGrillaDet->Append();
    EXPECT_EQ(field(mdg->tbConvGrillaDet, "IMP_CUOTA_CLI")->AsCurrency(), Currency());
    field(mdg->tbConvGrillaDet, "CAPITAL")->SetAsCurrency(Currency::fromInt(150000));
    field(mdg->tbConvGrillaDet, "CUOTAS")->SetAsInteger(6);
    field(mdg->tbConvGrillaDet, "IMP_CUOTA_PROV")->SetAsCurrency(Currency::fromInt(30000));
    mdg->tbConvGrillaDet->Post();
    // A single call on the master also saves the detail row; the test never applies updates on the
    // detail dataset itself.
    mdg->tbConvGrilla->ApplyUpdates(0);

    EXPECT_EQ(scalar(u"SELECT ACTIVO FROM CONV_GRILLA WHERE CONV_GRILLA_ID = ?"_qs, {before}).toString(), u"N"_qs);
    // The saved grid is looked up by agreement and state instead of by the key held in the client
    // dataset.
    const QVariant active =
        scalar(u"SELECT CONV_GRILLA_ID FROM CONV_GRILLA WHERE CONV_ID = ? AND ACTIVO = 'S'"_qs, {agreement});
    EXPECT_EQ(scalar(u"SELECT DESCRIPCION FROM CONV_GRILLA WHERE CONV_GRILLA_ID = ?"_qs, {active}).toString(),
              u"Grilla 2027"_qs);
    EXPECT_FALSE(scalar(u"SELECT FEC_HORA FROM CONV_GRILLA WHERE CONV_GRILLA_ID = ?"_qs, {active}).isNull());
    EXPECT_FALSE(
        scalar(u"SELECT FEC_UPD FROM CONV_GRILLA_DET WHERE CONV_GRILLA_ID = ?"_qs, {active}).isNull());
    mdg->tbConvGrilla->Close();
}

// A category travels with its fees and default services; each service is
// captioned by the voucher definition it bills with.
TEST_F(MDGServer, APlanKeepsItsFeesAndServicesNamedByTheirDefinition)
{
    mdg->tbPlan->Params().ParamByName(u"PLAN_ID"_qs).SetAsInteger(1);
    mdg->tbPlan->Open();
    ASSERT_EQ(mdg->tbPlan->RecordCount(), 1);
    EXPECT_EQ(mdg->tbPlanDet->RecordCount(), 3);
    mdg->tbPlanServ->Append();
    field(mdg->tbPlanServ, "ART_ID")->SetAsInteger(scalar(u"SELECT MIN(ART_ID) FROM ARTICULOS"_qs).toInt());
    field(mdg->tbPlanServ, "CBTEDEF_ID")->SetAsInteger(1);
    mdg->tbPlanServ->Post();
    mdg->tbPlan->ApplyUpdates(0);
    // Closing discards the local rows, so the second open has to fetch the new service from the
    // server. The parameter keeps its value of 1.
    mdg->tbPlan->Close();

    mdg->tbPlan->Open();
    ASSERT_EQ(mdg->tbPlanServ->RecordCount(), 1);
    // The test never sets the period, so the 1 is a default. The caption is not typed in either:
    // it follows from definition 1, set above.
    EXPECT_EQ(field(mdg->tbPlanServ, "PERIODO_ID")->AsInteger(), 1);
    EXPECT_EQ(field(mdg->tbPlanServ, "CbteDscr")->AsString(), u"Factura"_qs);
    mdg->tbPlan->Close();
}

TEST_F(MDGServer, RecordSetMembersThroughTheModule)
{
    const int set = scalar(u"SELECT MIN(CONJ_ID) FROM CONJUNTOS"_qs).toInt();
    const int santaFe = scalar(u"SELECT LOC_ID FROM LOCALIDADES WHERE LOCALIDAD = 'Santa Fe'"_qs).toInt();
    EXPECT_TRUE(mdg->HasConjuntoElementos(set));
    // The return value is the number of members really added: the same town twice counts once, and
    // adding it again counts 0.
    EXPECT_EQ(mdg->AddConjuntoElementos(set, {santaFe, santaFe}), 1);
    EXPECT_EQ(mdg->AddConjuntoElementos(set, {santaFe}), 0);
    TClientDataSet members;
    members.SetData(mdg->GetConjuntoElementos(set));
    std::set<int> keys;
    for (members.First(); !members.Eof(); members.Next())
        keys.insert(field(&members, "ID")->AsInteger());
    EXPECT_TRUE(keys.count(santaFe));
    // The keys are gathered in a std::set, which drops repeats, so equal sizes mean that the
    // packet held as many distinct members as the table has rows.
    EXPECT_EQ(int(keys.size()), scalar(u"SELECT COUNT(*) FROM CONJUNTOSDET WHERE CONJ_ID = ?"_qs, {set}).toInt());
    EXPECT_TRUE(mdg->GetConjuntoSqlDefault(u"PCS"_qs).contains(u"PCS.PC_ID AS ID"_qs));
    EXPECT_EQ(mdg->GetUsrSucID(UserSession().UsrID), scalar(u"SELECT SUC_ID FROM SUCURSALES WHERE NRO_SUC = 1"_qs).toInt());

    // A set's table stays while it has members; deleting the set takes them with it.
    mdg->tbConjunto->Params().ParamByName(u"CONJ_ID"_qs).SetAsInteger(set);
    mdg->tbConjunto->Open();
    mdg->tbConjunto->Edit();
    field(mdg->tbConjunto, "TBL_ID")->SetAsInteger(2);
    mdg->tbConjunto->Post();
    // A refusal may arrive as an error count or as an exception and both are accepted; the stored
    // value checked below shows that the change did not go through.
    try {
        EXPECT_GT(mdg->tbConjunto->ApplyUpdates(0), 0);
    } catch (const std::exception&) {
    }
    EXPECT_EQ(scalar(u"SELECT TBL_ID FROM CONJUNTOS WHERE CONJ_ID = ?"_qs, {set}).toInt(), 1);
    // Drops the refused edit, so that the next ApplyUpdates carries only the deletion.
    mdg->tbConjunto->CancelUpdates();
    mdg->tbConjunto->Delete();
    EXPECT_EQ(mdg->tbConjunto->ApplyUpdates(0), 0);
    EXPECT_EQ(scalar(u"SELECT COUNT(*) FROM CONJUNTOSDET WHERE CONJ_ID = ?"_qs, {set}).toInt(), 0);
    EXPECT_FALSE(mdg->HasConjuntoElementos(set));
}

TEST_F(MDGServer, AChequeBookCountsItsChequesOnlyWhenItsRangeIsInOrder)
{
    // Read without a server's packet: no key flags, so no temporary keys.
    mdg->tbChequera->SetNegativeKeys(false);
    mdg->tbChequera->CreateDataSet();
    // Both ends count: 100 to 149 gives 149 - 100 + 1 = 50, and 100 to 100 gives 1. For 150 to 149
    // the same sum would give 0, but the field must stay without a value.
    const struct
    {
        int first, last;
        Variant count;
    } cases[] = {{100, 149, 50}, {100, 100, 1}, {150, 149, Variant::null()}};
    for (const auto& c : cases) {
        mdg->tbChequera->Append();
        EXPECT_GT(field(mdg->tbChequera, "NRO_CHEQUERA")->AsInteger(), 0);
        EXPECT_EQ(field(mdg->tbChequera, "NRO_CHQ_PROX")->AsInteger(), 0);
        field(mdg->tbChequera, "NRO_CHQ_INI")->SetAsInteger(c.first);
        field(mdg->tbChequera, "NRO_CHQ_FIN")->SetAsInteger(c.last);
        mdg->tbChequera->Post();
        const Variant count = field(mdg->tbChequera, "CantCheques")->Value();
        if (c.count.isNull())
            EXPECT_TRUE(count.isEmptyOrNull()) << c.first << "-" << c.last;
        else
            EXPECT_EQ(count.toInt(), c.count.toInt()) << c.first << "-" << c.last;
    }
}

TEST_F(MDGServer, ANewCreditLineArticleTakesTheNextOrder)
{
    // As with the cheque book, temporary keys are switched off before the structure is created.
    // Only the master calls CreateDataSet; the two nested datasets are used without a call of
    // their own.
    for (TFBClientDataSet* dataSet : {mdg->tbLineaCredito, mdg->tbLineaArt, mdg->tbLineaArtCblBzo})
        dataSet->SetNegativeKeys(false);
    mdg->tbLineaCredito->CreateDataSet();
    mdg->tbLineaCredito->Append();
    EXPECT_EQ(field(mdg->tbLineaCredito, "PUNIT_DIAS")->AsInteger(), 1);
    EXPECT_EQ(field(mdg->tbLineaCredito, "WEB_ENABLED")->AsString(), u"N"_qs);
    mdg->tbLineaCredito->Post();
    mdg->tbLineaArt->Append();
    EXPECT_EQ(field(mdg->tbLineaArt, "NRO_ORDEN")->AsInteger(), 1);
    // Jumping to 7 tells the rule apart from counting rows: with one article present a count would
    // propose 2, while the expected order is 8.
    field(mdg->tbLineaArt, "NRO_ORDEN")->SetAsInteger(7);
    mdg->tbLineaArt->Post();
    mdg->tbLineaArt->Append();
    EXPECT_EQ(field(mdg->tbLineaArt, "NRO_ORDEN")->AsInteger(), 8);
    EXPECT_EQ(field(mdg->tbLineaArt, "CBTEDEF_CANCEL_ID")->AsInteger(), 2);
    mdg->tbLineaArt->Post();
    // Deleting an article takes its account assignments with it.
    mdg->tbLineaArtCblBzo->Append();
    EXPECT_EQ(field(mdg->tbLineaArtCblBzo, "CBL_ID")->AsInteger(), -1);
    mdg->tbLineaArtCblBzo->Post();
    // The current article is the second one, which has just received the account assignment; the
    // first, with order 7, is the one that remains.
    mdg->tbLineaArt->Delete();
    EXPECT_EQ(mdg->tbLineaArt->RecordCount(), 1);
}

} // namespace MDGTest
