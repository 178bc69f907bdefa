/*
 * Issues financial debit and credit notes through their dialogs and compares the result with the
 * stored vouchers. The debit notes serve two purposes: they are tested themselves, and they
 * provide the owed vouchers that the credit notes pay. A credit note needs its client, condition
 * of sale and concepts first. After that the owed list is opened on its own tab, where the plus
 * and minus keys impute and release amounts. Condition 2 is current account, which accepts
 * imputations, and condition 1 is cash, which wants values instead.
 */
#include "qntrcli/sales/uCliCbteNCFinanciera.h"
#include "qntrcli/sales/uCliCbteNDFinanciera.h"

#include "SalesVoucherFixture.h"

#include "qntrcli/core/uArticleFrameServices.h"
#include "qntrcli/core/uValoresFrameServices.h"
#include "qntrcli/core/uWindowClasses.h"
#include "qntrcli/datamodules/uMDC.h"
#include "qntrcli/persons/uFrameCliente.h"
#include "qntrcli/sales/SalesWindowClasses.h"
#include "qntrcli/sales/uCliCbteDetCptos.h"
#include "vcl/PageControl.h"
#include "vcl/TextEdits.h"
#include "vcl/grid/GridTableView.h"

#include <gtest/gtest.h>

#include <QTest>

namespace CliCbteFinancieraTests {

// Process numbers handed to run, one for each kind of note.
constexpr int NDFinanciera = 11;
constexpr int NCFinanciera = 72;

// The financial notes of the demo's shop, with the untaxed financing-interest concept.
class FinancialNoteFixture : public SalesVoucherFixture
{
protected:
    void SetUp() override
    {
        SalesVoucherFixture::SetUp();
        if (HasFatalFailure())
            return;
        interest = scalar(u"SELECT ART_ID FROM ARTICULOS WHERE COD_ART = 'INTFIN'"_qs).toInt();
        // A concept that was not found would read as 0, so the tests stop here instead of adding
        // lines without an article.
        ASSERT_GT(interest, 0);
    }

    // A concept line through the concept dialog; the caller's insert action opens it.
    void addConcept(TdlgCustomCbteCliCptos& shown, const char* price)
    {
        // The action is enabled only after a client is set, and its state has to be refreshed
        // before it is read.
        shown.UpdateActions();
        ASSERT_TRUE(shown.acInsertCptos->Enabled());
        DriveModal([&] { shown.acInsertCptos->Execute(); },
                   [](QWidget* window) { return qobject_cast<TdlgCliCbteDetCptos*>(window) != nullptr; },
                   [&](QWidget* window) {
                       auto& line = *qobject_cast<TdlgCliCbteDetCptos*>(window);
                       line.frmArticulo().SetArtID(interest);
                       MDC().tbCbteDet->FieldByName(u"PR_NETO"_qs)->SetAsCurrency(money(price));
                       // Setting the field does not pass through the price edit, so its exit
                       // handler is run by hand before OK.
                       line.edPrNetoExit();
                       line.acOk()->Execute();
                       // A refused line would keep the modal dialog open for good. The refusal is
                       // reported with the text of the last message box, and then the dialog is
                       // cancelled.
                       if (line.isVisible()) {
                           ADD_FAILURE() << "the concept was refused: "
                                         << (boxes.boxes.isEmpty() ? QString() : boxes.boxes.last().text).toStdString();
                           line.acCancel()->Execute();
                       }
                   });
    }

    // A debit note of the shop for the amount, saved; its CBTE_ID.
    int issueDebitNote(const char* price)
    {
        run<TdlgCliCbteNDFinanciera>(NDFinanciera, [&](OpenVoucher<TdlgCliCbteNDFinanciera>& shown) {
            shown.frmCliente->SetCliID(shop);
            chooseCondVta(shown, 2);
            addConcept(shown, price);
            pressOk(shown);
        });
        // The id is read after run has returned, when the save is over, and nothing else may issue
        // a voucher in between.
        return lastCbteID();
    }

    // The owed list of the credit note shown, every due date, on the voucher.
    static void showOwed(OpenVoucher<TdlgCliCbteNCFinanciera>& shown, int cbteID)
    {
        // Activating the tab is what loads the owed list, so it has to come before the search.
        shown.pcDetalle->SetActivePage(shown.tsCbtes);
        ASSERT_TRUE(MDC().tbCbteSaldos->Active()) << "the tab loads the list on current account";
        // The note falls due after today: Ctrl+F lifts the due-date filter.
        if (!MDC().tbCbteSaldos->Locate(u"CBTE_ID"_qs, cbteID))
            shown.acSetFilter->Execute();
        // Locates again because the filter may just have been lifted, and leaves the cursor on the
        // voucher that the plus or minus key will act on.
        ASSERT_TRUE(MDC().tbCbteSaldos->Locate(u"CBTE_ID"_qs, cbteID));
    }

