/*
 * Exercises the spreading of one member's total over its vouchers, the searches that choose which
 * voucher goes first, and the arithmetic on a member's amounts. The spreading tests share one
 * in-memory dataset: load fills it and sets the due date index, the functions under test change
 * MONTO_IMPUT in place, and imputed reads the result through a clone. The last test needs no
 * dataset and works on plain TSocioMontos values.
 */
#include "qntrcli/services/LiqSocioImputation.h"

#include "common/CliError.h"
#include "common/DateTime.h"
#include "midas/ClientDataSet.h"
#include "midas/Field.h"

#include <gtest/gtest.h>

#include <QHash>
#include <QList>

#include <memory>

namespace LiqSocioImputationTests {

using namespace LiqSocioImputation;

// One voucher row to load, with amounts as text for money to parse. State 1 is the normal one and
// 0 marks an annulled voucher.
struct Voucher
{
    int cbte;
    int definition;
    int dueDay; // of August 2024
    const char* importe;
    const char* guardada;
    int state = 1;
};

// One spreading scenario: the vouchers, the mode and total given to ImputarSocio, and what must be
// left afterwards. When refused is set, expected holds the amounts that remain after the
// exception.
struct Case
{
    const char* name;
    QList<Voucher> vouchers;
    TImputMode mode;
    const char* total;
    QHash<int, const char*> expected; // MONTO_IMPUT by voucher
    bool partial;
    bool refused = false;
};

Currency money(const char* text) { return Currency::parse(QString::fromLatin1(text)); }

// A member's voucher rows beside another member's, loaded out of due order:
// the index puts them in order.
class LiqSocioImputationTest : public testing::Test
{
protected:
    void load(const QList<Voucher>& vouchers)
    {
        // A new dataset for each load, since the case loop calls this repeatedly and rows of an
        // earlier case would mix with the next.
        rows = std::make_unique<TClientDataSet>();
        for (const auto& [name, type] :
             {std::pair{"ID", ftInteger}, std::pair{"CBTE_CANCEL_ID", ftInteger}, std::pair{"CBTEDEF_ID", ftSmallint},
              std::pair{"FEC_VENC", ftDate}, std::pair{"IMPORTE", ftCurrency}, std::pair{"MONTO_IMPUT", ftCurrency},
              std::pair{"IMPUT_GUARDADA", ftCurrency}, std::pair{"CBTE_EST_ID", ftSmallint},
              std::pair{"CbteDscr", ftString}})
            rows->AddField(QString::fromLatin1(name), type, type == ftString ? 40 : 0);
        rows->CreateDataSet();
        add(Other, {900, 1, 1, "10.00", "0.00"});
        // Added last to first, so arrival order is the opposite of the cases' order. Without the
        // index, 120.00 over the first case would serve voucher 2 before voucher 1.
        for (qsizetype i = vouchers.size() - 1; i >= 0; --i)
            add(Member, vouchers[i]);
        add(Other, {901, 9, 2, "10.00", "0.00"});
        SetCliFecVencIndex(*rows);
    }

    void add(int member, const Voucher& v)
    {
        rows->Append();
        rows->FieldByName(u"ID"_qs)->SetAsInteger(member);
        rows->FieldByName(u"CBTE_CANCEL_ID"_qs)->SetAsInteger(v.cbte);
        rows->FieldByName(u"CBTEDEF_ID"_qs)->SetAsInteger(v.definition);
        rows->FieldByName(u"FEC_VENC"_qs)->SetAsDateTime(TDateTime::encodeDate(2024, 8, v.dueDay));
        rows->FieldByName(u"IMPORTE"_qs)->SetAsCurrency(money(v.importe));
        rows->FieldByName(u"IMPUT_GUARDADA"_qs)->SetAsCurrency(money(v.guardada));
        // The row starts with its saved amount already imputed, as totals given to ImputarSocio
        // include the saved part: 40.00 saved and a total of 100.00 must end at 100.00, not
        // 140.00.
        rows->FieldByName(u"MONTO_IMPUT"_qs)->SetAsCurrency(money(v.guardada));
        rows->FieldByName(u"CBTE_EST_ID"_qs)->SetAsInteger(v.state);
        rows->FieldByName(u"CbteDscr"_qs)->SetAsString(u"Cuota %1"_qs.arg(v.cbte));
        rows->Post();
    }

