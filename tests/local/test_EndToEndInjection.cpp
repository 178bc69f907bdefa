/*
 * Sends the server input it must refuse or take literally: undeclared names, SQL inside values,
 * malformed envelopes, sessions of other connections, rows the database rejects and a request cut
 * in half. Most tests take a snapshot of the database first, provoke the error, compare its exact
 * Spanish text and then check that the snapshot still matches. Well-formed requests go through
 * client datasets; those a dataset would not build are sent through the module or a raw
 * connection.
 */
#include "EndToEndFixture.h"

#include "midas/ConnectionErrors.h"
#include "EndToEndModule.h"
#include "midas/Field.h"
#include "packet/PacketCodec.h"
#include "packet/Protocol.h"

#include <QSqlQuery>

namespace EndToEndInjectionTests {

// One way to spoil an open: prepare alters a dataset already bound to prSocios, message is the
// whole error expected, and name labels the case when it fails.
struct RefusedOpen
{
    const char* name;
    std::function<void(TFBCustomClientDataSet&)> prepare;
    QString message;
};

// Keeps the order and any duplicates, so comparing with a list also notices an extra row.
QStringList namesRead(TClientDataSet& dataSet)
{
    QStringList names;
    for (dataSet.First(); !dataSet.Eof(); dataSet.Next())
        names << dataSet.FieldByName(u"NOMBRE"_qs)->AsString();
    return names;
}

} // namespace EndToEndInjectionTests

// Bad input through the client: each a Spanish error, the database untouched.
class EndToEndInjectionTest : public EndToEndTest
{
};

using namespace EndToEndInjectionTests;

// A field name is compared as a whole with the declared ones, so text such as "SOC_ID;DROP TABLE
// PR_ZONAS" is reported as one unknown field and none of it runs.
TEST_P(EndToEndInjectionTest, RequestsThatNameWhatTheProviderDoesNotDeclareAreRefusedInSpanish)
{
    const QStringList before = database().snapshot();
    const QList<RefusedOpen> cases{
        {"unknown provider", [](TFBCustomClientDataSet& ds) { ds.SetProviderName(u"prNoExiste"_qs); },
         u"No existe el proveedor \"prNoExiste\"."_qs},
        {"unknown field", [](TFBCustomClientDataSet& ds) { ds.AddCondition(u"NO_EXISTE"_qs, 1, coEqual, false); },
         u"El campo \"NO_EXISTE\" no existe en prSocios."_qs},
        {"operator 16", [](TFBCustomClientDataSet& ds) { ds.AddCondition(u"NOMBRE"_qs, u"x"_qs, 16, false); },
         u"El operador 16 de la condición sobre \"NOMBRE\" no existe."_qs},
        {"order 1=1", [](TFBCustomClientDataSet& ds) { ds.AddOrderBy(u"1=1"_qs, false); },
         u"El campo \"1=1\" no existe en prSocios."_qs},
        {"field with a statement",
         [](TFBCustomClientDataSet& ds) { ds.AddCondition(u"SOC_ID;DROP TABLE PR_ZONAS"_qs, 1, coEqual, false); },
         u"El campo \"SOC_ID;DROP TABLE PR_ZONAS\" no existe en prSocios."_qs},
        {"order with a statement", [](TFBCustomClientDataSet& ds) { ds.AddOrderBy(u"SOC_ID;DROP TABLE PR_ZONAS"_qs, true); },
         u"El campo \"SOC_ID;DROP TABLE PR_ZONAS\" no existe en prSocios."_qs},
    };
    for (const RefusedOpen& refused : cases) {
        // A new dataset for each case keeps the conditions and orders of one from reaching the
        // next.
        TFBClientDataSet members;
        bind(members, u"prSocios"_qs);
        // Must follow bind, because the first case replaces the provider name that bind has set.
        refused.prepare(members);
        const QString message = ErrorOf([&] { members.Open(); });
        EXPECT_EQ(message, refused.message) << refused.name;
        EXPECT_FALSE(members.Active()) << refused.name;
    }
    // One comparison after all the cases is enough: a change made by any of them would still show.
    EXPECT_EQ(database().snapshot(), before);
}

