/*
 * Checks that a provider returns rows in the order of its declared keys, both in one full read and
 * in packets of seven. The expected order is read by plain SQL from the same database, so each
 * backend is compared with its own sorting. Both reads must then give the same list of names.
 */
#include "server/ProviderEngine.h"

#include "packet/PacketCodec.h"
#include "server/PageCursors.h"
#include "server/ProviderColumns.h"
#include "server/TableDecl.h"
#include "ProviderTestSupport.h"
#include "ServerTestDatabase.h"

#include <QSqlQuery>

namespace ProviderKeyOrderTests {

const TableDecl& clientsTable()
{
    using namespace TableColumns;
    // Static, so the returned reference outlives the call.
    static const TableDecl table{u"PRUEBA_CLIENTES", {
        Key(u"CLI_ID"),
        Text(u"NOMBRE", 60).required(),
        Integer(u"CATEGORIA"),
    }};
    return table;
}

class ProviderKeyOrderTest : public StorageTest
{
protected:
    // The text is joined into the SQL as it stands, so pass only literal column lists.
    QStringList namesInSqlOrder(const QString& orderBy)
    {
        QStringList names;
        db().select(u"SELECT NOMBRE FROM PRUEBA_CLIENTES ORDER BY "_qs + orderBy, {},
                    [&](const QSqlQuery& row) { names.append(row.value(0).toString()); });
        return names;
    }
};

// The key named first sorts first, wherever its column stands: the clients
// come by category, and by id within one, not by id alone.
TEST_P(ProviderKeyOrderTest, RowsComeInTheOrderTheKeysAreDeclaredInEvenAcrossPackets)
{
    const std::shared_ptr<const ProviderDecl> provider = ProviderBuilder(u"prClientesPorCategoria", clientsTable(), u"c")
                                                             .take({u"CLI_ID", u"NOMBRE", u"CATEGORIA"})
                                                             .keys({u"CATEGORIA", u"CLI_ID"})
                                                             .readOnly()
                                                             .build();
    // CLI_ID breaks ties between clients of one category; without it SQL could return them in any
    // order.
    const QStringList byCategory = namesInSqlOrder(u"CATEGORIA, CLI_ID"_qs);
    // If both orders matched, sorting by id alone would pass unnoticed.
    ASSERT_NE(byCategory, namesInSqlOrder(u"CLI_ID"_qs));

    const RecordsReply all = ProviderEngine(db()).getRecords(*provider, -1, Variant(), Variant());
    EXPECT_EQ(ColumnTexts(decodePacket(all.packet), u"NOMBRE"_qs), byCategory);

    // Each next packet seeks past the last row sent, by the same terms.
    PageCursors cursors;
    QStringList paged;
    int offset = 0;
    for (bool more = true; more;) {
        ASSERT_LE(offset, byCategory.size());
        // The engine is new on each round, so only the cursors carry over between packets.
        const RecordsReply reply =
            ProviderEngine(db(), &cursors).getRecords(*provider, -1, Variant(), RequestEnvelope(Paging(offset, 7)));
        paged += ColumnTexts(decodePacket(reply.packet), u"NOMBRE"_qs);
        // Advances by the rows actually sent: full packets start at 0, 7, 14.
        offset += reply.recsOut;
        more = reply.hasMore;
    }
    EXPECT_EQ(paged, byCategory);

}

INSTANTIATE_TEST_SUITE_P(Backends, ProviderKeyOrderTest, testing::ValuesIn(TestBackends()), BackendName);

} // namespace ProviderKeyOrderTests
