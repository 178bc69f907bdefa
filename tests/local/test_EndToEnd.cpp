/*
 * Drives client datasets against a running server that includes the test module, and repeats each
 * test for every route that EndToEndRoutes lists. The tests cover reading in packets, saving
 * nested and multiple datasets, and what replies and login errors give away. The fixture supplies
 * the connection, the session and the database. Results are often checked twice, through the
 * client and by SQL or a snapshot taken directly from the database, so that a mistake shared by
 * client and server does not hide.
 */
#include "EndToEndFixture.h"

#include "common/DateTime.h"
#include "EndToEndModule.h"
#include "midas/Field.h"
#include "midas/ReconcileErrors.h"
#include "server/ServerModule.h"
#include "packet/ApplyResult.h"

#include <QSqlQuery>

#include <QSet>

namespace EndToEndTests {

// The pointer form of dynamic_cast gives null for another kind of field, so a wrong name or type
// ends in a readable exception and not in a null dereference.
TDataSetField* nestedField(TClientDataSet& master, const QString& name)
{
    auto* field = dynamic_cast<TDataSetField*>(master.FieldByName(name));
    if (!field)
        throw Exception(u"%1 no es un conjunto anidado"_qs.arg(name));
    return field;
}

// Keeps duplicates, which lets the caller notice a row read twice. The dataset is left at its end,
// so position it again before reading a record.
QList<int> keysOf(TClientDataSet& dataSet, const QString& key)
{
    QList<int> keys;
    for (dataSet.First(); !dataSet.Eof(); dataSet.Next())
        keys << dataSet.FieldByName(key)->AsInteger();
    return keys;
}

// The row stays a pending change in the client; nothing reaches the database until a save.
void appendNamed(TClientDataSet& dataSet, const QString& name)
{
    dataSet.Append();
    dataSet.FieldByName(u"NOMBRE"_qs)->SetAsString(name);
    dataSet.Post();
}

} // namespace EndToEndTests

using namespace EndToEndTests;

// All the rows read have the same CATEGORIA, so the requested order cannot tell them apart, and a
// server paging by that value alone could skip or repeat rows between packets. The 45 rows in
// packets of 20 must give running counts of 20, 40 and 45.
TEST_P(EndToEndTest, PacketsOfTwentyReadIdenticalOrderValuesOnceEachWithTheirConditionsKept)
{
    TFBClientDataSet members;
    bind(members, u"prSocios"_qs);
    members.AddCondition(u"CATEGORIA"_qs, PagingCategory, coEqual, false);
    members.AddOrderBy(u"CATEGORIA"_qs, false);
    members.SetPacketRecords(20);
    // With automatic fetching off, the counts below grow by one explicit request at a time.
    members.SetFetchOnDemand(false);
    members.Open();

    QList<int> counts{members.RecordCount()};
    while (members.HasMore()) {
        members.GetNextPacket();
        counts << members.RecordCount();
    }
    EXPECT_EQ(counts, (QList<int>{20, 40, 45}));

    // The expected keys come straight from the table. The 7 in the SQL has to follow
    // PagingCategory.
    QSet<int> expected;
    database().database().select(u"SELECT SOC_ID FROM PR_SOCIOS WHERE CATEGORIA = 7"_qs, {},
                                 [&](const QSqlQuery& query) { expected.insert(query.value(0).toInt()); });
    const QList<int> read = keysOf(members, u"SOC_ID"_qs);
    EXPECT_EQ(QSet<int>(read.begin(), read.end()), expected); // none missing
    EXPECT_EQ(read.size(), expected.size());                  // none twice
}

