/*
 * Exercises the invoice dialog from opening to saving, together with the windows it raises on the
 * way. OpenFactura shows it without a modal loop, which lets a test act on it directly and drive
 * the line dialog and stock alert nested in it; a few tests go through NewCbte where the closing
 * result or the real loop matters. Calls to the voucher module and two of its lists pass through
 * recorders that serve the fixture's deposits and groups. Lines, values and discounts live in the
 * shared MDC tables, so the client comes first, then lines, payment and OK, and the results are
 * read from those tables or by SQL.
 */
#include "qntrcli/sales/uCliFactura.h"

#include "qntrcli/vouchers/RecordingServer.h"
#include "qntrcli/vouchers/VoucherEngineFixture.h"
#include "vcl/WidgetTestSupport.h"

#include "common/Exceptions.h"
#include "midas/Field.h"
#include "qntrcli/core/qnSessions.h"
#include "qntrcli/core/uArticleFrameServices.h"
#include "qntrcli/core/uParamSys.h"
#include "qntrcli/core/uValoresFrameServices.h"
#include "qntrcli/core/uWindowClasses.h"
#include "qntrcli/datamodules/uCbteService.h"
#include "qntrcli/datamodules/uMDA.h"
#include "qntrcli/datamodules/uMDQ.h"
#include "qntrcli/persons/uFrameCliente.h"
#include "qntrcli/sales/SalesWindowClasses.h"
#include "qntrcli/sales/uCliCbteDetArt.h"
#include "qntrcli/sales/uStkMinAlert.h"
#include "qntrcli/stock/ArticleFrameServices.h"
#include "qntrcli/treasury/TreasuryServices.h"
#include "qntrcli/vouchers/uFrameDtoRgo.h"
#include "qntrcli/vouchers/uFrameSmartSearch.h"
#include "vcl/Actions.h"
#include "vcl/ComboBoxes.h"
#include "vcl/DBTextEdits.h"
#include "vcl/Memos.h"
#include "vcl/ModalResult.h"
#include "vcl/PageControl.h"
#include "vcl/TextEdits.h"
#include "qntrcli/vouchers/uFrameBzoInfo.h"
#include "qntrcli/core/uStyles.h"
#include "vcl/grid/GridPopupMenuManager.h"
#include "vcl/grid/GridRowPopupMenu.h"
#include "vcl/grid/GridStyles.h"
#include "vcl/grid/GridTableView.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCursor>
#include <QMenu>
#include <QScrollBar>
#include <QTest>
#include <QScopeGuard>
#include <QTimer>

#include <functional>

namespace CliFacturaTests {

// The invoice as the menu opens it, shown without its own modal loop so that
// the line dialogs and the alert it opens can be driven.
class OpenFactura : public TdlgCliFactura
{
public:
    using TdlgCliFactura::TdlgCliFactura;

    // Takes the steps of a modal opening in their order: parameters, InitForm, BeforeShow and then
    // the display. Pair it with finish, which runs AfterShow.
    void open(int prcID)
    {
        SetParams(Variant::arrayOf({int(dmInsert), 1, prcID}));
        InitForm();
        BeforeShow();
        show();
    }
    // OK as the modal loop would end it.
    void ok()
    {
        // The action only sets the modal result. The form is closed here just for mrOk, so a
        // refused save, or a series that goes on to another invoice, leaves it open for the test
        // to look at.
        acOk()->Execute();
        if (ModalResult() == mrOk)
            done(mrOk);
    }
    void finish()
    {
        hide();
        AfterShow();
    }
};

// The invoice of the demo's till on the in-process server. The deposits of
// the computer and the process's voucher groups come from recorders each test
// fills, so that a case can offer one, several or none.
class CliFacturaFixture : public VoucherEngineFixture
{
protected:
    static constexpr int Mate = 1;
    static constexpr int DepositoCentral = 1;
    static constexpr int DepositoSucursal = 2;

    // The order below counts: modules and session first, then the services, the recorders and
    // their rows, and the dialog last, so that it finds all of them when it is built.
    void SetUp() override
    {
        VoucherEngineFixture::SetUp();
        if (HasFatalFailure())
            return;
        mda.reset(CreateDataModule<TMDA>(nullptr));
        // Repeated after creating the module so that the new one works under the session already
        // open.
        md->SetSessionOnModules();
        RegisterTreasuryServices();
        RegisterArticleFrameServices();
        // Without this perception the totals are net plus VAT, for instance 1000 + 210 = 1210, and
        // the expected figures stay simple.
        ParamSys().IIBB_PercepEnabled = false;
        shop = scalar(u"SELECT CLI_ID FROM CLIENTES WHERE COD_CLI = '000001'"_qs).toInt();
        consumer = scalar(u"SELECT CLI_ID FROM CLIENTES WHERE COD_CLI = '000002'"_qs).toInt();

        // Stands between the voucher module and the server. An empty Variant from Answer means
        // that it has no reply of its own, and the call goes on to the server.
        voucherCalls = std::make_unique<RecordingServer>(&mdc->shcMDC());
        mdc->SetServerSource([this]() -> IAppServer& { return *voucherCalls; });
        voucherCalls->Answer = [this](int dispId, VariantArray& args) -> Variant {
            // Read from the member at the time of the call, so a test may change depositIds after
            // SetUp and the next call gets the new value.
            if (dispId == csGetUsrPcDepIDs)
                return depositIds;
            // Keeps the second argument, which the printing test compares with the saved voucher's
            // number. A call with no second argument leaves -1.
            if (dispId == csGetStkMinAlert) {
                // Noted; the server answers.
                alertAsked = args.size() > 1 ? args[1].toInt() : -1;
            }
            return Variant();
        };
        lists = std::make_unique<RecordingServer>(&mdl->shcMDL());
        // Picks the answer by provider name and builds the packet from the current rows, so tests
        // change just the deposits and groups lists.
        lists->Packets = [this](const QString& provider, const Variant&) -> Variant {
            if (provider == u"prPcUsrDepositos")
                return PacketOf({{u"PC_USR_DEP_ID"_qs, ftInteger}, {u"DEP_ID"_qs, ftInteger},
                                 {u"DEP_DSCR"_qs, ftString}, {u"DEFECTO"_qs, ftString}},
                                deposits);
            if (provider == u"prCbteGruposPrc")
                return PacketOf({{u"CBTEGRP_ID"_qs, ftInteger}, {u"GRP_DSCR"_qs, ftString}}, groups);
            return Variant();
        };
        // These two lists alone are redirected to the recorder; the others keep their own server.
        for (const char* name : {"tbPcUsrDepositos", "tbCbteGruposPrc"})
            mdl->List(QLatin1String(name))->SetRemoteServer(lists.get());
        oneDeposit();
        dialog = CreateUnownedForm<OpenFactura>();
    }
    // The dialog goes first because it works on the module's tables, then the module made here,
    // and the base last, in the reverse order of SetUp.
    void TearDown() override
    {
        dialog.reset();
        mda.reset();
        VoucherEngineFixture::TearDown();
    }

    // The same deposit has to be given twice: as an id in the answer to csGetUsrPcDepIDs and as a
    // row of the list. A test that changes one should change the other too.
    void oneDeposit()
    {
        depositIds = Variant::arrayOf({1});
        deposits = {{1, DepositoCentral, u"Depósito Central"_qs, u"S"_qs}};
    }

    // Opens a new invoice of the process and lets act work on it.
    void run(int prcID, const std::function<void(OpenFactura&)>& act)
    {
        // The same dialog can be opened again after finish, as the voucher group test does. A test
        // that needs one built under new conditions replaces the member first.
        dialog->open(prcID);
        act(*dialog);
        dialog->finish();
    }

