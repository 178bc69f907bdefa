/*
 * Checks how client deltas are written to the database: each test builds a delta row by row,
 * applies it through ProviderEngine, and then compares the reported outcome with what the tables
 * hold. Level 0 of the clients' provider is the client, level 1 its notes and level 2 the
 * attachments of those notes. Negative keys stand for rows not yet created, and the outcome
 * returns the values the server put in their place. Several tests pair a valid row with a bad one,
 * so that the valid row's absence proves the rollback. The suite runs once per test backend.
 */
#include "server/ApplyEngine.h"

#include "AppServerTestSupport.h"
#include "packet/PacketCodec.h"
#include "server/ProviderEngine.h"
#include "server/ProviderError.h"
#include "server/ProviderPacket.h"
#include "ProviderTestSupport.h"
#include "ServerTestDatabase.h"

#include <QSqlQuery>

namespace ApplyEngineTests {

using AppServerTestSupport::ProviderDelta;
using AppServerTestSupport::Values;

// Holds the provider declarations and the helpers; the database comes from the base class. The
// helpers create a new engine per call, so nothing an engine might hold passes from an apply to
// the read that checks it.
class ApplyEngineTest : public StorageTest
{
protected:
    ApplyEngineTest() : m_providers(MakeTestProviders()) {}

    const ProviderDecl& clients() const { return *m_providers.clients; }

    // With the default of -1 errors do not stop the apply early, so the outcome lists each refused
    // row.
    ApplyResult apply(const ProviderDelta& delta, int maxErrors = -1)
    {
        ProviderEngine engine(db());
        return engine.applyUpdates(clients(), delta.packet, maxErrors, {});
    }

    // Reads through getRecords and decodePacket, the way back to a client, so the checks cover
    // stored values after a full round trip. The packet holds the notes and attachments of the
    // client too, at levels 1 and 2.
    DataPacket clientNamed(const QString& name)
    {
        ProviderEngine engine(db());
        return decodePacket(engine.getRecords(clients(), -1, Variant(),
                                              RequestEnvelope(Variant(), Variant::arrayOf({Condition(u"NOMBRE"_qs, name, 1)})))
                                .packet);
    }

    // The table name is joined into the statement because SQL cannot bind an identifier; pass
    // literals only.
    int count(const QString& table) { return db().scalar(u"SELECT COUNT(*) FROM "_qs + table).toInt(); }

    // Every table's rows, to show an apply left nothing behind.
    QList<int> tableCounts()
    {
        // The order matters to callers that index the list: 1 is the notes and 3 the localities.
        return {count(u"PRUEBA_CLIENTES"_qs), count(u"PRUEBA_CLI_NOTAS"_qs), count(u"NOTA_ADJ"_qs), count(u"PRUEBA_LOCALIDADES"_qs)};
    }

    // Gives 0 for a name that is not stored, which the tests use as proof that a row is absent.
    int clientId(const QString& name)
    {
        return db().scalar(u"SELECT CLI_ID FROM PRUEBA_CLIENTES WHERE NOMBRE = ?"_qs, {name}).toInt();
    }

    // Keep the order of the fields: a test below replaces NOMBRE by its position, 1. The default
    // key of -1 marks a row whose real key the server has yet to assign.
    Values newClient(const QString& name, int key = -1)
    {
        return {{u"CLI_ID"_qs, key}, {u"NOMBRE"_qs, name}, {u"CATEGORIA"_qs, 9}};
    }

