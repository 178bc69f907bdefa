/*
 * Checks the persons and clients module from its pure calculations up to full saves. The
 * plan-history readers and the discount formula run on client-only data; the remaining tests use
 * an in-process server through a shared fixture, which logs in before the module is created. A
 * person and a client are masters whose nested rows arrive and are saved in the master's packet,
 * and new rows carry temporary keys until ApplyUpdatesMulti brings back the real ones. Results are
 * confirmed by SQL against the server's database. ParamSys and UserSession are shared state, so a
 * test that changes the former has to put it back.
 */
#include "qntrcli/datamodules/uMDP.h"

#include "InProcessServerFixture.h"
#include "common/Exceptions.h"
#include "midas/ClientDataSet.h"
#include "midas/Field.h"
#include "midas/Params.h"
#include "qntrcli/core/uAppToolsDates.h"
#include "qntrcli/core/uParamSys.h"
#include "qntrcli/datamodules/uMDS.h"
#include "server/AppServerModules.h"
#include "server/ServerModules.h"

#include <gtest/gtest.h>

namespace MDPTest {

TDateTime day(int year, int month, int dayOfMonth) { return TDateTime::encodeDate(year, month, dayOfMonth); }

struct PlanRow
{
    int cliId;
    // Becomes CLI_PLAN_ID, and ten times it becomes PLAN_ID, so a reader that mixed up the two ids
    // would be noticed.
    int key;
    TDateTime start;
    TDateTime end; // 0: open
};

// A plan history in cursor order, in a client-only dataset.
class PlanHistory
{
public:
    explicit PlanHistory(const QList<PlanRow>& rows)
    {
        // Only the first entry spells out std::tuple; it fixes the element type that the plain
        // braces after it convert to.
        for (const auto& [name, type, size] : {std::tuple{"CLI_ID", ftInteger, 0}, {"CLI_PLAN_ID", ftInteger, 0},
                                               {"PLAN_ID", ftInteger, 0}, {"FEC_INI", ftDate, 0},
                                               {"FEC_FIN", ftDate, 0}, {"PLAN_NOMBRE", ftString, 60},
                                               {"COD_CLI", ftString, 15}, {"NRO_RESOLUCION", ftString, 30},
                                               {"NOTA", ftString, 100}})
            data.AddField(QString::fromLatin1(name), type, size);
        data.CreateDataSet();
        // Rows are appended in the order given, which is the order the readers meet them in, so a
        // case can place another client's row between two periods.
        for (const PlanRow& row : rows) {
            data.Append();
            data.FieldByName(u"CLI_ID"_qs)->SetAsInteger(row.cliId);
            data.FieldByName(u"CLI_PLAN_ID"_qs)->SetAsInteger(row.key);
            data.FieldByName(u"PLAN_ID"_qs)->SetAsInteger(row.key * 10);
            data.FieldByName(u"FEC_INI"_qs)->SetAsDateTime(row.start);
            // An open period leaves FEC_FIN unset, so it stays Null instead of holding a zero
            // date.
            if (row.end.toMSecs() > 0)
                data.FieldByName(u"FEC_FIN"_qs)->SetAsDateTime(row.end);
            data.Post();
        }
        // Posting leaves the cursor on the last row, so it is moved back to the start; with no
        // rows there is nothing to move to.
        if (!rows.isEmpty())
            data.First();
    }

