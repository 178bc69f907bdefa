/*
 * Checks the rental side of the server: properties with their units, unit states and availability,
 * contracts, bond numbers and contract documents. Reads go through ProviderEngine::getRecords and
 * are decoded to text columns, while saves are built as a ProviderDelta and sent through
 * applyUpdates. Other operations are numbered rdmMDG calls made in the logged-in session. Expected
 * values rest on the demo data, so units are looked up by property and condition instead of by
 * fixed keys. The tests run once per backend.
 */
#include "server/services/RentalProviders.h"

#include "AppServerTestSupport.h"
#include "ClerkSessionTest.h"
#include "ProviderTestSupport.h"
#include "common/DateTime.h"
#include "server/ProviderCatalog.h"
#include "server/ProviderEngine.h"
#include "server/RecordsRequest.h"

#include <QMutex>
#include <QThread>

namespace RentalProvidersTests {

using namespace AppServerTestSupport;

// Adds to the clerk's session the lookups and builders the tests share. newRental() only builds a
// contract's delta; nothing reaches the database until save() applies it.
class RentalProvidersTest : public ClerkSessionTest
{
protected:
    // Hands out a reference into the module's providers, so the modules must outlive any delta or
    // engine call that uses it.
    const ProviderDecl& provider(const QString& module, const QString& name)
    {
        return m_modules->find(module).providers().find(name);
    }

    QVariant first(const QString& sql, const QVariantList& binds = {}) { return db().scalar(sql, binds); }

    // The condition is pasted into the SQL text and may use the aliases u and i, while the
    // property is bound as a value. Together they must single out one unit, because just one value
    // is read.
    int unitOf(const QString& property, const QString& condition)
    {
        return first(u"SELECT u.INMUEBLE_UNIDAD_ID FROM INMUEBLES_UNIDAD u JOIN INMUEBLES i ON i.INMUEBLE_ID = "
                     "u.INMUEBLE_ID WHERE i.DESCRIPCION = ? AND %1"_qs.arg(condition),
                     {property})
            .toInt();
    }

    int client() { return first(u"SELECT MIN(CLI_ID) FROM CLIENTES"_qs).toInt(); }
    int article() { return first(u"SELECT ART_ID FROM ARTICULOS WHERE COD_ART = 'ALQMENS'"_qs).toInt(); }

    // Parameters travel as a list of name and value pairs, which param() builds.
    DataPacket records(const QString& module, const QString& name, const VariantArray& params)
    {
        ProviderEngine engine(db());
        return decodePacket(
            engine.getRecords(provider(module, name), -1, Variant(params), RequestEnvelope(Variant())).packet);
    }

    static Variant param(const QString& name, const Variant& value) { return Variant::arrayOf({name, value}); }

    // A new contract of unit for [start, end] with one concept of
    // [conceptStart, conceptEnd] (none when conceptStart is empty) and the
    // guarantees given.
    ProviderDelta newRental(int unit, const QString& start, const QString& end, const QString& conceptStart,
                            const QString& conceptEnd, const QList<Values>& guarantees = {})
    {
        // The new contract has the provisional key -1, and its guarantees and concepts repeat it
        // as their ALQUILER_ID. Passing the contract's row to add() also nests them under it:
        // index 0 is the contract, 1 a guarantee, 2 a concept.
        ProviderDelta delta(provider(u"rdmMDG"_qs, u"prAlquiler"_qs));
        const auto rental = delta.add(0, rsInserted,
                                      {{u"ALQUILER_ID"_qs, -1}, {u"CLI_ID"_qs, client()},
                                       {u"INMUEBLE_UNIDAD_ID"_qs, unit}, {u"INMUEBLE_USO_ID"_qs, 1},
                                       {u"FEC_INI"_qs, day(start)}, {u"FEC_FIN"_qs, day(end)}});
        for (const Values& guarantee : guarantees) {
            // The common fields come first and the case's own are appended, so a case must not
            // repeat one of these names. ALQ_GTIA_ID is the same for each row, which suits the
            // tests here, as they pass one guarantee at most.
            Values row{{u"ALQ_GTIA_ID"_qs, 1}, {u"ALQUILER_ID"_qs, -1}, {u"ACTIVO"_qs, u"S"_qs}};
            row.append(guarantee);
            delta.add(1, rsInserted, row, rental);
        }
        // An empty start leaves the concept out altogether, and conceptEnd is then never read.
        if (!conceptStart.isEmpty())
            delta.add(2, rsInserted,
                      {{u"ALQ_CPTO_ID"_qs, -1}, {u"ALQUILER_ID"_qs, -1}, {u"ART_ID"_qs, article()},
                       {u"TEXTO"_qs, u"Alquiler"_qs}, {u"IMPORTE"_qs, Currency::fromInt(1000)},
                       {u"FEC_INI"_qs, day(conceptStart)}, {u"FEC_FIN"_qs, day(conceptEnd)},
                       {u"CLI_FACT_ID"_qs, client()}},
                      rental);
        return delta;
    }

