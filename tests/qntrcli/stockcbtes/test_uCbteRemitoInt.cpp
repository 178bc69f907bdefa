#include "StockVoucherFixture.h"

#include "qntrcli/core/uArticleFrameServices.h"
#include "qntrcli/stockcbtes/uCbteRemitoInt.h"
#include "qntrcli/stockcbtes/uCbteRemitoIntDet.h"
#include "qntrcli/vouchers/uCbteSerialPage.h"
#include "vcl/ComboBoxes.h"
#include "vcl/DBTextEdits.h"
#include "vcl/PageControl.h"
#include "vcl/TextEdits.h"

#include <QAction>

#include <QLabel>

#include <functional>

namespace CbteRemitoIntTests {

using namespace DemoArticles;
constexpr int InternalDeliveryProcess = 86;

// The branch holds 20 mates (without stock parameters there) and the tablets
// TB-0004, TB-0005 and TB-7401 to TB-7404; the central deposit is where the
// administrator receives goods.
class CbteRemitoIntTest : public StockVoucherFixture
{
protected:
    void SetUp() override
    {
        StockVoucherFixture::SetUp();
        if (HasFatalFailure())
            return;
        for (const QString& serial : {u"TB-7401"_qs, u"TB-7402"_qs, u"TB-7403"_qs, u"TB-7404"_qs})
            exec(u"INSERT INTO STOCK_MOV (ART_ID, DEP_ID, FEC_MOV, CANT_MOV, NRO_SERIE, FEC_ALTA) "
                 "VALUES (?, ?, '2026-11-25', 1, ?, '2026-11-25 10:00:00.000')"_qs,
                 {Tableta, DepositoFilial, serial});
    }
    void TearDown() override
    {
        if (dialog)
            dialog->finish();
        dialog.reset();
        StockVoucherFixture::TearDown();
    }

    // From the branch to the central deposit unless told otherwise.
    void open(int origin = DepositoFilial, int destination = DepositoCentral)
    {
        dialog = CreateUnownedForm<OpenDialog<TdlgCbteRemitoInt>>();
        dialog->open(Variant::arrayOf({int(dmInsert), 1, InternalDeliveryProcess}));
        dialog->cbDepositoOrg->SetEditValue(origin);
        dialog->cbDepositoDst->SetEditValue(destination);
    }

    using LineSteps = std::function<void(TdlgCbteRemitoIntDet&)>;

    // Runs the line dialog through the action: steps act on it, then OK. The
    // refusal shown, or empty once the line was taken; a refused line is left
    // to leave(), cancelled by default.
    QString runLine(TAction* action, const LineSteps& steps, const LineSteps& leave = {})
    {
        QString refusal;
        dialog->UpdateActions();
        DriveModal([&] { action->trigger(); },
                   [](QWidget* w) { return qobject_cast<TdlgCbteRemitoIntDet*>(w) != nullptr; },
                   [&](QWidget* w) {
                       auto& line = *qobject_cast<TdlgCbteRemitoIntDet*>(w);
                       steps(line);
                       const qsizetype before = boxes.boxes.size();
                       line.UpdateActions();
                       line.acOk()->trigger();
                       if (!line.isVisible())
                           return;
                       refusal = boxes.boxes.size() > before ? boxes.boxes.last().text : u"(refused)"_qs;
                       if (leave)
                           leave(line);
                       boxes.answers = {mrYes};
                       line.acCancel()->Execute();
                   });
        return refusal;
    }

    // The article and quantity as the clerk types them, then the serials
    // typed into the serial box, each with Enter.
    QString addLine(int article, const QString& cant, const QStringList& serials = {})
    {
        return runLine(dialog->acInsArt, [&](TdlgCbteRemitoIntDet& line) {
            line.frmArticulo().SetArtID(article);
            typeQuantity(line.edCant, cant);
            typeSerials(line, serials);
        });
    }

