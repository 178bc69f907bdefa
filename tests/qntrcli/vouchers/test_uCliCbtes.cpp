/*
 * Runs the voucher windows TwndCliCbtes, TwndCliCbtesUsr and TwndCliCbtesCaptacion against the
 * fixture's database and a simulated tax authority. Each test writes its vouchers straight into
 * CBTES, opens a window limited to March 2026 and consults to fill its list; a voucher inserted
 * after that needs another consult. The test then moves the list to a voucher, refreshes the
 * actions and compares enabled states, error texts, recorded message boxes and stored values.
 * Questions are answered from a queue, so a test that wants a No queues it before the action.
 */
#include "qntrcli/vouchers/uCliCbtes.h"

#include "VoucherEngineFixture.h"
#include "qntrcli/credit/RenumberedCreditDefinitions.h"
#include "common/CliError.h"
#include "common/Exceptions.h"
#include "midas/FBSnap.h"
#include "midas/Field.h"
#include "qntrcli/core/uCustomWinForm.h"
#include "qntrcli/datamodules/uMDQ.h"
#include "qntrcli/datamodules/uMDR.h"
#include "FactElecResult.h"
#include "server/fiscal/SimulatedTaxAuthority.h"
#include "vcl/Actions.h"
#include "vcl/CheckBoxes.h"
#include "vcl/PageControl.h"
#include "common/qnBitsMngr.h"
#include "vcl/Memos.h"
#include "vcl/TextEdits.h"
#include "vcl/WidgetTestSupport.h"
#include "vcl/grid/DataSetTableModel.h"
#include "vcl/grid/GridTableView.h"

#include <QCheckBox>
#include <QLabel>
#include <QScrollArea>
#include <QTest>

#include <functional>

namespace CliCbtesTests {

constexpr int ElectronicInvoice = 8; // the demo's definition on the books of point of sale 8
// Outside types 1 to 3, so the fiscal printer refuses it; the capture tests also use it as the
// payment that cancels a certificate.
constexpr int ClientReceipt = 4;
// SetUp inserts this definition with a plain INSERT, so the id must be free in the fixture's
// CBTE_DEF.
constexpr int TypeOnlyTheFirstWindowAuthorises = 133;

// Both browsers on the demo database, with vouchers of the session's user
// made to show each rule.
class CliCbtesTest : public VoucherEngineFixture
{
protected:
    void SetUp() override
    {
        VoucherEngineFixture::SetUp();
        // A fatal assertion in the base SetUp only leaves that function; without this return the
        // statements below would run on a half-built fixture.
        if (HasFatalFailure())
            return;
        mdq.reset(CreateDataModule<TMDQ>(nullptr));
        mdr.reset(CreateDataModule<TMDR>(nullptr));
        // Called once both modules exist and before a test opens a window.
        md->SetSessionOnModules();
        exec(u"INSERT INTO CBTE_TIPOS (CBTETIPO_ID, CBTE_TIPO, SIGNO) VALUES (33, 'Factura de crédito', 1)"_qs);
        exec(u"INSERT INTO CBTE_DEF (CBTEDEF_ID, BZO_ID, CBTETIPO_ID, CBTECLASIF_ID, CBTE_DSCR) "
             "VALUES (?, 1, 33, 1, 'Factura de crédito MiPyME')"_qs,
             {TypeOnlyTheFirstWindowAuthorises});
        // The lowest letter-A book tied to a web service. MIN over no rows gives NULL, which toInt
        // turns into 0, so a database without such a book yields id 0 here and the failure shows
        // later, in the tests that use it.
        electronicBook = scalar(u"SELECT MIN(TAL_ID) FROM TALONARIOS WHERE WEB_SERV_ID IS NOT NULL AND LETRA_CBTE = 'A'"_qs)
                             .toInt();
        // This book is assigned to workstation 'PC' but has no web service. The assignment
        // matters: it leaves the missing web service as the only ground for refusing an
        // authorisation request, not the user's permission on the book.
        plainBook = scalar(u"SELECT MIN(t.TAL_ID) FROM TALONARIOS t JOIN PC_USR_TAL a ON a.TAL_ID = t.TAL_ID "
                           "JOIN PCS p ON p.PC_ID = a.PC_ID WHERE p.PC_NOMBRE = 'PC' AND t.WEB_SERV_ID IS NULL"_qs)
                        .toInt();
    }
    void TearDown() override
    {
        // The refused points of sale are static state of the simulator and outlive a test.
        // Clearing them here keeps a refusal set by a test that stopped half-way from reaching the
        // next one.
        SimulatedTaxAuthority::SetRefusedPointsOfSale({});
        // The modules go in reverse order of creation, and before the base fixture they were built
        // on is torn down.
        mdr.reset();
        mdq.reset();
        VoucherEngineFixture::TearDown();
    }

