/*
 * Tests the payment stub dialog for a voucher past its due date. Each test inserts an unpaid
 * voucher whose due date is computed back from the server's date, opens the dialog with the
 * voucher id and that date, and then counts the rows of CBTE_VEP to learn whether OK registered a
 * stub. Between them the tests cover the overdue label, the refusal of payment dates and a date
 * typed from the keyboard.
 */
#include "qntrcli/vouchers/uCbteVencVEP.h"

#include "VoucherEngineFixture.h"
#include "common/Conversions.h"
#include "common/Exceptions.h"
#include "qntrcli/core/uMD.h"
#include "vcl/Actions.h"
#include "vcl/ModalResult.h"
#include "vcl/TextEdits.h"
#include "vcl/WidgetTestSupport.h"

#include <QLabel>
#include <QTest>

#include <gtest/gtest.h>

namespace CbteVencVEPTests {

class CbteVencVEP : public VoucherEngineFixture
{
protected:
    // An unpaid voucher of client 1 due Days before today.
    int overdueVoucher(int days)
    {
        // The due date is kept in the member as well as in the row, because the tests pass it to
        // the dialog next to the returned id. The time is cut off so that whole days are counted.
        // The voucher number also depends on days: 10 days gives 710, which keeps the vouchers of
        // one test apart.
        due = md->GetServerDate().datePart().addDays(-days);
        exec(u"INSERT INTO CBTES (CBTEDEF_ID, CBTE_EST_ID, CBTETIPO_ID, ID, FEC_EMISION, FEC_VENC, CBTE_PTOVTA, "
             "CBTE_NRO, CBTE_LETRA, TAL_ID, IMPORTE, SALDO, USR_ID) "
             "VALUES (1, 1, 1, 1, ?, ?, 3, ?, 'B', 2, 500, 500, ?)"_qs,
             {due.toQDate().toString(Qt::ISODate), due.toQDate().toString(Qt::ISODate), 700 + days,
              UserSession().UsrID});
        return scalar(u"SELECT MAX(CBTE_ID) FROM CBTES"_qs).toInt();
    }

    TDateTime due;
};

// The days overdue, singular and plural, and no label on the due date.
TEST_F(CbteVencVEP, TheDaysOverdueShowInTheirNumber)
{
    // The label of the 0 row is never compared, since the label is hidden there.
    const struct
    {
        int days;
        const char* label;
    } cases[] = {{0, ""}, {1, "1 día vencido"}, {10, "10 días vencido"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.days);
        const int voucher = overdueVoucher(c.days);
        Variant result;
        DriveModal([&] { ExecuteWithResult<TdlgCbteVencVEP>({voucher, due}, result); },
                   [](QWidget* window) { return qobject_cast<TdlgCbteVencVEP*>(window) != nullptr; },
                   [&](QWidget* window) {
                       auto& dialog = *qobject_cast<TdlgCbteVencVEP*>(window);
                       EXPECT_EQ(dialog.windowTitle(), u"Volante de Pago"_qs);
                       EXPECT_EQ(dialog.DiasVenc(), c.days);
                       // isVisibleTo asks whether the label would show whenever the dialog does,
                       // so the answer does not depend on the dialog's own visibility.
                       EXPECT_EQ(dialog.lbDiasVenc->isVisibleTo(&dialog), c.days > 0);
                       if (c.days > 0) {
                           EXPECT_EQ(dialog.lbDiasVenc->text(), QString::fromUtf8(c.label));
                       }
                       dialog.acOk()->Execute();
                   });
        // Only an overdue voucher registers a stub.
        const int stubs = scalar(u"SELECT COUNT(*) FROM CBTE_VEP WHERE CBTE_ID = ?"_qs, {voucher}).toInt();
        EXPECT_EQ(stubs, c.days > 0 ? 1 : 0);
        // The first result element is the id of the new stub, or -1 when OK registered none.
        if (c.days > 0)
            EXPECT_EQ(result[0].toInt(), scalar(u"SELECT MAX(CBTE_VEP_ID) FROM CBTE_VEP"_qs).toInt());
        else
            EXPECT_EQ(result[0].toInt(), -1);
    }
}

// A missing or past payment date keeps the dialog open with its message.
TEST_F(CbteVencVEP, APaymentDateMissingOrBeforeTodayIsRefused)
{
    const int voucher = overdueVoucher(5);
    QStringList refusals;
    DriveModal([&] { Execute<TdlgCbteVencVEP>({voucher, due}); },
               [](QWidget* window) { return qobject_cast<TdlgCbteVencVEP*>(window) != nullptr; },
               [&](QWidget* window) {
                   auto& dialog = *qobject_cast<TdlgCbteVencVEP*>(window);
                   const TDateTime today = md->GetServerDate().datePart();
                   // With the voucher due 5 days ago, the three inputs are no date, 6 days ago and
                   // yesterday. Six days ago fails both date rules, yet the due-date message is
                   // expected, so that rule is checked before the one about today. Yesterday is
                   // after the due date and fails only the second.
                   for (const QString& typed : {QString(), DateToStr(due.addDays(-1)), DateToStr(today.addDays(-1))}) {
                       dialog.edFecPago->setText(typed);
                       try {
                           dialog.acOk()->Execute();
                       } catch (const Exception& error) {
                           refusals.append(error.message());
                       }
                       EXPECT_TRUE(dialog.isVisible());
                   }
                   // None of the three attempts closes the dialog, so Cancel is what ends the
                   // modal call.
                   dialog.acCancel()->Execute();
               });
    EXPECT_EQ(refusals, (QStringList{u"Debe ingresar una fecha de pago."_qs,
                                     u"La Fecha de pago debe ser mayor a la fecha de vencimiento."_qs,
                                     u"La Fecha de pago debe ser mayor o igual a la fecha actual."_qs}));
    EXPECT_EQ(scalar(u"SELECT COUNT(*) FROM CBTE_VEP"_qs).toInt(), 0);
}

// A payment date typed as its digits alone and confirmed with F10 at once
// registers the stub for that date.
TEST_F(CbteVencVEP, APaymentDateTypedAsDigitsIsTakenAtF10)
{
    const int voucher = overdueVoucher(5);
    const TDateTime payment = md->GetServerDate().datePart().addDays(3);
    DriveModal([&] { Execute<TdlgCbteVencVEP>({voucher, due}); },
               [](QWidget* window) { return qobject_cast<TdlgCbteVencVEP*>(window) != nullptr; },
               [&](QWidget* window) {
                   auto& dialog = *qobject_cast<TdlgCbteVencVEP*>(window);
                   // The keys go to the edit itself, and it is emptied first so that the typed
                   // digits do not join a proposed date.
                   dialog.edFecPago->setFocus();
                   dialog.edFecPago->clear();
                   // Six digits without separators: 5 January 2027 would be typed as 050127. F10
                   // follows without leaving the field, so the text must be turned into a date by
                   // the confirmation itself.
                   QTest::keyClicks(dialog.edFecPago, payment.toQDate().toString(u"ddMMyy"_qs));
                   QTest::keyClick(dialog.edFecPago, Qt::Key_F10);
                   // If F10 did not confirm, cancelling lets the test go on to the count below and
                   // fail there instead of hanging in the modal loop.
                   if (dialog.isVisible())
                       dialog.acCancel()->Execute();
               });
    EXPECT_EQ(scalar(u"SELECT COUNT(*) FROM CBTE_VEP WHERE CBTE_ID = ? AND FEC_PAGO = ?"_qs,
                     {voucher, payment.toQDate().toString(Qt::ISODate)})
                  .toInt(),
              1);
}

} // namespace CbteVencVEPTests
