#include "qntrcli/services/LiqImputation.h"

#include "midas/ClientDataSet.h"
#include "midas/Field.h"

#include <gtest/gtest.h>

namespace LiqImputationTests {

struct Balance
{
    int member;
    int cbte;
    int definition;
    int parent;
    int parentDefinition;
    int saldo;
    int recargo;
};

// A working list in the order the balance query gives it: by member, then
// parent definition and parent, then definition and due date.
class LiqImputationTest : public testing::Test
{
protected:
    void load(std::initializer_list<Balance> rows)
    {
        for (const auto& [name, type] : {std::pair{"ID", ftInteger}, std::pair{"CBTE_ID", ftInteger},
                                         std::pair{"CBTEDEF_ID", ftSmallint}, std::pair{"CBTE_PARENT_ID", ftInteger},
                                         std::pair{"CBTE_PARENT_DEF_ID", ftSmallint}, std::pair{"SALDO", ftCurrency},
                                         std::pair{"IMP_RGO", ftCurrency}, std::pair{"SALDO_FINAL", ftCurrency},
                                         std::pair{"MONTO_IMPUT", ftCurrency}})
            list.AddField(QString::fromLatin1(name), type);
        list.CreateDataSet();
        for (const Balance& row : rows) {
            list.Append();
            set("ID", row.member);
            set("CBTE_ID", row.cbte);
            set("CBTEDEF_ID", row.definition);
            set("CBTE_PARENT_ID", row.parent);
            set("CBTE_PARENT_DEF_ID", row.parentDefinition);
            list.FieldByName(u"SALDO"_qs)->SetAsCurrency(Currency::fromInt(row.saldo));
            list.FieldByName(u"IMP_RGO"_qs)->SetAsCurrency(Currency::fromInt(row.recargo));
            list.FieldByName(u"SALDO_FINAL"_qs)->SetAsCurrency(Currency::fromInt(row.saldo + row.recargo));
            list.FieldByName(u"MONTO_IMPUT"_qs)->SetAsCurrency(Currency());
            list.Post();
        }
        list.First();
    }
    void set(const char* name, int value) { list.FieldByName(QString::fromLatin1(name))->SetAsInteger(value); }

    // The vouchers imputed, in list order.
    QList<int> imputed()
    {
        QList<int> ids;
        TClientDataSet clone;
        clone.CloneCursor(&list, true);
        for (clone.First(); !clone.Eof(); clone.Next())
            if (clone.FieldByName(u"MONTO_IMPUT"_qs)->AsCurrency() > Currency())
                ids.append(clone.FieldByName(u"CBTE_ID"_qs)->AsInteger());
        return ids;
    }

    Currency at(int cbte, const char* field)
    {
        TClientDataSet clone;
        clone.CloneCursor(&list, true);
        clone.Locate(u"CBTE_ID"_qs, cbte);
        return clone.FieldByName(QString::fromLatin1(field))->AsCurrency();
    }

    TClientDataSet list;
};

// Two of a member's five fees, oldest or newest; a member with one gets
// it; another definition's rows are left alone; a row already imputed by
// hand counts when it matches and stays when it does not.
TEST_F(LiqImputationTest, ByVoucherTypeEachMembersRunCountsItsOwn)
{
    load({{1, 11, 9, 11, 9, 100, 0}, {1, 12, 9, 12, 9, 100, 0}, {1, 13, 9, 13, 9, 100, 0}, {1, 14, 9, 14, 9, 100, 0},
          {1, 15, 9, 15, 9, 100, 0}, {1, 16, 1, 16, 1, 50, 0}, {2, 21, 9, 21, 9, 100, 0}});
    LiqImputation::ImputByCbteDef(list, 9, 0, 2);
    EXPECT_EQ(imputed(), (QList<int>{11, 12, 21}));
    LiqImputation::ImputAll(list, false);
    LiqImputation::ImputByCbteDef(list, 9, 1, 2);
    EXPECT_EQ(imputed(), (QList<int>{14, 15, 21}));

    LiqImputation::ImputAll(list, false);
    list.Locate(u"CBTE_ID"_qs, 16);
    LiqImputation::SetImput(list, true);
    list.Locate(u"CBTE_ID"_qs, 11);
    LiqImputation::SetImput(list, true);
    LiqImputation::ImputByCbteDef(list, 9, 0, 2);
    EXPECT_EQ(imputed(), (QList<int>{11, 12, 16, 21}));
    EXPECT_EQ(list.FieldByName(u"CBTE_ID"_qs)->AsInteger(), 11) << "the cursor stays where it was";
}

// By loan, each loan of the member counts apart: quantity 1 takes the
// oldest open instalment of each loan of that kind, and none of another.
TEST_F(LiqImputationTest, ByLoanEachLoanCountsItsOwnInstalments)
{
    load({{1, 101, 34, 100, 33, 10, 0}, {1, 102, 34, 100, 33, 10, 0}, {1, 201, 34, 200, 33, 10, 0},
          {1, 202, 34, 200, 33, 10, 0}, {1, 301, 35, 300, 40, 10, 0}, {2, 401, 34, 400, 33, 10, 0}});
    LiqImputation::ImputByPrestamo(list, 33, 34, 1, 0);
    EXPECT_EQ(imputed(), (QList<int>{101, 201, 401}));
    LiqImputation::ImputAll(list, false);
    LiqImputation::ImputByPrestamo(list, 33, 34, 1, 1);
    EXPECT_EQ(imputed(), (QList<int>{102, 202, 401}));
    LiqImputation::ImputAll(list, false);
    LiqImputation::ImputByPrestamo(list, 33, 34, 0, 0);
    EXPECT_TRUE(imputed().isEmpty()) << "a quantity of 0 imputes nothing";
}

// Dropping a surcharge leaves the balance without it, still imputed when
// it was and not imputed when it was not; the totals follow.
TEST_F(LiqImputationTest, DroppingASurchargeKeepsWhatWasImputed)
{
    load({{1, 1, 9, 1, 9, 100, 20}, {1, 2, 9, 2, 9, 100, 30}});
    LiqImputation::ImputCbtes(list, {1}, true);
    EXPECT_EQ(LiqImputation::TotalRgo(list), Currency::fromInt(50));
    EXPECT_EQ(LiqImputation::TotalImput(list), Currency::fromInt(120));
    LiqImputation::DelRecargos(list, {1, 2});
    EXPECT_EQ(at(1, "MONTO_IMPUT"), Currency::fromInt(100));
    EXPECT_EQ(at(2, "MONTO_IMPUT"), Currency());
    EXPECT_EQ(at(2, "SALDO_FINAL"), Currency::fromInt(100));
    EXPECT_EQ(LiqImputation::TotalRgo(list), Currency());
    LiqImputation::ImputAll(list, true);
    EXPECT_EQ(LiqImputation::TotalImput(list), Currency::fromInt(200));
    LiqImputation::ImputAll(list, false);
    EXPECT_EQ(LiqImputation::TotalImput(list), Currency());
}

} // namespace LiqImputationTests
