#include "server/vouchers/VoucherTypeCodes.h"

#include "AppServerTestSupport.h"
#include "ServerTestDatabase.h"

namespace VoucherTypeCodesTests {

class VoucherTypeCodesTest : public StorageTest
{
protected:
    void SetUp() override
    {
        StorageTest::SetUp();
        AppServerTestSupport::MigrateCore(db());
    }

    QString code(int type)
    {
        return db().scalar(u"SELECT %1 FROM CBTE_TIPOS TIPO WHERE CBTETIPO_ID = ?"_qs.arg(VoucherTypeCodeColumn(u"TIPO"_qs)),
                           {type})
            .toString();
    }
};

// A voucher reads by its type's short code; a type the system does not ship
// reads by the first five letters of its name until a code is set.
TEST_P(VoucherTypeCodesTest, AVoucherTypeReadsByItsCodeElseByItsNamesFirstLetters)
{
    EXPECT_EQ(code(1), u"FC"_qs);
    EXPECT_EQ(code(3), u"NC"_qs);
    EXPECT_EQ(code(4), u"RC"_qs);
    EXPECT_EQ(db().scalar(u"SELECT COUNT(*) FROM CBTE_TIPOS WHERE COD_CBTE IS NULL"_qs).toInt(), 0)
        << "every shipped type has its code";
    db().exec(u"INSERT INTO CBTE_TIPOS (CBTETIPO_ID, CBTE_TIPO, SIGNO) VALUES (9001, 'Vale de consumo', 1)"_qs);
    EXPECT_EQ(code(9001), u"Vale "_qs);
    db().exec(u"UPDATE CBTE_TIPOS SET COD_CBTE = 'VC' WHERE CBTETIPO_ID = 9001"_qs);
    EXPECT_EQ(code(9001), u"VC"_qs);
}

INSTANTIATE_TEST_SUITE_P(Backends, VoucherTypeCodesTest, testing::ValuesIn(TestBackends()), BackendName);

} // namespace VoucherTypeCodesTests