    // A line of the article through the line dialog, at the net price given.
    void addLine(TdlgCliFactura& shown, int artID, const char* neto)
    {
        // A client must already be set, or the insert action stays disabled.
        shown.UpdateActions();
        const qsizetype shownBoxes = boxes.boxes.size();
        // Runs when addLine is left by whichever path and turns each box raised since the call
        // into a failure. Boxes from before are skipped by starting at the old count.
        const auto reportBoxes = qScopeGuard([&] {
            for (qsizetype i = shownBoxes; i < boxes.boxes.size(); ++i)
                ADD_FAILURE() << "while adding the line: " << boxes.boxes[i].text.toStdString();
        });
        DriveModal([&] { shown.acInsert->Execute(); },
                   [](QWidget* window) { return qobject_cast<TdlgCliCbteDetArt*>(window) != nullptr; },
                   [&](QWidget* window) {
                       auto& line = *qobject_cast<TdlgCliCbteDetArt*>(window);
                       // Taken before the article is chosen, so it is the deposit the invoice
                       // handed over and not one picked later.
                       lineDepID = line.DepID;
                       line.frmArticulo().SetArtID(artID);
                       // A null price keeps the one the article brings. A given price is written
                       // to the field, and the exit handler is called because no box was really
                       // left.
                       if (neto) {
                           MDC().tbCbteDet->FieldByName(u"PR_NETO"_qs)->SetAsCurrency(money(neto));
                           line.edPrNetoExit();
                       }
                       line.acOk()->Execute();
                       // Still visible means not accepted; cancelling ends the modal loop that
                       // Execute is waiting in.
                       if (line.isVisible()) {
                           ADD_FAILURE() << "the line was refused: "
                                         << (boxes.boxes.isEmpty() ? QString() : boxes.boxes.last().text).toStdString();
                           line.acCancel()->Execute();
                       }
                   });
    }

    // The global discount or surcharge of a fixed amount, as its dialog leaves it.
    static void fixedDtoRgo(TdlgCliFactura& shown, const char* amount, const char* porc)
    {
        // Amount and percentage are stored together and must agree with the lines of that moment,
        // as 100 and 10 do for a subtotal of 1000. Positive figures are a surcharge, negative ones
        // a discount. DtoRgoChanged then prices the lines again.
        TClientDataSet& row = *MDC().tbCbteDtoRgo;
        row.Append();
        row.FieldByName(u"DTO_RGO_CLASIF_ID"_qs)->SetAsInteger(2);
        row.FieldByName(u"IMP_DTO_RGO"_qs)->SetAsCurrency(money(amount));
        row.FieldByName(u"PORC"_qs)->SetAsCurrency(money(porc));
        row.Post();
        shown.DtoRgoChanged();
    }

    // OK on the invoice; the text of the refusal or of the last box shown, empty when none.
    QString pressOk(OpenFactura& shown)
    {
        // A refusal can arrive as an exception or as a message box. Both come back as text, and
        // the box counts only if it is newer than the call, so an old message is not mistaken for
        // a refusal.
        const qsizetype before = boxes.boxes.size();
        try {
            shown.ok();
        } catch (const Exception& error) {
            return error.message();
        }
        return boxes.boxes.size() > before ? boxes.boxes.last().text : QString();
    }

    // Parsed from text so that the decimal figure does not pass through a double.
    static Currency money(const char* text) { return Currency::parse(QString::fromLatin1(text)); }
    static Currency amount(TClientDataSet* dataSet, const char* name)
    {
        return dataSet->FieldByName(QString::fromLatin1(name))->AsCurrency();
    }
    // Walks a cloned cursor, so the row that is current in the dialog stays current.
    static QList<Currency> column(TClientDataSet* dataSet, const char* name)
    {
        QList<Currency> values;
        TClientDataSet copy;
        copy.CloneCursor(dataSet, true);
        for (copy.First(); !copy.Eof(); copy.Next())
            values.append(copy.FieldByName(QString::fromLatin1(name))->AsCurrency());
        return values;
    }
    // Needs a condition of sale that admits cash and a total above zero, otherwise the action is
    // disabled. Failing assertions leave just this helper, so the test continues after them.
    static void payInCash(TdlgCliFactura& shown)
    {
        shown.UpdateActions();
        ASSERT_TRUE(shown.acInsEfvo->Enabled());
        shown.acInsEfvo->Execute();
        ASSERT_EQ(MDC().tbFPValores->RecordCount(), 1);
    }
    // The value is set from code, so the change handler is called directly for the rest of the
    // form to follow the new condition.
    static void chooseCondVta(TdlgCliFactura& shown, int condVta)
    {
        shown.cbCondVta->SetEditValue(condVta);
        shown.cbCondVtaPropertiesEditValueChanged();
    }