TEST_P(EndToEndTest, AMasterWithNestedDetailsSavedUnderNegativeKeysComesBackWithTheServersKeys)
{
    TFBClientDataSet members;
    bind(members, u"prSocios"_qs);
    // No seeded row has this name, so the dataset opens empty, and the same condition finds just
    // the new member when it is reopened.
    members.AddCondition(u"NOMBRE"_qs, u"Socia nueva"_qs, coEqual, false);
    members.Open();
    TFBClientDataSet payments;
    payments.SetDataSetField(nestedField(members, u"PAGOS"_qs));
    TFBClientDataSet notes;
    notes.SetDataSetField(nestedField(payments, u"NOTAS"_qs));

    members.Append();
    members.FieldByName(u"NOMBRE"_qs)->SetAsString(u"Socia nueva"_qs);
    members.FieldByName(u"CUOTA"_qs)->SetAsCurrency(Currency::parse(u"1234.5678"));
    members.FieldByName(u"FEC_ALTA"_qs)->SetAsDateTime(TDateTime::encodeDate(2024, 5, 31));
    members.Post();
    // Post has given the record a negative placeholder key. The payments carry it as their link
    // until the save replaces it with the server's key in both places.
    const int temporaryMember = members.FieldByName(u"SOC_ID"_qs)->AsInteger();
    EXPECT_LT(temporaryMember, 0);
    // 0.0001 is the smallest amount four decimals can hold; one decimal fewer along the way would
    // turn it into zero.
    for (const char16_t* amount : {u"100.25", u"0.0001"}) {
        payments.Append();
        payments.FieldByName(u"SOC_ID"_qs)->SetAsInteger(temporaryMember);
        payments.FieldByName(u"IMPORTE"_qs)->SetAsCurrency(Currency::parse(amount));
        payments.FieldByName(u"FECHA"_qs)->SetAsDateTime(TDateTime::encodeDate(2024, 6, 1));
        payments.Post();
    }
    EXPECT_LT(payments.FieldByName(u"PAGO_ID"_qs)->AsInteger(), 0);
    // The current payment is the last one posted, so the note belongs to the 0.0001 payment and
    // must come back under it.
    notes.Append();
    notes.FieldByName(u"PAGO_ID"_qs)->SetAsInteger(payments.FieldByName(u"PAGO_ID"_qs)->AsInteger());
    notes.FieldByName(u"TEXTO"_qs)->SetAsString(u"Pagó en ventanilla, con cambio"_qs);
    notes.Post();

    // One call on the master has to carry the payments and notes too, since neither is saved
    // separately.
    EXPECT_EQ(members.ApplyUpdates(0), 0);
    EXPECT_EQ(members.ChangeCount(), 0);
    // Read before reopening, so a positive key here must have come back with the save itself.
    const int memberKey = members.FieldByName(u"SOC_ID"_qs)->AsInteger();
    EXPECT_GT(memberKey, 0);

    // Reopening makes the checks below use what the server stored, not what the client still
    // remembers.
    members.Close();
    members.Open();
    ASSERT_EQ(members.RecordCount(), 1);
    EXPECT_EQ(members.FieldByName(u"SOC_ID"_qs)->AsInteger(), memberKey);
    EXPECT_EQ(members.FieldByName(u"CUOTA"_qs)->AsCurrency(), Currency::parse(u"1234.5678"));
    EXPECT_EQ(members.FieldByName(u"FEC_ALTA"_qs)->AsDateTime().toMSecs(), TDateTime::encodeDate(2024, 5, 31).toMSecs());
    payments.SetDataSetField(nestedField(members, u"PAGOS"_qs));
    notes.SetDataSetField(nestedField(payments, u"NOTAS"_qs));
    ASSERT_EQ(payments.RecordCount(), 2);
    QList<Currency> amounts;
    QStringList notesRead;
    // The notes are walked again for each payment. Between the two payments exactly one text may
    // appear, which shows the note was neither lost nor repeated.
    for (payments.First(); !payments.Eof(); payments.Next()) {
        EXPECT_GT(payments.FieldByName(u"PAGO_ID"_qs)->AsInteger(), 0);
        EXPECT_EQ(payments.FieldByName(u"SOC_ID"_qs)->AsInteger(), memberKey);
        amounts << payments.FieldByName(u"IMPORTE"_qs)->AsCurrency();
        for (notes.First(); !notes.Eof(); notes.Next()) {
            EXPECT_EQ(notes.FieldByName(u"PAGO_ID"_qs)->AsInteger(), payments.FieldByName(u"PAGO_ID"_qs)->AsInteger());
            notesRead << notes.FieldByName(u"TEXTO"_qs)->AsString();
        }
    }
    EXPECT_EQ(notesRead, QStringList{u"Pagó en ventanilla, con cambio"_qs});
    EXPECT_EQ(amounts, (QList<Currency>{Currency::parse(u"100.25"), Currency::parse(u"0.0001")}));
    // The join counts the note by the stored keys, without the client, and so proves that both
    // links were rewritten.
    EXPECT_EQ(database().database().scalar(u"SELECT COUNT(*) FROM PR_PAGO_NOTAS n JOIN PR_PAGOS p ON p.PAGO_ID = "
                                           "n.PAGO_ID WHERE p.SOC_ID = ?"_qs,
                                           {memberKey})
                  .toInt(),
              1);
}

