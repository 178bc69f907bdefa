/*
 * Tests the serial-number dialog on both kinds of row it edits: the stock movements of the voucher
 * line being entered, held in client data sets, and a movement already stored in the database. The
 * fixture drives the dialog and closes it with OK, and the tests then read the data set or the
 * table to see what was kept. Auto-numbering is exercised as a second modal dialog opened from
 * inside the first.
 */
#include "qntrcli/vouchers/uCbteSeriales.h"

#include "LineDialogHostFixture.h"
#include "qntrcli/vouchers/uCbteSerialAutoNum.h"
#include "vcl/TextEdits.h"

#include <QStringList>

#include <gtest/gtest.h>

namespace CbteSerialesTests {

class SerialsDialog : public LineDialogHostFixture
{
protected:
    QStringList serials(TClientDataSet& rows)
    {
        QStringList found;
        // The scan runs on a cloned cursor, so the caller's data set keeps its current row.
        TClientDataSet copy;
        copy.CloneCursor(&rows, true);
        for (copy.First(); !copy.Eof(); copy.Next())
            found.append(copy.FieldByName(u"NRO_SERIE"_qs)->AsString());
        return found;
    }
    void setCant(double cant)
    {
        // The quantity has to be posted before the dialog opens, because the number of rows is
        // derived from it.
        mdc->tbCbteDet->Edit();
        set(mdc->tbCbteDet, "CANT", cant);
        mdc->tbCbteDet->Post();
    }
    // Opens the dialog on the line and closes it with OK.
    void openOnTheLine(const std::function<void(TdlgCbteSeriales&)>& act = {})
    {
        drive<TdlgCbteSeriales>([] { Execute<TdlgCbteSeriales>({int(dmEdit), 0}); },
                                [&](TdlgCbteSeriales& shown) {
                                    if (act)
                                        act(shown);
                                    // An empty text from pressOk means that OK was accepted.
                                    EXPECT_EQ(pressOk(shown).toStdString(), "");
                                });
    }
    // A stored voucher of the state with a line that moved the serial; its movement's id.
    int storedMovement(int state, const QString& serial)
    {
        // The inserts follow the chain voucher, line, movement, since each row needs the id of the
        // one before. Each id is read back with MAX, which relies on the newest row having the
        // highest one.
        const QVariant admin = scalar(u"SELECT MIN(USR_ID) FROM USUARIOS"_qs);
        exec(u"INSERT INTO CBTES (CBTEDEF_ID, CBTE_EST_ID, ID, FEC_EMISION, USR_ID) VALUES (1, ?, 1, '2026-12-01', ?)"_qs,
             {state, admin});
        const QVariant voucher = scalar(u"SELECT MAX(CBTE_ID) FROM CBTES"_qs);
        exec(u"INSERT INTO CBTE_DET (CBTE_ID, ART_ID, COD_ART, DESCRIPCION, CANT, ART_CLASIF_ID) "
             "VALUES (?, ?, 'CEL-A15', 'Celular', 1, 1)"_qs,
             {voucher, Celular});
        const QVariant line = scalar(u"SELECT MAX(CBTEDET_ID) FROM CBTE_DET"_qs);
        exec(u"INSERT INTO STOCK_MOV (ART_ID, DEP_ID, CBTEDET_ID, FEC_MOV, CANT_MOV, NRO_SERIE, USR_ID) "
             "VALUES (?, ?, ?, '2026-12-01', 1, ?, ?)"_qs,
             {Celular, DepositoCentral, line, serial, admin});
        return scalar(u"SELECT MAX(STK_MOV_ID) FROM STOCK_MOV"_qs).toInt();
    }
};

TEST_F(SerialsDialog, TheLineGetsOneRowPerUnitAndNeverLosesOne)
{
    addLine(Celular, 3, "1000");
    struct Step
    {
        double cant;
        int rows;
    };
    // The steps share one line, so rows carry over: 3 units give 3 rows, 5 units add 2 more, and
    // going down to 2 units still leaves 5.
    for (const Step& step : {Step{3, 3}, Step{5, 5}, Step{2, 5}}) {
        setCant(step.cant);
        openOnTheLine([&](TdlgCbteSeriales& shown) {
            EXPECT_EQ(shown.windowTitle(), u"Números de Serie"_qs);
            EXPECT_EQ(shown.edCodArt->text(), u"CEL-A15"_qs);
            EXPECT_EQ(shown.edArticulo->text(), u"Teléfono celular A15 128 GB"_qs);
            shown.acSerialAutoNum->Update();
            EXPECT_TRUE(shown.acSerialAutoNum->isEnabled());
        });
        EXPECT_EQ(mdc->tbStockMov->RecordCount(), step.rows) << step.cant;
    }
    // The dialog may leave the cursor on another row, so the fields are read from a known one.
    mdc->tbStockMov->First();
    EXPECT_EQ(get(mdc->tbStockMov, "DEP_ID").toInt(), DepositoCentral);
    EXPECT_EQ(get(mdc->tbStockMov, "ART_ID").toInt(), Celular);
    EXPECT_EQ(get(mdc->tbStockMov, "CBTEDET_ID"), get(mdc->tbCbteDet, "CBTEDET_ID"));
    EXPECT_EQ(get(mdc->tbStockMov, "FEC_MOV").toDateTime(), TDateTime::encodeDate(2026, 12, 10));
    EXPECT_DOUBLE_EQ(get(mdc->tbStockMov, "CANT_MOV").toDouble(), 1);
    // Rows created by the dialog start with an empty serial, and OK accepts them that way.
    EXPECT_EQ(serials(*mdc->tbStockMov), QStringList(5, QString()));
}

TEST_F(SerialsDialog, AutonumberingFillsTheRowsFromTheFirstNumber)
{
    exec(u"UPDATE MERCADERIA SET SERIAL_PREFIX = 'A*', SERIAL_LONG = 4 WHERE ART_ID = ?"_qs, {Celular});
    addLine(Celular, 3, "1000");
    openOnTheLine([&](TdlgCbteSeriales& shown) {
        // The numbering dialog runs nested: acSerialAutoNumExecute does not return until the inner
        // OK, and only then does the outer callback end and openOnTheLine press the outer OK.
        drive<TdlgCbteSerialAutoNum>([&] { shown.acSerialAutoNumExecute(); },
                                     [&](TdlgCbteSerialAutoNum& numbering) {
                                         numbering.edDesde->setText(u"7"_qs);
                                         EXPECT_EQ(pressOk(numbering).toStdString(), "");
                                     });
    });
    // Three units starting at 7 with four digits take 7, 8 and 9 in row order.
    EXPECT_EQ(serials(*mdc->tbStockMov), (QStringList{u"A 0007"_qs, u"A 0008"_qs, u"A 0009"_qs}));
}

TEST_F(SerialsDialog, AStoredMovementRefusesASerialInUseUnlessItsVoucherWasAnnulled)
{
    // The first movement is the one to edit; the other two only occupy their serials, one under a
    // voucher in state 0 and one under a voucher in state 1.
    const int edited = storedMovement(1, u"X-1"_qs);
    storedMovement(0, u"X-ANULADO"_qs);
    storedMovement(1, u"X-USADO"_qs);
    struct Case
    {
        const char* serial;
        const char* refusal;
    };
    // The refused case runs first and is cancelled, so the second opens the movement unchanged.
    // The last successful OK decides what the query after the loop finds.
    for (const Case& c : {Case{"X-USADO", "El Nro. de Serie es erróneo o ya fue elegido: X-USADO."},
                          Case{"X-ANULADO", ""}}) {
        QString refusal;
        // The third parameter is the movement's id, which makes the dialog edit that stored row
        // instead of the line being entered.
        drive<TdlgCbteSeriales>(
            [&] { Execute<TdlgCbteSeriales>({int(dmEdit), 0, edited}); },
            [&](TdlgCbteSeriales& shown) {
                shown.acSerialAutoNum->Update();
                EXPECT_FALSE(shown.acSerialAutoNum->isEnabled()) << "only for the line being entered";
                set(shown.DataSet(), "NRO_SERIE", QString::fromLatin1(c.serial));
                refusal = pressOk(shown);
                // A refusal leaves the dialog open, so it must be cancelled here or the modal call
                // would not return.
                if (!refusal.isEmpty())
                    shown.acCancel()->Execute();
            });
        EXPECT_EQ(refusal, QString::fromUtf8(c.refusal));
    }
    EXPECT_EQ(scalar(u"SELECT NRO_SERIE FROM STOCK_MOV WHERE STK_MOV_ID = ?"_qs, {edited}).toString(), u"X-ANULADO"_qs)
        << "saved on OK";
}

} // namespace CbteSerialesTests
