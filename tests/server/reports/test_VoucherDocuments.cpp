/*
 * Checks how a voucher's PDF is stored and fetched through numbered calls on the rdmMDR module,
 * once per backend. The fixture prepares the database, logs the clerk in and picks one demo
 * voucher; the test then stores documents with call 2 and reads them back with call 3. Both calls
 * name the voucher by key and issue date together, and answer a pair: a success flag, then the
 * message or the bytes.
 */
#include "server/reports/VoucherDocuments.h"

#include "AppServerTestSupport.h"
#include "ServerTestDatabase.h"
#include "common/DateTime.h"
#include "common/Exceptions.h"
#include "server/AppServerModules.h"
#include "server/ServerModules.h"
#include "server/Session.h"
#include "server/SqlDialect.h"

namespace VoucherDocumentsTests {

using namespace AppServerTestSupport;

// The clerk's session on the demo database, with one voucher to keep a document for.
class VoucherDocumentsTest : public StorageTest
{
protected:
    void SetUp() override
    {
        StorageTest::SetUp();
        // The order matters: the tables must exist before the login, and the login must run before
        // mdr(), which sends the session id taken from its reply.
        MigrateCore(db());
        VariantArray arguments = LoginArguments(u"cajero"_qs, ClerkPassword);
        CallContext context{db(), m_session, *m_modules, arguments};
        m_sessionId = m_modules->find(u"rdmMain"_qs).call(1, context)[0].toString();
        cbteId = db().scalar(u"SELECT MIN(CBTE_ID) FROM CBTES"_qs).toInt();
        // MIN over an empty table is NULL and reads as 0, so this stops before an issue date is
        // looked up for no voucher.
        ASSERT_GT(cbteId, 0) << "the demo has vouchers";
        issued = SqlDialect::parseDateTimeText(
            db().scalar(u"SELECT FEC_EMISION FROM CBTES WHERE CBTE_ID = ?"_qs, {cbteId}).toString(), u"FEC_EMISION"_qs);
    }

    Variant mdr(int number, VariantArray arguments)
    {
        // The list is this call's own copy, so the caller passes just the voucher's arguments and
        // the session id ends up in front of them.
        arguments.prepend(m_sessionId);
        CallContext context{db(), m_session, *m_modules, arguments};
        return m_modules->find(u"rdmMDR"_qs).call(number, context);
    }

    std::unique_ptr<ServerModules> m_modules = MakeAppServerModules();
    ConnectionSession m_session;
    QString m_sessionId;
    int cbteId = 0;
    TDateTime issued;
};

TEST_P(VoucherDocumentsTest, OnlyAPdfOfAnExistingVoucherIsKeptAndANewOneReplacesIt)
{
    // With nothing stored yet, the fetch answers false instead of throwing.
    EXPECT_FALSE(mdr(3, {cbteId, issued})[0].toBool());

    const QByteArray first("%PDF-1.4 first");
    const Variant stored = mdr(2, {cbteId, issued, first});
    EXPECT_TRUE(stored[0].toBool()) << stored[1].toString().toStdString();
    const QByteArray second("%PDF-1.7 second");
    EXPECT_TRUE(mdr(2, {cbteId, issued, second})[0].toBool());
    const Variant fetched = mdr(3, {cbteId, issued});
    EXPECT_TRUE(fetched[0].toBool());
    EXPECT_EQ(fetched[1].toBytes(), second);
    // One row after two stores shows that the second document took the place of the first.
    EXPECT_EQ(db().scalar(u"SELECT COUNT(*) FROM CBTES_PDF WHERE CBTE_ID = ?"_qs, {cbteId}).toInt(), 1);

    // Each row breaks one rule. The PDF mark must open the content, so "<html>%PDF-" fails with it
    // at offset 6, and a text value fails even though it starts with the mark. The large document
    // is the 5 bytes of the mark plus MaxCbtePdfBytes, 5 over the limit.
    const struct
    {
        Variant document;
        TDateTime date;
        int cbte;
        QString message;
    } refused[]{
        {Variant(QByteArray("<html>%PDF-")), issued, cbteId, u"El documento del comprobante %1 no es un PDF."_qs.arg(cbteId)},
        {Variant(u"%PDF-1.4 as text"_qs), issued, cbteId, u"El documento del comprobante %1 no es un PDF."_qs.arg(cbteId)},
        {Variant(QByteArray("%PDF-") + QByteArray(MaxCbtePdfBytes, 'x')), issued, cbteId,
         u"El PDF del comprobante %1 supera los 20 MB que guarda el servidor."_qs.arg(cbteId)},
        {Variant(first), TDateTime(issued.value() + 1), cbteId, u"No existe el comprobante %1 con esa fecha de emisión."_qs.arg(cbteId)},
        {Variant(first), issued, 999999, u"No existe el comprobante 999999 con esa fecha de emisión."_qs},
    };
    for (const auto& c : refused) {
        SCOPED_TRACE(c.message.toStdString());
        const Variant reply = mdr(2, {c.cbte, c.date, c.document});
        EXPECT_FALSE(reply[0].toBool());
        EXPECT_EQ(reply[1].toString(), c.message);
    }
    // The stored document is untouched by the refusals.
    EXPECT_EQ(mdr(3, {cbteId, issued})[1].toBytes(), second);
}

INSTANTIATE_TEST_SUITE_P(Backends, VoucherDocumentsTest, testing::ValuesIn(TestBackends()), BackendName);

} // namespace VoucherDocumentsTests
