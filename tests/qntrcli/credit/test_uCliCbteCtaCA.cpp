#include "SavingsVoucherFixture.h"

#include "midas/Field.h"
#include "qntrcli/credit/uCliCbteCtaCA.h"
#include "qntrcli/treasury/uFPEfectivo.h"
#include "qntrcli/treasury/uFrameCuenta.h"
#include "qntrcli/treasury/uFrameValores.h"
#include "vcl/Actions.h"
#include "vcl/DBDisplays.h"
#include "vcl/PageControl.h"
#include "vcl/TextEdits.h"
#include "report/Report.h"
#include "vcl/WidgetTestSupport.h"

#include <QApplication>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace CliCbteCtaCATests {

constexpr int Deposit = 20;
constexpr int Withdrawal = 21;

class CliCbteCtaCATest : public SavingsVoucherFixture<TdlgCliCbteCtaCA>
{
public:
    // A cash value of the amount, through the values frame.
    void cash(const char* amount)
    {
        dialog->frmValores->ImporteCbte = Currency::parse(QString::fromLatin1(amount));
        dialog->frmValores->AddEfectivoPendiente();
    }

    void setIssueDate(int year, int month, int day)
    {
        if (!MDC().tbCbte->IsEditing())
            MDC().tbCbte->Edit();
        MDC().tbCbte->FieldByName(u"FEC_EMISION"_qs)->SetAsDateTime(TDateTime::encodeDate(year, month, day));
    }

    // A limit in force with the value at every date; a Null value leaves it
    // without a value at any date of this year.
    void setLimit(const char* name, const QVariant& value)
    {
        const QString limit = QString::fromLatin1(name);
        exec(u"UPDATE LIMITES SET ACTIVO = 'S' WHERE LIMITE = ?"_qs, {limit});
        exec(u"DELETE FROM LIMITES_DET WHERE LIMITE_ID = (SELECT LIMITE_ID FROM LIMITES WHERE LIMITE = ?)"_qs, {limit});
        exec(u"INSERT INTO LIMITES_DET (LIMITE_ID, FEC_INI, FEC_FIN, VALOR) SELECT LIMITE_ID, ?, ?, ? FROM LIMITES "
             "WHERE LIMITE = ?"_qs,
             {value.isNull() ? u"2020-01-01"_qs : u"1990-01-01"_qs, value.isNull() ? u"2020-12-31"_qs : u"2050-01-01"_qs,
              value.isNull() ? QVariant(0) : value, limit});
    }

    static QString refusal() { return u"No es posible realizar una extracción por un importe mayor al saldo disponible."_qs; }
};

