#include "FixedTermFixture.h"
#include "RenumberedCreditDefinitions.h"

#include "midas/Field.h"
#include "qntrcli/core/uParamSys.h"
#include "qntrcli/credit/uCliBoletaDeposito.h"
#include "qntrcli/treasury/uFrameValores.h"
#include "vcl/Actions.h"
#include "vcl/ComboBoxes.h"
#include "vcl/SpinEdits.h"
#include "vcl/StdControls.h"
#include "vcl/TextEdits.h"
#include "vcl/grid/GridTableView.h"
#include "qntrcli/treasury/uFrameCuenta.h"
#include "vcl/ModalResult.h"
#include "vcl/WidgetTestSupport.h"

#include <QApplication>
#include <QLabel>
#include <QTest>

#include <gtest/gtest.h>

namespace CliBoletaDepositoTests {

constexpr int Deposit = 23;

class CliBoletaDepositoTest : public FixedTermFixture
{
protected:
    void TearDown() override
    {
        if (dialog)
            dialog->finish();
        dialog.reset();
        ParamSys().SabadoEnabled = false;
        FixedTermFixture::TearDown();
    }

public:
    // A new certificate for the member's fixed-term account on a line, with
    // 10,000.00 in cash.
    void open(const char* line)
    {
        dialog = CreateUnownedForm<Open<TdlgCliBoletaDeposito>>();
        dialog->open({int(dmInsert), 1, Deposit, -1, fixedTerm});
        const int id = scalar(u"SELECT LN_CRED_ID FROM LINEAS_CREDITO WHERE LN_COD = ?"_qs, {QString::fromLatin1(line)})
                           .toInt();
        dialog->cbLineas->SetEditValue(id);
        emit dialog->cbLineas->activated(dialog->cbLineas->currentIndex());
        dialog->frmValores->ImporteCbte = Currency::fromInt(10000);
        dialog->frmValores->AddEfectivoPendiente();
    }

    QString days(int count)
    {
        return outcome([&] { dialog->edDias->setValue(count); });
    }

