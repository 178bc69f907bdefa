/*
 * Checks the correction of provider vouchers already stored: which dialog opens, what it shows,
 * what it refuses and what it saves. The fixture stores an invoice with a later payment imputed to
 * it, and edit() opens a voucher through EditProvCbte() as a modal dialog, hands it to the test's
 * function and answers whether it was saved. Tests change the dialog's data set or type in its
 * editors, press F10 to save and read the tables afterwards. Message boxes are answered from
 * boxes.answers and their texts read from boxes.boxes, so answers are queued before the key that
 * raises the question. A dialog that the test leaves open is closed with Escape and so not saved.
 */
#include "qntrcli/purchases/uProvCbteFiscalEdit.h"

#include "ProvFacturaFixture.h"
#include "midas/FBSnap.h"
#include "qntrcli/datamodules/uMDB.h"
#include "qntrcli/datamodules/uMDQ.h"
#include "qntrcli/purchases/PurchasesWindowClasses.h"
#include "qntrcli/purchases/uCbteProvEditDet.h"
#include "qntrcli/purchases/uProvCbteNoFiscalEdit.h"
#include "qntrcli/vouchers/uCbteViewDispatch.h"
#include "qntrcli/core/uArticleFrameServices.h"
#include "vcl/Actions.h"
#include "vcl/ComboBoxes.h"
#include "vcl/DBTextEdits.h"
#include "vcl/PageControl.h"
#include "vcl/grid/GridTableView.h"

#include <QAbstractItemModel>
#include <QLineEdit>
#include <QTest>

#include <functional>

namespace ProvCbteFiscalEditTests {

// A stored invoice of the registered provider, on account, issued on
// 10/3/2026 and paid by a voucher of 20/3; the edit dialogs registered as
// the program registers them.
class ProvCbteFiscalEditTest : public ProvFacturaFixture
{
protected:
    void SetUp() override
    {
        ProvFacturaFixture::SetUp();
        // A failed ASSERT in the fixture's SetUp() returns only from that method, so it is checked
        // here before building on what may not be there.
        if (HasFatalFailure())
            return;
        // The viewer's lists the edit shows come through the query module,
        // the voucher's journal entries through the accounting one.
        mdq.reset(CreateDataModule<TMDQ>(nullptr));
        mdb.reset(CreateDataModule<TMDB>(nullptr));
        // Both modules must exist by now, as this call comes after their creation to give them the
        // session they query through.
        md->SetSessionOnModules();
        RegisterPurchasesWindowClasses();
        invoice = voucher(u"2026-03-10"_qs, 301);
        const int payment = voucher(u"2026-03-20"_qs, 302);
        // The payment is the applying voucher and the invoice the cancelled one. This link is what
        // makes 20/3 the latest issue date the invoice can be corrected to.
        exec(u"INSERT INTO CBTE_IMPUT (CBTE_ID, CBTE_CANCEL_ID, CBTE_APLIC_ID, MONTO_IMPUT) VALUES (?, ?, ?, 100)"_qs,
             {payment, invoice, payment});
    }

    // Stores a header of 100 with balance 0, issued and entered on the same date, and returns its
    // id as the highest one. It has neither lines nor footer nor CAI: tests that need them add
    // them.
    int voucher(const QString& issued, int number)
    {
        exec(u"INSERT INTO CBTES (CBTEDEF_ID, CBTETIPO_ID, CBTE_EST_ID, ID, FEC_EMISION, FEC_IMPUT, CBTE_PTOVTA, "
             "CBTE_NRO, CBTE_LETRA, IMPORTE, SALDO, USR_ID, COND_VTA_ID, REGISTRO_FISCAL, CBTE_ELECTR) "
             "VALUES (116, 1, 1, ?, ?, ?, 7, ?, 'A', 100, 0, ?, 2, 'N', 'N')"_qs,
             {Distribuidora, issued, issued, number, ::UserSession().UsrID});
        return scalar(u"SELECT MAX(CBTE_ID) FROM CBTES"_qs).toInt();
    }