    static Variant day(const QString& iso)
    {
        // The text must be a real yyyy-MM-dd date: an invalid QDate gives 0 for year, month and
        // day, which is no date to encode.
        const QDate date = QDate::fromString(iso, Qt::ISODate);
        return Variant(TDateTime::encodeDate(date.year(), date.month(), date.day()));
    }

    // The refusal of the apply, empty when it saved.
    QString save(Database& database, const ProviderDelta& delta)
    {
        // The engine works on the database passed in, not on db(), so that the test with two
        // clerks can save from a separate connection in each thread.
        ProviderEngine engine(database);
        const ApplyResult result =
            engine.applyUpdates(provider(u"rdmMDG"_qs, u"prAlquiler"_qs), delta.packet, 0, ApplyRequest{1, Variant()});
        // Only the first error is reported, so a test that expects a certain message also fixes
        // which check speaks first.
        return result.errors.isEmpty() ? QString() : result.errors.front().message;
    }
    // std::string compares directly with the expected literals and prints readably when a check
    // fails.
    std::string save(const ProviderDelta& delta) { return save(db(), delta).toStdString(); }
};

// A property saves with its units in one apply, the server writing its
// address and each unit's type name; one without units is refused.
TEST_P(RentalProvidersTest, APropertyIsSavedWithItsUnitsAndNeverWithout)
{
    const ProviderDecl& property = provider(u"rdmMDG"_qs, u"prInmueble"_qs);
    const Values fields{{u"INMUEBLE_ID"_qs, -1},           {u"DESCRIPCION"_qs, u"Casa Oroño"_qs},
                        {u"CALLE"_qs, u"Bv. Oroño"_qs},      {u"NRO_PUERTA"_qs, u"1540"_qs},
                        {u"LOC_ID"_qs, first(u"SELECT MIN(LOC_ID) FROM LOCALIDADES"_qs).toInt()},
                        {u"SUPERFICIE_TOTAL"_qs, Variant(Currency::fromInt(200))}};
    ProviderEngine engine(db());
    // This delta holds the property's row and no unit row, which is the one thing that differs
    // from an acceptable header.
    ProviderDelta empty(property);
    empty.add(0, rsInserted, fields);
    const ApplyResult refused = engine.applyUpdates(property, empty.packet, 0, ApplyRequest{1, Variant()});
    ASSERT_FALSE(refused.errors.isEmpty());
    EXPECT_EQ(refused.errors.front().message, u"Debe ingresar al menos una unidad para el inmueble."_qs);
    // The refusal must leave nothing behind, not even the property's own row.
    EXPECT_EQ(first(u"SELECT COUNT(*) FROM INMUEBLES WHERE DESCRIPCION = 'Casa Oroño'"_qs).toInt(), 0);

    ProviderDelta whole(property);
    const auto row = whole.add(0, rsInserted, fields);
    // The unit claims the type name "Otro nombre" beside type 2. The check at the end expects
    // "Departamento", so the name must come from the type's key and not from the client's text.
    whole.add(1, rsInserted,
              {{u"INMUEBLE_UNIDAD_ID"_qs, -1}, {u"INMUEBLE_ID"_qs, -1}, {u"INMUEBLE_TIPO_ID"_qs, 2},
               {u"INMUEBLE_TIPO"_qs, u"Otro nombre"_qs}, {u"SUPERFICIE"_qs, Variant(Currency::fromInt(90))},
               {u"SUPERFICIE_PROPIA"_qs, Variant(Currency::fromInt(80))},
               {u"SUPERFICIE_COMUN"_qs, Variant(Currency::fromInt(10))},
               {u"SUPERFICIE_PORC"_qs, Variant(Currency::fromInt(100))}},
              row);
    const ApplyResult saved = engine.applyUpdates(property, whole.packet, 0, ApplyRequest{1, Variant()});
    ASSERT_TRUE(saved.errors.isEmpty()) << saved.errors.front().message.toStdString();
    // No address was sent: "Bv. Oroño" and "1540" are joined on the server.
    EXPECT_EQ(first(u"SELECT DOMICILIO FROM INMUEBLES WHERE DESCRIPCION = 'Casa Oroño'"_qs).toString().toStdString(),
              "Bv. Oroño 1540");
    EXPECT_EQ(first(u"SELECT u.INMUEBLE_TIPO FROM INMUEBLES_UNIDAD u JOIN INMUEBLES i ON i.INMUEBLE_ID = "
                    "u.INMUEBLE_ID WHERE i.DESCRIPCION = 'Casa Oroño'"_qs)
                  .toString(),
              u"Departamento"_qs);
}

// Each unit's state on a date comes from the contracts that hold it then and
// its removal date.
TEST_P(RentalProvidersTest, UnitStatesFollowTheContractsAndRemovalsOfTheDate)
{
    // The flat's contract runs from 2025-03-01 to 2027-02-28, as the availability test shows. So
    // the flat is let on 2026-06-01 and free again on 2027-03-01, the day after the contract ends.
    const struct
    {
        const char16_t* date;
        QStringList states; // flat 1 A, parking, shop, office
    } cases[] = {
        {u"2024-06-01", {u"Disponible"_qs, u"Disponible"_qs, u"Alquilada"_qs, u"Disponible"_qs}},
        {u"2026-06-01", {u"Alquilada"_qs, u"Disponible"_qs, u"Disponible"_qs, u"Dada de baja"_qs}},
        {u"2027-03-01", {u"Disponible"_qs, u"Alquilada"_qs, u"Disponible"_qs, u"Dada de baja"_qs}},
    };
    // These follow the order of the states in the cases, since the two lists are compared position
    // by position.
    const QList<int> units{unitOf(u"Edificio Córdoba"_qs, u"u.DPTO = 'A'"_qs),
                           unitOf(u"Edificio Córdoba"_qs, u"u.NRO_COCHERA = '3'"_qs),
                           unitOf(u"Local Pellegrini"_qs, u"u.INMUEBLE_TIPO_ID = 3"_qs),
                           unitOf(u"Local Pellegrini"_qs, u"u.INMUEBLE_TIPO_ID = 4"_qs)};
    for (const auto& test : cases) {
        const DataPacket packet =
            records(u"rdmMDG"_qs, u"prInmueblesUnidades"_qs, {param(u"FECHA"_qs, day(QString::fromUtf16(test.date)))});
        // Units are matched by key, so the test does not depend on the order of the packet's rows
        // or on other units in it. A unit missing from the packet gives index -1 and an empty
        // state, which shows up as a difference.
        const QStringList ids = ColumnTexts(packet, u"INMUEBLE_UNIDAD_ID"_qs);
        const QStringList states = ColumnTexts(packet, u"ESTADO"_qs);
        QStringList got;
        for (int unit : units)
            got.append(states.value(ids.indexOf(QString::number(unit))));
        EXPECT_EQ(got, test.states) << QString::fromUtf16(test.date).toStdString();
    }
}

// The availability call and the save judge a period alike: any shared day
// (both ends included) of another contract, or a removed unit, makes it
// unavailable; the contract's own period never does.
TEST_P(RentalProvidersTest, AUnitIsAvailableOnlyForPeriodsNoOtherContractTouches)
{
    const int flat = unitOf(u"Edificio Córdoba"_qs, u"u.DPTO = 'A'"_qs);
    const int office = unitOf(u"Local Pellegrini"_qs, u"u.INMUEBLE_TIPO_ID = 4"_qs);
    // The dates below are those of this contract, so the demo must keep it as the flat's contract.
    const int current = first(u"SELECT ALQUILER_ID FROM ALQUILERES WHERE INMUEBLE_UNIDAD_ID = ?"_qs, {flat}).toInt();
    // The second value is the contract to leave out of the comparison, with 0 for a new one. A
    // period from 2027-02-28 shares one day with the flat's contract and is refused; one from
    // 2027-03-01 shares none. Given its own key, the contract may keep its exact period. The
    // office is free up to 2025-12-30, but a period that ends on 2025-12-31 is refused.
    const struct
    {
        int unit, rental;
        const char16_t *start, *end;
        bool available;
    } cases[] = {
        {flat, 0, u"2027-02-28", u"2027-12-31", false}, // the contract's last day
        {flat, 0, u"2024-01-01", u"2025-03-01", false}, // its first day
        {flat, 0, u"2027-03-01", u"2027-12-31", true},
        {flat, 0, u"2024-01-01", u"2025-02-28", true},
        {flat, current, u"2025-03-01", u"2027-02-28", true},
        {office, 0, u"2025-01-01", u"2025-12-30", true},
        {office, 0, u"2025-06-01", u"2025-12-31", false}, // reaches the removal
    };
    for (const auto& test : cases)
        EXPECT_EQ(callInSession(u"rdmMDG"_qs, 10,
                                {test.unit, test.rental, day(QString::fromUtf16(test.start)),
                                 day(QString::fromUtf16(test.end))})
                      .toBool(),
                  test.available)
            << QString::fromUtf16(test.start).toStdString();

    // February 2027 is still taken, so the save refuses. The concept covers exactly the contract's
    // period, which leaves availability as the only reason.
    EXPECT_EQ(save(newRental(flat, u"2027-02-01"_qs, u"2027-06-30"_qs, u"2027-02-01"_qs, u"2027-06-30"_qs)),
              "El inmueble no está disponible en este período.");
    // This one is stored and takes the flat from 2027-03-01. It must stay after the table, whose
    // third case needs that period free.
    EXPECT_EQ(save(newRental(flat, u"2027-03-01"_qs, u"2027-06-30"_qs, u"2027-03-01"_qs, u"2027-06-30"_qs)), "");
}

// The save re-checks what the dialog checks, in the dialog's order.
TEST_P(RentalProvidersTest, AContractSaveRefusesWhatTheDialogRefuses)
{
    // Another flat than in the availability test, and it must be free in 2024 so that no refusal
    // below comes from an overlap.
    const int flat = unitOf(u"Edificio Córdoba"_qs, u"u.DPTO = 'B'"_qs);
    // Each case breaks one rule more deeply in than the date order: a concept starting one day
    // before its contract, no concept, a guarantee of group 3, a bond number already stored. The
    // last case is a contract of a single day, with equal start and end, and it is accepted.
    const struct
    {
        ProviderDelta delta;
        QString refusal;
    } cases[] = {
        {newRental(flat, u"2024-01-01"_qs, u"2023-12-31"_qs, u"2024-01-01"_qs, u"2023-12-31"_qs),
         u"La fecha de inicio del alquiler no puede ser mayor que la fecha fin."_qs},
        {newRental(flat, u"2024-01-01"_qs, u"2024-12-31"_qs, u"2023-12-31"_qs, u"2024-12-31"_qs),
         u"Los períodos de los conceptos deben estar dentro del período de vigencia del alquiler."_qs},
        {newRental(flat, u"2024-01-01"_qs, u"2024-12-31"_qs, {}, {}),
         u"Debe ingresar al menos un concepto en el alquiler."_qs},
        {newRental(flat, u"2024-01-01"_qs, u"2024-12-31"_qs, u"2024-01-01"_qs, u"2024-12-31"_qs,
                   {{{u"FZA_GRP_ID"_qs, 3}, {u"NRO_GTIA"_qs, 0}}}),
         u"Por el momento, no se permite emitir garantías hipotecarias."_qs},
        {newRental(flat, u"2024-01-01"_qs, u"2024-12-31"_qs, u"2024-01-01"_qs, u"2024-12-31"_qs,
                   {{{u"FZA_GRP_ID"_qs, 2}, {u"NRO_GTIA"_qs, 1}, {u"PER_ID"_qs, 1},
                     {u"IMPORTE"_qs, Variant(Currency::fromInt(5))}}}),
         u"El Nº de fianza 1 ya fue asignado a otra garantía."_qs},
        {newRental(flat, u"2024-01-01"_qs, u"2024-01-01"_qs, u"2024-01-01"_qs, u"2024-01-01"_qs), QString()},
    };
    // The total must grow by one over the six saves: five refusals store nothing and the one-day
    // contract is added.
    const int before = first(u"SELECT COUNT(*) FROM ALQUILERES"_qs).toInt();
    for (const auto& test : cases)
        EXPECT_EQ(save(test.delta), test.refusal.toStdString());
    EXPECT_EQ(first(u"SELECT COUNT(*) FROM ALQUILERES"_qs).toInt(), before + 1);
}

// A bond takes the number after the highest stored, never one twice.
TEST_P(RentalProvidersTest, BondNumbersFollowTheStoredOnes)
{
    // MAX over no guarantees is NULL and reads as 0, so the assertion makes sure there is a stored
    // number to continue from.
    const int highest = first(u"SELECT MAX(NRO_GTIA) FROM ALQ_GARANTIAS"_qs).toInt();
    ASSERT_GT(highest, 0);
    EXPECT_EQ(callInSession(u"rdmMDG"_qs, 9, {}).toInt(), highest + 1);
    // Nothing is saved between the two calls, yet the number moves on: it is used up when handed
    // out, not when a contract keeps it.
    EXPECT_EQ(callInSession(u"rdmMDG"_qs, 9, {}).toInt(), highest + 2);
}

// The demo's guarantors are people with a document, none of them a tenant.
TEST_P(RentalProvidersTest, TheDemosGuarantorsArePeopleWithADocument)
{
    // The lowest number stands for the rest. If no guarantee joined a person, MIN would be NULL,
    // read as 0, and the check would fail.
    EXPECT_GT(first(u"SELECT MIN(p.NRO_DOC) FROM ALQ_GARANTIAS g JOIN PERSONAS p ON p.PER_ID = g.PER_ID"_qs).toInt(), 0);
    // Compares the guarantor with the tenant of the very contract that is guaranteed.
    EXPECT_EQ(first(u"SELECT COUNT(*) FROM ALQ_GARANTIAS g JOIN ALQUILERES a ON a.ALQUILER_ID = g.ALQUILER_ID "
                    "JOIN CLIENTES c ON c.CLI_ID = a.CLI_ID WHERE c.PER_ID = g.PER_ID"_qs)
                  .toInt(),
              0);
}

// Two clerks renting one unit for overlapping periods at once: one saves.
TEST_P(RentalProvidersTest, TwoClerksRentingOneUnitAtOnceGiveOneContract)
{
    const int flat = unitOf(u"Edificio Córdoba"_qs, u"u.DPTO = 'B'"_qs);
    // The periods share June to December 2030, so whichever save comes second must be refused.
    // Both deltas are built before the threads start, because newRental() reads through db(),
    // which belongs to this thread. From here on the local name hides the first() helper.
    const ProviderDelta first = newRental(flat, u"2030-01-01"_qs, u"2030-12-31"_qs, u"2030-01-01"_qs, u"2030-12-31"_qs);
    const ProviderDelta second = newRental(flat, u"2030-06-01"_qs, u"2031-05-31"_qs, u"2030-06-01"_qs, u"2031-05-31"_qs);
    QMutex lock;
    QStringList outcomes;
    QList<QThread*> threads;
    // The pointer is captured by value because the loop variable changes, while the rest is
    // captured by reference. The threads must therefore be waited for before this test returns.
    for (const ProviderDelta* delta : {&first, &second})
        threads.append(QThread::create([&, delta] {
            // A Qt database connection may be used only in the thread that opened it, so each
            // clerk opens one here.
            Database own(dbSettings());
            const QString outcome = save(own, *delta);
            // The lock guards the list alone. Taken before save(), it would make the two saves run
            // in turn and there would be no contest to test.
            QMutexLocker locked(&lock);
            outcomes.append(outcome);
        }));
    // Both threads exist before either starts, which brings the two saves closer together.
    for (QThread* thread : threads)
        thread->start();
    for (QThread* thread : threads) {
        // A QThread must have finished before it is deleted.
        thread->wait();
        delete thread;
    }
    // Either clerk may win, so the outcomes are sorted; the winner's empty text comes first.
    outcomes.sort();
    EXPECT_EQ(outcomes, (QStringList{QString(), u"El inmueble no está disponible en este período."_qs}));
}

// A contract's document is removed only by a user who reaches the rentals:
// the demo's clerk does not, though his windows keep other documents.
TEST_P(RentalProvidersTest, AContractsDocumentIsDeletedOnlyFromTheRentalsWindow)
{
    const int document = first(u"SELECT MIN(DOC_FILE_ID) FROM BZO_DOC_FILES WHERE BZO_ID = 20"_qs).toInt();
    ASSERT_GT(document, 0);
    // The call must throw and, as the count after it shows, leave the document in place.
    EXPECT_ANY_THROW(callInSession(u"rdmMDG"_qs, 16, {document}));
    EXPECT_EQ(first(u"SELECT COUNT(*) FROM BZO_DOC_FILES WHERE DOC_FILE_ID = ?"_qs, {document}).toInt(), 1);

    // The same call with the same document now succeeds, so the user is the only thing that made
    // the difference.
    logInAs(u"admin"_qs, AdminPassword);
    callInSession(u"rdmMDG"_qs, 16, {document});
    EXPECT_EQ(first(u"SELECT COUNT(*) FROM BZO_DOC_FILES WHERE DOC_FILE_ID = ?"_qs, {document}).toInt(), 0);
}

// Runs the tests above once for each backend, named by BackendName.
INSTANTIATE_TEST_SUITE_P(Backends, RentalProvidersTest, testing::ValuesIn(TestBackends()), BackendName);

} // namespace RentalProvidersTests
