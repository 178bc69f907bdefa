#include "SavingsVoucherFixture.h"

#include "midas/Field.h"
#include "qntrcli/core/uArticleFrameServices.h"
#include "qntrcli/credit/uCliCbteCtaLiq.h"
#include "qntrcli/treasury/uFrameCuenta.h"
#include "qntrcli/vouchers/uCbteDetCptos.h"
#include "vcl/Actions.h"
#include "vcl/TextEdits.h"
#include "vcl/WidgetTestSupport.h"

#include "vcl/grid/GridTableView.h"

#include <QApplication>
#include <QTest>

#include <gtest/gtest.h>

namespace CliCbteCtaLiqTests {

constexpr int DebitNote = 28;
constexpr int CreditNote = 29;

class CliCbteCtaLiqTest : public SavingsVoucherFixture<TdlgCliCbteCtaLiq>
{
public:
    // A concept line of the account concept at the price, through the concept dialog.
    void addConcept(const char* price)
    {
        const int article = scalar(u"SELECT ART_ID FROM ARTICULOS WHERE COD_ART = 'COMMANT'"_qs).toInt();
        dialog->UpdateActions();
        ASSERT_TRUE(dialog->acInsCptos->Enabled());
        DriveModal([&] { dialog->acInsCptos->Execute(); },
                   [](QWidget* window) { return qobject_cast<TdlgCbteDetCptos*>(window) != nullptr; },
                   [&](QWidget* window) {
                       auto& line = *qobject_cast<TdlgCbteDetCptos*>(window);
                       line.frmArticulo().SetArtID(article);
                       MDC().tbCbteDet->FieldByName(u"PR_NETO"_qs)->SetAsCurrency(
                           Currency::parse(QString::fromLatin1(price)));
                       line.edPrNetoExit();
                       line.acOk()->Execute();
                       if (line.isVisible()) {
                           ADD_FAILURE() << "the concept was refused: "
                                         << (boxes.boxes.isEmpty() ? QString() : boxes.boxes.last().text).toStdString();
                           line.acCancel()->Execute();
                       }
                   });
    }

    void typeNumber(const QString& number) { typeInto(dialog->edCbteNroText, number); }