    std::unique_ptr<TMDA> mda;
    std::unique_ptr<RecordingServer> voucherCalls;
    std::unique_ptr<RecordingServer> lists;
    Variant depositIds;
    QList<VariantArray> deposits;
    QList<VariantArray> groups;
    // 0 means that the alert was not asked for, -1 that it was asked for without a voucher number.
    int alertAsked = 0;
    RecordingMessageBoxes boxes;
    TFormPtr<OpenFactura> dialog;
    int shop = 0;
    int consumer = 0;
    // The deposit the last line dialog was given.
    int lineDepID = 0;
};

TEST_F(CliFacturaFixture, TheMenuOpensTheInvoiceForBothProcesses)
{
    RegisterSalesWindowClasses();
    const TWindowClass* registered = FindWindowClass(u"TdlgCliFactura"_qs);
    ASSERT_NE(registered, nullptr);
    // Both processes share one registered class; the number passed to NewCbte is what tells them
    // apart in PrcID.
    for (int prcID : {39, 143}) {
        int modal = -1;
        DriveModal([&] { modal = TdlgCliFactura::NewCbte(prcID); },
                   [](QWidget* window) { return qobject_cast<TdlgCliFactura*>(window) != nullptr; },
                   [&](QWidget* window) {
                       auto& shown = *qobject_cast<TdlgCliFactura*>(window);
                       EXPECT_EQ(shown.PrcID, prcID);
                       // The dialog must use the module's own tables, not copies, since the tests
                       // here read lines and totals straight from MDC.
                       EXPECT_EQ(shown.DataSet(), MDC().tbCbte);
                       EXPECT_EQ(shown.DetDataSet, MDC().tbCbteDet);
                       EXPECT_TRUE(MDC().tbCbteDet->IsEmpty());
                       shown.acClose()->Execute();
                   });
        EXPECT_EQ(modal, mrCancel);
    }
}

// Invoices of every process bring lines in from the vouchers an invoice of process 39 may take.
TEST_F(CliFacturaFixture, TheSmartBarOfProcess143UsesTheListsOfProcess39)
{
    const int def143 = GetCbteService().GetPrcCbteDefId(143);
    // Any earlier setting for this definition is removed first, so the insert below leaves a
    // single value that switches the smart bar on.
    exec(u"DELETE FROM BZO_PROP_DEF WHERE ID = ? AND BZOPROP_ID = (SELECT BZOPROP_ID FROM BZO_PROPS "
         "WHERE PROP_NAME = 'USA_SMART_BAR')"_qs,
         {def143});
    // The insert takes the owner and property ids from the property's own row, so no numbers for
    // them are written here.
    exec(u"INSERT INTO BZO_PROP_DEF (BZO_ID, BZOPROP_ID, ID, VALOR) SELECT BZO_ID, BZOPROP_ID, ?, 'S' "
         "FROM BZO_PROPS WHERE PROP_NAME = 'USA_SMART_BAR'"_qs,
         {def143});
    QList<VariantArray> asked;
    // The fixture's answers are kept and called for everything other than this request, so
    // deposits and alerts go on working.
    const auto previous = voucherCalls->Answer;
    voucherCalls->Answer = [&](int dispId, VariantArray& args) -> Variant {
        if (dispId != csGetPrcConfigIDs)
            return previous(dispId, args);
        // The last argument is the kind of list and the one before it the process.
        const int kind = args.last().toInt();
        if (kind != 9 && kind != 10)
            return Variant();
        asked.append({args[args.size() - 2], kind});
        // The made-up id encodes both arguments: process 39 and kind 9 give 3909, kind 10 gives
        // 3910. Had process 143 been asked, 14309 would show up in the filter.
        return Variant::arrayOf({args[args.size() - 2].toInt() * 100 + kind});
    };
    run(143, [&](OpenFactura& shown) {
        EXPECT_TRUE(shown.frmSmartSearch->isVisible());
        const TSmartSearchRecord& record = shown.frmSmartSearch->Record();
        EXPECT_EQ(record.CbteDefFilter, Variant::arrayOf({3909}));
        EXPECT_EQ(record.CbteEstFilter, Variant::arrayOf({3910}));
        // Just the lists come from process 39; the record still carries the invoice's own process
        // and definition.
        EXPECT_EQ(record.PrcID, 143);
        EXPECT_EQ(record.CbteDefValue, def143);
        EXPECT_EQ(record.tbCbteRelList, MDC().tbCbteDetCbteRel);
    });
    // Exactly two requests, in this order, both for 39, so no lookup was made for 143.
    EXPECT_EQ(asked, (QList<VariantArray>{{39, 9}, {39, 10}}));
}

TEST_F(CliFacturaFixture, OneDepositIsPresetAndFixedAndNoneLeavesTheLinesWithoutOne)
{
    struct Case
    {
        QList<VariantArray> rows;
        int preset;
        bool enabled;
        int lineDeposit;
    };
    // With one row the deposit is set and the box locked. With two, the row marked S wins although
    // it is the second, and the clerk may change it. With none the value is -1, which is also what
    // the line receives.
    const Case cases[] = {
        {{{1, DepositoCentral, u"Depósito Central"_qs, u"S"_qs}}, DepositoCentral, false, DepositoCentral},
        {{{1, DepositoCentral, u"Depósito Central"_qs, u"N"_qs}, {2, DepositoSucursal, u"Sucursal"_qs, u"S"_qs}},
         DepositoSucursal, true, DepositoSucursal},
        {{}, -1, true, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.preset);
        deposits = c.rows;
        depositIds = c.rows.isEmpty() ? Variant::null() : Variant::arrayOf({1, 2});
        // A new dialog per case, built once the rows and ids of that case are in place.
        dialog = CreateUnownedForm<OpenFactura>();
        run(39, [&](OpenFactura& shown) {
            EXPECT_EQ(shown.GetDepID(), c.preset);
            EXPECT_EQ(shown.cbDepositos->isEnabled(), c.enabled);
            shown.frmCliente->SetCliID(shop);
            // No price is given because just the deposit matters here; the article's own price
            // serves.
            addLine(shown, Mate, nullptr);
            EXPECT_EQ(lineDepID, c.lineDeposit);
            EXPECT_EQ(MDC().tbCbteDet->RecordCount(), 1);
        });
    }
}

TEST_F(CliFacturaFixture, OneVoucherGroupIsPresetAndSeveralNone)
{
    struct Case
    {
        QList<VariantArray> rows;
        Variant group;
    };
    // A single group is chosen for the clerk, while with two the field stays null, so nothing is
    // decided for him.
    const Case cases[] = {
        {{{7, u"Mostrador"_qs}}, 7},
        {{{7, u"Mostrador"_qs}, {8, u"Reparto"_qs}}, Variant::null()},
    };
    for (const Case& c : cases) {
        groups = c.rows;
        run(39, [&](OpenFactura& shown) {
            EXPECT_EQ(shown.DataSet()->FieldByName(u"CBTEGRP_ID"_qs)->Value(), c.group) << c.rows.size();
        });
    }
}

// The punitive rates drop down with their percentage in force under titled columns.
TEST_F(CliFacturaFixture, ThePunitiveRatesListTheirPercentage)
{
    run(39, [&](OpenFactura& shown) {
        TDBLookupComboBox& rates = *shown.cbTasasInt;
        ASSERT_GT(rates.ItemCount(), 0);
        const QAbstractItemModel& list = *rates.model();
        const int commercial = rates.findText(u"Punitorio comercial"_qs);
        // findText returns -1 for a missing text, and an index built from that would be invalid in
        // the next check.
        ASSERT_GE(commercial, 0);
        EXPECT_FALSE(list.index(commercial, 1).data().toString().isEmpty());
        EXPECT_EQ(list.headerData(0, Qt::Horizontal).toString(), u"Descripción"_qs);
        EXPECT_EQ(list.headerData(1, Qt::Horizontal).toString(), u"Porc. actual"_qs);
    });
}

// The definition's due-date configuration dates the invoice and holds the box;
// without one the due date starts at the issue date and the clerk may move it.
TEST_F(CliFacturaFixture, AConfiguredDueDateDisablesTheDueDateBox)
{
    // The configured case has to run first: the other one deletes the configuration, and nothing
    // puts it back within the test.
    for (bool configured : {true, false}) {
        SCOPED_TRACE(configured);
        if (!configured)
            exec(u"DELETE FROM CBTEDEF_CONFIG WHERE CBTEDEF_ID = ?"_qs, {GetCbteService().GetPrcCbteDefId(39)});
        dialog = CreateUnownedForm<OpenFactura>();
        run(39, [&](OpenFactura& shown) {
            TClientDataSet& cbte = *shown.DataSet();
            const TDateTime emision = cbte.FieldByName(u"FEC_EMISION"_qs)->AsDateTime();
            const TDateTime venc = cbte.FieldByName(u"FEC_VENC"_qs)->AsDateTime();
            EXPECT_EQ(emision, ::UserSession().GetWorkDate());
            // The two comparisons together allow one outcome per case: a later due date when
            // configured, the same day as the issue when not.
            EXPECT_EQ(venc > emision, configured);
            EXPECT_EQ(venc == emision, !configured);
            EXPECT_EQ(shown.edFecVencimiento->isEnabled(), !configured);
            EXPECT_FALSE(shown.edFecVenc2->isEnabled());
        });
    }
}

TEST_F(CliFacturaFixture, NoLineWithoutAClient)
{
    run(39, [&](OpenFactura& shown) {
        shown.UpdateActions();
        EXPECT_FALSE(shown.acInsert->Enabled());
        // Called directly, past the disabled action, so the method itself must also refuse to add
        // a line without a client.
        shown.acInsertExecute();
        EXPECT_TRUE(MDC().tbCbteDet->IsEmpty());
        shown.frmCliente->SetCliID(shop);
        shown.UpdateActions();
        EXPECT_TRUE(shown.acInsert->Enabled());
    });
}

// A fixed amount is a percentage of the subtotal it was typed against:
// another line halves it and every line is priced again.
TEST_F(CliFacturaFixture, AFixedGlobalAmountIsSpreadAgainWhenALineIsAdded)
{
    struct Case
    {
        const char* amount;
        const char* before;
        const char* after;
        const char* oneLine;
        const char* twoLines;
    };
    // 100 on one line of 1000 is 10 percent and gives 1100. With a second line the subtotal is
    // 2000, the same 100 is 5 percent, and both lines become 1050. The discount of -100 mirrors
    // this with 900 and then 950.
    for (const Case& c : {Case{"100", "10", "5", "1100", "1050"}, Case{"-100", "-10", "-5", "900", "950"}}) {
        SCOPED_TRACE(c.amount);
        dialog = CreateUnownedForm<OpenFactura>();
        run(39, [&](OpenFactura& shown) {
            shown.frmCliente->SetCliID(shop);
            addLine(shown, Mate, "1000");
            fixedDtoRgo(shown, c.amount, c.before);
            EXPECT_EQ(amount(MDC().tbCbteDtoRgo, "PORC"), money(c.before));
            EXPECT_EQ(column(MDC().tbCbteDet, "PR_NETO_DR"), QList<Currency>{money(c.oneLine)});
            addLine(shown, Mate, "1000");
            EXPECT_EQ(amount(MDC().tbCbteDtoRgo, "PORC"), money(c.after));
            EXPECT_EQ(column(MDC().tbCbteDet, "PR_NETO_DR"), (QList<Currency>{money(c.twoLines), money(c.twoLines)}));
            // The voucher's amount must follow the new prices and not keep the sum from before the
            // second line.
            EXPECT_EQ(amount(shown.DataSet(), "IMPORTE"), shown.GetTotalDet());
        });
    }
}

// An invoice that itemises VAT reads its footer as net amounts and taxes; no
// row calls its net a total: the total is the invoice's amount.
TEST_F(CliFacturaFixture, TheFooterOfAnItemisedInvoiceShowsNetAndTaxes)
{
    run(39, [&](OpenFactura& shown) {
        shown.frmCliente->SetCliID(shop);
        addLine(shown, Mate, "1000");
        // The rows checked below exist in this form only if the invoice itemises VAT, so that is
        // asserted before the footer is read.
        ASSERT_EQ(shown.DataSet()->FieldByName(u"DISCRIMINA_IVA"_qs)->AsString(), u"S"_qs);
        QMap<QString, QString> totals;
        // Collected by label so that the checks do not depend on the order of the rows.
        const QAbstractItemModel& footer = *shown.tvCbtePie->model();
        for (int row = 0; row < footer.rowCount(); ++row)
            totals.insert(footer.index(row, 0).data().toString(), footer.index(row, 1).data().toString());
        // Only the start of the figure is compared, which leaves the number of decimals open.
        EXPECT_TRUE(totals.value(u"Subtotal"_qs).startsWith(u"1.000"_qs)) << totals.value(u"Subtotal"_qs).toStdString();
        EXPECT_TRUE(totals.value(u"IVA 21%"_qs).startsWith(u"210"_qs)) << totals.value(u"IVA 21%"_qs).toStdString();
        EXPECT_FALSE(totals.contains(u"Total"_qs)) << totals.value(u"Total"_qs).toStdString();
        EXPECT_TRUE(totals.value(u"Subtotal c/ Bonif."_qs).startsWith(u"1.000"_qs));
        // 1000 net plus 210 of VAT at 21 percent.
        EXPECT_EQ(shown.edImporte->text(), u"$ 1.210,00"_qs);
    });
}

// Two lines of different prices: the footer adds up their amounts, never
// their unit prices.
TEST_F(CliFacturaFixture, TheLinesFooterSumsAmountsNotUnitPrices)
{
    run(39, [&](OpenFactura& shown) {
        shown.frmCliente->SetCliID(shop);
        addLine(shown, Mate, "1000");
        addLine(shown, Mate, "500");
        GridTableView& grid = *shown.tvCbteDet;
        QStringList summed;
        // Looks at visible columns alone and keeps the field name of those with a footer value, so
        // the list does not depend on the headings.
        for (int column = 0; column < grid.model()->columnCount(); ++column)
            if (!grid.isColumnHidden(column) && !grid.FooterSummaryValue(column).isEmptyOrNull())
                summed.append(grid.Columns().at(column).fieldName);
        EXPECT_EQ(summed, (QStringList{u"IMP_DTO_RGO"_qs, u"IMPORTE"_qs}));
        // 1500 net x 1.21 = 1815, since the amount column includes the taxes.
        EXPECT_EQ(grid.FooterSummaryValue(grid.ColumnByFieldName(u"IMPORTE"_qs)).toCurrency(), money("1815"));
    });
}

TEST_F(CliFacturaFixture, CashStaysDisabledWhileTheLinesComeToNothing)
{
    run(39, [&](OpenFactura& shown) {
        shown.frmCliente->SetCliID(shop);
        chooseCondVta(shown, 1);
        // Separates the two conditions: the till already admits cash here, so the disabled action
        // can be due only to the missing total.
        ASSERT_TRUE(shown.FEfvoEnabled) << "the till takes cash";
        shown.UpdateActions();
        EXPECT_FALSE(shown.acInsEfvo->Enabled());
        // Having a line is not enough, because at a price of 0 there is still nothing to pay.
        addLine(shown, Mate, "0");
        shown.UpdateActions();
        EXPECT_FALSE(shown.acInsEfvo->Enabled()) << "a line of 0";
        addLine(shown, Mate, "1000");
        shown.UpdateActions();
        EXPECT_TRUE(shown.acInsEfvo->Enabled());
    });
}

TEST_F(CliFacturaFixture, ChangingTheClientAsksBeforeTheLinesGo)
{
    // Compared whole, including its unusual line break, so a change to the message must be made
    // here as well.
    const QString question = u"Si cambia de Cliente se borrarán los artículos cargados.\r\r\n¿Desea continuar?"_qs;
    run(39, [&](OpenFactura& shown) {
        shown.frmCliente->SetCliID(shop);
        addLine(shown, Mate, "1000");

        boxes.answers = {mrNo};
        // Answering No may end the change with an EAbort, the silent exception. It is swallowed
        // here, and the checks that follow decide whether the old client and the line are still in
        // place.
        try {
            shown.frmCliente->SetCliID(consumer);
        } catch (const EAbort&) {
        }
        ASSERT_FALSE(boxes.boxes.isEmpty());
        EXPECT_EQ(boxes.boxes.last().text, question);
        EXPECT_EQ(boxes.boxes.last().caption, u"Advertencia"_qs);
        EXPECT_EQ(shown.frmCliente->CliID(), shop);
        EXPECT_EQ(shown.EntidadID, shop);
        EXPECT_EQ(MDC().tbCbteDet->RecordCount(), 1);

        const qsizetype asked = boxes.boxes.size();
        // While this flag is set, a change of client asks nothing. It is put back by hand because
        // ClienteBeforeChange is called on its own, and the next change has to ask again.
        shown.FCliChanging = true;
        shown.ClienteBeforeChange();
        EXPECT_EQ(boxes.boxes.size(), asked) << "the smart bar's own change is not questioned";
        shown.FCliChanging = false;

        boxes.answers = {mrYes};
        shown.frmCliente->SetCliID(consumer);
        EXPECT_EQ(shown.frmCliente->CliID(), consumer);
        EXPECT_TRUE(MDC().tbCbteDet->IsEmpty());
        EXPECT_EQ(amount(shown.DataSet(), "IMPORTE"), Currency());
    });
}

TEST_F(CliFacturaFixture, ARefusedSaveKeepsLinesValuesAndDiscount)
{
    run(39, [&](OpenFactura& shown) {
        shown.frmCliente->SetCliID(shop);
        chooseCondVta(shown, 1);
        addLine(shown, Mate, "1000");
        fixedDtoRgo(shown, "-100", "-10");
        payInCash(shown);
        // Added after the cash was taken, so the total grows while the value row keeps its old
        // amount and OK has to refuse.
        addLine(shown, Mate, "500");
        TClientDataSet& values = *MDC().tbFPValores;

        const QString refusal = pressOk(shown);
        EXPECT_TRUE(refusal.startsWith(u"El importe total del comprobante no coincide"_qs)) << refusal.toStdString();
        EXPECT_TRUE(shown.isVisible());
        EXPECT_EQ(MDC().tbCbteDet->RecordCount(), 2);
        EXPECT_EQ(values.RecordCount(), 1);
        // The extra line changes what the discount means as a percentage, but the fixed amount
        // typed must remain -100.
        EXPECT_EQ(amount(MDC().tbCbteDtoRgo, "IMP_DTO_RGO"), money("-100"));
        EXPECT_EQ(shown.frmCliente->CliID(), shop);
    });
}

// Without a printing module the print fails: the clerk is told and the
// invoice stays saved; an alert with no articles shows nothing.
TEST_F(CliFacturaFixture, APrintingFailureIsShownAfterTheSaveStands)
{
    const int before = scalar(u"SELECT COUNT(*) FROM CBTES"_qs).toInt();
    // The server's own alert: the mate keeps 44 of 45 against a minimum of 1.
    exec(u"UPDATE STOCK SET CANT_MIN = 1 WHERE ART_ID = ?"_qs, {Mate});
    // No alert is expected, so there is no window to drive. The timer watches for one and closes
    // it, which turns an unwanted alert into a failed check and not into a blocked test.
    bool alerted = false;
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, [&] {
        if (auto* alert = qobject_cast<TdlgStkMinAlert*>(QApplication::activeModalWidget())) {
            alerted = true;
            alert->close();
        }
    });
    watch.start(10);
    run(39, [&](OpenFactura& shown) {
        shown.frmCliente->SetCliID(consumer);
        chooseCondVta(shown, 1);
        addLine(shown, Mate, "1000");
        payInCash(shown);
        // The clerk empties the punitive rate the configuration proposed.
        shown.DataSet()->FieldByName(u"PUNIT_TASA_ID"_qs)->Clear();
        // The message concerns the print. The count and the lines read below show that the voucher
        // was written regardless.
        EXPECT_EQ(pressOk(shown), u"El módulo de datos TMDR no está disponible."_qs);
        EXPECT_EQ(boxes.boxes.last().caption, u"Error"_qs);
        EXPECT_TRUE(shown.isVisible()) << "a continued series";
        EXPECT_TRUE(MDC().tbCbteDet->IsEmpty()) << "the next invoice";
    });
    EXPECT_EQ(scalar(u"SELECT COUNT(*) FROM CBTES"_qs).toInt(), before + 1);
    const int saved = scalar(u"SELECT MAX(CBTE_ID) FROM CBTES"_qs).toInt();
    // The alert was requested with the number of the voucher just saved, so the request came after
    // the save had given it one.
    EXPECT_EQ(alertAsked, saved);
    EXPECT_FALSE(alerted) << "every article stays above its minimum";
    // The movements add up to the stock: 45 before, less the one sold, leaves 44.
    EXPECT_DOUBLE_EQ(scalar(u"SELECT SUM(CANT_MOV) FROM STOCK_MOV WHERE ART_ID = ? AND DEP_ID = ?"_qs,
                            {Mate, DepositoCentral}).toDouble(),
                     44);
    EXPECT_EQ(scalar(u"SELECT COUNT(*) FROM CBTE_DET WHERE CBTE_ID = ?"_qs, {saved}).toInt(), 1);
    // The rate was cleared before saving, and the stored percentage must read as 0 instead of
    // keeping the proposed one.
    EXPECT_EQ(scalar(u"SELECT PUNIT_TASA_PORC FROM CBTES WHERE CBTE_ID = ?"_qs, {saved}).toDouble(), 0.0)
        << "no rate chosen";
}