    TFormPtr<Open<TdlgCliBoletaDeposito>> dialog;
};

// A weekday term end computes the schedule, its footer and the nominal
// rate; OK saves the certificate with its capital voucher and one interest
// voucher per period, all of them owed.
TEST_F(CliBoletaDepositoTest, ACertificateIsComputedAndSavedWithItsVouchers)
{
    open("PFM");
    // The header's due date follows the term typed below it; the account's
    // note is at hand beside the sale condition, clear of the labels.
    EXPECT_FALSE(dialog->edFecVencimiento->isEnabled());
    dialog->resize(1366, 768);
    dialog->show();
    for (const QLabel* label : dialog->pnlCbteHeader->findChildren<QLabel*>())
        if (label != dialog->lnkVerNota && label->isVisible()) {
            EXPECT_FALSE(label->geometry().intersects(dialog->lnkVerNota->geometry())) << label->text().toStdString();
        }
    EXPECT_EQ(dialog->cbTasasInt->currentText().left(17), u"Plazo fijo 36,5 %"_qs);
    EXPECT_EQ(days(90), QString());
    EXPECT_EQ(MDC().tbCbte->FieldByName(u"FEC_VENC"_qs)->AsDateTime(), TDateTime::encodeDate(2027, 3, 1));
    TFBClientDataSet& plan = *MDC().tbAyudasDet;
    ASSERT_EQ(plan.RecordCount(), 3);
    QStringList interest;
    for (plan.First(); !plan.Eof(); plan.Next())
        interest << plan.FieldByName(u"IMP_INT"_qs)->AsCurrency().toString();
    EXPECT_EQ(interest, (QStringList{u"310.3"_qs, u"319.93"_qs, u"297.65"_qs}));
    EXPECT_EQ(dialog->edTotal->text(), u"$ 10.927,88"_qs);
    EXPECT_EQ(dialog->edTasaNom->text(), u"37,63 %"_qs);
    TFBClientDataSet& footer = *MDC().tbCbtePie;
    ASSERT_TRUE(footer.Locate(u"NRO_ORDEN"_qs, 1));
    EXPECT_EQ(footer.FieldByName(u"IMPORTE"_qs)->AsCurrency(), Currency::parse(u"927.88"_qs));
    // The concepts show the newest line first.
    const QAbstractItemModel* concepts = dialog->tvCbteDet->model();
    QStringList shown;
    for (int row = 0; row < concepts->rowCount(); ++row)
        shown << concepts->index(row, 1).data().toString();
    EXPECT_EQ(shown, (QStringList{u"Estímulo plazo fijo"_qs, u"Importe de capital"_qs}));

    EXPECT_EQ(outcome([&] { dialog->ok(); }), QString());
    const QVariant certificate = scalar(u"SELECT MAX(CBTE_ID) FROM CBTES WHERE CBTEDEF_ID = 59"_qs);
    EXPECT_EQ(scalar(u"SELECT IMPORTE FROM CBTES WHERE CBTE_ID = ?"_qs, {certificate}).toDouble(), 10927.88);
    EXPECT_EQ(scalar(u"SELECT CUOTAS FROM CBTES WHERE CBTE_ID = ?"_qs, {certificate}).toInt(), 3);
    EXPECT_EQ(scalar(u"SELECT COUNT(*) FROM CBTE_CBTE r JOIN CBTES c ON c.CBTE_ID = r.CBTE_ID WHERE r.CBTE_REL_ID = ? "
                     "AND c.CBTEDEF_ID = 25"_qs,
                     {certificate})
                  .toInt(),
              3);
    EXPECT_EQ(scalar(u"SELECT SUM(c.SALDO) FROM CBTE_CBTE r JOIN CBTES c ON c.CBTE_ID = r.CBTE_ID WHERE r.CBTE_REL_ID = ?"_qs,
                     {certificate})
                  .toDouble(),
              10927.88);
    // The capital's voucher bears the certificate's number, each interest
    // voucher its period's, all under the certificate's point of sale.
    const QString numbered = u"c.CBTE_PTOVTA || '-' || c.CBTE_NRO || '-' || COALESCE(c.CBTE_LETRA, '')"_qs;
    const QString own = scalar(u"SELECT %1 FROM CBTES c WHERE c.CBTE_ID = ?"_qs.arg(numbered), {certificate}).toString();
    const QString set =
        scalar(u"SELECT GROUP_CONCAT(n, ', ') FROM (SELECT %1 AS n FROM CBTES c JOIN CBTE_CBTE r ON r.CBTE_ID = "
               "c.CBTE_ID WHERE r.CBTE_REL_ID = ? ORDER BY c.CBTEDEF_ID, c.CBTE_NRO)"_qs.arg(numbered),
               {certificate})
            .toString();
    const QString pointOfSale = own.section(u'-', 0, 0);
    EXPECT_EQ(set, u"%1, %2-1-X, %2-2-X, %2-3-X"_qs.arg(own, pointOfSale));
}

// A database that numbers its certificate otherwise offers that
// definition's lines and saves the certificate under it.
TEST_F(CliBoletaDepositoTest, TheCertificateIsTheDefinitionItsProcessIssues)
{
    using namespace RenumberedCreditDefinitions;
    Renumber([this](const QString& sql, const QVariantList& binds) { exec(sql, binds); });
    open("PFM");
    auto& lines = *dialog->cbLineas->ListSource()->DataSet();
    ASSERT_FALSE(lines.IsEmpty());
    for (lines.First(); !lines.Eof(); lines.Next())
        EXPECT_EQ(lines.FieldByName(u"CBTEDEF_ID"_qs)->AsInteger(), Certificate);
    const auto issued = [&] {
        return scalar(u"SELECT COUNT(*) FROM CBTES WHERE CBTEDEF_ID = ?"_qs, {Certificate}).toInt();
    };
    const int before = issued();
    EXPECT_EQ(days(90), QString());
    EXPECT_EQ(outcome([&] { dialog->ok(); }), QString());
    EXPECT_EQ(issued(), before + 1);
}

// The server holds the certificate to its line's limits as stored when it is
// saved, not as the dialog loaded them: tightened meanwhile, the save is
// refused saying which, nothing is written and the clerk keeps the data.
TEST_F(CliBoletaDepositoTest, TheServerRefusesACertificateOutsideItsLinesStoredLimits)
{
    const QString setting = u"\r\nConfiguración de la línea [Plazo fijo mensual] :\r\n"_qs;
    const struct
    {
        const char* limit;
        QString refusal;
    } cases[] = {
        {"CAP_MAX = 5000", u"El importe neto del comprobante está fuera de los parámetros establecidos en la línea."_qs
                               + setting + u" - Capital mínimo: [$ 1.000,00] .\r\n - Capital máximo: [$ 5.000,00] ."_qs},
        {"CUOTA_MAX = 2", u"La cantidad de estímulos generados está fuera de los parámetros establecidos en la línea."_qs
                              + setting + u" - Cant. mínima de cuotas: [1] .\r\n - Cant. máxima de cuotas: [2] ."_qs},
        {"DIAS_MIN = 120", u"El plazo de días está fuera de los parámetros establecidos en la línea."_qs + setting
                               + u" - Cant. mínima de días: [120] .\r\n - Cant. máxima de días: [365] ."_qs},
    };
    const int before = scalar(u"SELECT COUNT(*) FROM CBTES"_qs).toInt();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.limit);
        open("PFM");
        ASSERT_EQ(days(90), QString());
        exec(u"UPDATE LINEAS_CREDITO SET %1 WHERE LN_COD = 'PFM'"_qs.arg(QString::fromLatin1(c.limit)));
        const QString refusal = outcome([&] { dialog->ok(); });
        EXPECT_TRUE(refusal.endsWith(c.refusal)) << refusal.toStdString();
        EXPECT_TRUE(dialog->isVisible());
        EXPECT_EQ(dialog->edDias->value(), 90);
        EXPECT_EQ(scalar(u"SELECT COUNT(*) FROM CBTES"_qs).toInt(), before);
        dialog->finish();
        dialog.reset();
        exec(u"UPDATE LINEAS_CREDITO SET CAP_MAX = 10000000, CUOTA_MAX = 13, DIAS_MIN = 30 WHERE LN_COD = 'PFM'"_qs);
    }
}