    int lastNote() const { return scalar(u"SELECT MAX(CBTE_ID) FROM CBTES"_qs).toInt(); }
};

// The concept buttons wait for an account; edit and delete for a line. With
// lines, OK saves one value of their total, dated the issue date, on the account.
TEST_F(CliCbteCtaLiqTest, ANoteSavesOneValueOfItsLinesTotal)
{
    reopen(CreditNote);
    dialog->UpdateActions();
    EXPECT_FALSE(dialog->acInsCptos->Enabled());
    EXPECT_FALSE(dialog->acEditCptos->Enabled());
    dialog->frmCta->SetCtaID(account);
    EXPECT_EQ(dialog->edDatos->text(), u"A000001 - Pérez Juan Carlos"_qs);
    typeNumber(u"77"_qs);
    EXPECT_EQ(pressOk(), u"Debe cargar al menos un concepto."_qs);
    addConcept("120.50");
    addConcept("79.50");
    dialog->UpdateActions();
    EXPECT_TRUE(dialog->acDelCptos->Enabled());
    EXPECT_EQ(pressOk(), QString());
    const int note = lastNote();
    EXPECT_EQ(scalar(u"SELECT IMPORTE || '/' || CBTE_NRO FROM CBTES WHERE CBTE_ID = ?"_qs, {note}).toString(),
              u"200.0/77"_qs);
    EXPECT_EQ(scalar(u"SELECT COUNT(*) || '/' || SUM(IMPORTE) || '/' || MIN(FEC_MOV) || '/' || MIN(CTA_ID) || '/' || "
                     "MIN(CTAMOV_OPER_ID) FROM CTASMOV WHERE CBTE_ID = ?"_qs,
                     {note})
                  .toString(),
              u"1/200.0/2026-12-01/%1/1"_qs.arg(account));
}

// Without a book an empty number is asked about: No keeps the voucher open
// and unsaved, Yes saves it numbered 0.
TEST_F(CliCbteCtaLiqTest, AMissingHandNumberIsAskedAbout)
{
    reopen(CreditNote, account);
    addConcept("10");
    const QString question = u"No se ha ingresado el número del comprobante\r\n¿Continúa?"_qs;
    boxes.answers = {mrYes, mrNo};
    EXPECT_EQ(pressOk(), question);
    EXPECT_EQ(saved(CreditNote), 0);
    EXPECT_TRUE(dialog->HasCptos());
    EXPECT_EQ(pressOk(), question);
    EXPECT_EQ(saved(CreditNote), 1);
    EXPECT_EQ(scalar(u"SELECT CBTE_NRO FROM CBTES WHERE CBTE_ID = ?"_qs, {lastNote()}).toInt(), 0);
}

// An account number typed over the account the browser asked for and saved
// without its Enter is the note's account, not the one shown before.
TEST_F(CliCbteCtaLiqTest, AnAccountNumberTypedAndSavedWithoutEnterIsTheNotesAccount)
{
    exec(u"UPDATE CUENTAS SET NRO_CTA = 'CA-TIPEADA' WHERE CTA_ID = ?"_qs, {overdraftAccount});
    reopen(CreditNote, account);
    ASSERT_EQ(dialog->frmCta->CtaID(), account);
    addConcept("10");
    typeNumber(u"3"_qs);
    typeInto(dialog->frmCta->edCodCta(), u"CA-TIPEADA"_qs);
    EXPECT_EQ(pressOk(), QString());
    EXPECT_EQ(scalar(u"SELECT CTA_ID FROM CBTES WHERE CBTE_ID = ?"_qs, {lastNote()}).toInt(), overdraftAccount);
}

// Enter from the date goes on to the concept lines, where Ins adds one.
TEST_F(CliCbteCtaLiqTest, EnterFromTheDateReachesTheConceptLines)
{
    reopen(DebitNote, account);
    dialog->edFecEmision->setFocus();
    QTest::keyClick(dialog->edFecEmision, Qt::Key_Return);
    EXPECT_EQ(QApplication::focusWidget(), dialog->tvCbteDet)
        << (QApplication::focusWidget() ? QApplication::focusWidget()->objectName().toStdString() : "none");
}

// A debit note is held to the available balance (all of it passes); a
// credit note never is.
TEST_F(CliCbteCtaLiqTest, ADebitNoteStaysWithinTheAvailableBalance)
{
    reopen(DebitNote, account);
    typeNumber(u"1"_qs);
    addConcept("250000.01");
    EXPECT_EQ(pressOk(), u"El saldo disponible es insuficiente para realizar la operación."_qs);
    MDC().tbCbteDet->Edit();
    MDC().tbCbteDet->FieldByName(u"IMPORTE"_qs)->SetAsCurrency(Currency::fromInt(250000));
    MDC().tbCbteDet->Post();
    EXPECT_EQ(pressOk(), QString());
    EXPECT_EQ(balance(account), Currency());

    reopen(CreditNote, overdraftAccount);
    typeNumber(u"2"_qs);
    addConcept("500000");
    EXPECT_EQ(pressOk(), QString());
    EXPECT_EQ(saved(CreditNote), 1);
}

// Without an account-type filter of its process the picker still finds an
// entity's account: with no default savings account, its default current one.
TEST_F(CliCbteCtaLiqTest, AnEntitysAccountIsFoundWithoutATypeFilter)
{
    reopen(DebitNote);
    EXPECT_TRUE(dialog->frmCta->CtaTipoFilter().isEmptyOrNull());
    const int member = scalar(u"SELECT CLI_ID FROM CLIENTES WHERE COD_CLI = 'A000001'"_qs).toInt();
    dialog->frmCta->SetEntidad(1, member, 302);
    EXPECT_EQ(dialog->frmCta->CtaID(),
              scalar(u"SELECT CTA_ID FROM CUENTAS WHERE BZO_ID = 1 AND ID = ? AND DEFECTO = 'S'"_qs, {member}).toInt());
}

// A new note the clerk has not touched closes with Esc without asking
// whether to drop changes: the account its opener picked is no change of his.
TEST_F(CliCbteCtaLiqTest, AnUntouchedNoteClosesWithoutAsking)
{
    const auto asksOnEsc = [this](const QString& number) {
        boxes.boxes.clear();
        boxes.answers = {mrYes};
        DriveModal([this] { TdlgCliCbteCtaLiq::NewCbte(DebitNote, account); },
                   [](QWidget* shown) { return qobject_cast<TdlgCliCbteCtaLiq*>(shown) != nullptr; },
                   [&](QWidget* shown) {
                       auto& note = *qobject_cast<TdlgCliCbteCtaLiq*>(shown);
                       EXPECT_EQ(note.frmCta->CtaID(), account);
                       if (!number.isEmpty())
                           typeInto(note.edCbteNroText, number);
                       QTest::keyClick(&note, Qt::Key_Escape);
                   });
        for (const auto& box : boxes.boxes)
            if (box.text.contains(u"ha cambiado"_qs))
                return true;
        return false;
    };
    EXPECT_FALSE(asksOnEsc(QString()));
    EXPECT_TRUE(asksOnEsc(u"77"_qs));
}

} // namespace CliCbteCtaLiqTests