// The pending balances, the books and the generation rules read a voucher's
// imputation date: an invoice is imputed to its issue date.
TEST_F(CliFacturaFixture, TheSavedInvoiceIsImputedToItsIssueDate)
{
    run(39, [&](OpenFactura& shown) {
        shown.frmCliente->SetCliID(consumer);
        chooseCondVta(shown, 1);
        addLine(shown, Mate, "1000");
        payInCash(shown);
        // The returned text is ignored because the print may complain; whether the invoice was
        // saved is judged from the database.
        pressOk(shown);
    });
    const int saved = scalar(u"SELECT MAX(CBTE_ID) FROM CBTES"_qs).toInt();
    const QString issued = scalar(u"SELECT FEC_EMISION FROM CBTES WHERE CBTE_ID = ?"_qs, {saved}).toString();
    // Two empty strings would compare equal, so the issue date has to be present for the next
    // check to mean something.
    ASSERT_FALSE(issued.isEmpty());
    EXPECT_EQ(scalar(u"SELECT FEC_IMPUT FROM CBTES WHERE CBTE_ID = ?"_qs, {saved}).toString(), issued);
}

TEST_F(CliFacturaFixture, ArticlesUnderTheirMinimumAreNamedAfterTheSave)
{
    // The mate keeps 44 of 45 against a minimum of 45.
    exec(u"UPDATE STOCK SET CANT_MIN = 45 WHERE ART_ID = ? AND DEP_ID = ?"_qs, {Mate, DepositoCentral});
    bool alerted = false;
    run(39, [&](OpenFactura& shown) {
        shown.frmCliente->SetCliID(consumer);
        chooseCondVta(shown, 1);
        addLine(shown, Mate, "1000");
        payInCash(shown);
        // The alert opens modally while OK is still running, so pressing OK is itself the action
        // being driven.
        DriveModal([&] { pressOk(shown); },
                   [](QWidget* window) { return qobject_cast<TdlgStkMinAlert*>(window) != nullptr; },
                   [&](QWidget* window) {
                       auto& alert = *qobject_cast<TdlgStkMinAlert*>(window);
                       alerted = true;
                       ASSERT_EQ(alert.tbStkData->RecordCount(), 1);
                       EXPECT_EQ(alert.tbStkData->FieldByName(u"ART_ID"_qs)->AsInteger(), Mate);
                       // 45 less the one sold is 44, one below the minimum of 45, and the list
                       // shows the quantity after the sale.
                       EXPECT_DOUBLE_EQ(alert.tbStkData->FieldByName(u"CANT_STK"_qs)->AsFloat(), 44);
                       alert.acAceptar->Execute();
                   });
    });
    // Confirms that the handler ran; its own checks would prove nothing if no alert had opened.
    EXPECT_TRUE(alerted);
}


