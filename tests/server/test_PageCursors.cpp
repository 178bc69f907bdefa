#include "server/PageCursors.h"

#include "packet/PacketCodec.h"
#include "server/ProviderEngine.h"
#include "server/ProviderError.h"
#include "server/RecordsRequest.h"
#include "ProviderTestSupport.h"
#include "ServerTestDatabase.h"

namespace PageCursorsTests {

struct Page
{
    QStringList ids;
    bool hasMore = false;
};

// Paged reads of the clients (duplicate categories, mostly null amounts and
// dates, a joined locality that is null for some rows), once by offset alone
// and once through a connection's cursors.
class PageCursorsTest : public StorageTest
{
protected:
    PageCursorsTest() : m_providers(MakeTestProviders()) {}

    const ProviderDecl& clients() const { return *m_providers.clients; }

    Variant envelope(int offset, int size, const Variant& orders) const
    {
        return RequestEnvelope(Paging(offset, size), Variant(), orders);
    }

    Page read(PageCursors* cursors, int offset, int size, const Variant& orders)
    {
        ProviderEngine engine(db(), cursors);
        const RecordsReply reply = engine.getRecords(clients(), -1, Variant(), envelope(offset, size, orders));
        return {ColumnTexts(decodePacket(reply.packet), u"CLI_ID"_qs), reply.hasMore};
    }

    Page byOffset(int offset, int size, const Variant& orders) { return read(nullptr, offset, size, orders); }

    // Whether the connection would continue a read at this offset by seeking.
    bool continuesAt(int offset, int size, const Variant& orders) const
    {
        const RecordsRequest request = RecordsRequest::read(clients(), envelope(offset, size, orders));
        return m_cursors.find(PageCursors::readKey(clients(), Variant(), request), offset) != nullptr;
    }

    // Reads pages in sequence through the cursors from offset on, checking
    // each against the same page by offset; returns the offset it stopped at.
    int readOnComparing(int offset, int size, const Variant& orders, int pages)
    {
        for (int i = 0; i < pages; ++i) {
            SCOPED_TRACE(u"página desde %1"_qs.arg(offset).toStdString());
            if (i > 0) {
                EXPECT_TRUE(continuesAt(offset, size, orders));
            }
            const Page expected = byOffset(offset, size, orders);
            const Page seen = read(&m_cursors, offset, size, orders);
            EXPECT_EQ(seen.ids, expected.ids);
            EXPECT_EQ(seen.hasMore, expected.hasMore);
            offset += int(seen.ids.size());
        }
        return offset;
    }

    int clientCount() { return db().scalar(u"SELECT COUNT(*) FROM PRUEBA_CLIENTES"_qs).toInt(); }