    TClientDataSet data;
};

// The readers' answers as plan keys: first, previous, current.
TEST(CliPlanHistory, ReadersPickFirstPreviousAndCurrentPeriods)
{
    struct Case
    {
        const char* what;
        QList<PlanRow> rows;
        // With no period for the client, first and current answer -1 but previous answers 0, so
        // callers cannot use one test for all three.
        int first, previous, current;
    };
    // Current is the period with the latest start, closed or not: "both closed" still answers 2.
    // On equal starts the earlier row stays, so "same start" answers 1 although period 2 ends
    // later. The 2022 row of client 8 is the latest of its case and must be passed over, because
    // the readers are asked for client 7.
    const QList<Case> cases{
        {"one period", {{7, 1, day(2020, 1, 1), {}}}, 1, 1, 1},
        {"closed then open", {{7, 1, day(2020, 1, 1), day(2020, 12, 31)}, {7, 2, day(2021, 1, 1), {}}}, 1, 1, 2},
        {"both closed",
         {{7, 1, day(2020, 1, 1), day(2020, 12, 31)}, {7, 2, day(2021, 1, 1), day(2021, 6, 30)}}, 1, 1, 2},
        {"same start", {{7, 1, day(2020, 1, 1), day(2020, 5, 1)}, {7, 2, day(2020, 1, 1), day(2020, 6, 1)}}, 1, 1, 1},
        {"another client inside",
         {{7, 1, day(2020, 1, 1), day(2020, 12, 31)}, {8, 9, day(2022, 1, 1), {}}, {7, 2, day(2021, 1, 1), {}}},
         1, 1, 2},
        {"no period", {}, -1, 0, -1},
        {"only other clients", {{8, 9, day(2022, 1, 1), {}}}, -1, 0, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        PlanHistory history(c.rows);
        const int before = c.rows.isEmpty() ? 0 : history.data.RecNo();
        // One plan object serves the three readers, so each must overwrite what the one before it
        // left, also when it finds nothing.
        TCliPLan plan;
        ReadCliPlanFirst(history.data, 7, plan);
        EXPECT_EQ(plan.CLI_PLAN_ID, c.first);
        ReadCliPlanPrev(history.data, 7, plan);
        EXPECT_EQ(plan.CLI_PLAN_ID, c.previous);
        ReadCliPlanCurrent(history.data, 7, plan);
        EXPECT_EQ(plan.CLI_PLAN_ID, c.current);
        // PLAN_ID follows the key, 20 for period 2, and is -1 when there is no current period.
        EXPECT_EQ(plan.PLAN_ID, c.current < 0 ? -1 : c.current * 10);
        if (!c.rows.isEmpty()) {
            EXPECT_EQ(history.data.RecNo(), before); // the caller's row stays current
        }
    }
}

TEST(CliServicios, ImpFinalIsTheSubTotalLessItsDiscount)
{
    struct Case { Currency subTotal, discount, final; };
    // The discount is a percentage. For 33.33 at 33.3333 % the exact result is 22.22001111,
    // expected as 22.2200 at four decimals; 100 % brings 250 down to zero.
    const Case cases[] = {
        {Currency::fromInt(100), Currency::fromInt(10), Currency::fromInt(90)},
        {Currency::fromInt(100), Currency(), Currency::fromInt(100)},
        {Currency::parse(u"33.33"), Currency::parse(u"33.3333"), Currency::parse(u"22.2200")},
        {Currency::fromInt(250), Currency::fromInt(100), Currency()},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CliServicioImpFinal(c.subTotal, c.discount), c.final) << c.subTotal.toLongDouble();
}

// The persons module against the in-process server.
class MDPServer : public InProcessServerFixture
{
protected:
    void SetUp() override
    {
        // The base must run first, since md comes from it. The session is handed out again
        // afterwards because mdp did not exist when the base did its part.
        InProcessServerFixture::SetUp();
        mdp.reset(CreateDataModule<TMDP>(nullptr));
        md->SetSessionOnModules();
    }
    void TearDown() override
    {
        // The module goes before the base takes down the fixture it was built on.
        mdp.reset();
        InProcessServerFixture::TearDown();
    }

    void openClient(int CliID)
    {
        // The dataset is closed before its parameter changes, so that Open fetches the client
        // asked for. An id of -1 matches none and gives an empty dataset to append to.
        mdp->tbCliente->Close();
        mdp->tbCliente->Params().ParamByName(u"CLI_ID"_qs).SetAsInteger(CliID);
        mdp->tbCliente->Open();
    }

    std::unique_ptr<TMDP> mdp;
};

// Every dataset with a provider names one the server serves; the nested
// datasets travel in their masters' packets.
TEST_F(MDPServer, EveryDatasetNamesAServedProvider)
{
    // Kept for the whole test because served is obtained through it.
    const std::unique_ptr<ServerModules> modules = MakeAppServerModules();
    const ProviderCatalog& served = modules->find(u"rdmMDP"_qs).providers();
    int withProvider = 0;
    for (QObject* child : mdp->children()) {
        auto* dataSet = qobject_cast<TFBClientDataSet*>(child);
        // Nested datasets have no provider name of their own and are skipped.
        if (!dataSet || dataSet->ProviderName().isEmpty())
            continue;
        ++withProvider;
        const QString name = dataSet->ProviderName();
        ASSERT_TRUE(served.contains(name)) << dataSet->objectName().toStdString() << " " << name.toStdString();
        // Opened on no object, each takes its parameters and gives no rows.
        SCOPED_TRACE(dataSet->objectName().toStdString());
        // -1 is used as a key no row has, so an open must succeed with every parameter set and
        // still return nothing.
        for (int i = 0; i < dataSet->Params().Count(); ++i)
            dataSet->Params().Items(i).SetAsInteger(-1);
        EXPECT_NO_THROW(dataSet->Open());
        EXPECT_TRUE(dataSet->Active() && dataSet->IsEmpty());
        dataSet->Close();
    }
    // An exact count shows that the loop did not skip datasets, and it has to be changed when one
    // with a provider is added or removed.
    EXPECT_EQ(withProvider, 25);

    const int perez = scalar(u"SELECT PER_ID FROM PERSONAS WHERE CUIT = '20251234567'"_qs).toInt();
    mdp->tbPersona->Params().ParamByName(u"PER_ID"_qs).SetAsInteger(perez);
    mdp->tbPersona->Open();
    EXPECT_EQ(mdp->tbPersona->FieldByName(u"RzSoc"_qs)->AsString(), u"Pérez Juan Carlos"_qs);
    // The nested datasets are not opened by the test: opening the person has already filled them.
    EXPECT_EQ(mdp->tbPerDom->RecordCount(), 1);
    EXPECT_EQ(mdp->tbPerPer->RecordCount(), 1);
    // The expected age is computed from the server's date, so the check holds in any year.
    EXPECT_EQ(mdp->tbPerPer->FieldByName(u"Edad"_qs)->AsInteger(), YearsBetween(md->GetServerDate(), day(2010, 9, 2)));
    const int client = scalar(u"SELECT CLI_ID FROM CLIENTES WHERE PER_ID = ?"_qs, {perez}).toInt();
    openClient(client);
    EXPECT_EQ(mdp->tbCliPlanes->RecordCount(), 1);
    EXPECT_EQ(mdp->tbCliNotas->RecordCount(), 1);
    // A service line of the member: its amount with its discount, current today.
    mdp->tbCliente->Edit();
    mdp->tbCliServicios->Append();
    mdp->tbCliServicios->FieldByName(u"ART_ID"_qs)->SetAsInteger(1);
    mdp->tbCliServicios->FieldByName(u"IMPORTE"_qs)->SetAsCurrency(Currency::fromInt(200));
    mdp->tbCliServicios->FieldByName(u"PORC_DTO"_qs)->SetAsCurrency(Currency::fromInt(25));
    mdp->tbCliServicios->Post();
    // 25 % of 200 is 50, which leaves 150 as the final amount while the subtotal stays
    // undiscounted.
    EXPECT_EQ(mdp->tbCliServicios->FieldByName(u"SubTotal"_qs)->AsCurrency(), Currency::fromInt(200));
    EXPECT_EQ(mdp->tbCliServicios->FieldByName(u"ImpFinal"_qs)->AsCurrency(), Currency::fromInt(150));
    EXPECT_EQ(mdp->tbCliServicios->FieldByName(u"Vigente"_qs)->AsString(), u"S"_qs);
    // The line was never applied, so ending the master's edit with Cancel leaves the server's data
    // as it was.
    mdp->tbCliente->Cancel();
    TCliEstado state;
    mdp->GetCliEstadoCurrent(client, state);
    EXPECT_EQ(state.ESTADO, u"Activo"_qs);
}

// The code of a client: a new one from the book when codes are automatic;
// in edit the present one unless the plan moved to another book.
TEST_F(MDPServer, BuildCodCliFollowsModeAndVoucherBook)
{
    const int client = scalar(u"SELECT MIN(CLI_ID) FROM CLIENTES WHERE COD_CLI = 'A000001'"_qs).toInt();
    openClient(client);
    struct Case
    {
        const char* what;
        int mode;
        bool automatic;
        int book, previousBook;
        QString code;
    };
    // In edit with codes by hand, a changed book (2 to 5) still keeps A000001. In insert the code
    // is A000003 when automatic and empty by hand, for the user to fill in. Mode 3 is neither
    // insert nor edit and gives an empty code even with automatic codes on.
    const QList<Case> cases{
        {"insert, automatic", CodCliInsertMode, true, 2, 0, u"A000003"_qs},
        {"insert, by hand", CodCliInsertMode, false, 2, 0, QString()},
        {"edit, same book, by hand", CodCliEditMode, false, 2, 2, u"A000001"_qs},
        {"edit, other book", CodCliEditMode, false, 5, 2, u"A000001"_qs},
        {"view", 3, true, 2, 2, QString()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ParamSys().CodAfiAuto = c.automatic;
        EXPECT_EQ(mdp->BuildCodCli(c.mode, c.book, c.previousBook, u"A"_qs), c.code);
    }
    // The parameters are shared by the whole process, so the defaults are put back for the tests
    // that follow.
    ParamSys() = TParamSys();
}

// A new person, its member with nested rows and its photo, all under
// temporary keys, saved in one call and read back with their links.
TEST_F(MDPServer, ANewMemberIsSavedWithItsPersonInOneCall)
{
    // Opening on -1 fetches the structure without rows, ready for Append.
    mdp->tbPersona->Params().ParamByName(u"PER_ID"_qs).SetAsInteger(-1);
    mdp->tbPersona->Open();
    mdp->tbPersona->Append();
    mdp->tbPersona->FieldByName(u"APELLIDO"_qs)->SetAsString(u"Ibáñez"_qs);
    mdp->tbPersona->FieldByName(u"NOMBRES"_qs)->SetAsString(u"Rocío"_qs);
    mdp->tbPersona->FieldByName(u"SEXO_ID"_qs)->SetAsInteger(3);
    mdp->tbPersona->Post();
    // Read after Post, this is only a temporary key, yet it is what links the member to the person
    // until both are saved.
    const int person = mdp->tbPersona->FieldByName(u"PER_ID"_qs)->AsInteger();
    mdp->tbPerTel->Append();
    mdp->tbPerTel->FieldByName(u"NRO_TEL"_qs)->SetAsString(u"155112233"_qs);
    mdp->tbPerTel->Post();

    openClient(-1);
    mdp->tbCliente->Append();
    mdp->tbCliente->FieldByName(u"PER_ID"_qs)->SetAsInteger(person);
    mdp->tbCliente->FieldByName(u"CLI_TIPO_ID"_qs)->SetAsInteger(2);
    mdp->tbCliente->Post();
    mdp->tbCliNotas->Append();
    mdp->tbCliNotas->FieldByName(u"FECHA"_qs)->SetAsDateTime(day(2025, 3, 1));
    mdp->tbCliNotas->FieldByName(u"NOTA"_qs)->SetAsString(u"Alta por ventanilla"_qs);
    mdp->tbCliNotas->Post();

    Variant ownerData;
    // The person goes ahead of the client that refers to it, and both travel in one call so the
    // server can replace the temporary key in both.
    mdp->ApplyUpdatesMulti({mdp->tbPersona, mdp->tbCliente}, true, ownerData);
    // RZ_SOC was not typed; the search relies on its being put together from surname and names.
    const int saved = scalar(u"SELECT PER_ID FROM PERSONAS WHERE RZ_SOC = 'Ibáñez Rocío'"_qs).toInt();
    ASSERT_GT(saved, 0);
    EXPECT_EQ(scalar(u"SELECT COUNT(*) FROM PER_TEL WHERE PER_ID = ?"_qs, {saved}).toInt(), 1);
    const int client = scalar(u"SELECT CLI_ID FROM CLIENTES WHERE PER_ID = ?"_qs, {saved}).toInt();
    EXPECT_EQ(scalar(u"SELECT COUNT(*) FROM CLI_NOTAS WHERE CLI_ID = ?"_qs, {client}).toInt(), 1);
    // The note was posted without a user, so the stored USR_ID has to come from the session.
    EXPECT_EQ(scalar(u"SELECT USR_ID FROM CLI_NOTAS WHERE CLI_ID = ?"_qs, {client}).toInt(), UserSession().UsrID);
    // The rows on the client now carry the keys the server gave.
    EXPECT_EQ(mdp->tbPersona->FieldByName(u"PER_ID"_qs)->AsInteger(), saved);
    EXPECT_EQ(mdp->tbCliente->FieldByName(u"CLI_ID"_qs)->AsInteger(), client);
    EXPECT_EQ(mdp->tbCliente->FieldByName(u"PER_ID"_qs)->AsInteger(), saved);
    EXPECT_EQ(mdp->tbCliNotas->FieldByName(u"CLI_ID"_qs)->AsInteger(), client);
    // A finished save leaves no pending changes; otherwise the next one would send the same rows
    // again.
    EXPECT_EQ(mdp->tbPersona->ChangeCount() + mdp->tbCliente->ChangeCount(), 0);
}

// A person without surname and names is not posted, and keeps its row in edit.
TEST_F(MDPServer, APersonNeedsSurnameOrNames)
{
    mdp->tbPersona->Params().ParamByName(u"PER_ID"_qs).SetAsInteger(-1);
    mdp->tbPersona->Open();
    mdp->tbPersona->Append();
    mdp->tbPersona->FieldByName(u"SEXO_ID"_qs)->SetAsInteger(2);
    // Post itself must raise, before the row leaves insert state, so that the user can complete it
    // and post again.
    try {
        mdp->tbPersona->Post();
        ADD_FAILURE() << "posted";
    } catch (const Exception& error) {
        EXPECT_EQ(error.message(), u"Antes debe cargar Apellido y/o Nombres."_qs);
    }
    EXPECT_EQ(mdp->tbPersona->State(), dsInsert);
}

// A relative typed in the family grid and not saved yet already counts for
// the formulas that price a member's plan by its family.
TEST_F(MDPServer, AnUnsavedRelativeCountsByAge)
{
    std::unique_ptr<TMDS> mds(CreateDataModule<TMDS>(nullptr));
    // Repeated here because SetUp handed out the session before mds existed.
    md->SetSessionOnModules();
    const int perez = scalar(u"SELECT PER_ID FROM PERSONAS WHERE CUIT = '20251234567'"_qs).toInt();
    const TDateTime asked = day(2025, 9, 2);
    // The two numbers are the age range with both ends included, and the last argument selects a
    // kind of relation, with -1 for no selection.
    EXPECT_EQ(mds->GetCountPerRelByRangoEdad(perez, 0, 17, asked, -1), 1); // the saved family

    mdp->tbPersona->Params().ParamByName(u"PER_ID"_qs).SetAsInteger(perez);
    mdp->tbPersona->Open();
    mdp->tbPerPer->Append();
    mdp->tbPerPer->FieldByName(u"APELLIDO"_qs)->SetAsString(u"Pérez"_qs);
    mdp->tbPerPer->FieldByName(u"NOMBRES"_qs)->SetAsString(u"Mateo"_qs);
    mdp->tbPerPer->FieldByName(u"SEXO_ID"_qs)->SetAsInteger(2);
    mdp->tbPerPer->FieldByName(u"PER_RELTIPO_ID"_qs)->SetAsInteger(2);
    mdp->tbPerPer->FieldByName(u"FEC_NAC"_qs)->SetAsDateTime(day(2020, 9, 2));
    mdp->tbPerPer->Post();
    EXPECT_EQ(mds->GetCountPerRelByRangoEdad(perez, 0, 17, asked, -1), 2);
    // Born on 2 September 2020 and asked about 2 September 2025, the child is exactly five, so the
    // range 5 to 5 includes it; the last 2 matches the PER_RELTIPO_ID set above.
    EXPECT_EQ(mds->GetCountPerRelByRangoEdad(perez, 5, 5, asked, 2), 1); // five on the day itself
    // For -1 the rows in the open family grid are counted. Once the person is closed there is no
    // grid to read and the same question answers 0.
    EXPECT_EQ(mds->GetCountPerRelByRangoEdad(-1, 0, 17, asked, -1), 2);  // a person not saved yet
    mdp->tbPersona->Close();
    EXPECT_EQ(mds->GetCountPerRelByRangoEdad(-1, 0, 17, asked, -1), 0);
}

// The guarantor warning lists the clients a person already guarantees,
// leaving out the one being edited.
TEST_F(MDPServer, GuarantorTextListsTheOtherClients)
{
    const int perez = scalar(u"SELECT PER_ID FROM PERSONAS WHERE CUIT = '20251234567'"_qs).toInt();
    const int gonzalez = scalar(u"SELECT c.CLI_ID FROM CLIENTES c JOIN PERSONAS p ON p.PER_ID = c.PER_ID "
                                "WHERE p.CUIT = '27402223338'"_qs).toInt();
    const int own = scalar(u"SELECT CLI_ID FROM CLIENTES WHERE PER_ID = ?"_qs, {perez}).toInt();
    // Pérez guarantees both González and his own client record, so leaving out the second is
    // really put to the test.
    for (int client : {gonzalez, own})
        exec(u"INSERT INTO CLI_FIANZAS (CLI_ID, PER_ID, FZA_GRP_ID) VALUES (?, ?, 1)"_qs, {client, perez});
    QString text;
    mdp->GetGaranteDeText(perez, own, text);
    // One line per client, with a leading dash and a CRLF at its end.
    EXPECT_EQ(text, u"- González María Inés\r\n"_qs);
    // The helper opens this dataset for its own use and must leave it closed.
    EXPECT_FALSE(mdp->tbGaranteDe->Active());
    // Cleared first, so that the list from the call above cannot affect the check for a person
    // without guarantees.
    text.clear();
    mdp->GetGaranteDeText(-1, 0, text);
    EXPECT_TRUE(text.isEmpty());
}

// A refused save keeps every change: with the flag it says how many rows
// failed, without it it ends silently.
TEST_F(MDPServer, ARefusedSaveRaisesOrAbortsAndKeepsTheChanges)
{
    for (const bool raise : {true, false}) {
        SCOPED_TRACE(raise);
        // The refused row of the first pass is still pending, so the dataset is closed and opened
        // afresh for the second.
        mdp->tbPersona->Close();
        mdp->tbPersona->Params().ParamByName(u"PER_ID"_qs).SetAsInteger(-1);
        mdp->tbPersona->Open();
        mdp->tbPersona->Append();
        mdp->tbPersona->FieldByName(u"APELLIDO"_qs)->SetAsString(u"Otro"_qs);
        mdp->tbPersona->FieldByName(u"NOMBRES"_qs)->SetAsString(u"Pérez"_qs);
        mdp->tbPersona->FieldByName(u"SEXO_ID"_qs)->SetAsInteger(2);
        // A CUIT already taken makes the server refuse the row, while the client accepts it on
        // Post.
        mdp->tbPersona->FieldByName(u"CUIT"_qs)->SetAsString(u"20251234567"_qs); // Pérez's
        mdp->tbPersona->Post();
        Variant ownerData;
        try {
            mdp->ApplyUpdatesMulti({mdp->tbPersona}, raise, ownerData);
            ADD_FAILURE() << "saved";
        } catch (const EAbort&) {
            // Without the flag the refusal arrives as EAbort, handled ahead of the general
            // Exception so that a silent end is not taken for a reported error.
            EXPECT_FALSE(raise);
        } catch (const Exception& error) {
            EXPECT_TRUE(raise);
            // Checked with contains because the message also tells how many rows failed.
            EXPECT_TRUE(error.message().contains(u"Ya existe una persona con el mismo CUIT."_qs))
                << error.message().toStdString();
        }
        // The refused row must remain as one pending change in both modes, so the user can correct
        // it and save again.
        EXPECT_EQ(mdp->tbPersona->ChangeCount(), 1);
    }
}

} // namespace MDPTest

namespace MDPTest {

// A guarantee's description by its kind and a service's voucher caption by
// its classification, as the client's grids show them; the guarantor's name
// and the service's definition come from the server once saved.
TEST_F(MDPServer, GuaranteesAndServicesShowTheirCaptions)
{
    const int client = scalar(u"SELECT CLI_ID FROM CLIENTES WHERE COD_CLI = 'A000001'"_qs).toInt();
    const int guarantor = scalar(u"SELECT PER_ID FROM PERSONAS WHERE NRO_DOC = 40222333"_qs).toInt();
    openClient(client);
    mdp->tbCliente->Edit();
    TClientDataSet* guarantees = mdp->tbCli_Fzas;
    // Passing every value as a Variant lets one helper fill integer and text fields alike.
    const auto set = [](TClientDataSet* row, const char* name, const Variant& value) {
        row->FieldByName(QString::fromLatin1(name))->SetValue(value);
    };
    const struct
    {
        // The kind decides which fields make up the description: 1 shows the guarantor and
        // document, 2 puts the guarantee number in front and adds an amount, 4 describes a
        // vehicle, and 3 shows the group name and number.
        int kind;
        QList<QPair<const char*, Variant>> values;
        // Only the beginning is compared, so the texts ending in "Importe: " and "Valor: " leave
        // the formatted amount unchecked.
        QString text;
    } guaranteeCases[] = {
        {1, {{"PER_ID", guarantor}, {"RZ_SOC", u"González María Inés"_qs}, {"NRO_DOC", 40222333}},
         u"Garante: González María Inés | Nro. Doc.: 40222333"_qs},
        {2, {{"NRO_FZA", 77}, {"RZ_SOC", u"Sosa Ana"_qs}, {"NRO_DOC", 30111222}},
         u"Nº Fianza: 77 | Garante: Sosa Ana | Nro. Doc.: 30111222 | Importe: "_qs},
        {4, {{"TIPO", u"Auto"_qs}, {"MODELO", u"Gol"_qs}, {"MARCA", u"VW"_qs}, {"COLOR", u"Gris"_qs},
             {"NRO_DOMINIO", u"AB123CD"_qs}},
         u"Tipo: Auto | Modelo: Gol | Marca: VW | Color: Gris | Dominio: AB123CD | Valor: "_qs},
        {3, {{"FZA_GRUPO", u"Hipotecaria"_qs}, {"NRO_FZA", 78}}, u"Hipotecaria | Nº: 78"_qs},
    };
    for (const auto& c : guaranteeCases) {
        guarantees->Append();
        set(guarantees, "FZA_GRP_ID", c.kind);
        for (const auto& [name, value] : c.values)
            set(guarantees, name, value);
        guarantees->Post();
        const QString shown = guarantees->FieldByName(u"GtiaDscrFull"_qs)->AsString();
        EXPECT_TRUE(c.text.isEmpty() ? shown.isEmpty() : shown.startsWith(c.text)) << c.kind << ": " << shown.toStdString();
    }
    guarantees->First();
    // Delete brings the following row under the cursor, so Next is called only for a row that
    // stays; calling it after a Delete would skip one. Only the guarantee of kind 1 is left to be
    // saved.
    while (!guarantees->Eof()) {
        if (guarantees->FieldByName(u"FZA_GRP_ID"_qs)->AsInteger() != 1)
            guarantees->Delete();
        else
            guarantees->Next();
    }

    TClientDataSet* services = mdp->tbCliServicios;
    const struct
    {
        // Classification 1 shows the voucher's description alone, while 2 appends the
        // classification's name: "Factura - Mostrador".
        int classification;
        QString caption;
    } serviceCases[] = {{1, u"Factura"_qs}, {2, u"Factura - Mostrador"_qs}};
    for (const auto& c : serviceCases) {
        services->Append();
        set(services, "CBTECLASIF_ID", c.classification);
        set(services, "CBTE_DSCR", u"Factura"_qs);
        set(services, "CBTE_CLASIF", u"Mostrador"_qs);
        set(services, "ART_ID", 5);
        set(services, "CBTEDEF_ID", 1);
        services->Post();
        EXPECT_EQ(services->FieldByName(u"CbteDscr"_qs)->AsString(), c.caption);
    }
    // The last row is the one with classification 2; deleting it leaves the service with
    // classification 1 for the save.
    services->Last();
    services->Delete();
    mdp->tbCliente->Post();

    Variant ownerData;
    mdp->ApplyUpdatesMulti({mdp->tbCliente}, true, ownerData);
    // Reopening replaces the locally typed names with what the server stored and looked up, using
    // the same dataset objects.
    openClient(client);
    ASSERT_EQ(guarantees->RecordCount(), 1);
    EXPECT_EQ(guarantees->FieldByName(u"GtiaDscrFull"_qs)->AsString(),
              u"Garante: González María Inés | Nro. Doc.: 40222333"_qs);
    // The client may have other services, so the saved line is looked up by its article instead of
    // by position.
    ASSERT_TRUE(services->Locate(u"ART_ID"_qs, 5));
    // The test typed "Mostrador" here, so reading "Común" shows that the name now comes from the
    // server's own definition of classification 1.
    EXPECT_EQ(services->FieldByName(u"CBTE_CLASIF"_qs)->AsString(), u"Común"_qs);
    EXPECT_EQ(services->FieldByName(u"CbteDscr"_qs)->AsString(), u"Factura"_qs);
}

} // namespace MDPTest