    // The defaults make a standing letter-A invoice of point of sale 8, issued inside the range
    // that open() sets, so a test names only what it changes. Designated initialisers must follow
    // the order of these fields.
    struct Voucher
    {
        int definition = ElectronicInvoice;
        QString letter = u"A"_qs;
        // A null QVariant is bound as NULL, so by default the voucher has no book; the same holds
        // for cae, which then means not authorised.
        QVariant book = QVariant();
        int pointOfSale = 8;
        int number = 0;
        QVariant cae = QVariant();
        // 1 is a standing voucher, 0 an annulled one and 19 an accepted credit invoice.
        int state = 1;
        QString issued = u"2026-03-10"_qs;
    };

    // Writes the row directly, without going through the voucher windows. The type is copied from
    // the definition, which must therefore exist already; the client is the one with the lowest
    // id, the user is the session's, and both amount and balance are 121.
    int insert(const Voucher& v)
    {
        const int client = scalar(u"SELECT MIN(CLI_ID) FROM CLIENTES"_qs).toInt();
        exec(u"INSERT INTO CBTES (CBTEDEF_ID, CBTETIPO_ID, CBTE_EST_ID, ID, FEC_EMISION, CBTE_PTOVTA, CBTE_NRO, "
             "CBTE_LETRA, TAL_ID, IMPORTE, SALDO, CAE, USR_ID) "
             "VALUES (?, (SELECT CBTETIPO_ID FROM CBTE_DEF WHERE CBTEDEF_ID = ?), ?, ?, ?, ?, ?, ?, ?, 121, 121, ?, ?)"_qs,
             {v.definition, v.definition, v.state, client, v.issued, v.pointOfSale, v.number, v.letter, v.book, v.cae,
              ::UserSession().UsrID});
        // The new id is read back as the largest one, which holds while ids grow and nothing else
        // inserts in between.
        return scalar(u"SELECT MAX(CBTE_ID) FROM CBTES"_qs).toInt();
    }

    // The caller owns the window through the returned pointer. Only the dates are set: the list
    // stays closed until the test consults, so vouchers may still be inserted after this call.
    template <class Window>
    std::unique_ptr<Window, TFormDeleter> open()
    {
        auto window = CreateUnownedForm<Window>();
        window->edDesde->setText(u"01/03/2026"_qs);
        window->edHasta->setText(u"31/03/2026"_qs);
        return window;
    }

    // Walks the list to its end and leaves it there, so a test that reads fields afterwards must
    // first Locate a row.
    static QList<int> listed(TwndCliCbtes& window)
    {
        QList<int> keys;
        TFBClientDataSet& list = *window.tbCbtes();
        for (list.First(); !list.Eof(); list.Next())
            keys.append(list.FieldByName(u"CBTE_ID"_qs)->AsInteger());
        return keys;
    }

    // UpdateActions is called by hand so that the enabled states match the new row when the test
    // reads them. A failed ASSERT returns from this helper only; the calling test goes on.
    static void select(TwndCliCbtes& window, int cbteId)
    {
        ASSERT_TRUE(window.tbCbtes()->Locate(u"CBTE_ID"_qs, cbteId));
        window.UpdateActions();
    }

    // Turns a refusal into its text so that it can be compared. An empty result means that no
    // ECliError was thrown; an exception of another type is not caught and fails the test.
    static QString errorOf(const std::function<void()>& action)
    {
        try {
            action();
        } catch (const ECliError& e) {
            return e.message();
        }
        return {};
    }

    static QStringList resultOf(const std::function<void()>& action) { return FactElecResultOf(action); }