// The clerk types in the smart bar and presses Enter: the code, the code
// after a slash or a word of the description adds the article as a line; a
// text that names no article says so and adds nothing, and so does Enter on
// an empty bar.
TEST_F(CliFacturaFixture, TheSmartBarAddsTheArticleTypedWhenEnterIsPressed)
{
    run(39, [&](OpenFactura& shown) {
        ASSERT_TRUE(shown.UsaSmartBar());
        shown.frmCliente->SetCliID(shop);
        TButtonEdit* search = shown.frmSmartSearch->edSearch;
        // The line counts are cumulative, as all cases share one invoice: three accepted texts
        // bring it to 3, and the unknown code and the empty bar leave it there.
        const struct
        {
            const char* typed;
            int lines;
            const char* message;
        } cases[] = {
            {"MATE01", 1, nullptr},
            {"/MATE01", 2, nullptr},
            {"calabaza", 3, nullptr},
            {"ZZZ999", 3, "El artículo \"ZZZ999\" no ha sido encontrado."},
            {"", 3, nullptr},
        };
        for (const auto& c : cases) {
            SCOPED_TRACE(c.typed);
            boxes.boxes.clear();
            search->setFocus();
            search->clear();
            // Read as UTF-8 to match the expected messages, which contain accented letters.
            QTest::keyClicks(search, QString::fromUtf8(c.typed));
            QTest::keyClick(search, Qt::Key_Return);
            EXPECT_EQ(MDC().tbCbteDet->RecordCount(), c.lines);
            if (c.message) {
                // Exactly one box, so an unknown code is not reported twice.
                ASSERT_EQ(boxes.boxes.size(), 1);
                EXPECT_EQ(boxes.boxes[0].text, QString::fromUtf8(c.message));
            } else {
                EXPECT_TRUE(boxes.boxes.isEmpty()) << boxes.boxes.value(0).text.toStdString();
            }
        }
        EXPECT_EQ(MDC().tbCbteDet->FieldByName(u"ART_ID"_qs)->AsInteger(), Mate);
        EXPECT_GT(amount(shown.DataSet(), "IMPORTE"), Currency()) << "the lines are priced and added up";
    });
}

