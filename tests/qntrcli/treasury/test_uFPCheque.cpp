/*
 * Exercises the cheque dialog in two ways: through the frame's InsertValor for a new cheque, and
 * opened directly in edit mode on a cheque stored beforehand. The dialog works on the shared
 * values dataset, and its concept lines live in a second dataset that the tests read while the
 * dialog is still open. Each drive callback runs inside the modal loop, so it has to end by
 * accepting or cancelling the dialog. Checks placed after the modal call show what was kept or
 * restored.
 */
#include "qntrcli/treasury/uFPCheque.h"

#include "ValuesFixture.h"
#include "midas/Field.h"
#include "qntrcli/core/uArticleFrameServices.h"
#include "qntrcli/persons/uFrameBanco.h"
#include "qntrcli/stock/ArticleFrameServices.h"
#include "qntrcli/treasury/uFrameCuenta.h"
#include "vcl/Actions.h"
#include "vcl/ModalResult.h"
#include "qntrcli/vouchers/uCbteDetCptos.h"
#include "vcl/PageControl.h"
#include "vcl/grid/GridTableView.h"

#include <QTabBar>
#include <QTest>

namespace FPChequeTest {

using FPChequeTest = ValuesFixture;

// A received cheque is typed in on the clerk's box: its bank brings the
// branch number, each missing datum is refused in turn with the data kept,
// and the cheque posts with its crediting worked out.
TEST_F(FPChequeTest, AReceivedChequeNeedsItsDataAndIsCreditedAfterClearing)
{
    // A branch number of four digits is kept whole.
    const QString branch = u"0213"_qs;
    const int bank = scalar(u"SELECT MIN(BCO_ID) FROM BANCOS WHERE NRO_SUC = ?"_qs, {branch}).toInt();
    // MIN gives NULL when no bank has this branch number, so the test stops here instead of
    // driving the dialog without a bank.
    ASSERT_GT(bank, 0);
    frame->OpenData(3);
    frame->ImporteCbte = Currency::fromInt(10000);
    selectType(2);
    QStringList refusals;
    driveModal<TdlgFPCheque>([this] { EXPECT_TRUE(frame->InsertValor()); },
                             [&](TdlgFPCheque& dialog) {
                                 EXPECT_EQ(dialog.Caption(), u"Cheque"_qs);
                                 EXPECT_EQ(dialog.frmCta->CtaID(), userBox);
                                 TFBClientDataSet& value = *dialog.DataSet();
                                 EXPECT_EQ(value.FieldByName(u"IMPORTE"_qs)->AsCurrency(), Currency::fromInt(10000));
                                 // Old boxes are cleared first, so the text recorded is the first
                                 // one raised by this press. When there is none, value(0) gives an
                                 // empty string, which is how the accepted OK appears at the end
                                 // of the expected list.
                                 const auto ok = [&] {
                                     boxes.boxes.clear();
                                     dialog.acOk()->Execute();
                                     refusals.append(boxTexts().value(0));
                                 };
                                 // Both dates are filled in before the first OK, so the missing
                                 // bank is the first thing refused.
                                 value.FieldByName(u"FEC_EMISION"_qs)->SetAsDateTime(TDateTime::encodeDate(2024, 2, 28));
                                 value.FieldByName(u"FEC_CD"_qs)->SetAsDateTime(TDateTime::encodeDate(2024, 3, 8));
                                 ok();
                                 dialog.frmBanco->SetBcoID(bank);
                                 // Compared as text, because as a number 0213 would lose its
                                 // leading zero.
                                 EXPECT_EQ(value.FieldByName(u"BCO_NRO_SUC"_qs)->AsString(), branch);
                                 // The refusal puts the clerk in the box it names, wherever the focus was.
                                 dialog.edLibrador->setFocus();
                                 ok();
                                 // The focus was moved to another box just before OK, so finding
                                 // it here proves that the refusal moved it.
                                 EXPECT_EQ(dialog.focusWidget(), dialog.edCP);
                                 typeInto(dialog.edCP, u"2000"_qs);
                                 ok();
                                 typeInto(dialog.edNroChq, u"12345678"_qs);
                                 ok();
                                 typeInto(dialog.edNroCta, u"555"_qs);
                                 typeInto(dialog.edHsClering, u"48"_qs);
                                 ok();
                             });
    // Five presses of OK in order: each of the first four is refused for the next missing datum,
    // and the last one is accepted.
    EXPECT_EQ(refusals, (QStringList{u"Debe ingresar el banco."_qs, u"Debe ingresar la plaza (código postal)."_qs,
                                     u"Debe ingresar el Nº de cheque."_qs,
                                     u"Debe ingresar el Nº de cuenta."_qs, QString()}));
    TFBClientDataSet& value = *mdc->tbFPValores;
    ASSERT_EQ(value.RecordCount(), 1);
    EXPECT_EQ(value.FieldByName(u"BCO_ID"_qs)->AsInteger(), bank);
    EXPECT_EQ(value.FieldByName(u"VAL_TIPO_ID"_qs)->AsInteger(), 2);
    // The 48 typed as clearing hours is stored as days: 48 / 24 = 2.
    EXPECT_EQ(value.FieldByName(u"DIAS_CLEARING"_qs)->AsInteger(), 2);
    EXPECT_GT(value.FieldByName(u"DIAS_ACRED"_qs)->AsInteger(), 0);
    EXPECT_TRUE(value.FieldByName(u"Valor"_qs)->AsString().contains(u"Nº 12345678"_qs));
}

// A stored received cheque with two concept lines, the cheque current.
void chequeWithConcepts(TMDC& mdc, int box, int bank)
{
    TFBClientDataSet& value = *mdc.tbFPValores;
    value.Append();
    const auto set = [&value](const char* name, const Variant& to) {
        value.FieldByName(QString::fromLatin1(name))->SetValue(to);
    };
    set("VAL_TIPO_ID", 2);
    set("CTA_ID", box);
    set("BCO_ID", bank);
    set("BCO_NRO_SUC", u"1"_qs);
    set("CP", u"2000"_qs);
    set("NRO_CHQ", u"7001"_qs);
    set("BCO_NRO_CTA", u"555"_qs);
    set("IMPORTE", Currency::fromInt(300));
    value.FieldByName(u"FEC_EMISION"_qs)->SetAsDateTime(TDateTime::encodeDate(2024, 2, 28));
    value.FieldByName(u"FEC_CD"_qs)->SetAsDateTime(TDateTime::encodeDate(2024, 3, 8));
    // The cheque is posted before its concept lines are appended, and it stays the current record
    // for the dialog to edit.
    value.Post();
    TFBClientDataSet& concepts = *mdc.tbFPCptos;
    // The two lines add up to 100 + 200 = 300, the amount of the cheque and the footer total
    // expected by the tests.
    for (const auto& [article, amount] : {std::pair{1, 100}, std::pair{2, 200}}) {
        concepts.Append();
        concepts.FieldByName(u"ART_ID"_qs)->SetAsInteger(article);
        concepts.FieldByName(u"DESCRIPCION"_qs)->SetAsString(u"Concepto %1"_qs.arg(article));
        concepts.FieldByName(u"CANT"_qs)->SetAsCurrency(Currency::fromInt(1));
        concepts.FieldByName(u"IMPORTE"_qs)->SetAsCurrency(Currency::fromInt(amount));
        concepts.Post();
    }
}

// With concept lines the cheque shows them on a second page: they are
// edited there only, and cancelling the edit brings back the lines deleted
// meanwhile. Without them the pages' tabs are hidden and none is added.
TEST_F(FPChequeTest, CancellingAnEditBringsBackTheConceptLines)
{
    const int bank = scalar(u"SELECT MIN(BCO_ID) FROM BANCOS"_qs).toInt();
    frame->OpenData(3);
    ASSERT_NO_FATAL_FAILURE(chequeWithConcepts(*mdc, userBox, bank));
    TFBClientDataSet& concepts = *mdc->tbFPCptos;
    ASSERT_EQ(concepts.RecordCount(), 2);

    // Held by the test itself, so the callbacks can reach the dialog and its controls directly.
    auto dialog = CreateUnownedForm<TdlgFPCheque>();
    DriveModal([&] { dialog->ShowWithParamsNoResult({int(dmEdit), 0, 3, 0, 0, 0, true, 1}); },
               [](QWidget* w) { return qobject_cast<TdlgFPCheque*>(w) != nullptr; },
               [&](QWidget*) {
                   EXPECT_TRUE(dialog->pcCheque->tabBar()->isVisible());
                   EXPECT_EQ(dialog->pcCheque->ActivePage(), dialog->tsDatos);
                   // An action's enabled state is worked out in Update, so it is called before
                   // each check; otherwise the state from the previous page could be read.
                   dialog->acEditCpto->Update();
                   EXPECT_FALSE(dialog->acEditCpto->isEnabled()) << "not from the data page";
                   dialog->pcCheque->SetActivePage(dialog->tsCptos);
                   for (TAction* action : {dialog->acInsCpto, dialog->acEditCpto, dialog->acDelCpto}) {
                       action->Update();
                       EXPECT_TRUE(action->isEnabled()) << action->text().toStdString();
                   }
                   EXPECT_EQ(dialog->grdCptos->FooterSummaryValue(3).toCurrency(), Currency::fromInt(300));
                   dialog->grdCptos->setFocus();
                   // The line leaves the dataset at once, while the dialog is still open, so
                   // cancelling has to put it back rather than merely skip a save.
                   QTest::keyClick(dialog->grdCptos, Qt::Key_Delete, Qt::ShiftModifier);
                   EXPECT_EQ(concepts.RecordCount(), 1);
                   // The answer is queued before Escape is pressed, because the question is
                   // answered while that key press is still being handled.
                   boxes.answers = {mrYes};
                   QTest::keyClick(dialog.get(), Qt::Key_Escape);
               });
    EXPECT_EQ(concepts.RecordCount(), 2);
    EXPECT_EQ(mdc->tbFPValores->FieldByName(u"NRO_CHQ"_qs)->AsString(), u"7001"_qs);

    // The cheque still has its two lines at this point. What differs from the first dialog is the
    // last two arguments, false and 0 instead of true and 1, and these hide the tabs and disable
    // the concept actions.
    auto plain = CreateUnownedForm<TdlgFPCheque>();
    DriveModal([&] { plain->ShowWithParamsNoResult({int(dmEdit), 0, 3, 0, 0, 0, false, 0}); },
               [](QWidget* w) { return qobject_cast<TdlgFPCheque*>(w) != nullptr; },
               [&](QWidget*) {
                   EXPECT_FALSE(plain->pcCheque->tabBar()->isVisible());
                   plain->acInsCpto->Update();
                   EXPECT_FALSE(plain->acInsCpto->isEnabled());
                   plain->acCancel()->Execute();
               });
}

// A concept line is added on the concepts page through the concept dialog:
// the article chosen there, its quantity and price, and the amount they make.
TEST_F(FPChequeTest, AConceptLineIsAddedThroughTheConceptDialog)
{
    // Done before the concept dialog opens, since that dialog holds the article frame used below.
    RegisterArticleFrameServices();
    // Differs from articles 1 and 2 of the stored lines, so the Locate at the end can only find
    // the added line.
    constexpr int GastosAdm = 3;
    const int bank = scalar(u"SELECT MIN(BCO_ID) FROM BANCOS"_qs).toInt();
    frame->OpenData(3);
    ASSERT_NO_FATAL_FAILURE(chequeWithConcepts(*mdc, userBox, bank));
    TFBClientDataSet& concepts = *mdc->tbFPCptos;
    auto dialog = CreateUnownedForm<TdlgFPCheque>();
    DriveModal([&] { dialog->ShowWithParamsNoResult({int(dmEdit), 0, 3, 0, 0, 0, true, 1}); },
               [](QWidget* w) { return qobject_cast<TdlgFPCheque*>(w) != nullptr; },
               [&](QWidget*) {
                   dialog->pcCheque->SetActivePage(dialog->tsCptos);
                   // A second modal is driven inside the first: the cheque dialog stays open
                   // underneath and goes on when the concept dialog closes.
                   DriveModal([&] { dialog->acInsCpto->Execute(); },
                              [](QWidget* w) { return qobject_cast<TdlgCbteDetCptos*>(w) != nullptr; },
                              [&](QWidget* w) {
                                  auto& line = *qobject_cast<TdlgCbteDetCptos*>(w);
                                  line.frmArticulo().SetArtID(GastosAdm);
                                  concepts.FieldByName(u"CANT"_qs)->SetAsCurrency(Currency::fromInt(2));
                                  concepts.FieldByName(u"PR_NETO"_qs)->SetAsCurrency(Currency::fromInt(25));
                                  // Quantity and price were set on the dataset and not typed, so
                                  // no box loses the focus; the exit handler is called by hand in
                                  // its place. The line should then be worth 2 x 25 = 50.
                                  line.edCantExit();
                                  line.acOk()->Execute();
                                  // A dialog still visible means that OK was refused; the box
                                  // texts are added to the failure to show why.
                                  EXPECT_FALSE(line.isVisible()) << boxTexts().join(u'\n').toStdString();
                              });
                   EXPECT_EQ(concepts.RecordCount(), 3) << boxTexts().join(u'\n').toStdString();
                   // The footer takes in the new line before the cheque is accepted: 300 + 50 =
                   // 350.
                   EXPECT_EQ(dialog->grdCptos->FooterSummaryValue(3).toCurrency(), Currency::fromInt(350));
                   dialog->acOk()->Execute();
               });
    // Locate also makes the added line current, so the checks below would read some other line if
    // it failed.
    ASSERT_TRUE(concepts.Locate(u"ART_ID"_qs, GastosAdm));
    EXPECT_EQ(concepts.FieldByName(u"IMPORTE"_qs)->AsCurrency(), Currency::fromInt(50));
    EXPECT_EQ(concepts.FieldByName(u"CANT"_qs)->AsCurrency(), Currency::fromInt(2));
}

} // namespace FPChequeTest