// The term's end is checked as the days move it: a Saturday only when the
// system allows it, never a Sunday or a holiday.
TEST_F(CliBoletaDepositoTest, ATermEndingOnANonWorkingDayIsRefused)
{
    open("PFM");
    const struct
    {
        int days;
        bool saturdays;
        const char* shown;
    } cases[] = {
        {89, false, "La fecha de vencimiento es un día Domingo."},
        {89, true, "La fecha de vencimiento es un día Domingo."},
        {88, false, "La fecha de vencimiento es un día Sábado."},
        {88, true, ""},
        {31, false, "La fecha de vencimiento es un día feriado."},
    };
    for (const auto& c : cases) {
        ParamSys().SabadoEnabled = c.saturdays;
        EXPECT_EQ(days(c.days), QString::fromUtf8(c.shown)) << c.days;
        dialog->edDias->setValue(0);
    }
}

// Moving the due date moves the days with it, and the other way round.
TEST_F(CliBoletaDepositoTest, TheTermDaysAndItsEndAgree)
{
    open("PFCMP");
    days(60);
    EXPECT_EQ(MDC().tbCbte->FieldByName(u"FEC_VENC"_qs)->AsDateTime(), TDateTime::encodeDate(2027, 1, 30));
    MDC().tbCbte->FieldByName(u"FEC_VENC"_qs)->SetAsDateTime(TDateTime::encodeDate(2027, 2, 2));
    emit dialog->edFecVenc->editingFinished();
    EXPECT_EQ(dialog->edDias->value(), 63);
    EXPECT_TRUE(MDC().tbAyudasDet->IsEmpty());
    EXPECT_EQ(outcome([&] { dialog->ok(); }), u"No se han generado los estímulos. Primero debe efectuar los cálculos."_qs);
}

// A new certificate the clerk has not touched closes with Esc without asking
// whether to drop changes: the member and account its opener picked are no
// change of his; the term days he types are.
TEST_F(CliBoletaDepositoTest, AnUntouchedCertificateClosesWithoutAsking)
{
    const auto asksOnEsc = [this](int termDays) {
        boxes.boxes.clear();
        boxes.answers = {mrYes};
        DriveModal([this] { TdlgCliBoletaDeposito::NewCbte(Deposit, fixedTerm); },
                   [](QWidget* shown) { return qobject_cast<TdlgCliBoletaDeposito*>(shown) != nullptr; },
                   [&](QWidget* shown) {
                       auto& certificate = *qobject_cast<TdlgCliBoletaDeposito*>(shown);
                       EXPECT_EQ(certificate.frmCta->CtaID(), fixedTerm);
                       if (termDays > 0)
                           certificate.edDias->setValue(termDays);
                       QTest::keyClick(&certificate, Qt::Key_Escape);
                   });
        for (const auto& box : boxes.boxes)
            if (box.text.contains(u"ha cambiado"_qs))
                return true;
        return false;
    };
    EXPECT_FALSE(asksOnEsc(0));
    EXPECT_TRUE(asksOnEsc(30));
}

// Enter on the term's days goes on to the values instead of asking to issue
// the certificate: the footer's note, made after the dialog's base, is
// still ahead.
TEST_F(CliBoletaDepositoTest, EnterOnTheDaysGoesOnToTheValuesInsteadOfIssuing)
{
    open("PFM");
    dialog->edDias->setFocus();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(QApplication::focusWidget(), u"90"_qs);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    EXPECT_EQ(dialog->edDias->value(), 90);
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_TRUE(boxes.boxes.isEmpty()) << boxes.boxes.value(0).text.toStdString();
    ASSERT_NE(QApplication::focusWidget(), nullptr);
    EXPECT_TRUE(dialog->frmValores->isAncestorOf(QApplication::focusWidget()))
        << QApplication::focusWidget()->metaObject()->className();
}

// The days are judged as typed whole: the first digit of 50 would end the
// term on a Sunday, 50 days end it on a Wednesday and compute the schedule.
TEST_F(CliBoletaDepositoTest, TypedDaysAreJudgedOnceWhole)
{
    open("PFM");
    dialog->edDias->setFocus();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(QApplication::focusWidget(), u"50"_qs);
    EXPECT_TRUE(MDC().tbAyudasDet->IsEmpty()) << "judged before the clerk finished typing";
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    EXPECT_TRUE(boxes.boxes.isEmpty()) << boxes.boxes.value(0).text.toStdString();
    EXPECT_EQ(MDC().tbCbte->FieldByName(u"FEC_VENC"_qs)->AsDateTime(), TDateTime::encodeDate(2027, 1, 20));
    EXPECT_FALSE(MDC().tbAyudasDet->IsEmpty());
}

} // namespace CliBoletaDepositoTests