    // Reads through a clone with a cursor of its own, so checking a voucher does not move the
    // cursor of the rows under test.
    Currency imputed(int cbte)
    {
        TClientDataSet clone;
        clone.CloneCursor(rows.get(), true);
        // An EXPECT, because an ASSERT cannot be used in a function that returns a value.
        EXPECT_TRUE(clone.Locate(u"CBTE_CANCEL_ID"_qs, cbte));
        return clone.FieldByName(u"MONTO_IMPUT"_qs)->AsCurrency();
    }

    // The other member has the lower number and rows on both sides of the member's in arrival
    // order, so a spread that ran past the member's own rows would show in vouchers 900 and 901.
    static constexpr int Member = 7;
    static constexpr int Other = 3;
    std::unique_ptr<TClientDataSet> rows = std::make_unique<TClientDataSet>();
};

TEST_F(LiqSocioImputationTest, SpreadsTheMembersTotalOverItsVouchers)
{
    TImputMode cuota;
    cuota.PorCuota = true;
    TImputMode exact;
    exact.MontoExacto = true;
    exact.ImporteExacto = money("50.00");
    // Worked amounts: in the quota case 150.00 gives 30.00 to voucher 3, 100.00 to voucher 1 and
    // the remaining 20.00 to voucher 2. In the excess case 200.00 leaves 50.00 over, which lifts
    // voucher 2 to 100.00, above its IMPORTE. Where the total is below the saved part, 70.00 is
    // saved and 60.00 asked, so 10.00 comes off voucher 1 alone.
    const Case cases[] = {
        {"due order, the rest short of the second", {{1, 9, 5, "100.00", "0"}, {2, 9, 20, "50.00", "0"}}, {}, "120.00",
         {{1, "100.00"}, {2, "20.00"}}, true},
        {"the social quota served first",
         {{1, 9, 5, "100.00", "0"}, {2, 9, 20, "50.00", "0"}, {3, 1, 25, "30.00", "0"}}, cuota, "150.00",
         {{3, "30.00"}, {1, "100.00"}, {2, "20.00"}}, true},
        {"the excess on the last voucher", {{1, 9, 5, "100.00", "0"}, {2, 9, 20, "50.00", "0"}}, {}, "200.00",
         {{1, "100.00"}, {2, "100.00"}}, false},
        {"a saved part stays and the new amount completes it", {{1, 9, 5, "100.00", "40.00"}}, {}, "100.00",
         {{1, "100.00"}}, false},
        {"exact amount: the voucher of the payment first",
         {{1, 9, 5, "100.00", "0"}, {2, 9, 20, "50.00", "0"}}, exact, "50.00", {{1, "0.00"}, {2, "50.00"}}, false},
        {"a total below the saved part lowers the first voucher served",
         {{1, 9, 5, "100.00", "40.00"}, {2, 9, 20, "50.00", "30.00"}}, {}, "60.00", {{1, "30.00"}, {2, "30.00"}},
         true},
        {"an annulled voucher stops the spreading",
         {{1, 9, 5, "100.00", "0"}, {2, 9, 20, "50.00", "0", 0}, {3, 9, 25, "50.00", "0"}}, {}, "180.00",
         {{1, "100.00"}, {2, "0.00"}, {3, "0.00"}}, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        load(c.vouchers);
        try {
            ImputarSocio(*rows, Member, u"Pérez Juan"_qs, c.mode, money(c.total));
            // Reached only when nothing was thrown, so a refusal that fails to happen is caught
            // here.
            EXPECT_FALSE(c.refused);
        } catch (const ECliError& error) {
            EXPECT_TRUE(c.refused);
            // The text joins the voucher's CbteDscr with the name passed in. The rows are checked
            // after a refusal too: voucher 1 keeps its 100.00 and voucher 3 was never reached.
            EXPECT_EQ(error.message(), u"Falló la imputación.\r\nEl comprobante Cuota 2 de Pérez Juan está ANULADO!!!"_qs);
        }
        for (auto it = c.expected.cbegin(); it != c.expected.cend(); ++it)
            EXPECT_EQ(imputed(it.key()), money(it.value())) << "voucher " << it.key();
        // Partial means some voucher ends between zero and its IMPORTE. Untouched, fully covered
        // and exceeded vouchers do not count, so 100.00 on a 50.00 voucher is not partial.
        EXPECT_EQ(IsSocioImputParcial(*rows, Member), c.partial);
        EXPECT_EQ(imputed(900), money("0")) << "another member's rows stay";
        EXPECT_EQ(imputed(901), money("0"));
    }
}

TEST_F(LiqSocioImputationTest, PrioritySearchesAndUnimputing)
{
    // Vouchers 2 and 3 are both of definition 1, with 3 due on the 10th and 2 on the 20th;
    // vouchers 1 and 4 have equal amounts, due on the 5th and the 25th.
    load({{1, 9, 5, "50.00", "0"}, {2, 1, 20, "30.00", "0"}, {3, 1, 10, "30.00", "0"}, {4, 9, 25, "50.00", "0"}});
    EXPECT_EQ(FindCbteCuotaSocial(*rows, Member), 3) << "the earliest due";
    EXPECT_EQ(FindCbteCuotaSocial(*rows, 99), 0);
    EXPECT_EQ(FindCbteMontoExacto(*rows, Member, money("50.00")), 1) << "the first of two equal amounts";
    // A failed search by amount gives -1, while the quota search above gives 0, so callers cannot
    // test both in the same way.
    EXPECT_EQ(FindCbteMontoExacto(*rows, Member, money("70.00")), -1);
    // 160.00 is the sum of the four vouchers, so each has an amount for DesimputarSocio to clear.
    ImputarSocio(*rows, Member, QString(), {}, money("160.00"));
    DesimputarSocio(*rows, Member);
    for (const int cbte : {1, 2, 3, 4})
        EXPECT_EQ(imputed(cbte), Currency());
    EXPECT_FALSE(IsSocioImputParcial(*rows, Member));
}

// Both functions change the TSocioMontos they are given, so each check starts from a fresh value.
TEST(LiqSocioMontos, NegativesAndReductions)
{
    const auto montos = [](const char* cuota, const char* servicios, const char* saved) {
        return TSocioMontos{money(cuota), money(servicios), money(saved)};
    };
    // -20 and 50 add up to 30, so the negative quota may stay. With services of 10 the sum is -10,
    // and the quota is raised to zero while services keep their 10.
    TSocioMontos kept = montos("-20", "50", "0");
    CheckMontosNegativos(kept);
    EXPECT_EQ(kept.Cuota, money("-20")) << "made up by services";
    TSocioMontos dropped = montos("-20", "10", "0");
    CheckMontosNegativos(dropped);
    EXPECT_EQ(dropped.Cuota, Currency());
    EXPECT_EQ(dropped.Servicios, money("10"));

    struct Reduction
    {
        bool cuotaFirst;
        const char* monto;
        const char* cuota;
        const char* servicios;
        const char* saved;
    };
    // Each row starts from quota 30, services 50 and saved 40. Removing 90 uses up the 30 and the
    // 50 and takes the last 10 from the saved part, leaving 30. Removing 200 empties all three,
    // which hold 120, and the other 80 is ignored.
    const Reduction reductions[] = {
        {true, "20", "10", "50", "40"},  // quota first
        {false, "20", "30", "30", "40"}, // services first
        {true, "90", "0", "0", "30"},    // both columns, then the saved part
        {false, "200", "0", "0", "0"},   // never below zero
        {true, "0", "30", "50", "40"},   // nothing removed
    };
    for (const Reduction& r : reductions) {
        TSocioMontos m = montos("30", "50", "40");
        ReduceImputSocio(m, r.cuotaFirst, money(r.monto));
        EXPECT_EQ(m.Cuota, money(r.cuota)) << r.monto;
        EXPECT_EQ(m.Servicios, money(r.servicios)) << r.monto;
        EXPECT_EQ(m.MontoImput, money(r.saved)) << r.monto;
    }
}

} // namespace LiqSocioImputationTests