// Each search lists the names it must find; an empty list means the text matches no row. Were "'
// OR 1=1--" pasted into the SQL, it could widen the condition to every member.
TEST_P(EndToEndInjectionTest, ValuesAreBoundAndWildcardsTypedByAClerkMatchLiterally)
{
    const QStringList before = database().snapshot();
    struct Search
    {
        QString value;
        quint8 op;
        QStringList names;
    };
    // "50%" must find "50% Descuento" and not "500 Pesos", which a percent sign acting as a
    // wildcard would also match.
    const QList<Search> searches{
        {u"' OR 1=1--"_qs, coEqual, {}},
        {u"O'Brien"_qs, coEqual, {u"O'Brien"_qs}},
        {u"50%"_qs, coContains, {u"50% Descuento"_qs}},
        {u"NUÑEZ h"_qs, coStartsWith, {u"Núñez Héctor"_qs}}, // accents and case aside, ñ is its own letter
        {u"nunez"_qs, coStartsWith, {}},
        {u"' OR 1=1--"_qs, coContains, {}},
    };
    for (const Search& search : searches) {
        TFBClientDataSet members;
        bind(members, u"prSocios"_qs);
        members.AddCondition(u"NOMBRE"_qs, search.value, search.op, false);
        members.Open();
        EXPECT_EQ(namesRead(members), search.names) << search.value.toStdString();
    }
    EXPECT_EQ(database().snapshot(), before);
}

// The envelope has five places, of which the first four are used here: session, paging, conditions
// and order. Each case spoils one of the last three and leaves the others empty, so the reason in
// the message can come from that place alone.
TEST_P(EndToEndInjectionTest, AMalformedEnvelopeIsRefusedInSpanish)
{
    const Variant sessionElement = Variant::arrayOf({u"SID"_qs, sessionId()});
    const QString prefix = u"La solicitud de datos no tiene la forma esperada: "_qs;
    const QList<QPair<Variant, QString>> envelopes{
        {Variant::arrayOf({sessionElement, Variant::arrayOf({u"OffsetRow"_qs, -5, 20}), Variant(), Variant(), Variant()}),
         u"el desplazamiento es negativo."_qs},
        {Variant::arrayOf({sessionElement, Variant(), u"NOMBRE = 1"_qs, Variant(), Variant()}),
         u"la lista de condiciones no es válida."_qs},
        {Variant::arrayOf({sessionElement, Variant(), Variant(), Variant::arrayOf({Variant::arrayOf({1, 2, 3})}), Variant()}),
         u"un criterio de orden no es [campo, descendente]."_qs},
        {Variant::arrayOf({sessionElement, Variant(), Variant::arrayOf({Variant::arrayOf({u"NOMBRE"_qs})}), Variant(),
                           Variant()}),
         u"una condición no tiene tres elementos."_qs},
    };
    for (const auto& [envelope, reason] : envelopes) {
        Variant ownerData = envelope;
        Variant params;
        int recsOut = 0;
        // Calls the module directly, because a dataset builds its own envelope and could not send
        // these.
        EXPECT_EQ(ErrorOf([&] {
                      module().AS_GetRecords(u"prSocios"_qs, -1, recsOut, grMetaData, QString(), params, ownerData);
                  }),
                  prefix + reason);
    }
}

// The clerk's session is real and open on its own connection, so the refusal is about where it is
// used, not about an unknown session. Reading and saving are tried separately.
TEST_P(EndToEndInjectionTest, ASessionOfAnotherConnectionReadsAndSavesNothing)
{
    auto other = connect();
    const QString foreignSession = login(*other, u"cajero"_qs, QString::fromUtf16(EndToEndClerkPassword));
    TFBClientDataSet members;
    bind(members, u"prSocios"_qs);
    members.SetSID(foreignSession);
    EXPECT_EQ(ErrorOf([&] { members.Open(); }),
              u"La sesión indicada no es la de esta conexión. Inicie sesión nuevamente."_qs);

    // Back to the connection's own session, since a record has to be read before there is
    // something to edit.
    members.SetSID(sessionId());
    members.SetPacketRecords(5);
    members.Open();
    const QStringList before = database().snapshot();
    members.Edit();
    members.FieldByName(u"NOMBRE"_qs)->SetAsString(u"Cambiado por otro"_qs);
    members.Post();
    // Swapped only after Post, so the save is the one request that carries the other session.
    members.SetSID(foreignSession);
    EXPECT_EQ(ErrorOf([&] { members.ApplyUpdates(0); }),
              u"La sesión indicada no es la de esta conexión. Inicie sesión nuevamente."_qs);
    // The refused edit stays pending in the client and is not lost.
    EXPECT_EQ(members.ChangeCount(), 1);
    EXPECT_EQ(database().snapshot(), before);
}