    TestProviders m_providers;
};

// Looks up one value the server reported back for a delta row. The ordinal counts the rows of that
// level in the delta, originals included: after an insert at 0, an original is 1 and its modified
// row 2. An unassigned Variant means nothing was reported, which differs from a reported null.
Variant ChangedValue(const ApplyResult& outcome, int level, int ordinal, const QString& field)
{
    for (const AppliedRowValues& row : outcome.changedValues)
        if (row.level == level && row.ordinal == ordinal)
            for (const auto& [name, value] : row.values)
                if (name == field)
                    return value;
    return Variant();
}

TEST_P(ApplyEngineTest, MasterWithNestedDetailsUnderTemporaryKeysGetsTheServersKeys)
{
    ProviderDelta delta(clients());
    Values master = newClient(u"Nuevo socio"_qs);
    // Values that lose something in a careless conversion: four decimals, a leap day, and a time
    // with 450 milliseconds.
    master += {{u"SALDO"_qs, Variant(Currency::parse(u"12345678.9012"_qs))},
               {u"FEC_ALTA"_qs, TDateTime::encodeDate(2024, 2, 29)},
               {u"ULT_MOV"_qs, TDateTime::encodeDateTime(2024, 2, 29, 10, 20, 30, 450)}};
    // add() returns the row's id in the delta, which the details pass back as their parent.
    const auto row = delta.add(0, rsInserted, master);
    // Detail keys numbered by the client (NextID) and links to "the row being created".
    const auto first = delta.add(1, rsInserted, {{u"NOTA_ID"_qs, 1}, {u"CLI_ID"_qs, -1}, {u"TEXTO"_qs, u"Alta"_qs}}, row);
    delta.add(1, rsInserted, {{u"NOTA_ID"_qs, 2}, {u"CLI_ID"_qs, -1}, {u"TEXTO"_qs, u"Bienvenida"_qs}}, row);
    // The link says -1 while the parent note is numbered 1, so matching numbers would not find it;
    // the note has to be found through the parent row.
    delta.add(2, rsInserted, {{u"ADJ_ID"_qs, -1}, {u"NOTA_ID"_qs, -1}, {u"NOMBRE"_qs, u"dni.pdf"_qs}}, first);

    const ApplyResult outcome = apply(delta);
    ASSERT_TRUE(outcome.errors.isEmpty()) << outcome.errors.front().message.toStdString();
    EXPECT_FALSE(outcome.rolledBack);

    const DataPacket stored = clientNamed(u"Nuevo socio"_qs);
    ASSERT_EQ(stored.levels[0].store.rowCount(), 1);
    const RecordStore& clientRow = stored.levels[0].store;
    const int key = clientRow.value(0, clientRow.indexOf(u"CLI_ID")).toInt();
    EXPECT_GT(key, 0);
    // The client learns its real key from the outcome, so that must agree with the key read from
    // the table.
    EXPECT_EQ(ChangedValue(outcome, 0, 0, u"CLI_ID"_qs), Variant(key));
    EXPECT_EQ(clientRow.value(0, clientRow.indexOf(u"SALDO")).toCurrency(), Currency::parse(u"12345678.9012"_qs));
    EXPECT_EQ(clientRow.value(0, clientRow.indexOf(u"ULT_MOV")).toDateTime(),
              TDateTime::encodeDateTime(2024, 2, 29, 10, 20, 30, 450));
    EXPECT_EQ(clientRow.value(0, clientRow.indexOf(u"FEC_ALTA")).toDateTime(), TDateTime::encodeDate(2024, 2, 29));

    const RecordStore& notes = stored.levels[1].store;
    ASSERT_EQ(notes.rowCount(), 2);
    // Relies on the notes being read in the order they were inserted, so that note n answers to
    // ordinal n of level 1.
    for (int n = 0; n < 2; ++n) {
        EXPECT_EQ(notes.value(RecordStore::RowId(n), notes.indexOf(u"CLI_ID")).toInt(), key);
        EXPECT_EQ(ChangedValue(outcome, 1, n, u"CLI_ID"_qs), Variant(key));
        EXPECT_EQ(ChangedValue(outcome, 1, n, u"NOTA_ID"_qs),
                  notes.value(RecordStore::RowId(n), notes.indexOf(u"NOTA_ID")));
    }
    const RecordStore& attachments = stored.levels[2].store;
    ASSERT_EQ(attachments.rowCount(), 1);
    // Closes the chain: the attachment points at the key given to the first note, not at the -1 or
    // the 1 that the client sent.
    EXPECT_EQ(attachments.value(0, attachments.indexOf(u"NOTA_ID")), ChangedValue(outcome, 1, 0, u"NOTA_ID"_qs));
    EXPECT_GT(attachments.value(0, attachments.indexOf(u"ADJ_ID")).toInt(), 0);
}

TEST_P(ApplyEngineTest, DetailsChangeUnderAnUnchangedMaster)
{
    const int oso = clientId(u"Oso"_qs);
    const DataPacket stored = clientNamed(u"Oso"_qs);
    const RecordStore& notes = stored.levels[1].store;
    ProviderDelta delta(clients());
    // The master has no change of its own and is in the delta only to give its details a parent.
    const auto master = delta.add(0, rsDetailUpdates, {{u"CLI_ID"_qs, oso}, {u"NOMBRE"_qs, u"Oso"_qs}});
    delta.add(1, rsInserted, {{u"NOTA_ID"_qs, 3}, {u"CLI_ID"_qs, oso}, {u"TEXTO"_qs, u"Tercera"_qs}}, master);
    // Row 1 is the client's second note and column 0 its key. The original must repeat what is
    // stored, since the apply compares it with the table.
    const Values second{{u"NOTA_ID"_qs, notes.value(1, 0)}, {u"CLI_ID"_qs, oso}, {u"TEXTO"_qs, u"Segunda"_qs}};
    Values edited = second;
    // Position 2 is TEXTO; the key and the link stay as they were read.
    edited[2].second = u"Segunda corregida"_qs;
    delta.add(1, rsOriginal, second, master);
    delta.add(1, rsModified, edited, master);

    const ApplyResult outcome = apply(delta);
    ASSERT_TRUE(outcome.errors.isEmpty()) << outcome.errors.front().message.toStdString();
    EXPECT_GT(ChangedValue(outcome, 1, 0, u"NOTA_ID"_qs).toInt(), 0);
    // The link was sent with the real key and stored as sent, so there is nothing to report for
    // it.
    EXPECT_TRUE(ChangedValue(outcome, 1, 0, u"CLI_ID"_qs).isUnassigned());
    EXPECT_EQ(ColumnTexts(clientNamed(u"Oso"_qs), u"TEXTO"_qs, 1),
              (QStringList{u"Primera"_qs, u"Segunda corregida"_qs, u"Tercera"_qs}));
}

// LOCALIDAD is shown with the client but stored in PRUEBA_LOCALIDADES. The delta changes it along
// with NOMBRE, and only NOMBRE may reach the database.
TEST_P(ApplyEngineTest, ModificationWritesOnlyChangedColumnsOfTheUpdateTable)
{
    const int oso = clientId(u"Oso"_qs);
    ProviderDelta delta(clients());
    delta.add(0, rsOriginal, {{u"CLI_ID"_qs, oso}, {u"NOMBRE"_qs, u"Oso"_qs}, {u"CATEGORIA"_qs, TextCategory},
                              {u"LOC_ID"_qs, 2}, {u"LOCALIDAD"_qs, u"Rosario"_qs}});
    delta.add(0, rsModified, {{u"CLI_ID"_qs, oso}, {u"NOMBRE"_qs, u"Oso Polar"_qs}, {u"CATEGORIA"_qs, TextCategory},
                              {u"LOC_ID"_qs, 2}, {u"LOCALIDAD"_qs, u"Ciudad inventada"_qs}});
    // Another clerk's change to a column this delta did not touch survives.
    db().exec(u"UPDATE PRUEBA_CLIENTES SET CUIT = ? WHERE CLI_ID = ?"_qs, {u"20123456786"_qs, oso});

    const ApplyResult outcome = apply(delta);
    ASSERT_TRUE(outcome.errors.isEmpty()) << outcome.errors.front().message.toStdString();
    EXPECT_EQ(db().scalar(u"SELECT NOMBRE FROM PRUEBA_CLIENTES WHERE CLI_ID = ?"_qs, {oso}).toString(), u"Oso Polar"_qs);
    // An UPDATE that wrote all the columns would have overwritten this CUIT with what the client
    // had.
    EXPECT_EQ(db().scalar(u"SELECT CUIT FROM PRUEBA_CLIENTES WHERE CLI_ID = ?"_qs, {oso}).toString(), u"20123456786"_qs);
    // The invented city must not rename locality 2, which other clients may share.
    EXPECT_EQ(db().scalar(u"SELECT LOCALIDAD FROM PRUEBA_LOCALIDADES WHERE LOC_ID = 2"_qs).toString(), u"Rosario"_qs);
}

// Without a rule the UPDATE itself compares what the client read; a row it
// misses is read to say why, or saved when it holds the same in another form.
TEST_P(ApplyEngineTest, AChangeOfARowChangedOrGoneSinceReadIsRefusedAndNothingIsWritten)
{
    const int oso = clientId(u"Oso"_qs);
    const int nube = clientId(u"Nube"_qs);
    const QString changedMessage =
        u"El registro fue modificado por otro usuario después de leerlo. Vuelva a leerlo e intente de nuevo."_qs;
    // A way for the row to go stale between reading and applying, with the message it must give.
    struct Case
    {
        const char* what;
        // Each statement takes the client's key as its single parameter.
        QStringList meanwhile; // another clerk's statements, bound to the client
        int client;
        QString message;
    };
    const Case cases[] = {
        {"the same column changed", {u"UPDATE PRUEBA_CLIENTES SET NOMBRE = 'Oso Pardo' WHERE CLI_ID = ?"_qs}, oso,
         changedMessage},
        {"deleted",
         {u"DELETE FROM PRUEBA_CLI_NOTAS WHERE CLI_ID = ?"_qs, u"DELETE FROM PRUEBA_CLIENTES WHERE CLI_ID = ?"_qs}, nube,
         u"El registro fue eliminado por otro usuario después de leerlo."_qs},
    };
    for (const Case& c : cases) {
        // Read before the other clerk's statements run, so the delta's original holds the earlier
        // name.
        const QString name = db().scalar(u"SELECT NOMBRE FROM PRUEBA_CLIENTES WHERE CLI_ID = ?"_qs, {c.client}).toString();
        ProviderDelta delta(clients());
        // A valid row ahead of the stale one: it must vanish with the rest when the change is
        // refused.
        delta.add(0, rsInserted, newClient(u"Bueno"_qs, -1));
        delta.add(0, rsOriginal, {{u"CLI_ID"_qs, c.client}, {u"NOMBRE"_qs, name}});
        delta.add(0, rsModified, {{u"CLI_ID"_qs, c.client}, {u"NOMBRE"_qs, u"Cambiado"_qs}});
        // Must come after the name is read and before the apply; in another order there would be
        // no conflict to detect.
        for (const QString& statement : c.meanwhile)
            db().exec(statement, {c.client});
        // What the other clerk left, empty if the client was deleted. The refused apply must leave
        // exactly this.
        const QString stored = db().scalar(u"SELECT NOMBRE FROM PRUEBA_CLIENTES WHERE CLI_ID = ?"_qs, {c.client}).toString();

        const ApplyResult outcome = apply(delta);
        ASSERT_EQ(outcome.errors.size(), 1) << c.what;
        // The insert is 0, the original 1 and the modified row 2; the error is reported on the
        // modified row.
        EXPECT_EQ(outcome.errors[0].ordinal, 2) << c.what;
        EXPECT_EQ(outcome.errors[0].message, c.message) << c.what;
        EXPECT_EQ(outcome.errors[0].errorCode, aecRowChanged) << c.what;
        EXPECT_EQ(db().scalar(u"SELECT NOMBRE FROM PRUEBA_CLIENTES WHERE CLI_ID = ?"_qs, {c.client}).toString(), stored)
            << c.what;
        EXPECT_EQ(clientId(u"Bueno"_qs), 0) << c.what;
    }
}

TEST_P(ApplyEngineTest, ARowHoldingWhatWasReadInAnotherFormOrMovedToAnotherMasterIsSaved)
{
    const int oso = clientId(u"Oso"_qs);
    const int nube = clientId(u"Nube"_qs);
    // A time of day stored without its milliseconds, or a date alone, as rows written by other programs hold it.
    db().exec(u"UPDATE PRUEBA_CLIENTES SET ULT_MOV = '2024-05-31' WHERE CLI_ID = ?"_qs, {oso});
    // The date alone reads as midnight, so the original agrees with the stored row by value
    // although its text differs. A comparison of texts alone would refuse this change.
    const Variant midnight(TDateTime::encodeDate(2024, 5, 31));
    const Variant later(TDateTime::encodeDate(2024, 6, 3));
    ProviderDelta delta(clients());
    delta.add(0, rsOriginal, {{u"CLI_ID"_qs, oso}, {u"NOMBRE"_qs, u"Oso"_qs}, {u"ULT_MOV"_qs, midnight}});
    const auto master =
        delta.add(0, rsModified, {{u"CLI_ID"_qs, oso}, {u"NOMBRE"_qs, u"Oso"_qs}, {u"ULT_MOV"_qs, later}});
    // Another clerk moved a note of the client to another one meanwhile:
    // the note is still changed, and the client told where it is now.
    const qint64 note =
        db().scalar(u"SELECT NOTA_ID FROM PRUEBA_CLI_NOTAS WHERE CLI_ID = ? AND TEXTO = 'Segunda'"_qs, {oso}).toLongLong();
    db().exec(u"UPDATE PRUEBA_CLI_NOTAS SET CLI_ID = ? WHERE NOTA_ID = ?"_qs, {nube, note});
    delta.add(1, rsOriginal, {{u"NOTA_ID"_qs, note}, {u"CLI_ID"_qs, oso}, {u"TEXTO"_qs, u"Segunda"_qs}}, master);
    delta.add(1, rsModified, {{u"NOTA_ID"_qs, note}, {u"CLI_ID"_qs, oso}, {u"TEXTO"_qs, u"Segunda corregida"_qs}}, master);

    const ApplyResult outcome = apply(delta);
    ASSERT_TRUE(outcome.errors.isEmpty()) << outcome.errors.front().message.toStdString();
    // Backends may keep a date and time in different forms, so the dialect both builds the column
    // expression and converts the result back before the comparison.
    db().select(u"SELECT %1 FROM PRUEBA_CLIENTES WHERE CLI_ID = ?"_qs.arg(db().dialect().selectExpression(u"ULT_MOV"_qs, ftDateTime)),
                {oso}, [&](const QSqlQuery& row) {
                    EXPECT_EQ(db().dialect().fromSqlValue(row.value(0), ftDateTime, u"ULT_MOV"_qs), later);
                });
    EXPECT_EQ(db().scalar(u"SELECT TEXTO FROM PRUEBA_CLI_NOTAS WHERE NOTA_ID = ?"_qs, {note}).toString(),
              u"Segunda corregida"_qs);
    // At level 1 the original is 0 and the modified row 1. The client sent its own key as the
    // link, and the outcome corrects it to the client that now owns the note.
    EXPECT_EQ(ChangedValue(outcome, 1, 1, u"CLI_ID"_qs), Variant(nube));
}

// The delta lists the client, then its notes, then an attachment, which is the reverse of the
// order in which rows that refer to each other can be deleted. The engine has to work from the
// deepest level up.
TEST_P(ApplyEngineTest, DeletingAMasterDeletesItsDeletedDetailsFirst)
{
    const DataPacket oso = clientNamed(u"Oso"_qs);
    ProviderDelta delta(clients());
    const auto master = delta.add(0, rsDeleted, AppServerTestSupport::ReadValues(oso.levels[0].store, 0));
    const RecordStore& notes = oso.levels[1].store;
    // Keeps the delta's id for each note, in the order read, to translate parents below.
    QList<RecordStore::RowId> noteRows;
    for (int n = 0; n < notes.rowCount(); ++n)
        noteRows.append(delta.add(1, rsDeleted, AppServerTestSupport::ReadValues(notes, RecordStore::RowId(n)), master));
    const RecordStore& attachments = oso.levels[2].store;
    // parent(0) is the note's row in the packet that was read; the list turns it into that note's
    // row in the delta.
    delta.add(2, rsDeleted, AppServerTestSupport::ReadValues(attachments, 0), noteRows[int(attachments.parent(0))]);

    const ApplyResult outcome = apply(delta);
    ASSERT_TRUE(outcome.errors.isEmpty()) << outcome.errors.front().message.toStdString();
    EXPECT_EQ(count(u"PRUEBA_CLI_NOTAS"_qs), 0);
    EXPECT_EQ(count(u"NOTA_ADJ"_qs), 0);
    EXPECT_EQ(clientId(u"Oso"_qs), 0);
}

// A bad row, the state it is sent in, and the message and code its refusal must carry.
struct RejectedCase
{
    const char* what;
    Values bad;
    RowState state;
    QString message;
    int code;
};

TEST_P(ApplyEngineTest, ARejectedRowIsNamedAndNothingOfTheDeltaIsKept)
{
    const QString taken = u"20111111112"_qs;
    // Gives Nube the CUIT that the duplicate case will try to insert again.
    db().exec(u"UPDATE PRUEBA_CLIENTES SET CUIT = ? WHERE NOMBRE = ?"_qs, {taken, u"Nube"_qs});
    // One character over the limit of 60.
    const Values tooLong = newClient(QString(61, u'x'));
    Values noName = newClient(u"x"_qs);
    // Position 1 is NOMBRE. The field is sent as an explicit null; a later test leaves it out
    // altogether.
    noName[1].second = Variant::null();
    Values duplicate = newClient(u"Repetido"_qs);
    duplicate.append({u"CUIT"_qs, taken});
    Values unknownLocality = newClient(u"Sin localidad"_qs);
    unknownLocality.append({u"LOC_ID"_qs, 999});
    const RejectedCase cases[] = {
        {"required", noName, rsInserted, u"El campo \"Nombre\" es obligatorio."_qs, aecInvalidValue},
        {"too long", tooLong, rsInserted, u"El campo \"Nombre\" admite hasta 60 caracteres."_qs, aecInvalidValue},
        {"unique", duplicate, rsInserted, u"Ya existe un registro con el mismo valor de \"CUIT\"."_qs, aecConstraint},
        {"reference", unknownLocality, rsInserted,
         u"El registro hace referencia a datos que no existen, o hay datos que dependen de él."_qs, aecConstraint},
        {"gone", {{u"CLI_ID"_qs, 99999}, {u"NOMBRE"_qs, u"Nadie"_qs}}, rsDeleted,
         u"El registro fue eliminado por otro usuario después de leerlo."_qs, aecRowChanged},
    };
    for (const RejectedCase& c : cases) {
        // Counted again for each case, so that a failing case does not spoil the comparison of the
        // next.
        const QList<int> before = tableCounts();
        ProviderDelta delta(clients());
        // This row is valid and comes first, at ordinal 0, so the bad one is reported at 1.
        delta.add(0, rsInserted, newClient(u"Bueno"_qs, -1));
        delta.add(0, c.state, c.bad);
        const ApplyResult outcome = apply(delta);
        ASSERT_EQ(outcome.errors.size(), 1) << c.what;
        EXPECT_TRUE(outcome.rolledBack) << c.what;
        // The valid row may already have been given a key when its neighbour failed. That key
        // belongs to no stored row after the rollback, so it must not reach the client.
        EXPECT_TRUE(outcome.changedValues.isEmpty()) << c.what;
        EXPECT_EQ(outcome.errors[0].level, 0) << c.what;
        EXPECT_EQ(outcome.errors[0].ordinal, 1) << c.what;
        EXPECT_EQ(outcome.errors[0].message, c.message) << c.what;
        EXPECT_EQ(outcome.errors[0].errorCode, c.code) << c.what;
        EXPECT_EQ(tableCounts(), before) << c.what;
        EXPECT_EQ(clientId(u"Bueno"_qs), 0) << c.what;
    }
}

// The limit is the number of errors tolerated: 0 stops at the first and 1 at the second, while -1
// goes through all three rows. The same delta serves for the three calls because none of them
// keeps anything.
TEST_P(ApplyEngineTest, EveryInvalidRowIsReportedUnlessMaxErrorsStopsEarlier)
{
    ProviderDelta delta(clients());
    // Keys -1, -2 and -3, each with a name of 70 characters where 60 are allowed.
    for (int i = 0; i < 3; ++i)
        delta.add(0, rsInserted, {{u"CLI_ID"_qs, -1 - i}, {u"NOMBRE"_qs, QString(70, u'z')}});
    EXPECT_EQ(apply(delta, -1).errors.size(), 3);
    EXPECT_EQ(apply(delta, 0).errors.size(), 1);
    EXPECT_EQ(apply(delta, 1).errors.size(), 2);
}

// SQLite keeps amounts exactly only up to 2e11: PostgreSQL refuses what it
// refuses, so that both databases take the same amounts.
TEST_P(ApplyEngineTest, AmountsBeyondWhatSqliteKeepsExactlyAreRefusedOnBothDatabases)
{
    ProviderDelta delta(clients());
    Values rich = newClient(u"Grande"_qs);
    // One ten-thousandth over the limit of 200,000,000,000, the smallest excess that four decimals
    // can show.
    rich.append({u"SALDO"_qs, Variant(Currency::parse(u"200000000000.0001"_qs))});
    delta.add(0, rsInserted, rich);
    const ApplyResult outcome = apply(delta);
    ASSERT_EQ(outcome.errors.size(), 1);
    EXPECT_TRUE(outcome.errors[0].message.contains(u"SALDO"_qs)) << outcome.errors[0].message.toStdString();
}

// Runs a provider's own rule before each row is written. What the rule puts in the values is both
// stored and reported back, and an exception it throws becomes an error on that row, with its own
// text and the code aecRule.
TEST_P(ApplyEngineTest, ProviderRulesFillValuesAndRefuseRows)
{
    // The rule goes on a copy, so the fixture's declaration stays without it.
    ProviderDecl ruled = clients();
    ruled.beforeUpdateRecord = [](ApplyRow& row) {
        if (row.values.value(u"NOMBRE"_qs).toString().startsWith(u"Moroso"_qs))
            throw EDatabaseError(u"No se admiten morosos."_qs);
        if (row.kind == ApplyKind::Insert)
            row.values.insert(u"CATEGORIA"_qs, 42);
    };
    ProviderEngine engine(db());
    ProviderDelta good(ruled);
    // CATEGORIA is left out, so the 42 checked below can come only from the rule.
    good.add(0, rsInserted, {{u"CLI_ID"_qs, -1}, {u"NOMBRE"_qs, u"Puntual"_qs}});
    const ApplyResult applied = engine.applyUpdates(ruled, good.packet, -1, {});
    ASSERT_TRUE(applied.errors.isEmpty());
    EXPECT_EQ(ChangedValue(applied, 0, 0, u"CATEGORIA"_qs), Variant(42));
    EXPECT_EQ(db().scalar(u"SELECT CATEGORIA FROM PRUEBA_CLIENTES WHERE NOMBRE = 'Puntual'"_qs).toInt(), 42);

    ProviderDelta bad(ruled);
    bad.add(0, rsInserted, {{u"CLI_ID"_qs, -1}, {u"NOMBRE"_qs, u"Moroso SA"_qs}});
    const ApplyResult refused = engine.applyUpdates(ruled, bad.packet, -1, {});
    ASSERT_EQ(refused.errors.size(), 1);
    EXPECT_EQ(refused.errors[0].message, u"No se admiten morosos."_qs);
    EXPECT_EQ(refused.errors[0].errorCode, aecRule);
}

// Applies three datasets in one call, with the bad row in the middle one. Those before and after
// it are valid, and they must be undone or left unwritten all the same.
TEST_P(ApplyEngineTest, AFailingDatasetOfSeveralLeavesEveryTableUnchanged)
{
    const QList<int> before = tableCounts();
    ProviderDelta localities(*m_providers.localities);
    localities.add(0, rsInserted, {{u"LOC_ID"_qs, -1}, {u"LOCALIDAD"_qs, u"Mendoza"_qs}});
    ProviderDelta failing(clients());
    failing.add(0, rsInserted, newClient(u"Valido"_qs, -1));
    // Has no NOMBRE, which is required, so this row at ordinal 1 fails the whole call.
    failing.add(0, rsInserted, {{u"CLI_ID"_qs, -2}});
    ProviderDelta notes(*m_providers.notes);
    notes.add(0, rsInserted, {{u"NOTA_ID"_qs, -1}, {u"CLI_ID"_qs, clientId(u"Oso"_qs)}, {u"TEXTO"_qs, u"Otra"_qs}});

    ProviderEngine engine(db());
    // The packets are passed by pointer, so the deltas must outlive the call.
    const QList<ApplyResult> outcomes = engine.applyMany(
        {{m_providers.localities.get(), &localities.packet}, {&clients(), &failing.packet},
         {m_providers.notes.get(), &notes.packet}},
        -1, {});
    ASSERT_EQ(outcomes.size(), 3);
    for (const ApplyResult& outcome : outcomes) {
        EXPECT_TRUE(outcome.rolledBack);
        EXPECT_TRUE(outcome.changedValues.isEmpty());
    }
    // The first dataset has no errors of its own, yet it is marked as rolled back: a caller must
    // look at rolledBack and not only at the errors.
    EXPECT_TRUE(outcomes[0].errors.isEmpty());
    ASSERT_EQ(outcomes[1].errors.size(), 1);
    EXPECT_EQ(outcomes[1].errors[0].ordinal, 1);
    EXPECT_EQ(tableCounts(), before);

    // Sends the same two valid deltas again, with a null packet for the clients, which counts as a
    // dataset with nothing to apply. Exactly one more row in each table shows that the first
    // attempt left none behind.
    const QList<ApplyResult> clean = engine.applyMany(
        {{m_providers.localities.get(), &localities.packet}, {&clients(), nullptr},
         {m_providers.notes.get(), &notes.packet}},
        -1, {});
    for (const ApplyResult& outcome : clean)
        EXPECT_FALSE(outcome.rolledBack);
    EXPECT_EQ(count(u"PRUEBA_LOCALIDADES"_qs), before[3] + 1);
    EXPECT_EQ(count(u"PRUEBA_CLI_NOTAS"_qs), before[1] + 1);
}

// Here -1 is used for two different rows, the new locality and the new client. The client's LOC_ID
// must resolve to the locality created by the earlier dataset, so the locality has to come first
// in the list.
TEST_P(ApplyEngineTest, ALaterDatasetReferringToATemporaryKeyGetsTheCreatedRow)
{
    ProviderDelta localities(*m_providers.localities);
    localities.add(0, rsInserted, {{u"LOC_ID"_qs, -1}, {u"LOCALIDAD"_qs, u"Mendoza"_qs}});
    ProviderDelta newClients(clients());
    Values client = newClient(u"Mendocino"_qs);
    client.append({u"LOC_ID"_qs, -1});
    newClients.add(0, rsInserted, client);

    ProviderEngine engine(db());
    const QList<ApplyResult> outcomes = engine.applyMany(
        {{m_providers.localities.get(), &localities.packet}, {&clients(), &newClients.packet}}, -1, {});
    ASSERT_TRUE(outcomes[1].errors.isEmpty()) << outcomes[1].errors.front().message.toStdString();
    const Variant mendoza = ChangedValue(outcomes[0], 0, 0, u"LOC_ID"_qs);
    // Locality 2 already exists, so a new key must be greater.
    EXPECT_GT(mendoza.toInt(), 2);
    EXPECT_EQ(ChangedValue(outcomes[1], 0, 0, u"LOC_ID"_qs), mendoza);
    // Catches a mix-up of the two -1 keys, in which the client would receive the locality's key as
    // its own.
    EXPECT_NE(ChangedValue(outcomes[1], 0, 0, u"CLI_ID"_qs), mendoza);
    EXPECT_EQ(ColumnTexts(clientNamed(u"Mendocino"_qs), u"LOCALIDAD"_qs), QStringList{u"Mendoza"_qs});
}

// Faults in the delta as a whole throw, unlike a bad row, which is listed in the outcome. The
// counts at the end show that none of the four attempts wrote anything.
TEST_P(ApplyEngineTest, DeltasThatDoNotFitTheProviderAreRefusedWhole)
{
    const QList<int> before = tableCounts();
    ProviderDelta notADelta(clients());
    notADelta.packet.isDelta = false;
    ProviderEngine engine(db());
    EXPECT_THROW(engine.applyUpdates(clients(), notADelta.packet, -1, {}), EProviderError);

    // Without an update table there is nowhere to write, so even a valid insert is refused.
    ProviderDecl readOnly = clients();
    readOnly.updateTable.clear();
    ProviderDelta delta(clients());
    delta.add(0, rsInserted, newClient(u"x"_qs));
    EXPECT_THROW(engine.applyUpdates(readOnly, delta.packet, -1, {}), EProviderError);

    // The localities' layout sent to the clients' provider lacks its key.
    ProviderDelta foreign(*m_providers.localities);
    foreign.add(0, rsInserted, {{u"LOC_ID"_qs, -1}, {u"LOCALIDAD"_qs, u"x"_qs}});
    EXPECT_THROW(engine.applyUpdates(clients(), foreign.packet, -1, {}), EProviderError);

    // Built in the server, never decoded: the apply still checks its shape.
    ProviderDelta changeWithoutOriginal(clients());
    changeWithoutOriginal.add(0, rsInserted, newClient(u"y"_qs));
    // A modified row needs its original just before it; here an insert stands in that place.
    changeWithoutOriginal.add(0, rsModified, newClient(u"z"_qs, 1));
    EXPECT_THROW(engine.applyUpdates(clients(), changeWithoutOriginal.packet, -1, {}), EPacketError);
    EXPECT_EQ(tableCounts(), before);
}

// Runs each TEST_P above once per backend in TestBackends(), with BackendName supplying the suffix
// of the test's name.
INSTANTIATE_TEST_SUITE_P(Backends, ApplyEngineTest, testing::ValuesIn(TestBackends()), BackendName);

} // namespace ApplyEngineTests
