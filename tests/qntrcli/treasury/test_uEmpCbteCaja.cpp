/*
 * Tests income and expense vouchers, which share one dialog and differ by the process number given
 * to open. A test opens the dialog, adds concept lines, adds values with payCash or payCashFrom,
 * and calls ok(). That returns the refusal text, but it is also empty when the clerk answers No,
 * so issued() is what tells whether a voucher was saved. Replies to the questions are queued in
 * boxes.answers before ok() is called. Balances and saved rows are then compared with those taken
 * earlier.
 */
#include "CashVoucherFixture.h"

#include "qntrcli/core/uWindowClasses.h"
#include "qntrcli/treasury/TreasuryWindowClasses.h"
#include "qntrcli/treasury/uEmpCbteCaja.h"
#include "qntrcli/treasury/uFrameValores.h"
#include "qntrcli/vouchers/uCbteDetCptos.h"
#include "vcl/Actions.h"
#include "vcl/WidgetTestSupport.h"

#include <gtest/gtest.h>

namespace EmpCbteCajaTests {

// Process numbers, used both to open the dialog and to count its saved vouchers; Ingreso adds to a
// box and Egreso takes from it.
constexpr int Ingreso = 64;
constexpr int Egreso = 65;

class EmpCbteCajaTest : public CashVoucherFixture
{
public:
    void TearDown() override
    {
        // A test that never calls open() has no dialog to finish.
        if (dialog)
            dialog->finish();
        dialog.reset();
        CashVoucherFixture::TearDown();
    }

    void open(int process)
    {
        dialog = CreateUnownedForm<OpenDialog<TdlgEmpCbteCaja>>();
        // Taken before the clerk can save anything, so that issued() counts only from this opening
        // on.
        savedBefore = saved(process);
        dialog->open(Variant::arrayOf({int(dmInsert), 0, process}));
    }

    // The vouchers of the process saved since the dialog opened, beside the
    // demo's own.
    int issued(int process) const { return saved(process) - savedBefore; }

    // A concept line through the concept dialog, as the clerk enters it.
    void addConcept(const char* code, const char* amount)
    {
        // The insert action's enabled state is refreshed here, or the assertion could read an old
        // one.
        dialog->UpdateActions();
        ASSERT_TRUE(dialog->acInsert->Enabled());
        // Execute does not return until the concept dialog closes, so the last lambda fills that
        // dialog in while the second picks it out by its class.
        DriveModal([&] { dialog->acInsert->Execute(); },
                   [](QWidget* window) { return qobject_cast<TdlgCbteDetCptos*>(window) != nullptr; },
                   [&](QWidget* window) {
                       auto& line = *qobject_cast<TdlgCbteDetCptos*>(window);
                       line.frmArticulo().SetArtID(conceptId(code));
                       MDC().tbCbteDet->FieldByName(u"PR_NETO"_qs)->SetAsCurrency(
                           Currency::parse(QString::fromLatin1(amount)));
                       // The price was written to the field and not typed, so the handler for
                       // leaving the edit is called by hand.
                       line.edPrNetoExit();
                       line.acOk()->Execute();
                       // A dialog still open after OK has refused the line; cancelling it lets
                       // Execute return, where the test would otherwise hang.
                       if (line.isVisible()) {
                           ADD_FAILURE() << "the concept was refused";
                           line.acCancel()->Execute();
                       }
                   });
    }

    // The whole pending amount in cash, on the user's cash box.
    void payCash(const char* amount)
    {
        ASSERT_TRUE(MDC().tbValTipos->Locate(u"VAL_TIPO_ID"_qs, 1));
        dialog->frmValores->ImporteCbte = Currency::parse(QString::fromLatin1(amount));
        dialog->frmValores->AddEfectivoPendiente();
        // Posts the cash row if it is still being edited, so that later steps find it stored.
        if (MDC().tbFPValores->IsEditing())
            MDC().tbFPValores->Post();
    }

