/*
 * Tests the cash box browser and the account dialog it opens for inserting and editing. Each test
 * starts with a searched list, moves to a box by its number and drives the dialog while it is
 * modal. The tests change fields through the data module's account dataset, which the dialog saves
 * on OK, and check the result in the CUENTAS table. User groups belong to the session, not to the
 * window, so they are cleared after each test.
 */
#include "qntrcli/treasury/uCajaCtas.h"

#include "BankFixture.h"
#include "midas/Field.h"
#include "qntrcli/treasury/uCuenta.h"
#include "vcl/Actions.h"
#include "vcl/ComboBoxes.h"
#include "vcl/DBTextEdits.h"
#include "vcl/StdControls.h"

#include <gtest/gtest.h>

namespace CajaCtasTests {

class CajaCtasTest : public BankFixture
{
protected:
    void SetUp() override
    {
        BankFixture::SetUp();
        if (HasFatalFailure())
            return;
        window = CreateUnownedForm<TwndCajaCtas>();
        window->DoSearch(true);
    }

    void TearDown() override
    {
        // The window goes first, before the session's groups are emptied and the fixture is taken
        // down.
        window.reset();
        ::UserSession().Grupos = TGroupSet{};
        BankFixture::TearDown();
    }

    // Also moves the browser's cursor, which is what the edit action then opens.
    bool locate(const char* number) { return window->tbCuentas->Locate(u"NRO_CTA"_qs, QString::fromLatin1(number)); }

    TFormPtr<TwndCajaCtas> window;
};

// The browser lists the company's cash boxes only; a new one comes without
// number, name or currency, and is saved at once.
TEST_F(CajaCtasTest, ANewCashBoxHasNoNumberNameOrCurrencyAndIsSavedAtOnce)
{
    EXPECT_TRUE(locate("1"));
    EXPECT_TRUE(locate("CJ-cajero"));
    EXPECT_FALSE(locate("1234/5"));
    driveModal<TdlgCuenta>([&] { window->acInsert()->Execute(); }, [&](TdlgCuenta& dialog) {
        EXPECT_EQ(dialog.edNroCta->text(), QString());
        EXPECT_EQ(dialog.edCuenta->text(), QString());
        EXPECT_EQ(mdp->tbCtaMdas->RecordCount(), 0);
        EXPECT_TRUE(dialog.btnPreview->isVisible());
        // Called by hand so that the preview action's enabled state is up to date when it is read;
        // the button stays visible though its action is disabled.
        dialog.UpdateActions();
        EXPECT_FALSE(dialog.acPreview->Enabled());
        mdp->tbCuenta->FieldByName(u"CUENTA"_qs)->SetAsString(u"Caja chica"_qs);
        mdp->tbCuenta->FieldByName(u"CTA_TIPO_ID"_qs)->SetAsInteger(101);
        dialog.acOk()->Execute();
        EXPECT_FALSE(dialog.isVisible()) << boxTexts().join(u'\n').toStdString();
    });
    // A number left blank must be stored as NULL, not as an empty text.
    EXPECT_EQ(scalar(u"SELECT COUNT(*) FROM CUENTAS WHERE BZO_ID = 5 AND ID = 1 AND CUENTA = 'Caja chica' "
                     "AND NRO_CTA IS NULL"_qs)
                  .toInt(),
              1);
    // Found without another DoSearch, so the browser has taken in the new row by itself.
    EXPECT_TRUE(window->tbCuentas->Locate(u"CUENTA"_qs, u"Caja chica"_qs));
}

// A box with movements keeps its type and start date; one without may change them.
TEST_F(CajaCtasTest, ABoxWithMovementsKeepsItsTypeAndStartDate)
{
    for (const auto& [number, moved] : {std::pair{"1", true}, std::pair{"CJ-cajero", false}}) {
        SCOPED_TRACE(number);
        ASSERT_TRUE(locate(number));
        driveModal<TdlgCuenta>([&] { window->acEdit()->Execute(); }, [&](TdlgCuenta& dialog) {
            // Box "1" has movements, so both controls must be disabled; "CJ-cajero" has none, so
            // both must be enabled.
            EXPECT_EQ(dialog.cbTipo->isEnabled(), !moved);
            EXPECT_EQ(dialog.edFecIni->isEnabled(), !moved);
            dialog.acCancel()->Execute();
        });
    }
}

// The limits are changed only by users of group 2: the server refuses the
// change from anyone else, and the dialog stays open with what was typed.
TEST_F(CajaCtasTest, TheLimitsAreChangedOnlyByGroupTwo)
{
    // The refused pass has to come first: it expects the stored limit still at 0, and the accepted
    // pass then leaves 5000 in the same row.
    for (const bool limits : {false, true}) {
        SCOPED_TRACE(limits);
        if (limits)
            loginWithGroups({1, 2});
        else
            loginWithGroups({1, 8});
        ASSERT_TRUE(locate("CJ-cajero"));
        driveModal<TdlgCuenta>([&] { window->acEdit()->Execute(); }, [&](TdlgCuenta& dialog) {
            EXPECT_EQ(dialog.edSaldoMax->isEnabled(), limits);
            // Written to the dataset because the edit box is disabled for the first user; this way
            // the change still reaches the save and its refusal can be seen.
            mdp->tbCuenta->FieldByName(u"SALDO_MAX"_qs)->SetAsCurrency(Currency::fromInt(5000));
            dialog.acOk()->Execute();
            if (limits) {
                EXPECT_FALSE(dialog.isVisible()) << boxTexts().join(u'\n').toStdString();
                return;
            }
            EXPECT_TRUE(dialog.isVisible());
            EXPECT_TRUE(boxTexts().join(u'\n').contains(u"límites"_qs)) << boxTexts().join(u'\n').toStdString();
            // The refusal must not undo the typed 5000 in the dataset, though the table keeps its
            // old limit.
            EXPECT_EQ(mdp->tbCuenta->FieldByName(u"SALDO_MAX"_qs)->AsCurrency(), Currency::fromInt(5000));
            dialog.acCancel()->Execute();
        });
        // toInt() gives 0 for a NULL limit as well, so the refused pass accepts either.
        EXPECT_EQ(scalar(u"SELECT SALDO_MAX FROM CUENTAS WHERE NRO_CTA = 'CJ-cajero'"_qs).toInt(), limits ? 5000 : 0);
    }
}

} // namespace CajaCtasTests
