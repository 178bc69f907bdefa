#include "reports/ReportProvidersTest.h"
#include "server/core/PayrollMembersDemo.h"

namespace PayrollMembersDemoTests {

using PayrollMembersDemoTest = ReportProvidersTest;

// The payroll agreement's members list shows its members, each with its
// category and its municipal file number (the last two are the ones that owe
// the demo's fees); a second run adds none.
TEST_P(PayrollMembersDemoTest, ThePayrollAgreementListsItsMembers)
{
    const Variant agreement =
        Variant(db().scalar(u"SELECT CONV_ID FROM CONVENIOS WHERE CONV_DSCR = 'Municipalidad de Rosario - Planilla'"_qs)
                    .toInt());
    const DataPacket members = read(u"rdmMDP"_qs, u"prConvClientes"_qs, {{"CONV_ID", agreement}});
    EXPECT_EQ(ColumnTexts(members, u"COD_CLI"_qs),
              (QStringList{u"A000001"_qs, u"A000002"_qs, u"A000094"_qs, u"A000095"_qs}));
    EXPECT_EQ(ColumnTexts(members, u"CATEG_NOMBRE"_qs),
              (QStringList{u"Planta permanente"_qs, u"Jubilados municipales"_qs, u"Planta permanente"_qs,
                           u"Jubilados municipales"_qs}));
    EXPECT_EQ(ColumnTexts(members, u"COD_NAME"_qs), QStringList(4, u"Legajo municipal"_qs));
    EXPECT_EQ(ColumnTexts(members, u"COD_CONV"_qs),
              (QStringList{u"004512"_qs, u"001877"_qs, u"004630"_qs, u"002051"_qs}));

    InsertPayrollMembersDemo(db());
    EXPECT_EQ(db().scalar(u"SELECT COUNT(*) FROM CLI_CONVENIOS WHERE CONV_ID = ?"_qs, {agreement.toInt()}).toInt(), 4);
}

INSTANTIATE_TEST_SUITE_P(Backends, PayrollMembersDemoTest, testing::ValuesIn(TestBackends()), BackendName);

} // namespace PayrollMembersDemoTests
