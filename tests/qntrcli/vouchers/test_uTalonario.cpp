/*
 * Works the voucher book dialogs and browser as a user would, by typing, choosing and triggering
 * actions, and checks message boxes, widget states and stored rows. The fixture's runBook opens
 * the modal book dialog and hands it to a test's lambda; addDefinition opens a second modal from
 * inside that lambda. Messages gather in one recorder for the whole test, so steps that read the
 * latest one depend on their order. The calculated columns are tested apart, on an in-memory
 * dataset.
 */
#include "qntrcli/vouchers/uTalonario.h"

#include "VoucherEngineFixture.h"
#include "midas/FBSnap.h"
#include "midas/Field.h"
#include "qntrcli/datamodules/uMDG.h"
#include "qntrcli/vouchers/uTalonarioCbtes.h"
#include "qntrcli/vouchers/uTalonarios.h"
#include "vcl/Actions.h"
#include "vcl/ComboBoxes.h"
#include "vcl/DBTextEdits.h"
#include "vcl/PageControl.h"
#include "vcl/WidgetTestSupport.h"
#include "vcl/grid/GridTableView.h"

#include <QTest>

#include <functional>

namespace TalonarioTests {

// Keys into CBTEDEF_ID: the first is already in the book that invoicesA names, the second is not,
// and the duplicate test rests on both.
constexpr int Invoice = 1;
constexpr int Receipt = 4;

class TalonarioTest : public VoucherEngineFixture
{
protected:
    void SetUp() override
    {
        // The base comes first because the next lines use md and run queries. The session is
        // handed out after mdg exists, so that the new module is among those that can receive it.
        VoucherEngineFixture::SetUp();
        mdg.reset(CreateDataModule<TMDG>(nullptr));
        md->SetSessionOnModules();
        // A missing row would leave 0 here, and runBook(0) would then open a new book instead of
        // this one.
        invoicesA = scalar(u"SELECT TAL_ID FROM TALONARIOS WHERE DESCRIPCION = 'Facturas A - Punto de venta 3'"_qs).toInt();
        printer = scalar(u"SELECT MIN(IMPR_FISCAL_ID) FROM IMPR_FISCALES"_qs).toInt();
        service = scalar(u"SELECT MIN(WEB_SERV_ID) FROM WEB_SERVICES"_qs).toInt();
    }
    void TearDown() override
    {
        mdg.reset();
        VoucherEngineFixture::TearDown();
    }

    // Runs the book dialog on a new book (talId -1) or a stored one.
    void runBook(int talId, const std::function<void(TdlgTalonario&)>& drive)
    {
        // Three steps: the call that blocks in the modal loop, the test that picks the dialog
        // among the windows, and the work done on it. The plain dereference in the last relies on
        // the predicate having accepted that widget.
        DriveModal([&] { talId > 0 ? ExecuteEditTalonario(talId) : ExecuteInsertTalonario(); },
                   [](QWidget* w) { return qobject_cast<TdlgTalonario*>(w) != nullptr; },
                   [&](QWidget* w) { drive(*qobject_cast<TdlgTalonario*>(w)); });
    }

    // Adds a definition to the open book through its own dialog; the refusal
    // that kept that dialog open, if any.
    QString addDefinition(TdlgTalonario& book, int definition)
    {
        QString refusal;
        DriveModal([&] { book.acInsertCbte->trigger(); },
                   [](QWidget* w) { return qobject_cast<TdlgTalonarioCbtes*>(w) != nullptr; },
                   [&](QWidget* w) {
                       auto& dialog = *qobject_cast<TdlgTalonarioCbtes*>(w);
                       choose(dialog.cbCbteDef, definition);
                       dialog.acOk()->trigger();
                       // A dialog that closed on OK took the definition, and refusal stays empty.
                       // One still visible has explained itself in a box, whose text is kept; it
                       // must then be cancelled so that the trigger above can return.
                       if (!dialog.isVisible())
                           return;
                       refusal = lastBox();
                       dialog.acCancel()->trigger();
                   });
        return refusal;
    }

    static void choose(TLookupComboBox* box, const Variant& key)
    {
        // Setting the value from code does not by itself raise activated, which Qt keeps for a
        // user's choice; it is sent by hand so that handlers tied to it run too.
        box->SetEditValue(key);
        emit box->activated(box->currentIndex());
    }
    static void type(TDBTextEdit* edit, const QString& text)
    {
        edit->setFocus();
        // The old text is selected so that the keys replace it: typing 8030 over a stored number
        // gives 8030, not the two joined.
        edit->selectAll();
        QTest::keyClicks(edit, text);
    }
    void fillNewBook(TdlgTalonario& book)
    {
        type(book.edDescripcion, u"Talonario nuevo"_qs);
        type(book.edPtoVta, u"12"_qs);
        type(book.edLetra, u"A"_qs);
    }

