/*
 * Checks how RecordsRequest::read() turns an envelope of five elements (session, paging,
 * conditions, orders and the caller's own data) into typed fields, using the columns a provider
 * declares. A valid envelope must come back unchanged from replyEnvelope(), absent elements are
 * accepted, and malformed input or undeclared names end in EProviderError. The clients provider
 * from MakeTestProviders() supplies the declared names throughout.
 */
#include "server/RecordsRequest.h"

#include "server/ProviderError.h"
#include "ProviderTestSupport.h"
#include "ServerTestDatabase.h"

namespace RecordsRequestTests {

class RecordsRequestTest : public testing::Test
{
protected:
    RecordsRequestTest() : m_providers(MakeTestProviders()) {}
    const ProviderDecl& clients() const { return *m_providers.clients; }
    TestProviders m_providers;
};

TEST_F(RecordsRequestTest, ReadsTheFiveElementsAgainstTheDeclaredNames)
{
    const Variant envelope = RequestEnvelope(
        Paging(40, 20),
        Variant::arrayOf({Condition(u"nombre"_qs, u"Oso"_qs, 9), Condition(u"l.LOCALIDAD"_qs, u"Ros"_qs, 7)}),
        Variant::arrayOf({OrderItem(u"CATEGORIA"_qs, true)}), u"datos del llamador"_qs);
    const RecordsRequest request = RecordsRequest::read(clients(), envelope);
    EXPECT_EQ(request.sessionId, u"sesion-1"_qs);
    EXPECT_TRUE(request.paged);
    EXPECT_EQ(request.offset, 40);
    EXPECT_EQ(request.packetSize, 20);
    ASSERT_EQ(request.conditions.size(), 2);
    // A condition keeps an index into the declared columns, not the text it came with: the
    // lower-case "nombre" and the prefixed "l.LOCALIDAD" both resolve to their declared names.
    EXPECT_EQ(clients().columns[request.conditions[0].column].name, u"NOMBRE"_qs);
    EXPECT_EQ(clients().columns[request.conditions[1].column].name, u"LOCALIDAD"_qs);
    // The envelope carries operators as numbers, so the 9 sent above has to keep meaning
    // opContains.
    EXPECT_EQ(request.conditions[0].op, opContains);
    ASSERT_EQ(request.orders.size(), 1);
    EXPECT_TRUE(request.orders[0].descending);
    // The reply gives everything back, the paging element with the offset the packet started at.
    EXPECT_EQ(request.replyEnvelope(), envelope);
}

TEST_F(RecordsRequestTest, AbsentElementsStayInPlace)
{
    // Absent can mean null or unassigned: the conditions are null here, and paging, orders and
    // caller data are unassigned. An empty session id is no error at this stage.
    const RecordsRequest request =
        RecordsRequest::read(clients(), Variant::arrayOf({Variant::arrayOf({u"SID"_qs, u""_qs}), Variant(),
                                                          Variant::null(), Variant(), Variant()}));
    EXPECT_FALSE(request.paged);
    EXPECT_TRUE(request.conditions.isEmpty());
    EXPECT_EQ(request.replyEnvelope().count(), 5);
    // A request with no envelope at all is accepted and marked by hasEnvelope, whereas an array of
    // the wrong length throws.
    EXPECT_FALSE(RecordsRequest::read(clients(), Variant()).hasEnvelope);
}

struct MalformedCase
{
    // Labels the case in a failure message; it is not compared with anything.
    const char* what;
    Variant envelope;
    // A fragment the error must contain, so the wording around it can change without breaking the
    // test.
    const char16_t* messagePart;
};

TEST_F(RecordsRequestTest, MalformedOrForeignRequestsAreRefusedInSpanish)
{
    const Variant sid = Variant::arrayOf({u"SID"_qs, u"x"_qs});
    // Each case spoils one thing, so the fragment tells which check refused it. Operators 0 and 16
    // are both outside the accepted numbers. The injected field and the order "1=1" fail simply as
    // names that do not exist, while CUIT is refused because it cannot be ordered by.
    const MalformedCase cases[] = {
        {"four elements", Variant::arrayOf({sid, Variant(), Variant(), Variant()}), u"cinco elementos"},
        {"not an array", Variant(u"SID"_qs), u"cinco elementos"},
        {"no session", Variant::arrayOf({Variant(), Variant(), Variant(), Variant(), Variant()}), u"sesión"},
        {"paging of text", RequestEnvelope(Variant::arrayOf({u"OffsetRow"_qs, u"0"_qs, 20})), u"desplazamiento"},
        {"negative offset", RequestEnvelope(Paging(-20, 20)), u"negativo"},
        {"paging name", RequestEnvelope(Variant::arrayOf({u"Offset"_qs, 0, 20})), u"paginado"},
        {"short condition", RequestEnvelope(Variant(), Variant::arrayOf({Variant::arrayOf({u"NOMBRE"_qs, 1})})),
         u"tres elementos"},
        {"operator as text",
         RequestEnvelope(Variant(), Variant::arrayOf({Variant::arrayOf({u"NOMBRE"_qs, 1, u"1"_qs})})), u"operador"},
        {"operator 16", RequestEnvelope(Variant(), Variant::arrayOf({Condition(u"NOMBRE"_qs, 1, 16)})), u"16"},
        {"operator 0", RequestEnvelope(Variant(), Variant::arrayOf({Condition(u"NOMBRE"_qs, 1, 0)})), u"operador 0"},
        {"unknown field", RequestEnvelope(Variant(), Variant::arrayOf({Condition(u"CLAVE"_qs, 1, 1)})), u"\"CLAVE\""},
        {"injected field",
         RequestEnvelope(Variant(), Variant::arrayOf({Condition(u"CLI_ID;DROP TABLE x"_qs, 1, 1)})), u"no existe"},
        {"order 1=1", RequestEnvelope(Variant(), Variant(), Variant::arrayOf({OrderItem(u"1=1"_qs)})), u"no existe"},
        {"order not orderable", RequestEnvelope(Variant(), Variant(), Variant::arrayOf({OrderItem(u"CUIT"_qs)})),
         u"ordenar"},
        {"order without direction",
         RequestEnvelope(Variant(), Variant(), Variant::arrayOf({Variant::arrayOf({u"NOMBRE"_qs})})), u"orden"},
    };
    for (const MalformedCase& c : cases) {
        try {
            RecordsRequest::read(clients(), c.envelope);
            // Reached only when read() accepted the envelope; without this line such a case would
            // pass unnoticed.
            ADD_FAILURE() << c.what;
        } catch (const EProviderError& error) {
            EXPECT_TRUE(error.message().contains(QString::fromUtf16(c.messagePart)))
                << c.what << ": " << error.message().toStdString();
        }
    }
}

TEST_F(RecordsRequestTest, ColumnsCanRefuseFiltering)
{
    ProviderDecl provider = clients();
    // The declaration is copied because clients() is const and the change belongs to this test
    // alone. Index 1 has to be NOMBRE, the field filtered below, so it must follow if the declared
    // columns are reordered.
    provider.columns[1].filterable = false;
    EXPECT_THROW(RecordsRequest::read(provider, RequestEnvelope(Variant(), Variant::arrayOf({Condition(u"NOMBRE"_qs, u"x"_qs, 1)}))),
                 EProviderError);
}

} // namespace RecordsRequestTests