    static void typeSerials(TdlgCbteRemitoIntDet& line, const QStringList& serials)
    {
        for (const QString& serial : serials) {
            line.Seriales->edNroSerie->setFocus();
            line.Seriales->edNroSerie->clear();
            QTest::keyClicks(line.Seriales->edNroSerie, serial);
            QTest::keyClick(line.Seriales->edNroSerie, Qt::Key_Return);
        }
    }

    int vouchers() const { return saved(InternalDeliveryProcess); }

    OpenDialogPtr<TdlgCbteRemitoInt> dialog;
};

// What the origin does not hold, a quantity not above zero and serials that
// do not add up to the quantity keep the line dialog open.
TEST_F(CbteRemitoIntTest, ALineTakesOnlyWhatTheOriginHolds)
{
    open();
    const struct
    {
        int article;
        const char* cant;
        QStringList serials;
        QString refusal;
    } cases[] = {
        {Yerba, "3", {}, u"No hay stock en el depósito."_qs},
        {Mate, "21", {}, u"Stock insuficiente en el depósito."_qs},
        {Mate, "0", {}, u"No se admiten cantidades negativas."_qs},
        {Tableta, "3", {u"TB-0004"_qs, u"TB-7401"_qs}, u"Debe seleccionar un total de 3 Nros. de Serie."_qs},
    };
    for (const auto& c : cases) {
        bool serialsInFront = false;
        const QString refusal = runLine(
            dialog->acInsArt,
            [&](TdlgCbteRemitoIntDet& line) {
                line.frmArticulo().SetArtID(c.article);
                typeQuantity(line.edCant, QString::fromLatin1(c.cant));
                typeSerials(line, c.serials);
            },
            [&](TdlgCbteRemitoIntDet& line) {
                serialsInFront = line.pcDatos->currentWidget() == line.Seriales->tsSeriales;
            });
        EXPECT_EQ(refusal, c.refusal) << c.article << " x " << c.cant;
        EXPECT_EQ(serialsInFront, c.article == Tableta) << c.article;
    }
    EXPECT_EQ(MDC().tbCbteDet->RecordCount(), 0);
}

// With multi-select goods, the typed serial and the following ones up to the
// quantity are marked, in serial order.
TEST_F(CbteRemitoIntTest, TypingASerialMarksItAndTheFollowingOnesUpToTheQuantity)
{
    exec(u"UPDATE MERCADERIA SET SERIAL_MULTISELECT = 'S' WHERE ART_ID = ?"_qs, {Tableta});
    open();
    QStringList marked;
    QString count;
    EXPECT_EQ(runLine(dialog->acInsArt,
                      [&](TdlgCbteRemitoIntDet& line) {
                          line.frmArticulo().SetArtID(Tableta);
                          typeQuantity(line.edCant, u"4"_qs);
                          typeSerials(line, {u"TB-0005"_qs});
                          TClientDataSet rows;
                          rows.CloneCursor(line.Seriales->tbArtSeriales, true);
                          for (rows.First(); !rows.Eof(); rows.Next())
                              if (rows.FieldByName(u"SELEC"_qs)->AsString() == u"S")
                                  marked.append(rows.FieldByName(u"NRO_SERIE"_qs)->AsString());
                          count = line.Seriales->lbCountSerialSelect->text();
                      }),
              QString());
    EXPECT_EQ(marked, (QStringList{u"TB-0005"_qs, u"TB-7401"_qs, u"TB-7402"_qs, u"TB-7403"_qs}));
    EXPECT_EQ(count, u"Total Selecc. : 4"_qs);
    EXPECT_EQ(lineMovements(),
              (QStringList{u"-1 TB-0005"_qs, u"-1 TB-7401"_qs, u"-1 TB-7402"_qs, u"-1 TB-7403"_qs}));
}

// Saved, the goods leave the origin and reach the destination, each
// movement naming it: the stock of both moves by the quantity.
TEST_F(CbteRemitoIntTest, ASavedTransferMovesTheStockFromTheOriginToTheDestination)
{
    const double branch = stock(Mate, DepositoFilial);
    const double central = stock(Mate, DepositoCentral);
    open();
    EXPECT_EQ(addLine(Mate, u"3"_qs), QString());
    EXPECT_EQ(addLine(Tableta, u"1"_qs, {u"TB-0004"_qs}), QString());
    EXPECT_EQ(dialog->ok(), QString());
    EXPECT_EQ(stock(Mate, DepositoFilial), branch - 3);
    EXPECT_EQ(stock(Mate, DepositoCentral), central + 3);
    const int cbte = lastCbte();
    EXPECT_EQ(scalar(u"SELECT COUNT(*) FROM STOCK_MOV m JOIN CBTE_DET d ON d.CBTEDET_ID = m.CBTEDET_ID "
                     "WHERE d.CBTE_ID = ? AND m.DEP_ID = ? AND m.DEP_DST_ID = ?"_qs,
                     {cbte, DepositoFilial, DepositoCentral})
                  .toInt(),
              2);
    EXPECT_EQ(scalar(u"SELECT SUM(CANT_MOV) FROM STOCK_MOV WHERE NRO_SERIE = 'TB-0004' AND DEP_ID = ?"_qs,
                     {DepositoFilial})
                  .toInt(),
              0);
}

// The administrator takes goods into the branch as well: he sends them there
// from the central deposit.
TEST_F(CbteRemitoIntTest, TheCentralDepositSendsGoodsToTheBranch)
{
    const double branch = stock(Mate, DepositoFilial);
    const double central = stock(Mate, DepositoCentral);
    open(DepositoCentral, DepositoFilial);
    EXPECT_EQ(dialog->DepDstID(), DepositoFilial);
    EXPECT_EQ(addLine(Mate, u"3"_qs), QString());
    EXPECT_EQ(dialog->ok(), QString());
    EXPECT_EQ(stock(Mate, DepositoCentral), central - 3);
    EXPECT_EQ(stock(Mate, DepositoFilial), branch + 3);
}

// The voucher refuses what the server would, and a save the server refuses
// (another clerk took the branch's mates, or the tablet, meanwhile) keeps
// the voucher as it was.
TEST_F(CbteRemitoIntTest, ARefusedTransferKeepsItsLines)
{
    open(DepositoCentral, DepositoCentral);
    EXPECT_EQ(addLine(Mate, u"3"_qs), QString());
    EXPECT_EQ(dialog->ok(), u"El depósito destino no puede ser el mismo que el depósito origen."_qs);
    EXPECT_EQ(MDC().tbCbteDet->RecordCount(), 1);
    dialog->finish();
    dialog.reset();

    const struct
    {
        int article;
        const char* cant;
        QString serial;
        QString refusal;
        QStringList moved;
    } cases[] = {
        {Mate, "20", QString(), u"Stock insuficiente en el depósito."_qs, {u"-20"_qs}},
        {Tableta, "1", u"TB-0004"_qs, u"El número de serie TB-0004 ya no está en stock."_qs, {u"-1 TB-0004"_qs}},
    };
    for (const auto& c : cases) {
        open();
        EXPECT_EQ(addLine(c.article, QString::fromLatin1(c.cant), c.serial.isEmpty() ? QStringList() : QStringList{c.serial}),
                  QString());
        exec(u"INSERT INTO STOCK_MOV (ART_ID, DEP_ID, FEC_MOV, CANT_MOV, NRO_SERIE, FEC_ALTA) "
             "VALUES (?, ?, '2026-12-01', -1, ?, '2026-12-01 10:00:00.000')"_qs,
             {c.article, DepositoFilial, c.serial.isEmpty() ? u""_qs : c.serial});
        const int before = vouchers();
        const QString refusal = dialog->ok();
        EXPECT_TRUE(refusal.contains(c.refusal)) << refusal.toStdString();
        EXPECT_EQ(vouchers(), before);
        EXPECT_TRUE(dialog->isVisible());
        EXPECT_EQ(MDC().tbCbteDet->RecordCount(), 1);
        EXPECT_EQ(lineMovements(), c.moved);
        dialog->finish();
        dialog.reset();
    }
}

// Cancelling the edit of a line puts its movements back, whatever the
// refused OK had changed.
TEST_F(CbteRemitoIntTest, CancellingALineEditRestoresItsMovements)
{
    open();
    EXPECT_EQ(addLine(Tableta, u"2"_qs, {u"TB-0004"_qs, u"TB-0005"_qs}), QString());
    const QStringList moved{u"-1 TB-0004"_qs, u"-1 TB-0005"_qs};
    ASSERT_EQ(lineMovements(), moved);
    EXPECT_EQ(runLine(dialog->acEditArt,
                      [](TdlgCbteRemitoIntDet& line) {
                          line.pcDatos->setCurrentWidget(line.Seriales->tsSeriales);
                          line.UpdateActions();
                          line.Seriales->acSerialUnSelectAll->trigger();
                          typeSerials(line, {u"TB-7401"_qs});
                      }),
              u"Debe seleccionar un total de 2 Nros. de Serie."_qs);
    EXPECT_EQ(lineMovements(), moved);
    EXPECT_EQ(MDC().tbCbteDet->RecordCount(), 1);
}

// Another origin for a voucher with lines asks first: No keeps the lines and
// their deposit, Yes empties the voucher.
TEST_F(CbteRemitoIntTest, ChangingTheOriginAsksBeforeDroppingTheLines)
{
    open();
    EXPECT_EQ(addLine(Mate, u"2"_qs), QString());
    for (const int answer : {int(mrNo), int(mrYes)}) {
        boxes.answers = {answer};
        dialog->cbDepositoOrg->SetEditValue(DepositoCentral);
        dialog->DepositoChanged();
        EXPECT_EQ(boxes.boxes.last().text,
                  u"Si cambia de depósito origen se borrarán los artículos cargados.\r\r\n¿Desea continuar?"_qs);
        EXPECT_EQ(dialog->DepID(), answer == mrNo ? DepositoFilial : DepositoCentral);
        EXPECT_EQ(MDC().tbCbteDet->RecordCount(), answer == mrNo ? 1 : 0);
    }
}

// The book-choice button of the number shows only when the computer has more
// than one book for the delivery note.
TEST_F(CbteRemitoIntTest, TheNumberOffersAnotherBookOnlyWhereThereAreSeveral)
{
    open();
    EXPECT_FALSE(dialog->edNroCbte->Button(0)->isVisible());
    dialog->finish();
    dialog.reset();

    const QVariant book = scalar(
        u"INSERT INTO TALONARIOS (DESCRIPCION, PTO_VTA, LETRA_CBTE, CBTETIPO_ID, NRO_AUTOMATICO, NRO_CBTE, "
        "RESET_NRO_BY, CANT_DEC, MET_CALC_ID) SELECT 'Remitos internos X - Punto 4', 4, 'X', CBTETIPO_ID, 'S', 1, 0, 2, 1 "
        "FROM CBTE_DEF WHERE CBTEDEF_ID = 7403 RETURNING TAL_ID"_qs);
    exec(u"INSERT INTO TALONARIO_CBTEDEF (TAL_ID, CBTEDEF_ID) VALUES (?, 7403)"_qs, {book});
    exec(u"INSERT INTO PC_USR_TAL (PC_ID, USR_ID, TAL_ID, CBTEDEF_ID, DEFECTO) SELECT p.PC_ID, u.USR_ID, ?, 7403, 'N' "
         "FROM PCS p, USUARIOS u WHERE p.PC_NOMBRE = 'PC' AND u.USR_NAME = 'admin'"_qs,
         {book});
    open();
    EXPECT_TRUE(dialog->edNroCbte->Button(0)->isVisible());
}

} // namespace CbteRemitoIntTests