TEST_P(EndToEndInjectionTest, ADeltaTheDatabaseRefusesKeepsNoneOfItsRows)
{
    TFBClientDataSet members;
    bind(members, u"prSocios"_qs);
    members.SetPacketRecords(5);
    members.Open();
    const QStringList before = database().snapshot();
    // Both rows get the same CUIT. The first is valid alone and the second breaks the UNIQUE
    // constraint, so the test can tell whether the first is undone as well.
    for (const QString& name : {u"Primero"_qs, u"Segundo"_qs}) {
        members.Append();
        members.FieldByName(u"NOMBRE"_qs)->SetAsString(name);
        members.FieldByName(u"CUIT"_qs)->SetAsString(u"20123456786"_qs);
        members.Post();
    }
    QStringList messages;
    members.OnReconcileError = [&](TClientDataSet&, const EReconcileError& error, TUpdateKind, TReconcileAction&) {
        messages << error.message();
    };
    // In MIDAS a limit of -1 means errors do not stop the save, yet the valid first row must not
    // be kept either. One error is reported, for the repeated CUIT.
    EXPECT_EQ(members.ApplyUpdates(-1), 1);
    EXPECT_EQ(messages, QStringList{u"Ya existe un registro con el mismo valor de \"CUIT\"."_qs});
    // Both rows remain pending although only one was refused, matching a database that holds
    // neither.
    EXPECT_EQ(members.ChangeCount(), 2);
    EXPECT_EQ(database().snapshot(), before);
}

TEST_P(EndToEndInjectionTest, AConnectionDroppedMidRequestChangesNothing)
{
    // Only a TCP route has a socket that can be cut halfway through a request.
    if (!GetParam().tcp)
        GTEST_SKIP() << "Sólo por TCP";
    TFBClientDataSet members;
    bind(members, u"prSocios"_qs);
    members.SetPacketRecords(5);
    members.Open();
    const QStringList before = database().snapshot();
    // This pending row supplies the delta for the raw client below, and later the save attempted
    // with the server gone.
    members.Append();
    members.FieldByName(u"NOMBRE"_qs)->SetAsString(u"A medio camino"_qs);
    members.Post();

    {
        // A client that logs in, sends half of a save and vanishes.
        TransportTestSupport::RawClient raw(serverPort());
        raw.hello();
        Request loginRequest{u"rdmMain"_qs, 1,
                             {u"admin"_qs, QString::fromUtf16(EndToEndAdminPassword),
                              Variant::arrayOf({u"1.0"_qs, u"1.0"_qs, u"PC"_qs, u"127.0.0.1"_qs})}};
        const Reply loggedIn = raw.call(loginRequest);
        ASSERT_TRUE(loggedIn.ok);
        // Uses the session of the raw client's own login. With one from another connection the
        // save would be refused anyway, and the cut would prove nothing.
        const Request save{QString::fromUtf16(EndToEndModuleName), ProviderMethod::ApplyUpdates,
                           {u"prSocios"_qs, members.Delta(), -1, 0,
                            Variant::arrayOf({Variant::arrayOf({u"SID"_qs, loggedIn.result[0]})})}};
        const QByteArray frames = encodeFrames(2, encodeRequest(save), false, MaxRequestSize);
        // Half of the bytes never make a complete request. The client then goes out of scope at
        // the end of the block, so the rest does not follow.
        raw.sendBytes(frames.left(frames.size() / 2));
    }
    EXPECT_EQ(database().snapshot(), before);

    // The server keeps serving; once it is gone the client says so in Spanish
    // and nothing was written.
    members.SetPacketRecords(-1);
    // The first packet held 5 rows, so asking for the remainder must bring more, which shows the
    // server survived the broken connection.
    EXPECT_GT(members.GetNextPacket(), 0);
    stopServer();
    EXPECT_EQ(ErrorOf([&] { members.ApplyUpdates(0); }),
              u"Se perdió la conexión con el servidor de aplicaciones. La sesión terminó: ingrese nuevamente al sistema."_qs);
    // The row is still pending after the failed save, so the user's work is not dropped with the
    // connection.
    EXPECT_EQ(members.ChangeCount(), 1);
    EXPECT_EQ(database().snapshot(), before);
}

// GoogleTest instantiates parameterized tests per fixture class, so this derived one needs its own
// line even though it uses the same routes.
INSTANTIATE_TEST_SUITE_P(Routes, EndToEndInjectionTest, testing::ValuesIn(EndToEndRoutes()), EndToEndRouteName);