    // A second cash value like the current one, on another box.
    void payCashFrom(int account, const char* amount)
    {
        // Needs a current value row to copy, so payCash has to come first.
        TFBClientDataSet& values = *MDC().tbFPValores;
        QHash<QString, Variant> copied;
        // Only plain data fields are copied; nested datasets and fields that are not stored data
        // are passed over. The values are read before Append, which moves to a blank row.
        for (int i = 0; i < values.FieldCount(); ++i)
            if (TField* field = values.Fields(i); field->DataType() != ftDataSet && field->FieldKind() == fkData)
                copied.insert(field->FieldName(), field->Value());
        values.Append();
        // FP_VALOR_ID is left out so that the two rows do not share it. Account and amount are
        // written after the loop, or the copied ones would replace them.
        for (auto it = copied.cbegin(); it != copied.cend(); ++it)
            if (it.key() != u"FP_VALOR_ID")
                values.FieldByName(it.key())->SetValue(it.value());
        values.FieldByName(u"CTA_ID"_qs)->SetAsInteger(account);
        values.FieldByName(u"IMPORTE"_qs)->SetAsCurrency(Currency::parse(QString::fromLatin1(amount)));
        values.Post();
    }

    OpenDialogPtr<TdlgEmpCbteCaja> dialog;
    int savedBefore = 0;
};

TEST_F(EmpCbteCajaTest, TheMenuOpensTheCashVouchers)
{
    // The menu finds windows by class name, so the classes have to be registered before the
    // lookup.
    RegisterTreasuryWindowClasses();
    EXPECT_NE(FindWindowClass(u"TdlgEmpCbteCaja"_qs), nullptr);
}

// The footer keeps one "Total" row, and the header's amount, whatever the lines.
TEST_F(EmpCbteCajaTest, TheFooterTotalsTheConceptLines)
{
    open(Ingreso);
    EXPECT_EQ(dialog->edEmpresa->text().isEmpty(), false) << "the company heads the voucher";
    addConcept("INGVAR", "100.00");
    addConcept("DONAC", "50.50");
    TFBClientDataSet& pie = *MDC().tbCbtePie;
    ASSERT_EQ(pie.RecordCount(), 1);
    pie.First();
    EXPECT_EQ(pie.FieldByName(u"TEXTO"_qs)->AsString(), u"Total"_qs);
    EXPECT_EQ(pie.FieldByName(u"IMPORTE"_qs)->AsCurrency(), Currency::parse(u"150.50"_qs));
    EXPECT_EQ(MDC().tbCbte->FieldByName(u"IMPORTE"_qs)->AsCurrency(), Currency::parse(u"150.50"_qs));

    // The line added last is the current one, so deleting takes away 50.50 and the total falls
    // from 150.50 to 100.00.
    dialog->UpdateActions();
    dialog->acDelete->Execute();
    ASSERT_EQ(pie.RecordCount(), 1);
    pie.First();
    EXPECT_EQ(pie.FieldByName(u"IMPORTE"_qs)->AsCurrency(), Currency::parse(u"100.00"_qs));
}

// Income brings the cash into the box the value names, and the voucher is
// the company's.
TEST_F(EmpCbteCajaTest, CashIncomeMovesTheBox)
{
    const double before = balance(box);
    open(Ingreso);
    addConcept("INGVAR", "150.50");
    payCash("150.50");
    // Answers the confirmation asked before saving.
    boxes.answers = {mrYes};
    EXPECT_EQ(dialog->ok(), QString());
    ASSERT_EQ(issued(Ingreso), 1);
    const int cbte = lastCbte();
    EXPECT_DOUBLE_EQ(balance(box), before + 150.50);
    EXPECT_EQ(scalar(u"SELECT ID FROM CBTES WHERE CBTE_ID = ?"_qs, {cbte}).toInt(), 1);
    EXPECT_EQ(scalar(u"SELECT COUNT(*) FROM CBTE_PIE WHERE CBTE_ID = ? AND TEXTO = 'Total'"_qs, {cbte}).toInt(), 1);
}

// A concept ended before the voucher's date warns once, and the voucher is saved.
TEST_F(EmpCbteCajaTest, AnEndedConceptWarnsOnce)
{
    open(Ingreso);
    addConcept("INGVAR", "80.00");
    // The concept was ended after the clerk entered its line.
    MDC().tbCbteDet->Edit();
    // The end date is set on the line itself, since the concept dialog has already accepted it.
    MDC().tbCbteDet->FieldByName(u"FEC_BAJA"_qs)->SetAsDateTime(TDateTime::encodeDate(2026, 1, 1));
    MDC().tbCbteDet->Post();
    payCash("80.00");
    boxes.answers = {mrYes};
    EXPECT_EQ(dialog->ok(), QString());
    EXPECT_EQ(issued(Ingreso), 1);
    // Counted by text, because the confirmation is recorded in the same list.
    int warned = 0;
    for (const auto& shown : boxes.boxes)
        warned += shown.text == u"El detalle del comprobante contiene artículos con fecha de baja menor a la fecha de "
                                "emisión del comprobante."_qs;
    EXPECT_EQ(warned, 1);
}

// Values on two boxes ask once; No keeps the voucher as it was, Yes moves
// each box. An expense takes the cash out.
TEST_F(EmpCbteCajaTest, ValuesOnTwoBoxesAskOnce)
{
    const double mainBefore = balance(box);
    const double treasuryBefore = balance(treasuryBox());
    open(Egreso);
    addConcept("GASVAR", "300");
    payCash("100");
    payCashFrom(treasuryBox(), "200");
    // The first answer is for the confirmation, the second for the question about two boxes.
    boxes.answers = {mrYes, mrNo};
    EXPECT_EQ(dialog->ok(), QString()) << "No returns silently";
    EXPECT_EQ(boxes.boxes.last().text, u"Ha ingresado valores de diferentes cajas, esto realizará un movimiento en cada "
                                       "una de ellas.\r\n¿Continúa?"_qs);
    EXPECT_EQ(issued(Egreso), 0);
    // Both values survive the No, so the second ok() needs nothing entered again.
    EXPECT_EQ(MDC().tbFPValores->RecordCount(), 2);

    // The list keeps the earlier messages, so only those added from here on are counted.
    const qsizetype asked = boxes.boxes.size();
    boxes.answers = {mrYes, mrYes};
    EXPECT_EQ(dialog->ok(), QString());
    EXPECT_EQ(boxes.boxes.size(), asked + 2) << "the confirmation and the question, once";
    ASSERT_EQ(issued(Egreso), 1);
    // The 300 expense splits by the box of each value: 100 from the main one, 200 from the
    // treasury.
    EXPECT_DOUBLE_EQ(balance(box), mainBefore - 100);
    EXPECT_DOUBLE_EQ(balance(treasuryBox()), treasuryBefore - 200);
}

// A received cheque that backs a cheque aid still owed cannot pay an
// expense; the voucher keeps its concepts and values.
TEST_F(EmpCbteCajaTest, AnExpenseRefusesAChequeBackingAnOwedAid)
{
    const int cheque = heldCheque(box, "00640001", 500);
    // Stands for the aid: a voucher of process 38 with its whole 500 still in SALDO.
    exec(u"INSERT INTO CBTES (CBTEDEF_ID, CBTE_EST_ID, ID, FEC_EMISION, IMPORTE, SALDO, USR_ID) "
         "SELECT MIN(CBTEDEF_ID), 1, 1, '2026-11-20', 500, 500, 1 FROM CBTE_DEF WHERE PRC_ID = 38"_qs);
    // Pointing the cheque's movement at that voucher is what makes the cheque back the aid.
    exec(u"UPDATE CTASMOV SET CBTE_ID = (SELECT MAX(CBTE_ID) FROM CBTES) WHERE VAL_ID = ?"_qs, {cheque});
    open(Egreso);
    addConcept("GASVAR", "500");
    ASSERT_TRUE(MDC().tbValTipos->Locate(u"VAL_TIPO_ID"_qs, 2));
    // The selection is passed as the box, its name and the list of cheque ids.
    dialog->frmValores->AddChequesSelec(Variant::arrayOf({box, u"Caja principal"_qs, Variant::arrayOf({cheque})}));
    ASSERT_EQ(MDC().tbFPValores->RecordCount(), 1);
    // The text comes from the frame's own function, so the test follows any change in its wording.
    EXPECT_EQ(dialog->ok(), TfrmValores::ChequeUsadoMessage());
    EXPECT_EQ(issued(Egreso), 0);
    EXPECT_EQ(MDC().tbCbteDet->RecordCount(), 1);
    EXPECT_EQ(MDC().tbFPValores->RecordCount(), 1);
}

TEST_F(EmpCbteCajaTest, AVoucherWithoutConceptsIsRefused)
{
    open(Ingreso);
    // A Yes is queued so that an unanswered confirmation cannot be what stops the voucher.
    boxes.answers = {mrYes};
    EXPECT_EQ(dialog->ok(), u"Debe ingresar al menos un concepto por el cual hace la operación."_qs);
    EXPECT_EQ(issued(Ingreso), 0);
}

} // namespace EmpCbteCajaTests
