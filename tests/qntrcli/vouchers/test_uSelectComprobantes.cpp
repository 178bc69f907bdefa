/*
 * Drives the voucher list dialog by keyboard against two payments inserted for one client. The
 * fixture creates the client's account first, because the vouchers refer to it, and the test then
 * opens the list modally, moves with the arrow and closes it with Enter.
 */
#include "qntrcli/vouchers/uSelectComprobantes.h"

#include "qntrcli/datamodules/InProcessServerFixture.h"

#include "midas/FBSnap.h"
#include "midas/Field.h"
#include "vcl/ModalResult.h"
#include "vcl/WidgetTestSupport.h"
#include "vcl/grid/GridTableView.h"

#include <QApplication>
#include <QTest>

#include <gtest/gtest.h>

namespace SelectComprobantesTest {

constexpr int Client = 901;
constexpr int PaymentsOfTheMonth = 3;

// Two March 2028 payments of a client on his default account.
class SelectComprobantes : public InProcessServerFixture
{
protected:
    void SetUp() override
    {
        InProcessServerFixture::SetUp();
        if (HasFatalFailure())
            return;
        exec(u"INSERT INTO CUENTAS (BZO_ID, ID, CTA_TIPO_ID, CUENTA, CTA_EST_ID, FEC_INI, DEFECTO) "
             "VALUES (1, ?, 301, 'Cuenta', 1, '2028-01-01', 'S')"_qs,
             {Client});
        // Takes the account just inserted to be the one with the highest CTA_ID; both vouchers are
        // tied to it.
        const int account = scalar(u"SELECT MAX(CTA_ID) FROM CUENTAS"_qs).toInt();
        for (const char* issued : {"2028-03-05", "2028-03-20"})
            exec(u"INSERT INTO CBTES (CBTEDEF_ID, CBTE_EST_ID, ID, FEC_EMISION, IMPORTE, SALDO, USR_ID, CTA_ID) "
                 "VALUES (6, 1, ?, ?, 80, 0, 1, ?)"_qs,
                 {Client, QString::fromLatin1(issued), account});
        md->SetSessionOnModules();
    }
};

// The list opens on its vouchers, with no search to type: the arrows move
// along it at once and Enter closes it.
TEST_F(SelectComprobantes, TheListOpensFocusedAndEnterClosesIt)
{
    auto list = CreateUnownedForm<TdlgSelectComprobantes>();
    int modal = mrNone;
    DriveModal(
        [&] {
            // The 15th lies between the two payments, of the 5th and the 20th, and both are
            // expected: the date stands for its whole month and is not a cut-off.
            modal = list->ShowWithParamsNoResult(
                {1, Client, TDateTime::encodeDate(2028, 3, 15), PaymentsOfTheMonth, Variant::null()});
        },
        [&](QWidget* window) { return window == list.get(); },
        [&](QWidget*) {
            // Arrow Down needs a second record to move to, so the keyboard steps are skipped when
            // the count is wrong.
            ASSERT_EQ(list->tbComprobantes->RecordCount(), 2);
            QWidget* focused = QApplication::focusWidget();
            EXPECT_EQ(focused, list->grdBrowser());
            list->tbComprobantes->First();
            // RecNo counts from 1, so one step down from the first record must give 2.
            QTest::keyClick(focused, Qt::Key_Down);
            EXPECT_EQ(list->tbComprobantes->RecNo(), 2);
            // The focus is asked for again, so that Enter goes to whichever widget holds it after
            // the arrow.
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        });
    EXPECT_EQ(modal, mrOk) << "Enter left the list open";
}

} // namespace SelectComprobantesTest