// The clerk's road: the account's number typed, its balances, signature and
// authorised persons shown, cash entered through the values dialog; OK saves
// the deposit with the account's movement and the concept line and footer of
// its amount.
TEST_F(CliCbteCtaCATest, ADepositShowsTheAccountAndSavesItsValues)
{
    reopen(Deposit);
    QTest::keyClicks(dialog->frmCta->edCodCta(), u"CA-A000001"_qs);
    QTest::keyClick(dialog->frmCta->edCodCta(), Qt::Key_Return);
    ASSERT_EQ(dialog->frmCta->CtaID(), account);
    EXPECT_EQ(dialog->edDatos->text(), u"A000001 - Pérez Juan Carlos"_qs);
    EXPECT_EQ(dialog->edSaldoConfirm->text(), u"250.000,00"_qs);
    EXPECT_EQ(dialog->edSaldo->text(), u"250.000,00"_qs);
    EXPECT_TRUE(dialog->imgFirmas->HasPicture());
    EXPECT_TRUE(dialog->tsPerAuth->TabVisible());
    EXPECT_TRUE(dialog->pnlDebitos->isVisible());

    dialog->frmValores->ImporteCbte = Currency::fromInt(1500);
    ASSERT_TRUE(MDC().tbValTipos->Locate(u"VAL_TIPO_ID"_qs, 1));
    DriveModal([&] { dialog->acValInsert->Execute(); },
               [](QWidget* window) { return qobject_cast<TdlgFPEfectivo*>(window) != nullptr; },
               [](QWidget* window) { qobject_cast<TdlgFPEfectivo*>(window)->acOk()->Execute(); });
    EXPECT_EQ(pressOk(), QString());
    ASSERT_EQ(saved(Deposit), 1);
    const int cbte = scalar(u"SELECT MAX(CBTE_ID) FROM CBTES"_qs).toInt();
    EXPECT_EQ(scalar(u"SELECT IMPORTE FROM CBTES WHERE CBTE_ID = ?"_qs, {cbte}).toDouble(), 1500);
    EXPECT_EQ(scalar(u"SELECT COUNT(*) FROM CBTE_DET d JOIN ARTICULOS a ON a.ART_ID = d.ART_ID WHERE d.CBTE_ID = ? "
                     "AND a.COD_ART = 'DEPCA' AND d.IMPORTE = 1500"_qs,
                     {cbte})
                  .toInt(),
              1);
    EXPECT_EQ(balance(account), Currency::fromInt(251500));
    // Continued: a new voucher waits for the next account.
    EXPECT_EQ(dialog->frmCta->CtaID(), -1);
    EXPECT_TRUE(dialog->frmValores->IsEmpty());
}

// F10 at once on a new deposit: refused for its missing values, the dialog
// open with its account, nothing saved.
TEST_F(CliCbteCtaCATest, ADepositWithoutValuesIsRefused)
{
    reopen(Deposit, account);
    QWidget* focused = QApplication::focusWidget();
    QTest::keyClick(focused ? focused : dialog.get(), Qt::Key_F10);
    dialog->endLoop();
    ASSERT_FALSE(boxes.boxes.isEmpty());
    EXPECT_EQ(boxes.boxes.last().text, u"Debe ingresar los valores del comprobante: su importe no puede ser 0."_qs);
    boxes.boxes.clear();
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_EQ(dialog->frmCta->CtaID(), account);
    EXPECT_EQ(saved(Deposit), 0);
}

