/*
 * Drives the fecha-control dialog and its periods' browser against a test database and checks what
 * reaches the table CBTE_CTRLFEC. Each dialog test opens the modal through runDialog, works its
 * widgets from a callback, and counts or reads the stored rows with SQL. Message boxes are
 * recorded instead of shown, so a refusal is compared by its text. The table is emptied before
 * each test, which lets the tests expect exact row counts.
 */
#include "qntrcli/vouchers/uCbteCtrlFec.h"

#include "VoucherEngineFixture.h"
#include "midas/FBSnap.h"
#include "midas/Field.h"
#include "qntrcli/datamodules/uMDQ.h"
#include "qntrcli/vouchers/uCbteCtrlFecs.h"
#include "vcl/Actions.h"
#include "vcl/ComboBoxes.h"
#include "vcl/TextEdits.h"
#include "vcl/WidgetTestSupport.h"
#include "vcl/grid/GridTableView.h"

#include <QTest>

#include <functional>

namespace CbteCtrlFecTests {

class CbteCtrlFecTest : public VoucherEngineFixture
{
protected:
    // The base fixture comes first because the later steps use what it sets up, such as md and the
    // database. SetSessionOnModules follows the creation of mdq so that the new module is there
    // when the session is handed out.
    void SetUp() override
    {
        VoucherEngineFixture::SetUp();
        mdq.reset(CreateDataModule<TMDQ>(nullptr));
        md->SetSessionOnModules();
        exec(u"DELETE FROM CBTE_CTRLFEC"_qs);
    }
    // Undoes SetUp backwards: mdq goes before the base fixture takes down what it was built on.
    void TearDown() override
    {
        mdq.reset();
        VoucherEngineFixture::TearDown();
    }

    // ExecuteCbteCtrlFec runs inside DriveModal; the second lambda picks the dialog out by its
    // type and the third hands it to drive. Every drive callback must leave the dialog closed, by
    // an accepted OK or by Cancel.
    void runDialog(const Variant& bzoID, const std::function<void(TdlgCbteCtrlFec&)>& drive)
    {
        DriveModal([&] { ExecuteCbteCtrlFec(bzoID); },
                   [](QWidget* w) { return qobject_cast<TdlgCbteCtrlFec*>(w) != nullptr; },
                   [&](QWidget* w) { drive(*qobject_cast<TdlgCbteCtrlFec*>(w)); });
    }
    // Setting the value from code does not count as a user's pick, so activated is emitted by hand
    // for whatever the dialog hangs on that signal.
    static void chooseClients(TdlgCbteCtrlFec& dialog)
    {
        dialog.cbEntidad->SetEditValue(1);
        emit dialog.cbEntidad->activated(dialog.cbEntidad->currentIndex());
    }
    // Marks the definitions of one voucher type.
    static void markType(TdlgCbteCtrlFec& dialog, int type)
    {
        TClientDataSet& types = *dialog.dsCbtesBzo->DataSet();
        // Each matching row is posted before the cursor moves on. Rows of other types keep the
        // mark they had, and the cursor ends past the last row.
        for (types.First(); !types.Eof(); types.Next())
            if (types.FieldByName(u"CBTETIPO_ID"_qs)->AsInteger() == type) {
                types.Edit();
                types.FieldByName(u"SELEC"_qs)->SetAsString(u"S"_qs);
                types.Post();
            }
    }
    int periods() const { return scalar(u"SELECT COUNT(*) FROM CBTE_CTRLFEC"_qs).toInt(); }
    // Empty when no box has been recorded yet, so a missing message fails a comparison instead of
    // reading past the end.
    QString lastBox() const { return boxes.boxes.isEmpty() ? QString() : boxes.boxes.back().text; }