// Keyboard only: the invoice opens on the client's code; Enter on it takes
// the client and moves on to the bar's quantity, Enter there to the code, and
// Enter on the code adds the line with that quantity and waits for the next.
TEST_F(CliFacturaFixture, TheKeyboardGoesFromClientToQuantityToCode)
{
    run(39, [&](OpenFactura& shown) {
        ASSERT_TRUE(shown.UsaSmartBar());
        // Keyboard focus follows window activation, so the test waits for the window before it
        // checks where the cursor stands.
        shown.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&shown));
        TfrmSmartSearchBar& bar = *shown.frmSmartSearch;
        QWidget* code = shown.frmCliente->edCodCli();
        // Asks the form for its own focus widget, which is the one that matters within this
        // window.
        EXPECT_EQ(shown.focusWidget(), code);
        EXPECT_FALSE(bar.edArtCant->isEnabled()) << "no lines before a client";

        QTest::keyClicks(code, u"000001"_qs);
        QTest::keyClick(code, Qt::Key_Return);
        ASSERT_EQ(shown.frmCliente->CliID(), shop);
        EXPECT_EQ(shown.focusWidget(), bar.edArtCant);

        QTest::keyClicks(bar.edArtCant, u"2"_qs);
        QTest::keyClick(bar.edArtCant, Qt::Key_Return);
        EXPECT_EQ(shown.focusWidget(), bar.edSearch);
        QTest::keyClicks(bar.edSearch, u"MATE01"_qs);
        QTest::keyClick(bar.edSearch, Qt::Key_Return);
        ASSERT_EQ(MDC().tbCbteDet->RecordCount(), 1);
        // Typing 2 gives a quantity of 2 and not 12, so the Enter on the client must leave the box
        // ready to be overwritten.
        EXPECT_EQ(MDC().tbCbteDet->FieldByName(u"CANT"_qs)->AsCurrency(), money("2"));
        EXPECT_EQ(shown.focusWidget(), bar.edSearch) << "ready for the next code";
    });
}

// With the smart bar the deletion goes through its save point; the totals follow either way.
TEST_F(CliFacturaFixture, DeletingALineRecomputesTheTotals)
{
    run(39, [&](OpenFactura& shown) {
        ASSERT_TRUE(shown.UsaSmartBar()) << "the demo's invoice uses the smart bar";
        shown.frmCliente->SetCliID(shop);
        addLine(shown, Mate, "1000");
        // Kept to show that the second line raised the amount, which makes the recalculation after
        // the deletion visible.
        const Currency one = amount(shown.DataSet(), "IMPORTE");
        addLine(shown, Mate, "500");
        ASSERT_GT(amount(shown.DataSet(), "IMPORTE"), one);
        shown.UpdateActions();
        ASSERT_TRUE(shown.acDelete->Enabled());
        shown.acDelete->Execute();
        EXPECT_EQ(MDC().tbCbteDet->RecordCount(), 1);
        EXPECT_EQ(amount(shown.DataSet(), "IMPORTE"), shown.GetImporte());
        // With a single line left, the voucher's amount and that line's amount must be the same
        // figure.
        EXPECT_EQ(amount(shown.DataSet(), "IMPORTE"), amount(MDC().tbCbteDet, "IMPORTE"));
    });
}

TEST_F(CliFacturaFixture, TheAccountSummaryShowsTheChosenClient)
{
    // Created before the invoice opens and given the session at once, so it is there when the
    // account page loads its data.
    std::unique_ptr<TMDQ> mdq(CreateDataModule<TMDQ>(nullptr));
    md->SetSessionOnModules();
    run(39, [&](OpenFactura& shown) {
        EXPECT_EQ(shown.pcCbtePie->currentWidget(), shown.tsTotalFactura);
        shown.pcCbtePie->setCurrentWidget(shown.tsEstadoCuenta);
        // Opening the page without a client must leave the summary unset, with an id of zero or
        // less.
        EXPECT_LE(shown.frmBzoInfo->ID, 0) << "no client yet";
        shown.pcCbtePie->setCurrentWidget(shown.tsTotalFactura);
        shown.frmCliente->SetCliID(shop);
        EXPECT_EQ(shown.pcCbtePie->currentWidget(), shown.tsTotalFactura) << "a client change shows the totals";
        // The page has to be chosen again because the change of client went back to the totals;
        // opening it passes the client and the issue date to the summary.
        shown.pcCbtePie->setCurrentWidget(shown.tsEstadoCuenta);
        EXPECT_EQ(shown.frmBzoInfo->BzoID, 1);
        EXPECT_EQ(shown.frmBzoInfo->ID, shop);
        EXPECT_EQ(shown.frmBzoInfo->Fecha, shown.DataSet()->FieldByName(u"FEC_EMISION"_qs)->AsDateTime());
    });
}


// A voucher found by the smart bar brings its client along without the question, and the lines stay.
TEST_F(CliFacturaFixture, TheSmartBarTakesTheFoundVouchersClientWithoutAsking)
{
    run(39, [&](OpenFactura& shown) {
        shown.frmCliente->SetCliID(shop);
        addLine(shown, Mate, "1000");
        const qsizetype asked = boxes.boxes.size();
        // Places the result in the bar's record and calls the handler as a successful search
        // would, without a real voucher to look up.
        shown.frmSmartSearch->Record().FoundID = consumer;
        shown.SmartSearchAfterSearch(true);
        EXPECT_EQ(boxes.boxes.size(), asked);
        EXPECT_EQ(shown.frmCliente->CliID(), consumer);
        EXPECT_EQ(shown.EntidadID, consumer);
        // The flag that silences the question must be down again, or the clerk's next change of
        // client would drop the lines unasked.
        EXPECT_FALSE(shown.FCliChanging);
        EXPECT_EQ(MDC().tbCbteDet->RecordCount(), 1);
        EXPECT_EQ(shown.frmSmartSearch->Record().ID, consumer);
    });
}