    // Opens the voucher's edit as a list would, lets drive() act on the
    // dialog and answers whether it was saved.
    bool edit(int cbteId, int type, const std::function<void(TdlgCustomCbteProvEdit&)>& drive)
    {
        // Two flags, because a false result alone would not tell a dialog closed without saving
        // from one that never opened.
        bool saved = false;
        bool shown = false;
        // The call blocks until the dialog closes, so saved has its value only once DriveModal
        // returns. The 116 is the CBTEDEF_ID that voucher() stores.
        DriveModal([&] { saved = EditProvCbte(cbteId, 2, type, 116); },
                   [](QWidget* w) { return qobject_cast<TdlgCustomCbteProvEdit*>(w) != nullptr; },
                   [&](QWidget* w) {
                       auto& dialog = *qobject_cast<TdlgCustomCbteProvEdit*>(w);
                       shown = true;
                       drive(dialog);
                       // After a save the dialog is already closed. Otherwise, also when an ASSERT
                       // cut drive() short, Escape ends the modal call, which would go on waiting
                       // without it.
                       if (dialog.isVisible())
                           QTest::keyClick(&dialog, Qt::Key_Escape);
                   });
        EXPECT_TRUE(shown);
        return saved;
    }

    // Writes to the data set directly, past the editors, so what an editor does on typing or on
    // Enter isn't exercised this way.
    static void set(TdlgCustomCbteProvEdit& dialog, const char* field, const Variant& value)
    {
        dialog.DataSet()->FieldByName(QString::fromLatin1(field))->SetValue(value);
    }

    // Reads a column of the fixture's invoice from the table, whichever voucher was edited. The
    // name is put into the statement because a column can't be a bound parameter. Null comes back
    // as an empty string.
    QString column(const char* name)
    {
        const QVariant stored =
            scalar(u"SELECT %1 FROM CBTES WHERE CBTE_ID = ?"_qs.arg(QLatin1String(name)), {invoice});
        return stored.isNull() ? QString() : stored.toString();
    }

    // The modules use the session the fixture set up, so they are released before it, the last
    // created first.
    void TearDown() override
    {
        mdb.reset();
        mdq.reset();
        ProvFacturaFixture::TearDown();
    }