    std::unique_ptr<TMDQ> mdq;
    RecordingMessageBoxes boxes;
};

// The refusals come in order and nothing reaches the server before they
// pass; equal dates make a one-day period.
TEST_F(CbteCtrlFecTest, TheRefusalsComeInOrderAndEqualDatesAreAPeriod)
{
    runDialog(Variant::null(), [&](TdlgCbteCtrlFec& dialog) {
        EXPECT_TRUE(dialog.cbEntidad->isEnabled());
        chooseClients(dialog);
        dialog.edDesde->setText(u"10/06/2026"_qs);
        // The cases build on one another in a single open dialog: the start stays 10/06/2026 while
        // the end goes from blank to 09/06 and then to 10/06. By the third case the dates pass, so
        // the refusal left is the one about marking a voucher.
        const struct
        {
            const char* what;
            std::function<void()> set;
            QString refusal;
        } cases[] = {
            {"no end", [] {}, u"Debe ingresar las fechas del período a generar."_qs},
            {"start after end", [&] { dialog.edHasta->setText(u"09/06/2026"_qs); },
             u"La fecha de inicio debe ser menor a la fecha de fin del período"_qs},
            {"nothing marked", [&] { dialog.edHasta->setText(u"10/06/2026"_qs); },
             u"Debe seleccionar al menos un comprobante."_qs},
        };
        for (const auto& c : cases) {
            SCOPED_TRACE(c.what);
            c.set();
            dialog.acOk()->trigger();
            EXPECT_EQ(lastBox(), c.refusal);
            EXPECT_TRUE(dialog.isVisible());
            EXPECT_EQ(periods(), 0);
        }
        markType(dialog, 1);
        dialog.acOk()->trigger();
        EXPECT_FALSE(dialog.isVisible()) << lastBox().toStdString();
    });
    // The dates are day first: 10/06/2026 must be stored as 2026-06-10 at both ends.
    EXPECT_EQ(scalar(u"SELECT COUNT(*) FROM CBTE_CTRLFEC WHERE BZO_ID = 1 AND CBTETIPO_ID = 1 "
                     "AND FEC_INI = '2026-06-10' AND FEC_FIN = '2026-06-10'"_qs)
                  .toInt(),
              1);
    EXPECT_EQ(periods(), 1);
}

// Dates typed as their digits alone, the last one still in its box when F10
// is pressed, make the period.
TEST_F(CbteCtrlFecTest, DatesTypedAsDigitsMakeThePeriodAtF10)
{
    runDialog(Variant::null(), [&](TdlgCbteCtrlFec& dialog) {
        chooseClients(dialog);
        markType(dialog, 1);
        // Moving the focus to edHasta makes edDesde lose it, while edHasta still holds its digits
        // unconfirmed at F10. Both lengths are tried: 010626 must become 2026-06-01 and 30062026
        // must become 2026-06-30.
        dialog.edDesde->setFocus();
        QTest::keyClicks(dialog.edDesde, u"010626"_qs);
        dialog.edHasta->setFocus();
        QTest::keyClicks(dialog.edHasta, u"30062026"_qs);
        QTest::keyClick(dialog.edHasta, Qt::Key_F10);
        EXPECT_FALSE(dialog.isVisible()) << lastBox().toStdString();
        // A dialog that refused is cancelled here, so the modal loop ends and the failure is
        // reported instead of hanging the run.
        if (dialog.isVisible())
            dialog.acCancel()->trigger();
    });
    EXPECT_EQ(scalar(u"SELECT COUNT(*) FROM CBTE_CTRLFEC WHERE BZO_ID = 1 AND CBTETIPO_ID = 1 "
                     "AND FEC_INI = '2026-06-01' AND FEC_FIN = '2026-06-30'"_qs)
                  .toInt(),
              1);
}

// "Seleccionar todos" marks every type; a preset entity of process 9 is
// locked, one the process does not know leaves the list free.
TEST_F(CbteCtrlFecTest, MarkAllAndThePresetEntity)
{
    runDialog(1, [&](TdlgCbteCtrlFec& dialog) {
        EXPECT_FALSE(dialog.cbEntidad->isEnabled());
        EXPECT_EQ(dialog.cbEntidad->EditValue().toInt(), 1);
        TClientDataSet& types = *dialog.dsCbtesBzo->DataSet();
        ASSERT_TRUE(types.Active());
        dialog.acSelectAll->trigger();
        int marked = 0;
        for (types.First(); !types.Eof(); types.Next())
            marked += types.FieldByName(u"SELEC"_qs)->AsString() == u"S" ? 1 : 0;
        // Comparing with RecordCount keeps the test independent of how many types the database
        // holds.
        EXPECT_EQ(marked, types.RecordCount());
        dialog.acCancel()->trigger();
    });
    runDialog(99, [&](TdlgCbteCtrlFec& dialog) {
        EXPECT_TRUE(dialog.cbEntidad->isEnabled());
        EXPECT_TRUE(dialog.cbEntidad->EditValue().isEmptyOrNull());
        dialog.acCancel()->trigger();
    });
}

// The periods' browser lists what was recorded; editing or deleting a
// period only says how to change it.
TEST_F(CbteCtrlFecTest, ThePeriodsAreNeverEditedNorDeleted)
{
    exec(u"INSERT INTO CBTE_CTRLFEC (BZO_ID, CBTETIPO_ID, FEC_INI, FEC_FIN) VALUES (1, 1, '2026-01-01', '2026-01-31')"_qs);
    auto window = CreateUnownedForm<TwndCbteCtrlFec>();
    ASSERT_TRUE(window->tbCbteCtrlFec->Active());
    EXPECT_EQ(window->tbCbteCtrlFec->RecordCount(), 1);
    for (TAction* action : {window->acEdit(), window->acDelete()}) {
        action->trigger();
        EXPECT_EQ(lastBox(), u"Los registros de controles de fecha no pueden ser eliminados ni modificados.\n"
                             "Si desea anular un mov. ingresado, solamente ingrese un nuevo registro para control."_qs);
    }
    // One box for each action, which shows that neither raised a second question.
    EXPECT_EQ(boxes.boxes.size(), 2);
    EXPECT_EQ(periods(), 1);
    EXPECT_EQ(scalar(u"SELECT FEC_FIN FROM CBTE_CTRLFEC"_qs).toString(), u"2026-01-31"_qs);
}

} // namespace CbteCtrlFecTests