    TestProviders m_providers;
    PageCursors m_cursors;
};

Variant Orders(std::initializer_list<Variant> items) { return Variant(VariantArray(items)); }

TEST_P(PageCursorsTest, PagesReadInSequenceAreThePagesOfOffset)
{
    const struct {
        const char* name;
        Variant orders;
    } cases[] = {
        {"key only", Variant()},
        {"duplicate values", Orders({OrderItem(u"CATEGORIA"_qs)})},
        {"duplicate values descending", Orders({OrderItem(u"CATEGORIA"_qs, true)})},
        {"mostly null", Orders({OrderItem(u"SALDO"_qs)})},
        {"mostly null descending", Orders({OrderItem(u"SALDO"_qs, true)})},
        {"null dates then folded names", Orders({OrderItem(u"FEC_ALTA"_qs, true), OrderItem(u"NOMBRE"_qs)})},
        {"joined, null and duplicate", Orders({OrderItem(u"LOCALIDAD"_qs), OrderItem(u"ULT_MOV"_qs, true)})},
        {"folded names descending", Orders({OrderItem(u"NOMBRE"_qs, true)})},
        {"key descending", Orders({OrderItem(u"CLI_ID"_qs, true)})},
    };
    const int rows = clientCount();
    for (const auto& item : cases) {
        for (const int size : {1, 7, 20}) {
            SCOPED_TRACE(std::string(item.name) + " de a " + std::to_string(size));
            m_cursors = PageCursors();
            const int end = readOnComparing(0, size, item.orders, (rows + size - 1) / size);
            EXPECT_EQ(end, rows);
            // After the last row, the next page is empty and no error.
            EXPECT_TRUE(continuesAt(end, size, item.orders));
            const Page after = read(&m_cursors, end, size, item.orders);
            EXPECT_TRUE(after.ids.isEmpty());
            EXPECT_FALSE(after.hasMore);
        }
    }
}

TEST_P(PageCursorsTest, AReadThatJumpsFallsBackToOffsetAndGoesOnFromThere)
{
    const Variant orders = Orders({OrderItem(u"SALDO"_qs, true), OrderItem(u"CATEGORIA"_qs)});
    readOnComparing(0, 10, orders, 3);
    // Back to the second page, then ahead past a page never sent.
    EXPECT_FALSE(continuesAt(10, 10, orders));
    readOnComparing(10, 10, orders, 2);
    EXPECT_FALSE(continuesAt(45, 10, orders));
    readOnComparing(45, 10, orders, 2);
    // Another order is another read: it starts by offset.
    EXPECT_FALSE(continuesAt(20, 10, Orders({OrderItem(u"CATEGORIA"_qs)})));
    // Far beyond the rows: an empty page.
    const Page beyond = read(&m_cursors, 100000, 10, orders);
    EXPECT_TRUE(beyond.ids.isEmpty());
    EXPECT_FALSE(beyond.hasMore);
    // An order the provider does not declare, or does not allow, is refused.
    for (const QString& field : {u"NO_EXISTE"_qs, u"CUIT"_qs})
        EXPECT_THROW(read(&m_cursors, 0, 10, Orders({OrderItem(field)})), EProviderError) << field.toStdString();
}

// On a table that changes between pages, the next page starts right after
// the last row sent: no row of the earlier pages comes again and none that
// stayed is skipped, where offset would shift by the rows added or removed.
TEST_P(PageCursorsTest, AfterAnEditTheNextPageStartsAfterTheLastRowSent)
{
    const Variant orders = Orders({OrderItem(u"CATEGORIA"_qs)});
    const struct {
        const char* name;
        QString edit;
    } cases[] = {
        {"row added before", u"INSERT INTO PRUEBA_CLIENTES (NOMBRE, CATEGORIA) VALUES ('Nuevo', 0)"_qs},
        {"sent row removed", u"DELETE FROM PRUEBA_CLIENTES WHERE NOMBRE = 'Fechas'"_qs},
    };
    for (const auto& item : cases) {
        SCOPED_TRACE(item.name);
        ScratchDatabase fresh(GetParam());
        m_cursors = PageCursors();
        ProviderEngine engine(fresh.database(), &m_cursors);
        const auto page = [&](int offset) {
            const RecordsReply reply = engine.getRecords(clients(), -1, Variant(), envelope(offset, 15, orders));
            return ColumnTexts(decodePacket(reply.packet), u"CLI_ID"_qs);
        };
        const QStringList first = page(0);
        fresh.database().exec(item.edit);
        const QStringList second = page(15);
        const auto all = ColumnTexts(decodePacket(ProviderEngine(fresh.database())
                                                      .getRecords(clients(), -1, Variant(), envelope(0, 1000, orders))
                                                      .packet),
                                     u"CLI_ID"_qs);
        const qsizetype last = all.indexOf(first.last());
        ASSERT_GE(last, 0);
        EXPECT_EQ(second, all.mid(last + 1, 15));
    }
}

INSTANTIATE_TEST_SUITE_P(Backends, PageCursorsTest, testing::ValuesIn(TestBackends()), BackendName);

} // namespace PageCursorsTests