// The system parameters' grid colours reach the lines, footer and values grids.
TEST_F(CliFacturaFixture, TheMainGridsTakeTheSharedStyles)
{
    TDMStyles& styles = *DMStyles();
    // A newly built set with the default colours, not a copy of the current ones, so the guard
    // puts the defaults back.
    const TDMStyles kept;
    // The styles are shared by the whole process. The guard also runs when an assertion leaves the
    // test early, so the colours do not reach later tests.
    const auto restore = qScopeGuard([&] {
        styles.cxStyleGridBackground = kept.cxStyleGridBackground;
        styles.cxStyleGridContent = kept.cxStyleGridContent;
    });
    styles.cxStyleGridBackground.background = QColor(0xA6, 0xCA, 0xF0);
    styles.cxStyleGridContent.background = QColor(0xC0, 0xDC, 0xC0);
    // The dialog from SetUp was built before the colours changed, so one has to be created under
    // the new ones.
    dialog = CreateUnownedForm<OpenFactura>();
    auto* values = dialog->findChild<GridTableView*>(u"tvValores"_qs);
    ASSERT_NE(values, nullptr);
    for (GridTableView* grid : {dialog->tvCbteDet, dialog->tvCbtePie, values}) {
        SCOPED_TRACE(grid->objectName().toStdString());
        // Two different places are checked: the content colour in the grid's style and the
        // background in the palette of its viewport.
        EXPECT_EQ(GridContentStyle(*grid).background, QColor(0xC0, 0xDC, 0xC0));
        EXPECT_EQ(grid->viewport()->palette().color(QPalette::Base), QColor(0xA6, 0xCA, 0xF0));
    }
}

// The related vouchers come newest description first and add up their
// imputed amounts and balances; both voucher grids answer a right click with
// the grid menus.
TEST_F(CliFacturaFixture, TheVoucherGridsSortSumAndShowTheirMenus)
{
    run(39, [&](OpenFactura& shown) {
        shown.frmCliente->SetCliID(shop);
        addLine(shown, Mate, "1000");
        TClientDataSet& related = *MDC().tbCbteDetCbteRel;
        const struct
        {
            int id;
            const char* dscr;
            const char* saldo;
        } rows[] = {{-1, "Factura A", "100"}, {-2, "Remito", "20.5"}, {-3, "Nota de Crédito", "3"}};
        // The rows are appended by hand with negative ids, so they match no saved voucher. The
        // current balance is set to the balance plus the 1 imputed.
        for (const auto& row : rows) {
            related.Append();
            related.FieldByName(u"CBTE_ID"_qs)->SetAsInteger(row.id);
            related.FieldByName(u"CBTE_DSCR"_qs)->SetAsString(QString::fromUtf8(row.dscr));
            related.FieldByName(u"MONTO_IMPUT"_qs)->SetAsCurrency(money("1"));
            related.FieldByName(u"SALDO"_qs)->SetAsCurrency(money(row.saldo));
            related.FieldByName(u"SaldoActual"_qs)->SetAsCurrency(money(row.saldo) + money("1"));
            related.Post();
        }
        GridTableView& grid = *shown.tvCbteRel;
        const int dscr = grid.ColumnByFieldName(u"CBTE_DSCR"_qs);
        QStringList shownOrder;
        // Read from the grid's data controller, which holds the sorted view, and not from the
        // table, where the rows keep the order in which they were added.
        for (int row = 0; row < 3; ++row)
            shownOrder.append(grid.DataController()->index(row, dscr).data().toString());
        // Descending by description: R, N, F, which differs from the order of insertion.
        EXPECT_EQ(shownOrder, (QStringList{u"Remito"_qs, u"Nota de Crédito"_qs, u"Factura A"_qs}));
        EXPECT_EQ(grid.FooterSummaryValue(grid.ColumnByFieldName(u"MONTO_IMPUT"_qs)), Variant(money("3")));
        // 100 + 20.5 + 3 = 123.5. The next column has 1 more in each of three rows and adds up to
        // 126.5.
        EXPECT_EQ(grid.FooterSummaryValue(grid.ColumnByFieldName(u"SALDO"_qs)), Variant(money("123.5")));
        EXPECT_EQ(grid.FooterSummaryValue(grid.ColumnByFieldName(u"SaldoActual"_qs)), Variant(money("126.5")));

        // The related vouchers sit on their own page, which has to be in front for the grid to be
        // visible and receive the click.
        shown.pcCbteFooter()->setCurrentWidget(shown.tsCbteRel);
        for (GridTableView* voucherGrid : {shown.tvCbteDet, shown.tvCbteRel}) {
            SCOPED_TRACE(voucherGrid->objectName().toStdString());
            voucherGrid->window()->activateWindow();
            QApplication::processEvents();
            const QPoint cell = voucherGrid->visualRect(voucherGrid->model()->index(0, 0)).center();
            // The real cursor is moved to the cell as well, so its position and that of the
            // simulated click agree.
            QCursor::setPos(voucherGrid->viewport()->mapToGlobal(cell));
            QTest::mouseClick(voucherGrid->viewport(), Qt::RightButton, {}, cell);
            TcxGridPopupMenuManager* menus = TcxGridPopupMenuManager::AccessInstance(0);
            ASSERT_NE(menus, nullptr);
            EXPECT_TRUE(menus->RowMenu().Menu()->isVisible());
            // One manager serves both grids, so the menu being open is not enough; it must also
            // refer to the grid just clicked.
            EXPECT_EQ(menus->RowMenu().Grid, voucherGrid);
            // Closed before the next grid, whose check would otherwise pass on the menu still open
            // from this one.
            menus->RowMenu().Menu()->hide();
        }
    });
}

// A line's taxes read as its prices do and its discount rate as a percentage
// in the grid; the line's rate box keeps the bare figure the clerk types.
TEST_F(CliFacturaFixture, TheLineShowsItsTaxesAndDiscountRateFormatted)
{
    run(39, [&](OpenFactura& shown) {
        shown.frmCliente->SetCliID(shop);
        addLine(shown, Mate, "1000");
        const GridTableView& grid = *shown.tvCbteDet;
        EXPECT_EQ(grid.DataController()->index(0, grid.ColumnByFieldName(u"PORC_DTO_RGO"_qs)).data().toString(),
                  u"0,00 %"_qs);
        // The percent sign belongs to the grid column, not to the field, whose text stays a number
        // that can be edited.
        const TField& rate = *MDC().tbCbteDet->FieldByName(u"PORC_DTO_RGO"_qs);
        EXPECT_EQ(rate.Text(), u"0,00"_qs);
        // 21 percent of 1000, shown with the currency sign and four decimals.
        EXPECT_EQ(MDC().tbCbteDet->FieldByName(u"TOT_IMPTOS"_qs)->Text(), u"$ 210,0000"_qs);
    });
}