    // Boxes are kept from the start of the test, so without a new one this returns the previous
    // text; with none shown yet it is empty.
    QString lastBox() const { return boxes.boxes.isEmpty() ? QString() : boxes.boxes.back().text; }
    int books() const { return scalar(u"SELECT COUNT(*) FROM TALONARIOS"_qs).toInt(); }

    std::unique_ptr<TMDG> mdg;
    RecordingMessageBoxes boxes;
    int invoicesA = 0;
    int printer = 0;
    int service = 0;
};

// Each refusal keeps the dialog open with the new book in insert; nothing is saved.
TEST_F(TalonarioTest, TheBookRefusalsKeepTheDialogOpen)
{
    const int before = books();
    runBook(-1, [&](TdlgTalonario& book) {
        fillNewBook(book);
        // The cases share one dialog and build on each other, so their order matters. The first
        // sets printer, service and modality; the second clears printer and modality, leaving a
        // service without one; the third clears the service, leaving the -1 decimals to be
        // refused.
        const struct
        {
            const char* what;
            std::function<void()> set;
            QString message;
        } cases[] = {
            {"printer and web service",
             [&] {
                 choose(book.cbImprFiscal, printer);
                 choose(book.cbWebServ, service);
                 choose(book.cbCaeTipoSolic, 2);
             },
             u"No puede seleccionar una Impresora Fiscal y un Servicio Web a la vez."_qs},
            {"web service without modality",
             [&] {
                 QTest::keyClick(book.cbImprFiscal, Qt::Key_Delete);
                 QTest::keyClick(book.cbCaeTipoSolic, Qt::Key_Delete);
             },
             u"Si el talonario es de facturación electrónica debe seleccionar una modalidad de solicitud de C.A.E."_qs},
            {"negative decimals",
             [&] {
                 QTest::keyClick(book.cbWebServ, Qt::Key_Delete);
                 type(book.edCantDec, u"-1"_qs);
             },
             u"La cantidad de decimales debe ser mayor o igual a 0"_qs},
        };
        for (const auto& c : cases) {
            SCOPED_TRACE(c.what);
            c.set();
            book.acOk()->trigger();
            // The three messages differ, so a text left from the case before cannot pass for a new
            // refusal.
            EXPECT_EQ(lastBox(), c.message);
            EXPECT_TRUE(book.isVisible());
            EXPECT_EQ(book.DataSet()->State(), dsInsert);
        }
        EXPECT_EQ(book.edDescripcion->text(), u"Talonario nuevo"_qs);
        book.acCancel()->trigger();
    });
    EXPECT_EQ(books(), before);
}

// A fiscal printer numbers the book: the numbering is forced to none and
// saved so; clearing the printer gives the numbering back.
TEST_F(TalonarioTest, AFiscalPrinterForcesTheNumberingToNone)
{
    runBook(-1, [&](TdlgTalonario& book) {
        fillNewBook(book);
        // Starts from a numbering other than none, so that the fall to index 0 is seen to come
        // from the printer.
        book.cbNumeracion->setCurrentIndex(2);
        choose(book.cbImprFiscal, printer);
        EXPECT_EQ(book.cbNumeracion->currentIndex(), 0);
        EXPECT_FALSE(book.cbNumeracion->isEnabled());
        EXPECT_FALSE(book.edNroCbte->isEnabled());
        // The Delete key empties the lookup; only the enabled state is checked afterwards, not
        // which numbering comes back.
        QTest::keyClick(book.cbImprFiscal, Qt::Key_Delete);
        EXPECT_TRUE(book.cbNumeracion->isEnabled());
        EXPECT_TRUE(book.edNroCbte->isEnabled());
        // Index 1 is chosen before the printer returns, so the 0 read from RESET_NRO_BY below
        // shows that the forced value was saved and not the user's choice.
        book.cbNumeracion->setCurrentIndex(1);
        choose(book.cbImprFiscal, printer);
        EXPECT_EQ(addDefinition(book, Invoice), QString());
        book.acOk()->trigger();
        EXPECT_FALSE(book.isVisible()) << lastBox().toStdString();
    });
    // Takes the highest id as the book just saved, which relies on new ids being larger than the
    // old ones.
    const int saved = scalar(u"SELECT MAX(TAL_ID) FROM TALONARIOS"_qs).toInt();
    EXPECT_EQ(scalar(u"SELECT RESET_NRO_BY FROM TALONARIOS WHERE TAL_ID = ?"_qs, {saved}).toInt(), 0);
    EXPECT_EQ(scalar(u"SELECT IMPR_FISCAL_ID FROM TALONARIOS WHERE TAL_ID = ?"_qs, {saved}).toInt(), printer);
    EXPECT_EQ(scalar(u"SELECT CBTEDEF_ID FROM TALONARIO_CBTEDEF WHERE TAL_ID = ?"_qs, {saved}).toInt(), Invoice);
}

// A definition is once in a book; the same one may be in another book.
TEST_F(TalonarioTest, ADefinitionIsRefusedTwiceInABookAndAllowedInTwo)
{
    const auto booksOf = [this](int definition) {
        return scalar(u"SELECT COUNT(*) FROM TALONARIO_CBTEDEF WHERE CBTEDEF_ID = ?"_qs, {definition}).toInt();
    };
    const int receiptBooks = booksOf(Receipt);
    runBook(invoicesA, [&](TdlgTalonario& book) {
        const QString refusal = addDefinition(book, Invoice);
        // Only the two ends are compared, since the rest of the definition's description stands
        // between them and is not fixed here.
        EXPECT_TRUE(refusal.startsWith(u"Este tipo de comprobante ( Factura - Común"_qs)) << refusal.toStdString();
        EXPECT_TRUE(refusal.endsWith(u") ya ha sido asignado al talonario"_qs));
        EXPECT_EQ(addDefinition(book, Receipt), QString());
        book.acOk()->trigger();
        EXPECT_FALSE(book.isVisible()) << lastBox().toStdString();
    });
    EXPECT_EQ(booksOf(Receipt), receiptBooks + 1);
}

// Removing only a definition is a change: closing asks before discarding it.
TEST_F(TalonarioTest, RemovingADefinitionAsksBeforeDiscarding)
{
    const int definitions =
        scalar(u"SELECT COUNT(*) FROM TALONARIO_CBTEDEF WHERE TAL_ID = ?"_qs, {invoicesA}).toInt();
    runBook(invoicesA, [&](TdlgTalonario& book) {
        book.pcDatos->SetActivePage(book.tsComprobantes);
        book.acDeleteCbte->trigger();
        // The first Cancel asks and gets No, so the book stays open with one box recorded. The
        // second asks again, which makes two; the unchanged count below shows that the removal did
        // not reach the table.
        boxes.answers = {mrNo};
        book.acCancel()->trigger();
        ASSERT_EQ(boxes.boxes.size(), 1);
        EXPECT_TRUE(book.isVisible());
        book.acCancel()->trigger();
        EXPECT_EQ(boxes.boxes.size(), 2);
    });
    EXPECT_EQ(scalar(u"SELECT COUNT(*) FROM TALONARIO_CBTEDEF WHERE TAL_ID = ?"_qs, {invoicesA}).toInt(), definitions);
}

// A next number at or below one already issued comes back from the server;
// the dialog keeps what was typed.
TEST_F(TalonarioTest, TheServerRefusesANextNumberAlreadyIssued)
{
    const int client = scalar(u"SELECT MIN(CLI_ID) FROM CLIENTES"_qs).toInt();
    // Gives the book an issued voucher numbered 8040, written straight to the table; 8030 is then
    // too low, and 8041 would be the lowest number above it.
    exec(u"INSERT INTO CBTES (CBTEDEF_ID, CBTE_EST_ID, ID, FEC_EMISION, TAL_ID, CBTE_NRO, NRO_PERIODO, USR_ID) "
         "VALUES (1, 1, ?, '2026-03-10', ?, 8040, 0, ?)"_qs,
         {client, invoicesA, ::UserSession().UsrID});
    runBook(invoicesA, [&](TdlgTalonario& book) {
        type(book.edNroCbte, u"8030"_qs);
        book.acOk()->trigger();
        EXPECT_TRUE(lastBox().contains(u"El próximo número del talonario debe ser mayor que 8040, el último número emitido."_qs))
            << lastBox().toStdString();
        EXPECT_TRUE(book.isVisible());
        EXPECT_EQ(book.edNroCbte->text(), u"8030"_qs);
        book.acCancel()->trigger();
    });
    EXPECT_NE(scalar(u"SELECT NRO_CBTE FROM TALONARIOS WHERE TAL_ID = ?"_qs, {invoicesA}).toInt(), 30);
}

// The printer's model and port show as they are stored, texts included.
TEST(TalonariosCalcFields, TheCalculatedColumnsOfABook)
{
    TClientDataSet list;
    for (const auto& [name, type] : {std::pair{"IMPR_FISCAL_ID", ftInteger}, std::pair{"MARCA", ftString},
                                     std::pair{"MODELO", ftString}, std::pair{"PUERTO", ftString},
                                     std::pair{"WEB_SERV_ID", ftInteger}, std::pair{"WS_DESCRIPCION", ftString},
                                     std::pair{"WS_OBJ_NAME", ftString}, std::pair{"RESET_NRO_BY", ftInteger}})
        list.AddField(QString::fromLatin1(name), type, type == ftString ? 50 : 0);
    for (const char* calculated : {"ImprFiscal", "WebService", "Numeracion"})
        list.AddField(QString::fromLatin1(calculated), ftString, 150, fkInternalCalc);
    list.OnCalcFields = TalonariosCalcFields;
    list.CreateDataSet();
    // The third row holds the edge cases: printer 0 counts as none just as null does, an empty
    // object name drops the parentheses from the service text, and numbering 0 shows as a dash.
    const struct
    {
        Variant printer, service;
        const char* objectName;
        int reset;
        QString printerText, serviceText, numbering;
    } rows[] = {
        {1, Variant::null(), "", 1, u"Marca: Hasar  |  Modelo: SMH/P-441F  |  Puerto: COM1"_qs, QString(), u"Por año"_qs},
        {Variant::null(), 3, "wsfe", 2, QString(), u"AFIP (wsfe)"_qs, u"Por año/mes"_qs},
        {0, 3, "", 0, QString(), u"AFIP"_qs, u"-"_qs},
    };
    for (const auto& r : rows) {
        list.Append();
        list.FieldByName(u"IMPR_FISCAL_ID"_qs)->SetValue(r.printer);
        // Filled in each row, printer or not, so an empty ImprFiscal follows from the id and not
        // from blank texts.
        list.FieldByName(u"MARCA"_qs)->SetAsString(u"Hasar"_qs);
        list.FieldByName(u"MODELO"_qs)->SetAsString(u"SMH/P-441F"_qs);
        list.FieldByName(u"PUERTO"_qs)->SetAsString(u"COM1"_qs);
        list.FieldByName(u"WEB_SERV_ID"_qs)->SetValue(r.service);
        list.FieldByName(u"WS_DESCRIPCION"_qs)->SetAsString(u"AFIP"_qs);
        list.FieldByName(u"WS_OBJ_NAME"_qs)->SetAsString(QString::fromLatin1(r.objectName));
        list.FieldByName(u"RESET_NRO_BY"_qs)->SetAsInteger(r.reset);
        list.Post();
        EXPECT_EQ(list.FieldByName(u"ImprFiscal"_qs)->AsString(), r.printerText);
        EXPECT_EQ(list.FieldByName(u"WebService"_qs)->AsString(), r.serviceText);
        EXPECT_EQ(list.FieldByName(u"Numeracion"_qs)->AsString(), r.numbering);
    }
}

// The browser numbers its tabs, lists the books with what numbers them and
// reads the assignments whenever their tab shows.
TEST_F(TalonarioTest, TheBrowserListsBooksAndAssignments)
{
    auto window = CreateUnownedForm<TwndTalonarios>();
    EXPECT_EQ(window->tsData()->Caption(), u"&1. Talonarios"_qs);
    EXPECT_EQ(window->tsPcUsrTal()->Caption(), u"&2. Pc - Usuario - Talonario"_qs);
    window->DoSearch(true);
    TFBClientDataSet& list = *window->tbTalonarios;
    ASSERT_TRUE(list.Active());
    EXPECT_EQ(list.RecordCount(), books());
    // Moves the list to a book with that printer, since the next check reads the current record.
    ASSERT_TRUE(list.Locate(u"IMPR_FISCAL_ID"_qs, printer));
    EXPECT_TRUE(list.FieldByName(u"ImprFiscal"_qs)->AsString().startsWith(u"Marca: "_qs));
    // Showing the page is enough to open its dataset; no search is called for it.
    window->pcData()->SetActivePage(window->tsPcUsrTal());
    EXPECT_TRUE(window->tbPcUsrTal->Active());
    EXPECT_GT(window->tbPcUsrTal->RecordCount(), 0);
    EXPECT_NE(window->tbPcUsrTal->FindField(u"IMPRESORA"_qs), nullptr);
}

} // namespace TalonarioTests