    std::unique_ptr<TMDQ> mdq;
    std::unique_ptr<TMDR> mdr;
    // Records each box and answers it from the queue in answers. With nothing queued a question
    // lets the action go ahead, which the test that obtains a code relies on.
    RecordingMessageBoxes boxes;
    int electronicBook = 0;
    int plainBook = 0;
};

// Empty dates take the whole range; the annulled voucher shows only when
// asked for; the second window lists only the session user's vouchers.
TEST_F(CliCbtesTest, TheConsultTakesTheRangeAndLeavesAnnulledVouchersOut)
{
    const int live = insert({.book = electronicBook, .number = 1});
    const int annulled = insert({.number = 2, .state = 0});
    const int old = insert({.number = 3, .issued = u"1995-06-01"_qs});
    const int someoneElses = insert({.number = 4});
    // insert() writes the session's user, so the voucher is handed to another one afterwards. This
    // needs a second row in USUARIOS, as MAX over none would store NULL.
    exec(u"UPDATE CBTES SET USR_ID = (SELECT MAX(USR_ID) FROM USUARIOS WHERE USR_ID <> ?) WHERE CBTE_ID = ?"_qs,
         {::UserSession().UsrID, someoneElses});

    auto window = open<TwndCliCbtes>();
    // Opening the window reads nothing; the list becomes active with the first consult.
    EXPECT_FALSE(window->tbCbtes()->Active());
    window->acConsultar->trigger();
    EXPECT_TRUE(listed(*window).contains(live));
    EXPECT_FALSE(listed(*window).contains(annulled));
    EXPECT_FALSE(listed(*window).contains(old));

    window->edDesde->clear();
    window->edHasta->clear();
    window->chkAnulados->setChecked(true);
    // Enter in a date lists them, as the panel's button does.
    QTest::keyClick(window->edHasta, Qt::Key_Return);
    const QList<int> everything = listed(*window);
    EXPECT_TRUE(everything.contains(annulled));
    EXPECT_TRUE(everything.contains(old));
    // The exact count shows that empty dates stand for 1 January 1990 to 1 January 2050 and that,
    // with the box ticked, no voucher of BZO_ID 1 in that range is missing, whoever its user is.
    EXPECT_EQ(everything.size(),
              scalar(u"SELECT COUNT(*) FROM CBTES c JOIN CBTE_DEF d ON d.CBTEDEF_ID = c.CBTEDEF_ID "
                     "WHERE d.BZO_ID = 1 AND c.FEC_EMISION BETWEEN '1990-01-01' AND '2050-01-01'"_qs)
                  .toInt());
    ASSERT_TRUE(window->tbCbtes()->Locate(u"CBTE_ID"_qs, live));
    // The text is the definition's description followed by point of sale, number and letter: 8, 1
    // and A give "8-1-A".
    EXPECT_EQ(window->tbCbtes()->FieldByName(u"CbteDscrNro"_qs)->AsString(), u"Factura electrónica 8-1-A"_qs);
    EXPECT_FALSE(window->tbCbtes()->FieldByName(u"TAL_DSCR"_qs)->AsString().isEmpty());

    // This window keeps the March range, and the other user's voucher is standing and dated 10
    // March, so only its user can keep it out.
    auto own = open<TwndCliCbtesUsr>();
    own->Consultar();
    EXPECT_TRUE(listed(*own).contains(live));
    EXPECT_FALSE(listed(*own).contains(someoneElses));
}

// On a 1366x768 screen the side panel shows the whole " Incluir Cbtes.
// Anulados", and once listed the vouchers' descriptions and the clients'
// names show whole, however narrow their fields first made their columns.
TEST_F(CliCbtesTest, TheAnnulledBoxAndTheListedNamesShowWhole)
{
    auto window = open<TwndCliCbtes>();
    window->resize(1366, 700);
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    const QCheckBox& box = *window->chkAnulados;
    EXPECT_GE(box.width(), box.sizeHint().width());
    const QWidget& panel = *window->sbNavBar()->viewport();
    // The width check above would pass for a box that is wide enough but cut off by the scroll
    // area. This one maps the right edge of the needed width into the visible panel and requires
    // it to fit.
    EXPECT_LE(box.mapTo(&panel, QPoint(box.sizeHint().width(), 0)).x(), panel.width());

    // Without dates the whole database is listed, so the longest names it holds take part in the
    // measurement.
    window->edDesde->clear();
    window->edHasta->clear();
    window->Consultar();
    GridTableView& grid = *window->grdBrowser();
    // With no rows the widest text would stay 0 and the column checks would prove nothing.
    ASSERT_GT(grid.DataController()->rowCount(), 0);
    for (const char* name : {"CBTE_DSCR", "RZ_SOC"}) {
        const int column = grid.ColumnByFieldName(QLatin1String(name));
        ASSERT_GE(column, 0) << name;
        int widest = 0;
        for (int row = 0; row < grid.DataController()->rowCount(); ++row)
            widest = std::max(widest, grid.fontMetrics().horizontalAdvance(
                                          grid.DataController()->index(row, column).data().toString()));
        // Strictly greater, because a cell needs some margin around its text.
        EXPECT_GT(grid.columnWidth(column), widest) << name;
    }
}

// A start after the end is refused and the list keeps what it had.
TEST_F(CliCbtesTest, AStartAfterTheEndIsRefusedAndTheListIsNotTouched)
{
    const int live = insert({.number = 1});
    auto window = open<TwndCliCbtes>();
    window->Consultar();
    window->edDesde->setText(u"01/04/2026"_qs);
    EXPECT_EQ(errorOf([&] { window->Consultar(); }), u"La fecha de inicio debe ser menor a la fecha de fin del período"_qs);
    // Comparing with a list of one also relies on the demo data having no other standing voucher
    // in March 2026.
    EXPECT_EQ(listed(*window), QList<int>{live});
}

// Only types 1 to 3 go to the fiscal printer, and only while they wait for
// its number.
TEST_F(CliCbtesTest, FiscalizeRefusesOtherTypesAndNumberedVouchers)
{
    // The receipt has a number as well, so getting the message about its type shows that the type
    // is checked before the number.
    const int receipt = insert({.definition = ClientReceipt, .letter = u"X"_qs, .pointOfSale = 3, .number = 77});
    const int numbered = insert({.number = 5});
    // A number of -1 marks a voucher that still waits for the printer to number it.
    const int waiting = insert({.number = -1});
    auto window = open<TwndCliCbtes>();
    window->Consultar();

    select(*window, receipt);
    EXPECT_EQ(errorOf([&] { window->Fiscalizar(); }), u"No se puede fiscalizar este tipo de comprobante."_qs);
    select(*window, numbered);
    EXPECT_FALSE(window->acFiscalizar->Enabled());
    // Called directly, since the disabled action would not run; the method makes its own check as
    // well.
    EXPECT_EQ(errorOf([&] { window->Fiscalizar(); }),
              u"El comprobante ya ha sido fiscalizado o no pertenece a un talonario fiscal."_qs);
    select(*window, waiting);
    EXPECT_TRUE(window->acFiscalizar->Enabled());
    // The No ends the call at the question, so the test can read its text without printing.
    boxes.answers = {mrNo};
    window->Fiscalizar();
    ASSERT_EQ(boxes.boxes.size(), 1);
    // The double dash is the separator followed by the number -1: "8", "-", "-1", "-A".
    EXPECT_EQ(boxes.boxes[0].text, u"¿ Fiscaliza el comprobante: Factura electrónica 8--1-A ?"_qs);
}

// Each refusal of the authorisation request, in both windows, before any
// question; type 33 passes in the first window and is refused in the second.
TEST_F(CliCbtesTest, TheAuthorisationRequestChecksTheVoucherBeforeAnyQuestion)
{
    // Takes the last electronic book away from this workstation to build the permission case. It
    // must be a different book from electronicBook, or the cases that use that one would be
    // refused for permission instead of their own reason.
    exec(u"DELETE FROM PC_USR_TAL WHERE TAL_ID = ? AND PC_ID = (SELECT PC_ID FROM PCS WHERE PC_NOMBRE = 'PC')"_qs,
         {scalar(u"SELECT MAX(TAL_ID) FROM TALONARIOS WHERE WEB_SERV_ID IS NOT NULL"_qs)});
    const int otherElectronicBook = scalar(u"SELECT MAX(TAL_ID) FROM TALONARIOS WHERE WEB_SERV_ID IS NOT NULL"_qs).toInt();
    const QString typeRefused = u"Este tipo de comprobante [Factura de crédito MiPyME] no está habilitado para "
                                "facturación electrónica."_qs;
    const struct
    {
        const char* what;
        Voucher voucher;
        QString first;  // TwndCliCbtes; empty: it asks the question
        QString second; // TwndCliCbtesUsr
    } cases[] = {
        {"type 33", {.definition = TypeOnlyTheFirstWindowAuthorises, .book = electronicBook, .number = 40}, {},
         typeRefused},
        {"letter M", {.letter = u"M"_qs, .book = electronicBook, .number = 41},
         u"Este letra de comprobante [M] no está habilitada para facturación electrónica."_qs,
         u"Este letra de comprobante [M] no está habilitada para facturación electrónica."_qs},
        {"already authorised", {.book = electronicBook, .number = 42, .cae = u"71234567890123"_qs},
         u"Este comprobante ya tiene un C.A.E. asignado [71234567890123]."_qs,
         u"Este comprobante ya tiene un C.A.E. asignado [71234567890123]."_qs},
        {"a book not the user's here", {.letter = u"B"_qs, .book = otherElectronicBook, .number = 43},
         u"El usuario no tiene permiso para operar con este Talonario."_qs,
         u"El usuario no tiene permiso para operar con este Talonario."_qs},
        {"a book of no web service", {.book = plainBook, .pointOfSale = 3, .number = 44},
         u"Este punto de venta [3] no está habilitado para facturación electrónica."_qs,
         u"Este punto de venta [3] no está habilitado para facturación electrónica."_qs},
    };
    QList<int> keys;
    for (const auto& c : cases)
        keys.append(insert(c.voucher));
    auto first = open<TwndCliCbtes>();
    first->Consultar();
    auto second = open<TwndCliCbtesUsr>();
    second->Consultar();
    for (int i = 0; i < keys.size(); ++i) {
        SCOPED_TRACE(cases[i].what);
        // Both windows are held as TwndCliCbtes pointers so that one loop body can run each case
        // on the two of them.
        for (const auto& [window, expected] : {std::pair<TwndCliCbtes*, QString>{first.get(), cases[i].first},
                                               std::pair<TwndCliCbtes*, QString>{second.get(), cases[i].second}}) {
            select(*window, keys[i]);
            // The action is enabled even for vouchers that will be refused: these rules are
            // checked when it runs, not when it is offered. A missing book, tested last, is what
            // disables it.
            EXPECT_TRUE(window->acFE_CbteSolicCAE->Enabled());
            boxes.boxes.clear();
            boxes.answers = {mrNo};
            EXPECT_EQ(errorOf([&] { window->SolicitarCAE(); }), expected);
            // An accepted voucher reaches exactly one question, which the queued No declines; a
            // refused one must reach none.
            EXPECT_EQ(boxes.boxes.size(), expected.isEmpty() ? 1 : 0);
            // Neither a refusal nor a No may leave the voucher open in the data module.
            EXPECT_FALSE(TCustomDM::Find<TMDO>()->tbCbte->Active());
        }
    }
    // A voucher without a book cannot ask.
    const int bookless = insert({.book = QVariant(), .number = 45});
    // The voucher was inserted after the first consult, so the list has to be read again before it
    // can be selected.
    first->Consultar();
    select(*first, bookless);
    EXPECT_FALSE(first->acFE_CbteSolicCAE->Enabled());
    EXPECT_EQ(errorOf([&] { first->SolicitarCAE(); }), u"El comprobante no tiene un Talonario asociado."_qs);
}

// The simulated authority gives the code: the result says so and the list,
// read again, shows it; a point of sale it refuses leaves the voucher
// without one and shows the authority's reason.
TEST_F(CliCbtesTest, AnAuthorisationObtainedShowsItsCodeAndReopensTheList)
{
    const int voucher = insert({.book = electronicBook, .number = 50});
    auto window = open<TwndCliCbtes>();
    window->Consultar();
    select(*window, voucher);

    // 8 is the point of sale of the voucher above, so the simulator turns its request down.
    SimulatedTaxAuthority::SetRefusedPointsOfSale({8});
    const QStringList refused = resultOf([&] { window->acFE_CbteSolicCAE->trigger(); });
    ASSERT_EQ(refused.size(), 2);
    EXPECT_EQ(refused[0], u" No se pudo obtener el C.A.E."_qs);
    EXPECT_FALSE(refused[1].isEmpty());
    // Nothing was stored, which is why the same voucher can ask again below.
    EXPECT_TRUE(scalar(u"SELECT CAE FROM CBTES WHERE CBTE_ID = ?"_qs, {voucher}).isNull());

    SimulatedTaxAuthority::SetRefusedPointsOfSale({});
    boxes.boxes.clear();
    const QStringList obtained = resultOf([&] { window->acFE_CbteSolicCAE->trigger(); });
    ASSERT_EQ(boxes.boxes.size(), 1);
    EXPECT_EQ(boxes.boxes[0].text, u"¿ Solicita C.A.E. para el comprobante: Factura electrónica 8-50-A ?"_qs);
    // The code is read from the database and not from the window, so finding the same value in the
    // list further down proves that the list was read again.
    const QString cae = scalar(u"SELECT CAE FROM CBTES WHERE CBTE_ID = ?"_qs, {voucher}).toString();
    ASSERT_EQ(cae.size(), 14) << obtained.join(u'|').toStdString();
    ASSERT_EQ(obtained.size(), 2);
    EXPECT_EQ(obtained[0], u" El C.A.E. fue obtenido: "_qs + cae);
    // The list has been reopened, so the row is looked up again instead of trusting its position.
    ASSERT_TRUE(window->tbCbtes()->Locate(u"CBTE_ID"_qs, voucher));
    EXPECT_EQ(window->tbCbtes()->FieldByName(u"CAE"_qs)->AsString(), cae);
    window->UpdateActions();
}

// Acceptance is offered for authorised credit invoices and debit notes
// (definitions 107 and 108) that are not accepted, annulled or rejected.
TEST_F(CliCbtesTest, AcceptanceIsOfferedOnlyForStandingAuthorisedCreditInvoices)
{
    // The definitions are added only where the database lacks them; the id is bound twice, once
    // for the new row and once for the NOT EXISTS guard.
    for (const int definition : {107, 108})
        exec(u"INSERT INTO CBTE_DEF (CBTEDEF_ID, BZO_ID, CBTETIPO_ID, CBTECLASIF_ID, CBTE_DSCR) SELECT ?, 1, 1, 1, "
             "'Factura de crédito electrónica' WHERE NOT EXISTS (SELECT 1 FROM CBTE_DEF WHERE CBTEDEF_ID = ?)"_qs,
             {definition, definition});
    const QString cae = u"71234567890123"_qs;
    // Each disabled case departs from the first row in one respect: the definition, the state or
    // the missing code. Vouchers in states 15, 18 and 19 are listed without ticking the annulled
    // box, so all of them can be selected.
    const struct
    {
        int definition;
        int state;
        QVariant cae;
        bool enabled;
    } cases[] = {
        {107, 1, cae, true},  {108, 1, cae, true},   {ElectronicInvoice, 1, cae, false}, {107, 15, cae, false},
        {107, 18, cae, false}, {107, 19, cae, false}, {107, 1, QVariant(), false},
    };
    QList<int> keys;
    int number = 60;
    for (const auto& c : cases)
        keys.append(insert({.definition = c.definition, .book = electronicBook, .number = number++, .cae = c.cae,
                            .state = c.state}));
    auto window = open<TwndCliCbtes>();
    window->Consultar();
    for (int i = 0; i < keys.size(); ++i) {
        SCOPED_TRACE(testing::Message() << "definition " << cases[i].definition << ", state " << cases[i].state);
        select(*window, keys[i]);
        EXPECT_EQ(window->acFCE_Aceptar->Enabled(), cases[i].enabled);
    }
    auto own = open<TwndCliCbtesUsr>();
    own->Consultar();
    // The same voucher that the first window offered for acceptance, so the difference lies in the
    // window.
    select(*own, keys[0]);
    EXPECT_FALSE(own->acFCE_Aceptar->Enabled());
}

// Accepting moves the invoice to state 19 in place; after it neither a
// second acceptance nor a reversion goes to the server.
TEST_F(CliCbtesTest, AnAcceptedCreditInvoiceIsNeitherAcceptedAgainNorReverted)
{
    exec(u"INSERT INTO CBTE_DEF (CBTEDEF_ID, BZO_ID, CBTETIPO_ID, CBTECLASIF_ID, CBTE_DSCR) SELECT 107, 1, 1, 1, "
         "'Factura de crédito electrónica' WHERE NOT EXISTS (SELECT 1 FROM CBTE_DEF WHERE CBTEDEF_ID = 107)"_qs);
    const int invoice = insert({.definition = 107, .book = electronicBook, .number = 70, .cae = u"71234567890123"_qs});
    auto window = open<TwndCliCbtes>();
    window->Consultar();
    select(*window, invoice);
    window->acFCE_Aceptar->trigger();
    ASSERT_EQ(boxes.boxes.size(), 1);
    EXPECT_EQ(boxes.boxes[0].text, u"La aceptación de la factura de crédito electrónica fue exitosa."_qs);
    EXPECT_EQ(scalar(u"SELECT CBTE_EST_ID FROM CBTES WHERE CBTE_ID = ?"_qs, {invoice}).toInt(), 19);
    // Read without a Locate: the list must still stand on the accepted invoice and already show
    // its new state.
    EXPECT_EQ(window->tbCbtes()->FieldByName(u"CBTE_ID"_qs)->AsInteger(), invoice);
    EXPECT_EQ(window->tbCbtes()->FieldByName(u"CBTE_EST_ID"_qs)->AsInteger(), 19);
    window->UpdateActions();
    EXPECT_FALSE(window->acFCE_Aceptar->Enabled());
    // The action is disabled by now, so the methods are called directly to reach their own checks.
    EXPECT_EQ(errorOf([&] { window->AceptarFCE(); }), u"La factura de crédito electrónica ya fue aceptada."_qs);
    EXPECT_EQ(errorOf([&] { window->RevertirCbte(); }), u"La factura de crédito electrónica esta aceptada."_qs);
    // The server judges the stored voucher, whatever the list shows.
    EXPECT_THROW(TCustomDM::Find<TMDC>()->AcceptCbteFCE(invoice, 19), Exception);
    // An authorised, standing voucher like the invoice before it was accepted, but of the ordinary
    // definition, so the server must refuse it for its definition and leave state 1 as it was.
    const int plain = insert({.book = electronicBook, .number = 71, .cae = u"71234567890124"_qs});
    EXPECT_THROW(TCustomDM::Find<TMDC>()->AcceptCbteFCE(plain, 19), Exception);
    EXPECT_EQ(scalar(u"SELECT CBTE_EST_ID FROM CBTES WHERE CBTE_ID = ?"_qs, {plain}).toInt(), 1);
}

// Deposit captures (classes 17 and 18) and a certificate of definition 59,
// one paid back in part.
class CliCbtesCaptacionTest : public CliCbtesTest
{
protected:
    void SetUp() override
    {
        CliCbtesTest::SetUp();
        if (HasFatalFailure())
            return;
        exec(u"INSERT INTO CBTES_CLASIF (CBTECLASIF_ID, CBTE_CLASIF) SELECT 17, 'Captación' "
             "WHERE NOT EXISTS (SELECT 1 FROM CBTES_CLASIF WHERE CBTECLASIF_ID = 17)"_qs);
        exec(u"INSERT INTO CBTES_CLASIF (CBTECLASIF_ID, CBTE_CLASIF) SELECT 18, 'Certificado' "
             "WHERE NOT EXISTS (SELECT 1 FROM CBTES_CLASIF WHERE CBTECLASIF_ID = 18)"_qs);
        // Definition 9017 gets class 17 and 59 gets class 18, both of type 4. One that already
        // exists keeps the class it has.
        for (const auto& [definition, clasif] : {std::pair{9017, 17}, std::pair{59, 18}})
            exec(u"INSERT INTO CBTE_DEF (CBTEDEF_ID, BZO_ID, CBTETIPO_ID, CBTECLASIF_ID, CBTE_DSCR) SELECT ?, 1, 4, ?, "
                 "'Depósito' WHERE NOT EXISTS (SELECT 1 FROM CBTE_DEF WHERE CBTEDEF_ID = ?)"_qs,
                 {definition, clasif, definition});
        capture = insert({.definition = 9017, .letter = u"X"_qs, .number = 80});
        certificate = insert({.definition = 59, .letter = u"X"_qs, .number = 81, .issued = u"2026-03-02"_qs});
        paidBack = insert({.definition = 59, .letter = u"X"_qs, .number = 82, .issued = u"2026-03-03"_qs});
        other = insert({.number = 83});
        const int receipt = insert({.definition = ClientReceipt, .letter = u"X"_qs, .number = 84,
                                    .issued = u"2026-03-20"_qs});
        // The receipt of 20 March pays 121, the full amount that insert() gives a voucher. The
        // certificate of 3 March therefore has a balance of 121 at 10 March and of 0 at 31 March,
        // the two dates the test asks for.
        exec(u"INSERT INTO CBTE_IMPUT (CBTE_ID, CBTE_CANCEL_ID, CBTE_APLIC_ID, MONTO_IMPUT, BZO_ID, ID) "
             "SELECT ?, ?, ?, 121, 1, ID FROM CBTES WHERE CBTE_ID = ?"_qs,
             {receipt, paidBack, receipt, paidBack});
    }