    std::unique_ptr<TMDQ> mdq;
    std::unique_ptr<TMDB> mdb;
    int invoice = 0;
};

// Each refusal in its order with its text, the dialog open with what the
// clerk typed; then, within the payment's date and with its fiscal data
// complete, the correction is saved.
TEST_F(ProvCbteFiscalEditTest, RefusalsComeInOrderThenTheCorrectionIsSaved)
{
    const bool saved = edit(invoice, 1, [&](TdlgCustomCbteProvEdit& base) {
        auto* dialog = qobject_cast<TdlgProvCbteFiscalEdit*>(&base);
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(dialog->edCbteID->text(), QString::number(invoice));
        EXPECT_TRUE(dialog->edCbteNro->isEnabled()) << "no book: the number is the provider's";
        // The steps build on each other: each one mends what the one before was refused for and
        // breaks the next rule. Their order is therefore part of the test, and one moved or
        // removed changes what the later ones meet.
        const struct
        {
            const char* what;
            std::function<void()> change;
            QString refusal;
        } steps[] = {
            {"counts for VAT without code", [&] { set(*dialog, "REGISTRO_FISCAL", u"S"_qs); },
             u"Debe ingresar CAI y Venc CAI."_qs},
            {"without the tax agency's type",
             [&] {
                 // The CAI is typed into its editor and not set in the data set, so the check
                 // after the loop also proves that typing reaches the field and outlasts the
                 // refusals.
                 QTest::keyClicks(dialog->edNroCae, u"61234567890123"_qs);
                 set(*dialog, "CAE_FEC_VENC", TDateTime::encodeDate(2026, 4, 30));
                 set(*dialog, "AFIP_CBTETIPO_ID", Variant::null());
             },
             u"Debe seleccionar un tipo de comprobante."_qs},
            {"issued after the payment",
             [&] {
                 set(*dialog, "AFIP_CBTETIPO_ID", 1);
                 set(*dialog, "FEC_EMISION", TDateTime::encodeDate(2026, 3, 21));
             },
             u"La fecha de emisión del comprobante no puede ser mayor que la fecha del comprobante imputado mas "
             "antiguo."_qs},
            {"entered before issued",
             [&] {
                 set(*dialog, "FEC_EMISION", TDateTime::encodeDate(2026, 3, 12));
                 set(*dialog, "FEC_IMPUT", TDateTime::encodeDate(2026, 3, 12));
                 set(*dialog, "FEC_INGRESO", TDateTime::encodeDate(2026, 3, 11));
             },
             u"La fecha de ingreso del comprobante no puede ser menor que la fecha de emisión."_qs},
        };
        // The dates are chosen around the payment of 20/3: issued on 21/3 is one day too late.
        // Issued on 12/3 is accepted, but then an entry on 11/3 falls one day before the issue.
        for (const auto& step : steps) {
            SCOPED_TRACE(step.what);
            step.change();
            // Emptied on each step, so that the text compared is the one this F10 raised and not
            // one left from the step before. The ASSERT keeps last() from being called on an empty
            // list.
            boxes.boxes.clear();
            QTest::keyClick(dialog, Qt::Key_F10);
            ASSERT_FALSE(boxes.boxes.isEmpty());
            EXPECT_EQ(boxes.boxes.last().text, step.refusal);
            EXPECT_TRUE(dialog->isVisible());
        }
        EXPECT_EQ(dialog->DataSet()->FieldByName(u"CAE"_qs)->AsString(), u"61234567890123"_qs);
        set(*dialog, "FEC_INGRESO", TDateTime::encodeDate(2026, 3, 13));
        // With the entry on 13/3, after the issue of 12/3, no rule is broken any more and F10 gets
        // as far as the question, answered yes here.
        boxes.answers = {mrYes};
        QTest::keyClick(dialog, Qt::Key_F10);
    });
    EXPECT_TRUE(saved);
    EXPECT_EQ(column("CAE"), u"61234567890123"_qs);
    EXPECT_EQ(column("REGISTRO_FISCAL"), u"S"_qs);
    // Only the first ten characters are compared, the date, whether or not the stored value has a
    // time after it.
    EXPECT_EQ(column("FEC_EMISION").left(10), u"2026-03-12"_qs);
}

// A non-fiscal voucher (type 14) opens its own dialog, which asks no fiscal data.
TEST_F(ProvCbteFiscalEditTest, ANonFiscalVoucherOpensItsDialogWithoutFiscalChecks)
{
    // Counting for VAT without a CAI is what the fiscal dialog refuses in the test above. Saving
    // in that same state shows that this dialog doesn't ask.
    exec(u"UPDATE CBTES SET REGISTRO_FISCAL = 'S' WHERE CBTE_ID = ?"_qs, {invoice});
    const bool saved = edit(invoice, 14, [&](TdlgCustomCbteProvEdit& dialog) {
        EXPECT_NE(qobject_cast<TdlgProvCbteNoFiscalEdit*>(&dialog), nullptr);
        set(dialog, "NRO_CBTE", u"X-301"_qs);
        boxes.answers = {mrYes};
        QTest::keyClick(&dialog, Qt::Key_F10);
    });
    EXPECT_TRUE(saved);
    EXPECT_EQ(column("NRO_CBTE"), u"X-301"_qs);
    // Called directly and not through edit(), which expects a dialog to appear and would fail for
    // lack of one.
    EXPECT_FALSE(EditProvCbte(invoice, 2, 5, 116)) << "no dialog edits a type 5";
}

// F2 on a line changes its article: the line takes the article's code and
// description and is saved with the header; no article is refused.
TEST_F(ProvCbteFiscalEditTest, ALinesArticleIsCorrectedAndSavedWithTheHeader)
{
    // Two units at 50 make the 100 of the header, so the voucher is consistent before its article
    // is changed.
    exec(u"INSERT INTO CBTE_DET (CBTE_ID, ART_ID, COD_ART, DESCRIPCION, CANT, PR_NETO, SALDO, IMPORTE, ART_CLASIF_ID) "
         "SELECT ?, ART_ID, COD_ART, DESCRIPCION, 2, 50, 0, 100, ART_CLASIF_ID FROM ARTICULOS WHERE ART_ID = ?"_qs,
         {invoice, Mate});
    const bool saved = edit(invoice, 1, [&](TdlgCustomCbteProvEdit& dialog) {
        // The page of the lines is brought to the front and the actions refreshed, so that the
        // edit action's state is the one that belongs to that page before F2 is pressed.
        dialog.pcDatos->setCurrentWidget(dialog.tsConceptos);
        dialog.UpdateActions();
        ASSERT_TRUE(dialog.acEdit->Enabled());
        bool lineShown = false;
        // A modal call within another: the voucher's dialog stays open behind while the line's is
        // driven, and the code goes on once the line's has closed.
        DriveModal([&] { QTest::keyClick(&dialog, Qt::Key_F2); },
                   [](QWidget* w) { return qobject_cast<TdlgCbteProvEditDet*>(w) != nullptr; },
                   [&](QWidget* w) {
                       auto& line = *qobject_cast<TdlgCbteProvEditDet*>(w);
                       lineShown = true;
                       EXPECT_EQ(line.frmArticulo().ArtID(), Mate);
                       // Without an article OK must refuse and leave the line's dialog open, which
                       // is why the same dialog can be given Yerba and accepted next.
                       line.frmArticulo().Clear();
                       boxes.boxes.clear();
                       line.acOk()->Execute();
                       ASSERT_FALSE(boxes.boxes.isEmpty());
                       EXPECT_EQ(boxes.boxes.last().text, u"Debe seleccionar un Artículo."_qs);
                       line.frmArticulo().SetArtID(Yerba);
                       line.acOk()->Execute();
                       EXPECT_FALSE(line.isVisible());
                   });
        EXPECT_TRUE(lineShown);
        boxes.answers = {mrYes};
        QTest::keyClick(&dialog, Qt::Key_F10);
    });
    EXPECT_TRUE(saved);
    const QVariant article = scalar(u"SELECT ART_ID FROM CBTE_DET WHERE CBTE_ID = ?"_qs, {invoice});
    EXPECT_EQ(article.toInt(), Yerba);
    // Compared with the article's own row and not with a fixed text, so the test holds if the code
    // of the sample article changes.
    EXPECT_EQ(scalar(u"SELECT COD_ART FROM CBTE_DET WHERE CBTE_ID = ?"_qs, {invoice}).toString(),
              scalar(u"SELECT COD_ART FROM ARTICULOS WHERE ART_ID = ?"_qs, {Yerba}).toString());
    // The line keeps its amount of 100: changing the article corrects what was bought and doesn't
    // price it again.
    EXPECT_EQ(scalar(u"SELECT IMPORTE FROM CBTE_DET WHERE CBTE_ID = ?"_qs, {invoice}).toInt(), 100);
}

// A tax agency's code typed and Enter picks the type, whose letter a voucher
// without book takes, and moves on to the date; no code goes to the list.
TEST_F(ProvCbteFiscalEditTest, TheTypedTaxAgencyCodeGivesTheLetter)
{
    // The result is ignored on purpose, as nothing is saved here: the dialog is left open and
    // edit() closes it with Escape.
    edit(invoice, 1, [&](TdlgCustomCbteProvEdit& base) {
        auto& dialog = *qobject_cast<TdlgProvCbteFiscalEdit*>(&base);
        dialog.edCodAfipCbteTipos->setFocus();
        dialog.edCodAfipCbteTipos->clear();
        // The invoice is stored with letter A, so the B found after Enter can only come from the
        // typed code.
        QTest::keyClicks(dialog.edCodAfipCbteTipos, u"6"_qs);
        QTest::keyClick(dialog.edCodAfipCbteTipos, Qt::Key_Return);
        EXPECT_EQ(dialog.DataSet()->FieldByName(u"AFIP_CBTETIPO_ID"_qs)->AsInteger(), 6);
        EXPECT_EQ(dialog.DataSet()->FieldByName(u"CBTE_LETRA"_qs)->AsString(), u"B"_qs);
        EXPECT_TRUE(dialog.edFecEmision->hasFocus());
        dialog.edCodAfipCbteTipos->setFocus();
        dialog.edCodAfipCbteTipos->clear();
        QTest::keyClick(dialog.edCodAfipCbteTipos, Qt::Key_Return);
        EXPECT_TRUE(dialog.cbAfipCbteTipos->hasFocus());
    });
}

// What the clerk reads of the stored voucher: the provider by code and name
// with its address, the tax agency's type by its name (it showed its code),
// and the footer's amounts with thousands and decimals, whole in their grid.
TEST_F(ProvCbteFiscalEditTest, TheVoucherIsShownWithItsProviderTypeAndAmounts)
{
    // The footer row adds up: 1000 of base plus 210 of tax make 1210. An amount above a thousand
    // is needed to see the thousands separator.
    exec(u"INSERT INTO CBTE_PIE (CBTE_ID, NRO_ORDEN, TEXTO, PORC, BASE_IMPONIBLE, MONTO_IMPTO, IMPORTE) "
         "VALUES (?, 0, 'Total', 0, 1000, 210, 1210)"_qs,
         {invoice});
    // The provider's text on the screen is put together from these columns: code and name joined
    // by a dash, and likewise street and town.
    exec(u"INSERT INTO CBTE_DATOS (CBTE_ID, COD_BZO, RZ_SOC, DOMICILIO, LOCALIDAD) "
         "VALUES (?, '1', 'Distribuidora del Sur S.A.', 'Ruta 9 Km 695', 'Tucumán')"_qs,
         {invoice});
    // The fixture's invoice is of 100, so the header is raised to the footer's 1210 for both to
    // show the same amount.
    exec(u"UPDATE CBTES SET IMPORTE = 1210, SALDO = 1210 WHERE CBTE_ID = ?"_qs, {invoice});
    edit(invoice, 1, [&](TdlgCustomCbteProvEdit& base) {
        auto& dialog = *qobject_cast<TdlgProvCbteFiscalEdit*>(&base);
        EXPECT_EQ(dialog.edProveedor->text(), u"1 - Distribuidora del Sur S.A."_qs);
        EXPECT_EQ(dialog.edDomicilio->text(), u"Ruta 9 Km 695 - Tucumán"_qs);
        EXPECT_EQ(dialog.cbAfipCbteTipos->currentText(), u"Factura A"_qs);
        const auto* amount = dialog.findChild<QLineEdit*>(u"edIMPORTE"_qs);
        ASSERT_NE(amount, nullptr);
        EXPECT_EQ(amount->text(), u"1.210,00"_qs);
        const auto* footer = dialog.findChild<GridTableView*>(u"grdPie"_qs);
        ASSERT_NE(footer, nullptr);
        ASSERT_EQ(footer->model()->rowCount(), 1);
        EXPECT_EQ(footer->model()->index(0, 1).data().toString(), u"1.210,00"_qs);
        // The column's left edge plus its width is its right edge, which must not pass the visible
        // part of the grid.
        EXPECT_LE(footer->columnViewportPosition(1) + footer->columnWidth(1), footer->viewport()->width())
            << "the amount is right-aligned: a column wider than the grid hides it";
    });
}

// A perception the clerk typed on the invoice is stored as a tax amount, not
// as a row amount: reopened for correction, the footer shows it as typed
// beside the rows the server computed.
TEST_F(ProvCbteFiscalEditTest, TheFooterShowsTheTypedPerceptionAsSaved)
{
    // The invoice is entered and saved through its own form and not inserted by SQL, so the footer
    // read later has the rows just as a real save stores them.
    run(16, [&](OpenProvFactura& shown) {
        shown.frmProveedor->SetProvID(Distribuidora);
        shown.cbCondVta->SetEditValue(2);
        shown.cbCondVtaPropertiesEditValueChanged();
        TFBClientDataSet& cbte = *MDC().tbCbte;
        field(&cbte, "COND_VTA_ID")->SetAsInteger(2);
        field(&cbte, "CBTE_PTOVTA")->SetAsInteger(5);
        field(&cbte, "CBTE_NRO")->SetAsInteger(78);
        field(&cbte, "FEC_EMISION")->SetAsDateTime(TDateTime::encodeDate(2026, 3, 10));
        addLine(shown, Mate, "100");
        typedRow(shown, 1, 3, "3");
        const QString answer = pressOk(shown);
        EXPECT_TRUE(answer.startsWith(u"Confirma la emisión de: "_qs)) << answer.toStdString();
    });
    // The number 78 sets this invoice apart from the fixture's 301 and 302. If the save failed,
    // the query finds nothing and toInt() gives 0, which the ASSERT catches.
    const int saved = scalar(u"SELECT CBTE_ID FROM CBTES WHERE CBTEDEF_ID = 116 AND CBTE_NRO = 78"_qs).toInt();
    ASSERT_GT(saved, 0) << "the invoice was not saved";
    edit(saved, 1, [&](TdlgCustomCbteProvEdit& dialog) {
        const auto* footer = dialog.findChild<GridTableView*>(u"grdPie"_qs);
        ASSERT_NE(footer, nullptr);
        // Each footer row is joined into one text, its name and its amount, so a single search
        // checks that both stand on the same row, whatever its position.
        QStringList rows;
        for (int row = 0; row < footer->model()->rowCount(); ++row)
            rows.append(footer->model()->index(row, 0).data().toString() + u" "_qs +
                        footer->model()->index(row, 1).data().toString());
        EXPECT_TRUE(rows.contains(u"Tipeado 3,00"_qs)) << rows.join(u" | "_qs).toStdString();
        // 21% of the line's 100 is 21, so the typed 3 was neither taxed nor mixed into the VAT
        // row.
        EXPECT_TRUE(rows.contains(u"IVA 21% 21,00"_qs)) << rows.join(u" | "_qs).toStdString();
        // The whole footer reads at once on a laptop's screen.
        EXPECT_LE(dialog.minimumSizeHint().height(), 740);
        // If the last row ends within the visible height, the rows above it fit too and the footer
        // needs no scrolling.
        const QRect last = footer->visualRect(footer->model()->index(footer->model()->rowCount() - 1, 0));
        EXPECT_LE(last.bottom(), footer->viewport()->height()) << "the last footer row is cut";
    });
}

} // namespace ProvCbteFiscalEditTests