TEST_P(EndToEndTest, ASaveOverThreeDatasetsWhoseSecondFailsKeepsNothingAndEveryChangeStaysPending)
{
    TFBClientDataSet members, trades, zones;
    const TFBClientDataSets dataSets{&members, &trades, &zones};
    bind(members, u"prSocios"_qs);
    bind(trades, u"prRubros"_qs);
    bind(zones, u"prZonas"_qs);
    members.SetPacketRecords(5);
    for (TFBCustomClientDataSet* dataSet : dataSets)
        dataSet->Open();
    appendNamed(members, u"Socio de la grabación"_qs);
    appendNamed(trades, u"Almacén"_qs); // already there: the database refuses it
    appendNamed(zones, u"Norte"_qs);
    // The appended rows exist only in the client so far, so this is the state a failed save must
    // leave behind.
    const QStringList before = database().snapshot();

    // The collected errors live outside this test, so leftovers from earlier would change the
    // count in the message below.
    ClearReconcileErrors();
    for (TFBCustomClientDataSet* dataSet : dataSets)
        dataSet->OnReconcileError = [](TClientDataSet&, const EReconcileError& error, TUpdateKind, TReconcileAction&) {
            CollectReconcileError(error);
        };
    Variant deltas, providers;
    // Deltas and providers are packed from the same list, so both follow the same order of
    // datasets.
    PackDeltas(dataSets, deltas);
    PackProviders(dataSets, providers);
    VariantArray arguments{deltas, providers, Variant::arrayOf({Variant::arrayOf({u"SID"_qs, sessionId()})})};
    const int errorCount = module().Call(ApplyUpdatesMultiCall, arguments).toInt();
    EXPECT_EQ(errorCount, 1);
    // The call changes its arguments in place: the first, sent as the deltas, is read back here as
    // the result to reconcile.
    ReconcileAll(dataSets, arguments[0]);

    EXPECT_EQ(database().snapshot(), before);
    // Members and zones would be valid on their own, yet they too must keep their single change
    // for another attempt.
    for (TFBCustomClientDataSet* dataSet : dataSets)
        EXPECT_EQ(dataSet->ChangeCount(), 1) << dataSet->ProviderName().toStdString();
    const QString message = ErrorOf([] { RaiseReconcileErrors(); });
    EXPECT_TRUE(message.startsWith(u"Se ha producido 1 error. \r1- "_qs)) << message.toStdString();
    EXPECT_TRUE(message.contains(u"NOMBRE"_qs)) << message.toStdString();
}

TEST_P(EndToEndTest, NoReplyEverHoldsAPasswordAndTheDatabaseOnlyItsHash)
{
    const QString adminPassword = QString::fromUtf16(EndToEndAdminPassword);
    VariantArray arguments{u"admin"_qs, adminPassword, Variant::arrayOf({u"1.0"_qs, u"1.0"_qs, u"PC"_qs, u"127.0.0.1"_qs})};
    // Logging in through a recording server puts the login reply, the likeliest place for a
    // password to leak, among those examined.
    RecordingAppServer rdmMain(connection(), u"rdmMain"_qs);
    // A new login on the connection replaces its session.
    const QString session = rdmMain.Call(1, arguments)[0].toString();

    TFBClientDataSet members;
    bind(members, u"prSocios"_qs);
    members.SetSID(session);
    // Opening, fetching, saving and refreshing make the server answer in different ways, so more
    // than one kind of reply gets examined.
    members.SetPacketRecords(10);
    members.Open();
    members.GetNextPacket();
    members.Edit();
    members.FieldByName(u"NOMBRE"_qs)->SetAsString(u"Cambio"_qs);
    members.Post();
    members.ApplyUpdates(0);
    members.RefreshRecord();

    QList<Variant> replies = rdmMain.replies() + module().replies();
    // Without a minimum, the loop below would pass even if nothing had been recorded.
    ASSERT_GE(replies.size(), 8);
    for (const Variant& reply : replies) {
        // The "$argon2" prefix catches a stored hash in a reply as well as the plain passwords.
        for (const QString& secret : {adminPassword, QString::fromUtf16(EndToEndClerkPassword), u"$argon2"_qs})
            EXPECT_FALSE(ReplyHolds(reply, secret)) << secret.toStdString();
    }
    int hashes = 0;
    database().database().select(u"SELECT PSW FROM USUARIOS"_qs, {}, [&](const QSqlQuery& query) {
        EXPECT_TRUE(query.value(0).toString().startsWith(u"$argon2id$"_qs));
        ++hashes;
    });
    // Counting the rows keeps an empty user table from passing; the administrator and the clerk
    // make two.
    EXPECT_GE(hashes, 2);
}

// Different messages would reveal which user names exist. The attempts use a second connection,
// apart from the fixture's own session.
TEST_P(EndToEndTest, AWrongUserAndAWrongPasswordReadAlike)
{
    auto other = connect();
    const QString wrongUser = ErrorOf([&] { login(*other, u"nadie"_qs); });
    const QString wrongPassword = ErrorOf([&] { login(*other, u"admin"_qs, u"otra"_qs); });
    EXPECT_EQ(wrongUser, u"El usuario o la contraseña no son correctos."_qs);
    EXPECT_EQ(wrongPassword, wrongUser);
}

INSTANTIATE_TEST_SUITE_P(Routes, EndToEndTest, testing::ValuesIn(EndToEndRoutes()), EndToEndRouteName);
