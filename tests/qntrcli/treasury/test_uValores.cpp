/*
 * Drives the cheque list window and the card coupon list against the fixture's database. SetUp
 * prepares an annulled cheque and builds the cheque window. The tests then set that window's
 * search controls, run its search action and read the rows back from its dataset. Expected lists
 * are compared position by position, so they check the order of the rows as well as which rows
 * appear.
 */
#include "qntrcli/treasury/uValores.h"

#include "BankFixture.h"
#include "qntrcli/treasury/uValTarjetas.h"
#include "vcl/Actions.h"
#include "vcl/CheckBoxes.h"
#include "vcl/ComboBoxes.h"
#include "vcl/TextEdits.h"

#include <gtest/gtest.h>

namespace ValoresTests {

// The demo's six cheques: two received by the collections box (15/10 and
// 12/11), two deposited on 25/11, two held in the administrator's box
// (16/11 and 23/11); the fixture annuls the one of 12/11.
class ValoresTest : public BankFixture
{
protected:
    void SetUp() override
    {
        BankFixture::SetUp();
        // A fatal assertion in the base SetUp only returns from that function, so without this
        // check the statements below would run on a half-prepared fixture.
        if (HasFatalFailure())
            return;
        // The guard keeps state 0 from being inserted twice when the database already has it.
        exec(u"INSERT INTO VAL_ESTADOS (VAL_EST_ID, VAL_ESTADO) SELECT 0, 'Anulado' "
             "WHERE NOT EXISTS (SELECT 1 FROM VAL_ESTADOS WHERE VAL_EST_ID = 0)"_qs);
        // The state is kept in VALORES and the cheque number in VAL_CHEQUES, so the number is
        // first resolved to the shared VAL_ID.
        exec(u"UPDATE VALORES SET VAL_EST_ID = 0 WHERE VAL_ID = (SELECT VAL_ID FROM VAL_CHEQUES WHERE NRO_CHQ = '00012399')"_qs);
        window = CreateUnownedForm<TwndValores>();
    }

    void TearDown() override
    {
        // Released here because the member's own destructor would run only after the base
        // TearDown.
        window.reset();
        BankFixture::TearDown();
    }

    // Runs one search as the clerk would and returns the cheque numbers in list order. An empty
    // date text leaves that end of the range blank. The walk leaves the dataset at its end, so a
    // caller needing a current row must locate it.
    QStringList numbers(int searchBy, const QString& from, const QString& to, bool annulledToo)
    {
        window->cbBuscarPor->setCurrentIndex(searchBy);
        window->edDesde->setText(from);
        window->edHasta->setText(to);
        window->chkAnulados->setChecked(annulledToo);
        window->acConsultar->Execute();
        QStringList found;
        for (window->tbValores->First(); !window->tbValores->Eof(); window->tbValores->Next())
            found << window->tbValores->FieldByName(u"NRO_CHQ"_qs)->AsString();
        return found;
    }

    TFormPtr<TwndValores> window;
};

// Each date the clerk searches by, an empty range from 1990 to 2050, and the
// annulled cheque only when asked.
TEST_F(ValoresTest, ChequesAreListedByTheChosenDate)
{
    // Leaves out 00012399, the cheque SetUp annuls.
    const QStringList all{u"00012345"_qs, u"00733001"_qs, u"00733002"_qs,
                          u"00685001"_qs, u"00685002"_qs, u"00512001"_qs};
    // The same range gives different lists by date kind: 16/11 to 30/11 keeps four of the six
    // cheques under index 0 but only 00733001 and 00733002 under index 1.
    const struct
    {
        int searchBy;
        const char* from;
        const char* to;
        bool annulledToo;
        QStringList expected;
    } cases[] = {
        {0, "", "", false, all},
        {0, "", "", true,
         {u"00012345"_qs, u"00012399"_qs, u"00733001"_qs, u"00733002"_qs, u"00685001"_qs, u"00685002"_qs,
          u"00512001"_qs}},
        {0, "16/11/2026", "30/11/2026", false, {u"00733001"_qs, u"00733002"_qs, u"00685001"_qs, u"00685002"_qs}},
        {1, "16/11/2026", "30/11/2026", false, {u"00733001"_qs, u"00733002"_qs}},
        {2, "01/10/2026", "20/11/2026", false, {u"00012345"_qs, u"00685001"_qs}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(QString::fromLatin1(c.from).toStdString() + " by " + std::to_string(c.searchBy));
        EXPECT_EQ(numbers(c.searchBy, QString::fromLatin1(c.from), QString::fromLatin1(c.to), c.annulledToo),
                  c.expected);
    }
}

// A cheque is edited only in a state that still allows it; the movements
// under the list follow the current cheque.
TEST_F(ValoresTest, EditingFollowsTheChequesState)
{
    // Called for its effect, not its result: the search must include annulled cheques, or 00012399
    // could not be located below.
    numbers(0, QString(), QString(), true);
    // 00685001 appears in states 2 and 17, so the differing result comes from the state and not
    // from the cheque.
    const struct
    {
        const char* number;
        int state;
        bool editable;
    } cases[] = {{"00685001", 2, true}, {"00685001", 17, false}, {"00012399", 0, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.number);
        exec(u"UPDATE VALORES SET VAL_EST_ID = ? WHERE VAL_ID = (SELECT VAL_ID FROM VAL_CHEQUES WHERE NRO_CHQ = ?)"_qs,
             {c.state, QString::fromLatin1(c.number)});
        // The state was changed directly in the database, so the open list has to be read again
        // before it can show it.
        window->tbValores->Reopen(true);
        // Fatal on a miss, since the checks below are about the current row.
        ASSERT_TRUE(window->tbValores->Locate(u"NRO_CHQ"_qs, QString::fromLatin1(c.number)));
        window->UpdateActions();
        EXPECT_EQ(window->acEditCheque->Enabled(), c.editable);
        EXPECT_EQ(window->tbValCbte->RecordCount(), 1);
    }
}

// The coupons list carries every coupon with its card, amount and state.
TEST_F(ValoresTest, CouponsAreListedWithTheirCard)
{
    auto coupons = CreateUnownedForm<TwndValTarjetas>();
    coupons->DoSearch(true);
    QStringList rows;
    for (coupons->tbValores->First(); !coupons->tbValores->Eof(); coupons->tbValores->Next())
        rows << u"%1 %2 %3"_qs.arg(coupons->tbValores->FieldByName(u"TRJ_DESCRIPCION"_qs)->AsString(),
                                   coupons->tbValores->FieldByName(u"CUPON"_qs)->AsString(),
                                   coupons->tbValores->FieldByName(u"VAL_ESTADO"_qs)->AsString());
    // Comparing with the bare table's count reveals a coupon that the list's query drops or
    // repeats.
    EXPECT_EQ(rows.size(), scalar(u"SELECT COUNT(*) FROM VAL_TARJETAS"_qs).toInt());
    EXPECT_TRUE(rows.contains(u"Visa 000184 En cartera"_qs)) << rows.join(u'\n').toStdString();
    EXPECT_TRUE(rows.contains(u"Mastercard 000731 En cartera"_qs)) << rows.join(u'\n').toStdString();
    EXPECT_FALSE(coupons->acInsert()->Visible());
}

} // namespace ValoresTests
