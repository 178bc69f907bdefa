/*
 * Tests the rdmMDC call that finds vouchers by a field name and a key. The set-up gives the first
 * three vouchers known keys, each search goes through the session, and the ids in the decoded
 * packet are compared with those expected. A key that matches nothing gives an empty list, while a
 * field outside the accepted ones is refused with an error.
 */
#include "server/files/VouchersByKeyCall.h"

#include "ClerkSessionTest.h"
#include "ProviderTestSupport.h"
#include "ServerTestDatabase.h"
#include "common/Exceptions.h"
#include "packet/PacketCodec.h"

namespace VouchersByKeyCallTests {

using namespace AppServerTestSupport;

constexpr int FindCbtesByCampo = 73;

class VouchersByKeyCallTest : public ClerkSessionTest
{
protected:
    void SetUp() override
    {
        // The base set-up goes first, since the lines below already use the database.
        ClerkSessionTest::SetUp();
        db().select(u"SELECT CBTE_ID FROM CBTES ORDER BY CBTE_ID"_qs, {},
                    [&](const QSqlQuery& row) { vouchers << row.value(0).toLongLong(); });
        // Stops here when there are fewer than three vouchers, because the indexes 0 to 2 are read
        // right after.
        ASSERT_GE(vouchers.size(), 3);
        // Clears the demo's own data for these vouchers, so that the keys inserted below are the
        // only ones they have.
        db().exec(u"DELETE FROM CBTE_DATOS WHERE CBTE_ID IN (?, ?, ?)"_qs, {vouchers[0], vouchers[1], vouchers[2]});
        const QString data = u"INSERT INTO CBTE_DATOS (CBTE_ID, RZ_SOC, COD_EXT, COD_BZO, NRO_DOC, CUIT) "
                             "VALUES (?, ?, ?, ?, ?, ?)"_qs;
        // Two vouchers of one member share her keys; the third is another's.
        db().exec(data, {vouchers[0], u"Gómez Ana"_qs, u"EXT-7"_qs, u"000041"_qs, 27111222, u"27271112223"_qs});
        db().exec(data, {vouchers[1], u"Gómez Ana"_qs, u"EXT-7"_qs, u"000041"_qs, 27111222, u"27271112223"_qs});
        db().exec(data, {vouchers[2], u"Paz Luis"_qs, u"EXT-8"_qs, u"000042"_qs, 30111222, u"20301112225"_qs});
    }

    QStringList found(const QString& field, const QString& key)
    {
        const Variant packet = callInSession(u"rdmMDC"_qs, FindCbtesByCampo, {field, key, -1});
        return ColumnTexts(decodePacket(packet.toBytes()), u"CBTE_ID"_qs);
    }

    // Turns positions in vouchers into id texts. The vouchers were loaded by ascending id, so
    // ids({0, 1}) also states the order in which the call must answer.
    QStringList ids(std::initializer_list<int> indexes)
    {
        QStringList result;
        for (const int index : indexes)
            result << QString::number(vouchers[index]);
        return result;
    }

    QList<qint64> vouchers;
};

// A key is compared with the field's value, typed and bound: a key written
// to widen the search finds nothing.
TEST_P(VouchersByKeyCallTest, FindsTheVouchersWhoseFieldEqualsTheKey)
{
    // The field's name ignores case, but a text key does not: cod_ext finds EXT-7, while ext-7
    // finds nothing. Numbers may carry a leading space, and 20-30111222-5 matches the stored
    // 20301112225. A key that is no number gives no rows for a numeric field instead of an error.
    const struct
    {
        QString field;
        QString key;
        QStringList expected;
    } cases[] = {
        {u"CBTE_ID"_qs, QString::number(vouchers[1]), ids({1})},
        {u"cod_ext"_qs, u"EXT-7"_qs, ids({0, 1})},
        {u"COD_BZO"_qs, u"000042"_qs, ids({2})},
        {u"NRO_DOC"_qs, u" 27111222"_qs, ids({0, 1})},
        {u"CUIT"_qs, u"20-30111222-5"_qs, ids({2})},
        {u"COD_EXT"_qs, u"ext-7"_qs, {}},
        {u"CBTE_ID"_qs, u"1 or 1=1"_qs, {}},
        {u"NRO_DOC"_qs, u"abc"_qs, {}},
        {u"COD_EXT"_qs, u"' OR '1'='1"_qs, {}},
        {u"CODIGO"_qs, u"55"_qs, {}},
        {u"NRO_SOLIC"_qs, u"999999"_qs, {}},
        {u"CBTE_WEB_ID"_qs, u"3"_qs, {}},
    };
    // A refusal would escape found() and fail the test, so the empty results also show that
    // CODIGO, NRO_SOLIC and CBTE_WEB_ID are accepted fields.
    for (const auto& [field, key, expected] : cases)
        EXPECT_EQ(found(field, key), expected) << field.toStdString() << " " << key.toStdString();
}

TEST_P(VouchersByKeyCallTest, AnswersTheSettlementsColumnsAndRefusesOtherFields)
{
    const Variant packet = callInSession(u"rdmMDC"_qs, FindCbtesByCampo, {u"COD_EXT"_qs, u"EXT-8"_qs, -1});
    const DataPacket rows = decodePacket(packet.toBytes());
    QStringList names;
    for (const FieldDesc& field : rows.fields())
        names << field.name;
    // Compares names, count and order, so adding or moving a column of the answer breaks this
    // check.
    EXPECT_EQ(names, (QStringList{u"CBTE_ID"_qs, u"BZO_ID"_qs, u"ID"_qs, u"CBTETIPO_ID"_qs, u"CBTECLASIF_ID"_qs,
                                  u"CBTE_DSCR"_qs, u"CBTE_CLASIF"_qs, u"CBTE_EST_ID"_qs, u"CBTE_ESTADO"_qs,
                                  u"CBTE_PTOVTA"_qs, u"CBTE_LETRA"_qs, u"CBTE_NRO"_qs, u"FEC_EMISION"_qs,
                                  u"FEC_IMPUT"_qs, u"FEC_VENC"_qs, u"FEC_PAGO"_qs, u"RZ_SOC"_qs, u"COD_BZO"_qs,
                                  u"CUIT"_qs, u"NRO_DOC"_qs, u"COD_EXT"_qs, u"SALDO"_qs}));
    EXPECT_EQ(ColumnTexts(rows, u"RZ_SOC"_qs), QStringList{u"Paz Luis"_qs});
    // A column name cannot be bound as a value can, so the field must be checked by name: one not
    // offered, one carrying SQL and an empty one are all refused.
    for (const QString& field : {u"PSW"_qs, u"CBTE_ID = 1 OR 1"_qs, QString()}) {
        try {
            found(field, u"1"_qs);
            // Reached only when the field was accepted; it records the failure and the loop goes
            // on to the next field.
            ADD_FAILURE() << field.toStdString();
        } catch (const Exception& error) {
            EXPECT_TRUE(error.message().startsWith(u"No se pueden buscar comprobantes por"_qs));
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Backends, VouchersByKeyCallTest, testing::ValuesIn(TestBackends()), BackendName);

} // namespace VouchersByKeyCallTests