    // Reads the stored balance from the database, not from the dialog, so it shows what was saved.
    double saldo(int cbteID) const
    {
        return scalar(u"SELECT SALDO FROM CBTES WHERE CBTE_ID = ?"_qs, {cbteID}).toDouble();
    }
    // As the grid lists them: each new line goes before the current one.
    QList<double> lineSaldos(int cbteID) const
    {
        QList<double> found;
        // The inner query sorts the newest line first and the outer one joins the balances into
        // one text. Lines saved as 30 and then 70 are thus read back with the 70 line in front.
        const QString listed = scalar(u"SELECT GROUP_CONCAT(SALDO, ';') FROM (SELECT SALDO FROM CBTE_DET "
                                      "WHERE CBTE_ID = ? ORDER BY CBTEDET_ID DESC)"_qs,
                                      {cbteID})
                                   .toString();
        // Skipping empty parts makes a voucher without lines give an empty list instead of a
        // single 0.
        for (const QString& each : listed.split(u';', Qt::SkipEmptyParts))
            found << each.toDouble();
        return found;
    }

    int interest = 0;
};

TEST_F(FinancialNoteFixture, TheMenuOpensBothNotes)
{
    RegisterSalesWindowClasses();
    for (const QString& name : {u"TdlgCliCbteNDFinanciera"_qs, u"TdlgCliCbteNCFinanciera"_qs})
        EXPECT_NE(FindWindowClass(name), nullptr) << name.toStdString();
}

// Issued on 31 January the debit note falls due on the last day of
// February; it is owed whole from its issue date, refused without a concept,
// and another client drops its concepts.
TEST_F(FinancialNoteFixture, ADebitNoteFallsDueAMonthLaterAndIsOwedWhole)
{
    ::UserSession().WorkDate = date(2024, 1, 31);
    const int before = lastCbteID();
    run<TdlgCliCbteNDFinanciera>(NDFinanciera, [&](OpenVoucher<TdlgCliCbteNDFinanciera>& shown) {
        TFBClientDataSet& cbte = *shown.DataSet();
        // 2024 is a leap year, so one month after 31 January is cut back to 29 February.
        EXPECT_EQ(cbte.FieldByName(u"FEC_VENC"_qs)->AsDateTime(), date(2024, 2, 29));
        shown.UpdateActions();
        EXPECT_FALSE(shown.acInsertCptos->Enabled()) << "a client first";
        shown.frmCliente->SetCliID(shop);
        EXPECT_EQ(pressOk(shown), u"Debe cargar al menos un concepto para generar el comprobante."_qs);
        addConcept(shown, "40");
        // The change of client must drop the 40 added above. If that line stayed, the total
        // checked below would be 140 and not 100.
        shown.frmCliente->SetCliID(consumer);
        EXPECT_TRUE(MDC().tbCbteDet->IsEmpty()) << "another client's note starts again";
        shown.frmCliente->SetCliID(shop);
        chooseCondVta(shown, 2);
        addConcept(shown, "75.25");
        addConcept(shown, "24.75");
        EXPECT_EQ(amount(&cbte, "IMPORTE"), money("100"));
        EXPECT_GT(MDC().tbCbtePie->RecordCount(), 0) << "the server's footer";
        const QString shownText = pressOk(shown);
        EXPECT_TRUE(shownText.isEmpty() || shownText == u"El módulo de datos TMDR no está disponible."_qs)
            << shownText.toStdString();
    });
    const int note = lastCbteID();
    ASSERT_GT(note, before);
    // A column name cannot be bound as a parameter, so it is put into the text, while the note's
    // id is bound.
    const auto stored = [&](const char* column) {
        return scalar(u"SELECT %1 FROM CBTES WHERE CBTE_ID = ?"_qs.arg(QLatin1String(column)), {note});
    };
    EXPECT_DOUBLE_EQ(stored("IMPORTE").toDouble(), 100);
    EXPECT_DOUBLE_EQ(stored("SALDO").toDouble(), 100);
    // The first ten characters are the date, without any time that follows it.
    EXPECT_EQ(stored("FEC_IMPUT").toString().left(10), u"2024-01-31"_qs);
    EXPECT_DOUBLE_EQ(stored("PUNIT_TASA_PORC").toDouble(), 0) << "no punitive rate chosen";
    EXPECT_EQ(stored("FEC_VENC").toString().left(10), u"2024-02-29"_qs);
}

// Each note takes the next number of its book of the client's letter.
TEST_F(FinancialNoteFixture, BothNotesAreNumberedFromTheBookOfTheClientsLetter)
{
    struct Case
    {
        int process;
        bool member; // the consumer, sold with B; else the shop, with A
        const char* letter;
    };
    for (const Case& c : {Case{NDFinanciera, false, "A"}, Case{NDFinanciera, true, "B"},
                          Case{NCFinanciera, false, "A"}, Case{NCFinanciera, true, "B"}}) {
        SCOPED_TRACE(testing::Message() << c.process << " " << c.letter);
        // Read again in each round, because every round saves a note of its own.
        const int before = lastCbteID();
        // A generic lambda, since the two dialogs are different types that are filled in the same
        // way.
        const auto fill = [&](auto& shown) {
            shown.frmCliente->SetCliID(c.member ? consumer : shop);
            chooseCondVta(shown, 2);
            addConcept(shown, "605");
            const QString shownText = pressOk(shown);
            EXPECT_TRUE(shownText.isEmpty() || shownText == u"El módulo de datos TMDR no está disponible."_qs)
                << shownText.toStdString();
        };
        if (c.process == NDFinanciera)
            run<TdlgCliCbteNDFinanciera>(c.process, fill);
        else
            run<TdlgCliCbteNCFinanciera>(c.process, fill);
        const int note = lastCbteID();
        ASSERT_GT(note, before);
        // The join to TALONARIOS lets the letter be checked on the book as well as on the voucher.
        // The columns need their t. or c. prefix.
        const auto stored = [&](const char* column) {
            return scalar(u"SELECT %1 FROM CBTES c JOIN TALONARIOS t ON t.TAL_ID = c.TAL_ID WHERE c.CBTE_ID = ?"_qs.arg(
                              QLatin1String(column)),
                          {note});
        };
        EXPECT_EQ(stored("t.LETRA_CBTE").toString(), QString::fromLatin1(c.letter));
        EXPECT_EQ(stored("c.CBTE_LETRA").toString(), QString::fromLatin1(c.letter));
        EXPECT_EQ(stored("c.CBTE_PTOVTA").toInt(), 3);
        EXPECT_GT(stored("c.CBTE_NRO").toInt(), 0);
    }
}

// On current account the credit note pays owed vouchers at once and keeps
// what it did not impute as its balance, spread over its lines in order; in
// cash its values must make its amount.
TEST_F(FinancialNoteFixture, ACreditNoteKeepsWhatItDidNotImpute)
{
    // The lines are expected in listed order, newest first, and the balance fills them in that
    // order. With 30 and then 70 less 30 imputed, the 70 left covers the first listed line whole
    // and leaves 0 for the second. With 50 and 50, the 70 left gives 50 and then 20.
    struct Case
    {
        const char* name;
        QList<const char*> concepts;
        const char* owed;
        double saldo;
        QList<double> lines;
    };
    const Case cases[] = {
        {"30 then 70, listed 70 and 30, 30 imputed", {"30", "70"}, "30", 70, {70, 0}},
        {"50 and 50, 30 imputed", {"50", "50"}, "30", 70, {50, 20}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each round owes a fresh debit note, issued before the credit note, so its id must be the
        // lower one.
        const int owed = issueDebitNote(c.owed);
        run<TdlgCliCbteNCFinanciera>(NCFinanciera, [&](OpenVoucher<TdlgCliCbteNCFinanciera>& shown) {
            shown.frmCliente->SetCliID(shop);
            chooseCondVta(shown, 2);
            for (const char* price : c.concepts)
                addConcept(shown, price);
            showOwed(shown, owed);
            // Plus imputes the smaller of what the voucher owes and what the note still has. Here
            // 30 is owed against concepts of 100, so 30 is taken and 70 stays as balance.
            QTest::keyClick(shown.tvCbtes, Qt::Key_Plus);
            EXPECT_EQ(shown.GetTotalImput(), money(c.owed));
            EXPECT_EQ(shown.edSaldo->text(), u"70,00"_qs);
            pressOk(shown);
        });
        const int note = lastCbteID();
        ASSERT_GT(note, owed);
        EXPECT_DOUBLE_EQ(saldo(note), c.saldo);
        EXPECT_EQ(lineSaldos(note), c.lines);
        EXPECT_DOUBLE_EQ(saldo(owed), 0) << "the server lowered the voucher the note paid";
    }
}

TEST_F(FinancialNoteFixture, ACreditNoteRefusesMoreImputedThanItsConceptsAndValuesThatDoNotAddUp)
{
    // More is owed than the note will be worth, so the plus key is limited by the concepts: 100 +
    // 10 = 110.
    const int owed = issueDebitNote("200");
    const int before = lastCbteID();
    run<TdlgCliCbteNCFinanciera>(NCFinanciera, [&](OpenVoucher<TdlgCliCbteNCFinanciera>& shown) {
        shown.frmCliente->SetCliID(shop);
        chooseCondVta(shown, 2);
        addConcept(shown, "100");
        addConcept(shown, "10");
        showOwed(shown, owed);
        QTest::keyClick(shown.tvCbtes, Qt::Key_Plus);
        ASSERT_EQ(shown.GetTotalImput(), money("110"));
        shown.pcDetalle->SetActivePage(shown.tsConceptos);
        // Either line could go: what remains, 10 or 100, is below the 110 already imputed, and
        // that is what OK has to refuse.
        MDC().tbCbteDet->Last();
        shown.UpdateActions();
        shown.acDelCptos->Execute();
        EXPECT_EQ(pressOk(shown),
                  u"El total de imputaciones no puede ser mayor que la suma de los conceptos cargados."_qs);
        EXPECT_TRUE(shown.isVisible());

        // Cash: the imputations go with the clerk's consent, and the values must make the note.
        chooseCondVta(shown, 1);
        // The question comes up because there are imputations to lose. Once it is accepted, the
        // total falls back to zero.
        EXPECT_TRUE(boxes.boxes.last().text.startsWith(
            u"El comprobante no acepta imputaciones para la cond. de venta seleccionada."_qs));
        EXPECT_EQ(shown.GetTotalImput(), Currency());
        // One concept is left from before. It is removed so that the cash part starts from a note
        // without lines.
        MDC().tbCbteDet->First();
        shown.acDelCptos->Execute();
        addConcept(shown, "90");
        ASSERT_TRUE(shown.FEfvoEnabled);
        shown.UpdateActions();
        ASSERT_TRUE(shown.acInsEfvo->Enabled());
        // The cash is entered while the concepts make 90. The 10 added afterwards raises the note
        // to 100, so the values no longer match and OK refuses.
        shown.acInsEfvo->Execute();
        addConcept(shown, "10");
        EXPECT_EQ(pressOk(shown), u"El importe de la Nota de Crédito no coincide con la suma de los valores cargados."_qs);
    });
    // No refused attempt may have left a voucher behind.
    EXPECT_EQ(lastCbteID(), before);
}

// Answering No to the change of condition keeps the condition and the imputations.
TEST_F(FinancialNoteFixture, NoToTheCashQuestionKeepsTheImputations)
{
    const int owed = issueDebitNote("50");
    run<TdlgCliCbteNCFinanciera>(NCFinanciera, [&](OpenVoucher<TdlgCliCbteNCFinanciera>& shown) {
        shown.frmCliente->SetCliID(shop);
        chooseCondVta(shown, 2);
        showOwed(shown, owed);
        QTest::keyClick(shown.tvCbtes, Qt::Key_Plus);
        // Without concepts the note has nothing to give, so the amount imputed is zero although 50
        // is owed.
        EXPECT_EQ(shown.GetTotalImput(), Currency()) << "plus does nothing before a concept";
        shown.pcDetalle->SetActivePage(shown.tsConceptos);
        addConcept(shown, "20");
        showOwed(shown, owed);
        QTest::keyClick(shown.tvCbtes, Qt::Key_Plus);
        // 50 is owed but the concepts make 20, so 20 is imputed.
        ASSERT_EQ(shown.GetTotalImput(), money("20"));
        // Queued before the change of condition, because the question is answered while
        // chooseCondVta runs.
        boxes.answers = {mrNo};
        chooseCondVta(shown, 1);
        EXPECT_EQ(shown.GetCondVtaId(), 2);
        EXPECT_EQ(shown.GetTotalImput(), money("20"));
        ASSERT_TRUE(MDC().tbCbteSaldos->Locate(u"CBTE_ID"_qs, owed)) << "plus moved to the next voucher";
        // Minus releases the whole imputation of the current voucher, from 20 back to zero.
        QTest::keyClick(shown.tvCbtes, Qt::Key_Minus);
        EXPECT_EQ(shown.GetTotalImput(), Currency());
    });
}

} // namespace CliCbteFinancieraTests