    static QList<int> certificates(TwndCliCbtesCaptacion& window)
    {
        QList<int> keys;
        TFBClientDataSet& list = *window.tbCertSaldosFecha;
        for (list.First(); !list.Eof(); list.Next())
            keys.append(list.FieldByName(u"CBTE_ID"_qs)->AsInteger());
        // Sorted so that comparisons do not depend on the list's order; certificate was inserted
        // before paidBack, so its id comes first in the expected lists.
        std::sort(keys.begin(), keys.end());
        return keys;
    }

    int capture = 0, certificate = 0, paidBack = 0, other = 0;
};

// The list holds the capture classes only; its tools act only while its tab
// is the active one; the certificates' balance at a date leaves out the
// paid-back one unless every certificate is asked for.
TEST_F(CliCbtesCaptacionTest, TheToolsActOnTheVoucherTabAndTheCertificatesGoByTheirBalanceAtTheDate)
{
    // The groups are set before the window opens, because the certificates tab is expected to be
    // visible as soon as it exists.
    ActivateBit(2, ::UserSession().Grupos);
    ActivateBit(8, ::UserSession().Grupos);
    auto window = open<TwndCliCbtesCaptacion>();
    EXPECT_EQ(window->windowTitle(), u"Comprobantes de Captación"_qs);
    EXPECT_TRUE(window->tsCertificados->TabVisible());
    window->acConsultar->trigger();
    const QList<int> keys = listed(*window);
    EXPECT_TRUE(keys.contains(capture));
    EXPECT_TRUE(keys.contains(certificate));
    EXPECT_FALSE(keys.contains(other));
    select(*window, capture);
    EXPECT_TRUE(window->acCbteAnular->Enabled());
    EXPECT_TRUE(window->acPrint->Enabled());

    window->pcData()->SetActivePage(window->tsCertificados);
    window->UpdateActions();
    // Annulling and printing were enabled just before for the voucher still selected, so the
    // change of tab is what turns them off.
    for (TAction* tool : {window->acCbteAnular, window->acPrint, window->acGenCblAsiento, window->acDelAsiento})
        EXPECT_FALSE(tool->Enabled()) << tool->objectName().toStdString();

    window->edFecConsulta->setText(u"31/03/2026"_qs);
    window->acCertificados->trigger();
    EXPECT_EQ(certificates(*window), QList<int>{certificate});
    // Unticked, the list no longer looks at the balance, and the certificate that stands at 0 on
    // 31 March joins the other.
    window->chkSaldoFecha->setChecked(false);
    window->acCertificados->trigger();
    EXPECT_EQ(certificates(*window), (QList<int>{certificate, paidBack}));
    // Before the payment the paid-back certificate still had its balance.
    window->chkSaldoFecha->setChecked(true);
    window->edFecConsulta->setText(u"10/03/2026"_qs);
    window->acCertificados->trigger();
    EXPECT_EQ(certificates(*window), (QList<int>{certificate, paidBack}));

    // Consulting goes back to the vouchers' tab.
    window->Consultar();
    EXPECT_EQ(window->pcData()->ActivePage(), window->tsData());
}

// A database that numbers its certificate otherwise lists it all the same.
TEST_F(CliCbtesCaptacionTest, TheCertificatesAreTheDefinitionItsProcessIssues)
{
    // Done before the window opens. The expected keys are voucher ids, which stay the same when
    // the definitions behind them are renumbered.
    RenumberedCreditDefinitions::Renumber([this](const QString& sql, const QVariantList& binds) { exec(sql, binds); });
    ActivateBit(2, ::UserSession().Grupos);
    auto window = open<TwndCliCbtesCaptacion>();
    window->pcData()->SetActivePage(window->tsCertificados);
    window->edFecConsulta->setText(u"31/03/2026"_qs);
    // With the balance left aside both certificates must appear, so one missing here would point
    // to the definition and not to its payment.
    window->chkSaldoFecha->setChecked(false);
    window->acCertificados->trigger();
    EXPECT_EQ(certificates(*window), (QList<int>{certificate, paidBack}));
}

// A user without bit 2 never sees the certificates.
TEST_F(CliCbtesCaptacionTest, WithoutBitTwoTheCertificatesTabIsHidden)
{
    ::UserSession().Grupos = TGroupSet{};
    auto window = open<TwndCliCbtesCaptacion>();
    EXPECT_FALSE(window->tsCertificados->TabVisible());
}

} // namespace CliCbtesTests