// The available balance bounds a withdrawal: all of it passes, a cent more is
// refused by the dialog, and overdraft lets it through only when both the
// system and the account allow it.
TEST_F(CliCbteCtaCATest, AWithdrawalStaysWithinTheAvailableBalance)
{
    struct Case
    {
        const char* what;
        bool overdraftAccount;
        bool systemAllows;
        const char* amount;
        bool saves;
    } const cases[] = {
        {"all of it", false, false, "250000", true},
        {"a cent more", false, false, "250000.01", false},
        {"overdraft allowed", true, true, "1000", true},
        {"overdraft account, system off", true, false, "1000", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        exec(u"UPDATE PARAM_SYS SET VALOR = ? WHERE PARAM = 'CA_OperaDescubierto'"_qs,
             {c.systemAllows ? u"S"_qs : u"N"_qs});
        ParamSys().CA_OperaDescubierto = c.systemAllows;
        const int ctaID = c.overdraftAccount ? overdraftAccount : account;
        const Currency before = balance(ctaID);
        reopen(Withdrawal, ctaID);
        cash(c.amount);
        const QString shown = pressOk();
        EXPECT_EQ(shown.contains(refusal()), !c.saves) << shown.toStdString();
        EXPECT_EQ(balance(ctaID), c.saves ? before - Currency::parse(QString::fromLatin1(c.amount)) : before);
    }
}

// The server is the judge: a client that believes overdraft is allowed still
// gets the refusal, with nothing saved.
TEST_F(CliCbteCtaCATest, TheServerRefusesAnOverdraftTheSystemDoesNotAllow)
{
    ParamSys().CA_OperaDescubierto = true;
    reopen(Withdrawal, overdraftAccount);
    cash("1000");
    EXPECT_TRUE(pressOk().endsWith(refusal()));
    EXPECT_EQ(saved(Withdrawal), 0);
    EXPECT_EQ(scalar(u"SELECT COUNT(*) FROM CTASMOV WHERE CBTE_ID IS NOT NULL AND CTA_ID = ?"_qs, {overdraftAccount})
                  .toInt(),
              0);
    EXPECT_FALSE(dialog->frmValores->IsEmpty());
}

// A withdrawal dated back is held to the balance of its own day, not the
// working date's.
TEST_F(CliCbteCtaCATest, ABackDatedWithdrawalIsCheckedAtItsDate)
{
    reopen(Withdrawal, account);
    setIssueDate(2026, 9, 30);
    cash("100");
    EXPECT_EQ(pressOk(), refusal());
    setIssueDate(2026, 10, 1);
    EXPECT_EQ(pressOk(), QString());
    EXPECT_EQ(saved(Withdrawal), 1);
}

// The day's cash withdrawals against their limit: a Null limit refuses any
// cash, a negative one none, and the day's earlier withdrawals count.
TEST_F(CliCbteCtaCATest, TheDailyCashWithdrawalLimit)
{
    struct Case
    {
        const char* what;
        QVariant limit;
        const char* earlier;
        const char* amount;
        QString refusal;
    } const cases[] = {
        {"null limit", QVariant(), nullptr, "10", u"No es posible realizar esta operación.\r\nEl total de extracciones "
                                                 "en efectivo en esta fecha [$ 10,00] supera el límite máximo "
                                                 "permitido [$ 0,00]."_qs},
        {"negative limit", -1, nullptr, "200000", QString()},
        {"earlier ones count", 1000, "700", "400", u"No es posible realizar esta operación.\r\nEl total de extracciones "
                                                   "en efectivo en esta fecha [$ 1.100,00] supera el límite máximo "
                                                   "permitido [$ 1.000,00]."_qs},
        {"within the limit", 1000, "700", "300", QString()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        setLimit("LIMITE_DIA_EXT_EFVO_AMV", -1);
        reopen(Withdrawal, account);
        if (c.earlier) {
            cash(c.earlier);
            EXPECT_EQ(pressOk(), QString());
        }
        setLimit("LIMITE_DIA_EXT_EFVO_AMV", c.limit);
        dialog->frmCta->SetCtaID(account);
        cash(c.amount);
        EXPECT_EQ(pressOk(), c.refusal);
        exec(u"UPDATE CTASMOV SET CTAMOV_EST_ID = 0 WHERE CBTE_ID IS NOT NULL"_qs);
        exec(u"UPDATE CBTES SET CBTE_EST_ID = 0"_qs);
    }
}

// A deposit that takes the day's cash past its limit is saved, and then the
// sworn declaration of the account and day is printed.
TEST_F(CliCbteCtaCATest, ADepositOverItsLimitPrintsTheSwornDeclaration)
{
    setLimit("LIMITE_DIA_DEP_EFVO_AM", 1000);
    QTemporaryDir folder;
    const QString printed = folder.filePath(u"ddjj.pdf"_qs);
    int deposits = 0;
    mdr->ReportOutput = [&](TDBReport& report) {
        reports.append(report.ReportID());
        deposits = mdr->DataSetByName(u"tbDDJJ_Print"_qs)->RecordCount();
        report.Report().PrepareReport();
        report.Report().ExportToPdf(printed);
    };
    reopen(Deposit, account);
    cash("800");
    EXPECT_EQ(pressOk(), QString());
    EXPECT_TRUE(reports.isEmpty());
    dialog->frmCta->SetCtaID(account);
    cash("300");
    EXPECT_EQ(pressOk(), QString());
    EXPECT_EQ(saved(Deposit), 2);
    EXPECT_EQ(reports, QList<int>{114});
    EXPECT_EQ(deposits, 2);
    EXPECT_GT(QFileInfo(printed).size(), 0);
}

} // namespace CliCbteCtaCATests