// The defaults a new invoice is prepared with are no change of the clerk's:
// Esc on an untouched invoice closes it, also the one that follows a save;
// a client chosen or a line entered is a change and Esc asks before it goes.
TEST_F(CliFacturaFixture, EscAsksOnlyWhenTheClerkChangedTheInvoice)
{
    const auto isInvoice = [](QWidget* window) { return qobject_cast<TdlgCliFactura*>(window) != nullptr; };
    const auto isDiscardQuestion = [](const RecordingMessageBoxes::Box& box) {
        return box.text.contains(u"¿CANCELA LAS MODIFICACIONES?"_qs);
    };
    // The count runs through all the invoices of the test, so the expected values rise from 0 to 4
    // and must stay at 4 for the last one.
    const auto questions = [&] { return std::count_if(boxes.boxes.begin(), boxes.boxes.end(), isDiscardQuestion); };
    // Esc where the clerk is typing, as a clerk presses it.
    const auto escape = [](TdlgCliFactura& shown) {
        QWidget* typing = QApplication::focusWidget();
        // Falls back to the dialog when nothing in it has the focus, so the key still arrives.
        QTest::keyClick(typing && typing->window() == &shown ? typing : &shown, Qt::Key_Escape);
    };

    int modal = -1;
    // No answer is prepared, because this Esc should close the window straight away.
    DriveModal([&] { modal = TdlgCliFactura::NewCbte(39); }, isInvoice,
               [&](QWidget* window) { escape(*qobject_cast<TdlgCliFactura*>(window)); });
    EXPECT_EQ(modal, mrCancel);
    EXPECT_EQ(questions(), 0) << "a fresh invoice";

    DriveModal([&] { modal = TdlgCliFactura::NewCbte(39); }, isInvoice, [&](QWidget* window) {
        auto& shown = *qobject_cast<TdlgCliFactura*>(window);
        // A note typed and Esc with the cursor still in it.
        shown.memNota()->setFocus();
        // The memo keeps the focus, so its text has to count as a change before the cursor has
        // left the box.
        QTest::keyClicks(shown.memNota(), u"Entregar por la tarde"_qs);
        boxes.answers = {mrNo};
        escape(shown);
        EXPECT_EQ(questions(), 1) << "a note typed";
        EXPECT_EQ(shown.memNota()->toPlainText(), u"Entregar por la tarde"_qs) << "No keeps what was typed";
        // The note is removed again, so the next question can come only from the client and not
        // from leftover text.
        QTest::keyClick(shown.memNota(), Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(shown.memNota(), Qt::Key_Delete);
        // The client's code typed and Enter.
        TButtonEdit* code = shown.frmCliente->edCodCli();
        code->setFocus();
        QTest::keyClicks(code, u"000001"_qs);
        QTest::keyClick(code, Qt::Key_Return);
        ASSERT_EQ(shown.frmCliente->CliID(), shop);
        boxes.answers = {mrNo};
        escape(shown);
        EXPECT_EQ(questions(), 2) << "a client chosen";
        addLine(shown, Mate, "1000");
        boxes.answers = {mrNo};
        escape(shown);
        EXPECT_EQ(questions(), 3) << "a line entered";
        EXPECT_TRUE(shown.isVisible()) << "No keeps the invoice";
        EXPECT_EQ(MDC().tbCbteDet->RecordCount(), 1);
        // With Yes the same key discards everything and ends the modal loop. This is the fourth
        // question.
        boxes.answers = {mrYes};
        escape(shown);
    });
    EXPECT_EQ(modal, mrCancel);
    EXPECT_EQ(questions(), 4);

    DriveModal([&] { modal = TdlgCliFactura::NewCbte(39); }, isInvoice, [&](QWidget* window) {
        auto& shown = *qobject_cast<TdlgCliFactura*>(window);
        shown.frmCliente->SetCliID(consumer);
        chooseCondVta(shown, 1);
        addLine(shown, Mate, "1000");
        payInCash(shown);
        // After the save the window holds a new invoice with its own defaults, and those must not
        // count as changes when Esc is pressed.
        shown.acOk()->Execute();
        ASSERT_TRUE(shown.isVisible()) << "the series goes on after the save";
        ASSERT_TRUE(MDC().tbCbteDet->IsEmpty());
        escape(shown);
    });
    EXPECT_EQ(modal, mrCancel);
    EXPECT_EQ(questions(), 4) << "the invoice after a saved one";
}

// F10 on an invoice without a sale condition tells the clerk so before it
// asks him to confirm the issue; once chosen, No to the question keeps the
// invoice as it was.
TEST_F(CliFacturaFixture, TheConditionIsCheckedBeforeTheIssueIsConfirmed)
{
    const auto isInvoice = [](QWidget* window) { return qobject_cast<TdlgCliFactura*>(window) != nullptr; };
    const auto asked = [&] {
        return std::count_if(boxes.boxes.begin(), boxes.boxes.end(), [](const RecordingMessageBoxes::Box& box) {
            return box.text.startsWith(u"Confirma la emisión de: "_qs);
        });
    };
    const int before = scalar(u"SELECT COUNT(*) FROM CBTES"_qs).toInt();
    DriveModal([&] { TdlgCliFactura::NewCbte(39); }, isInvoice, [&](QWidget* window) {
        auto& shown = *qobject_cast<TdlgCliFactura*>(window);
        shown.frmCliente->SetCliID(consumer);
        addLine(shown, Mate, "1000");
        // An empty value takes away whatever condition the invoice proposed, and the handler makes
        // the form react to it.
        shown.cbCondVta->SetEditValue(Variant());
        shown.cbCondVtaPropertiesEditValueChanged();
        // Sends the key as the clerk would, so the shortcut is tested along with the checks behind
        // it.
        const auto f10 = [&] {
            QWidget* typing = QApplication::focusWidget();
            QTest::keyClick(typing && typing->window() == &shown ? typing : &shown, Qt::Key_F10);
        };

        f10();
        ASSERT_FALSE(boxes.boxes.isEmpty());
        EXPECT_EQ(boxes.boxes.last().text, u"Debe seleccionar una Condición de Venta."_qs);
        // Still zero, so the missing condition stopped the process before the confirmation was
        // shown.
        EXPECT_EQ(asked(), 0);

        // Condition and payment are now complete, so F10 gets as far as the question, and the No
        // must leave the line and the value untouched.
        chooseCondVta(shown, 1);
        payInCash(shown);
        boxes.answers = {mrNo};
        f10();
        EXPECT_EQ(asked(), 1);
        EXPECT_TRUE(shown.isVisible());
        EXPECT_EQ(MDC().tbCbteDet->RecordCount(), 1);
        EXPECT_EQ(MDC().tbFPValores->RecordCount(), 1);
        // This Yes is for the question Esc raises over the changed invoice; it lets the window
        // close.
        boxes.answers = {mrYes};
        QTest::keyClick(&shown, Qt::Key_Escape);
    });
    // The refusal and the unconfirmed issue must both leave the table as it was.
    EXPECT_EQ(scalar(u"SELECT COUNT(*) FROM CBTES"_qs).toInt(), before);
}

// A 1366x768 screen less a title bar and a task bar: the buttons stay in
// sight, and so do the line amounts, without scrolling sideways.
TEST_F(CliFacturaFixture, TheInvoiceFitsALaptopScreen)
{
    run(39, [&](OpenFactura& shown) {
        // The layout may not demand more than the space available: 768 less 68 for the two bars is
        // 700. A larger minimum would push the buttons off the screen.
        EXPECT_LE(shown.minimumSizeHint().height(), 700);
        EXPECT_LE(shown.minimumSizeHint().width(), 1366);
        shown.resize(1366, 700);
        shown.frmCliente->SetCliID(shop);
        addLine(shown, Mate, "1000");
        // The resize and the new line take effect through events, so these are processed before
        // anything is measured.
        QApplication::processEvents();
        GridTableView& lines = *shown.tvCbteDet;
        // A maximum of 0 means that the columns fit and there is nowhere to scroll.
        EXPECT_EQ(lines.horizontalScrollBar()->maximum(), 0);
        for (const char* amount : {"PR_NETO", "PR_FINAL", "IMPORTE"}) {
            const int column = lines.ColumnByFieldName(QString::fromLatin1(amount));
            // Guards against a field with no column, whose rectangle would say nothing about the
            // layout.
            ASSERT_GE(column, 0) << amount;
            const QRect cell = lines.visualRect(lines.model()->index(0, column));
            EXPECT_TRUE(lines.viewport()->rect().contains(cell)) << amount;
        }
        // The description takes the room the prices and amounts leave: the widest column, not a word's width.
        const int description = lines.ColumnByFieldName(u"DESCRIPCION"_qs);
        // Hidden columns are left out because they take no room on the screen.
        for (int other = 0; other < lines.model()->columnCount(); ++other)
            if (other != description && !lines.isColumnHidden(other)) {
                EXPECT_GT(lines.columnWidth(description), lines.columnWidth(other)) << other;
            }
    });
}

} // namespace CliFacturaTests
