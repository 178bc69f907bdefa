/*
 * Follows one automatic debit from insertion through two edits, checking the proposed accounts,
 * the account rows it produces and the limit set by the member's balance. It inserts 100 against a
 * savings account seeded with 120, then edits that same value, so the later steps depend on the
 * record left current by the first. Results are read from tbFPValores for the value and from
 * tbFPCtas for the accounts it moves.
 */
#include "qntrcli/treasury/uFPDebitoAutomatico.h"

#include "ValuesFixture.h"
#include "midas/Field.h"
#include "qntrcli/treasury/uFrameCuenta.h"
#include "vcl/Actions.h"
#include "vcl/TextEdits.h"

namespace FPDebitoAutomaticoTest {

using FPDebitoAutomaticoTest = ValuesFixture;

// The member's only savings account is proposed; the value moves out of it
// and out of the cash box; an edit is checked against the balance without
// the value's own earlier amount, and its date is the voucher's.
TEST_F(FPDebitoAutomaticoTest, ADebitIsCheckedAgainstTheMembersBalanceWithoutItsOwnEarlierAmount)
{
    const int savings = savingsAccount(7, u"120"_qs);
    frame->OpenData(3);
    // The member is set before the dialog opens. ID 7 is the one the savings account was created
    // for, which lets the dialog propose it.
    frame->BzoID = 1;
    frame->ID = 7;
    frame->FecCbte = TDateTime::encodeDate(2026, 6, 1);
    frame->ImporteCbte = Currency::fromInt(100);
    selectType(8);
    driveModal<TdlgFPDebitoAutomatico>([this] { EXPECT_TRUE(frame->InsertValor()); },
                                       [&](TdlgFPDebitoAutomatico& dialog) {
                                           EXPECT_EQ(dialog.Caption(), u"Débito Automático"_qs);
                                           EXPECT_EQ(dialog.frmCtaSocio->CtaID(), savings);
                                           EXPECT_EQ(dialog.frmCta->CtaID(), userBox);
                                           EXPECT_FALSE(dialog.edSaldoConfirm->text().isEmpty());
                                           dialog.acOk()->Execute();
                                       });
    TFBClientDataSet& value = *mdc->tbFPValores;
    ASSERT_EQ(value.RecordCount(), 1);
    EXPECT_EQ(value.FieldByName(u"FECHA"_qs)->AsDateTime(), TDateTime::encodeDate(2026, 6, 1));
    EXPECT_EQ(value.FieldByName(u"CTA_DST_ID"_qs)->AsInteger(), savings);
    // Turns each account row into "account operation state" text. It walks the dataset from the
    // first row to the end, so it can be called again after the edits to compare the whole set.
    const auto accountRows = [this] {
        QStringList rows;
        TClientDataSet& accounts = *mdc->tbFPCtas;
        for (accounts.First(); !accounts.Eof(); accounts.Next())
            rows.append(u"%1 %2 %3"_qs.arg(accounts.FieldByName(u"CTA_ID"_qs)->AsInteger())
                            .arg(accounts.FieldByName(u"CTAMOV_OPER_ID"_qs)->AsInteger())
                            .arg(accounts.FieldByName(u"CTAMOV_EST_ID"_qs)->AsInteger()));
        return rows;
    };
    const QStringList expectedRows{u"%1 2 2"_qs.arg(savings), u"%1 2 2"_qs.arg(userBox)};
    EXPECT_EQ(accountRows(), expectedRows);

    // If the value's earlier 100 still counted, only 20 would be free and both amounts would fail.
    // Without it 120 is available, so 120.01 is refused by one cent and 120 just fits.
    const struct
    {
        const char* amount;
        bool refused;
    } edits[] = {{"120.01", true}, {"120", false}};
    for (const auto& edit : edits) {
        boxes.boxes.clear();
        bool stayedOpen = false;
        driveModal<TdlgFPDebitoAutomatico>([this] { frame->EditValor(); },
                                           [&](TdlgFPDebitoAutomatico& dialog) {
                                               EXPECT_EQ(dialog.frmCtaSocio->CtaID(), savings);
                                               dialog.DataSet()->FieldByName(u"IMPORTE"_qs)->SetAsCurrency(
                                                   Currency::parse(QString::fromLatin1(edit.amount)));
                                               dialog.acOk()->Execute();
                                               stayedOpen = dialog.isVisible();
                                               // An accepted edit has already closed the dialog, so
                                               // it is cancelled only after a refusal, which also
                                               // drops the refused amount.
                                               if (stayedOpen)
                                                   dialog.acCancel()->Execute();
                                           });
        EXPECT_EQ(stayedOpen, edit.refused) << edit.amount;
        EXPECT_EQ(boxTexts().value(0), edit.refused ? u"El saldo disponible es insuficiente para realizar la operación."_qs
                                                    : QString())
            << edit.amount;
    }
    EXPECT_EQ(value.FieldByName(u"IMPORTE"_qs)->AsCurrency(), Currency::fromInt(120));
    EXPECT_EQ(accountRows(), expectedRows) << "the edit keeps one row per account";
}

} // namespace FPDebitoAutomaticoTest
