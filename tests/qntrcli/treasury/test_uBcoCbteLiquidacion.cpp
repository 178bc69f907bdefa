#include "CashVoucherFixture.h"

#include "qntrcli/treasury/uBcoCbteLiquidacion.h"
#include "qntrcli/treasury/uFrameCuenta.h"
#include "qntrcli/vouchers/uCbteAnulacion.h"
#include "vcl/ComboBoxes.h"
#include "vcl/TextEdits.h"
#include "vcl/WidgetTestSupport.h"

#include "vcl/grid/GridTableView.h"

#include <QApplication>
#include <QCheckBox>
#include <QHeaderView>
#include <QFile>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace BcoCbteLiquidacionTests {

constexpr int Liquidation = 105;
constexpr int InternalReceipt = 30;

// A bank's debits file in the demo's format, read into a liquidation of the
// bank account "1234/5": a heading, then per line the voucher (10 digits),
// the amount debited with two implied decimals (12) and the result "00".
class BcoCbteLiquidacionTest : public CashVoucherFixture
{
protected:
    void SetUp() override
    {
        CashVoucherFixture::SetUp();
        if (HasFatalFailure())
            return;
        ASSERT_TRUE(folder.isValid());
        client = scalar(u"SELECT MIN(CLI_ID) FROM CLIENTES WHERE CLI_ID > (SELECT MIN(CLI_ID) FROM CLIENTES)"_qs).toInt();
        dialog = CreateUnownedForm<OpenDialog<TdlgBcoCbteLiquidacion>>();
        dialog->open(Variant::arrayOf({int(dmInsert), 0, Liquidation}));
        dialog->chkShowLog->setChecked(false);
        dialog->frmCta->SetCtaID(bank);
    }

public:
    void TearDown() override
    {
        if (dialog)
            dialog->finish();
        dialog.reset();
        CashVoucherFixture::TearDown();
    }

    // A voucher of the member owing Balance; state 0 annulled.
    int voucher(int number, double balance, int state = 1)
    {
        exec(u"INSERT INTO CBTES (CBTEDEF_ID, CBTE_EST_ID, CBTETIPO_ID, ID, FEC_EMISION, FEC_IMPUT, FEC_VENC, CBTE_PTOVTA, "
             "CBTE_NRO, CBTE_LETRA, IMPORTE, SALDO, USR_ID) VALUES (9371, ?, 1, ?, '2026-11-01', '2026-11-01', "
             "'2026-11-10', 94, ?, 'X', 100, ?, (SELECT MIN(USR_ID) FROM USUARIOS))"_qs,
             {state, client, number, balance});
        return scalar(u"SELECT MAX(CBTE_ID) FROM CBTES"_qs).toInt();
    }

    static QByteArray line(int cbte, const char* cents, const char* code = "00")
    {
        return QByteArray::number(cbte).rightJustified(10, '0') + QByteArray(cents).rightJustified(12, '0') + code
               + "\r\n";
    }

    QString file(const QByteArray& lines)
    {
        const QString name = folder.filePath(u"debitos.txt"_qs);
        QFile out(name);
        EXPECT_TRUE(out.open(QIODevice::WriteOnly));
        out.write("BANCO DEMO DEBITOS 202612\r\n" + lines);
        return name;
    }

    void import(const QByteArray& lines)
    {
        dialog->SetArchivo(file(lines));
        dialog->UpdateActions();
        ASSERT_TRUE(dialog->acImportar->Enabled());
        dialog->acImportar->trigger();
    }

    TFBClientDataSet& rows() const { return *MDC().tbCbteLiqBco; }

    bool locate(int cbte) const { return rows().Locate(u"CBTE_CANCEL_ID"_qs, cbte); }

    double stored(const char* column, int cbte) const
    {
        return scalar(u"SELECT %1 FROM CBTES WHERE CBTE_ID = ?"_qs.arg(QString::fromLatin1(column)), {cbte}).toDouble();
    }

    QTemporaryDir folder;
    OpenDialogPtr<TdlgBcoCbteLiquidacion> dialog;
    int client = 0;
};

// Balance 100 debited 120: a surcharge of 20, 120 in all; debited 80: 80,
// never the whole balance; no balance: not processed until a credit note is
// asked; annulled: shown, never counted. The total is what the processed
// rows were debited.
TEST_F(BcoCbteLiquidacionTest, EachVoucherIsClassedByItsBalanceAndTheTotalCountsTheProcessedOnes)
{
    EXPECT_EQ(dialog->cbArchEntrada->EditValue().isEmptyOrNull(), false);
    const int over = voucher(9401, 100), under = voucher(9402, 100), paid = voucher(9403, 0),
              annulled = voucher(9404, 100, 0);
    import(line(over, "12000") + line(under, "8000") + line(paid, "5000") + line(annulled, "3000"));
    const struct
    {
        int cbte;
        const char *rgo, *importe;
        int draw;
    } expected[] = {{over, "20", "120", 1}, {under, "0", "80", 1}, {paid, "0", "0", 3}, {annulled, "0", "30", 0}};
    ASSERT_EQ(rows().RecordCount(), 4);
    for (const auto& row : expected) {
        ASSERT_TRUE(locate(row.cbte)) << row.cbte;
        EXPECT_EQ(rows().FieldByName(u"IMP_RGO"_qs)->AsCurrency(), money(row.rgo)) << row.cbte;
        EXPECT_EQ(rows().FieldByName(u"IMPORTE"_qs)->AsCurrency(), money(row.importe)) << row.cbte;
        EXPECT_EQ(rows().FieldByName(u"AUX_DRAW_ID"_qs)->AsInteger(), row.draw) << row.cbte;
    }
    EXPECT_EQ(dialog->Total(), money("200"));
    EXPECT_EQ(footer(*MDC().tbCbtePie), QList<Currency>{money("200")});

    // Asking a credit note for the voucher without balance counts it; for
    // one with a balance the request does not stay.
    for (const int cbte : {paid, over}) {
        ASSERT_TRUE(locate(cbte));
        setField(rows(), "GEN_NCR", u"S"_qs);
        if (rows().IsEditing())
            rows().Post();
    }
    ASSERT_TRUE(locate(paid));
    EXPECT_EQ(rows().FieldByName(u"AUX_DRAW_ID"_qs)->AsInteger(), 2);
    ASSERT_TRUE(locate(over));
    EXPECT_EQ(rows().FieldByName(u"GEN_NCR"_qs)->AsString(), u"N"_qs);
    EXPECT_EQ(dialog->Total(), money("250"));
    EXPECT_EQ(dialog->DataSet()->FieldByName(u"IMPORTE"_qs)->AsCurrency(), money("250"));
}

// Saved, each voucher with a balance is paid by an internal receipt of what
// the bank debited, the excess over the balance a surcharge; the file's log
// is kept as a process-106 row. Annulled, the balances come back.
TEST_F(BcoCbteLiquidacionTest, TheSavedLiquidationPaysByInternalReceiptsAndItsAnnulmentGivesBack)
{
    const int over = voucher(9411, 100), under = voucher(9412, 100), paid = voucher(9413, 0);
    import(line(over, "12000") + line(under, "8000") + line(paid, "5000"));
    ASSERT_EQ(dialog->ok(), QString());
    const int liquidation = scalar(u"SELECT MAX(c.CBTE_ID) FROM CBTES c JOIN CBTE_DEF d ON d.CBTEDEF_ID = c.CBTEDEF_ID "
                                   "WHERE d.PRC_ID = 105"_qs)
                                .toInt();
    EXPECT_EQ(stored("IMPORTE", liquidation), 200);
    EXPECT_EQ(stored("SALDO", over), 0);
    EXPECT_EQ(stored("SALDO", under), 20);
    EXPECT_EQ(stored("SALDO", paid), 0);
    const struct
    {
        int cbte;
        double importe, rgo;
    } receipts[] = {{over, 120, 20}, {under, 80, 0}};
    for (const auto& r : receipts)
        EXPECT_EQ(scalar(u"SELECT COUNT(*) FROM CBTE_IMPUT i JOIN CBTES c ON c.CBTE_ID = i.CBTE_ID WHERE "
                         "i.CBTE_CANCEL_ID = ? AND c.CBTEDEF_ID = ? AND c.IMPORTE = ? AND i.MONTO_IMPUT = ? "
                         "AND i.IMP_RGO = ?"_qs,
                         {r.cbte, InternalReceipt, r.importe, r.importe, r.rgo})
                      .toInt(),
                  1)
            << r.cbte;
    EXPECT_EQ(scalar(u"SELECT COUNT(*) FROM CBTE_LIQ WHERE CBTE_ID = ?"_qs, {liquidation}).toInt(), 3);
    EXPECT_THAT(scalar(u"SELECT LOG_MSG FROM PRCLOGS WHERE PRC_ID = 106 AND LOG_DESCRIPCION = 'debitos.txt'"_qs)
                    .toString()
                    .toStdString(),
                ::testing::HasSubstr("Registros agregados a la liquidación: 2"));
    // The file's log names the liquidation it was saved with.
    EXPECT_EQ(scalar(u"SELECT ID FROM PRCLOGS WHERE PRC_ID = 106 AND BZO_ID = 15 AND LOG_DESCRIPCION = 'debitos.txt'"_qs)
                  .toInt(),
              liquidation);

    loginWithGroups({1, 8});
    QString refusal;
    AnularCbteLeg(liquidation, refusal);
    ASSERT_EQ(refusal, QString());
    EXPECT_EQ(stored("SALDO", over), 100);
    EXPECT_EQ(stored("SALDO", under), 100);
    EXPECT_EQ(scalar(u"SELECT COUNT(*) FROM CBTES WHERE CBTEDEF_ID = ? AND CBTE_EST_ID <> 0 AND ID = ? "
                     "AND CBTE_NRO = (SELECT CBTE_NRO FROM CBTES WHERE CBTE_ID = ?)"_qs,
                     {InternalReceipt, client, liquidation})
                  .toInt(),
              0);
}

// A line that does not parse, one over the reader's cap, a key found
// nowhere and a debit the bank rejected are logged with their numbers in the
// file, the bank's heading being line 1; the rest are kept.
TEST_F(BcoCbteLiquidacionTest, BadLinesAreLoggedByNumberAndTheRestKept)
{
    const int good = voucher(9421, 100), rejected = voucher(9422, 100);
    import("00000000XX00000000100000\r\n" + QByteArray(2 * 1024 * 1024, 'x') + "\r\n" + line(good, "5000")
           + line(999999, "100") + line(rejected, "5000", "05"));
    EXPECT_EQ(rows().RecordCount(), 1);
    const QString log = MDC().tbCbtePrcLogs->FieldByName(u"LOG_MSG"_qs)->AsString();
    for (const char* expected : {"Ln 2. Línea no válida", "Ln 3. La línea supera", "Ln 5. [Clave: 0000999999] No se encontró",
                                 "Ln 6. [Clave: ", "Débito rechazado por el banco (código 05)",
                                 "Registros agregados a la liquidación: 1"})
        EXPECT_THAT(log.toStdString(), ::testing::HasSubstr(expected));
}

// The date the file's payments take: the imputation date, else the issue
// date, else the server's.
TEST_F(BcoCbteLiquidacionTest, TheReferenceDateFallsBackToTheIssueDateAndTheServerDate)
{
    const struct
    {
        Variant imputed, issued;
        TDateTime expected;
    } cases[] = {
        {date(2026, 12, 3), date(2026, 12, 1), TDateTime::encodeDate(2026, 12, 3)},
        {Variant::null(), date(2026, 12, 1), TDateTime::encodeDate(2026, 12, 1)},
        {date(1985, 1, 1), date(2026, 12, 2), TDateTime::encodeDate(2026, 12, 2)},
        {Variant::null(), Variant::null(), md->GetServerDate()},
    };
    for (const auto& c : cases) {
        setField(*dialog->DataSet(), "FEC_IMPUT", c.imputed);
        setField(*dialog->DataSet(), "FEC_EMISION", c.issued);
        EXPECT_EQ(dialog->FechaReferencia(), c.expected);
    }
}

} // namespace BcoCbteLiquidacionTests

namespace BcoCbteLiquidacionTests {

// On a laptop's screen the liquidation's rows take the height, not the
// footer's pages: a dozen debits are in sight at once.
TEST_F(BcoCbteLiquidacionTest, TheRowsTakeTheScreensHeight)
{
    dialog->resize(1366, 748);
    QApplication::processEvents();
    const GridTableView& rows = *dialog->tvLiquidacion;
    EXPECT_GE(rows.viewport()->height() / rows.verticalHeader()->defaultSectionSize(), 12);
}

// The chooser lists the bank's debits files whatever the case of their
// extension, as they come from the bank's machines.
TEST_F(BcoCbteLiquidacionTest, TheChooserListsTheDebitsFiles)
{
    QStringList patterns;
    DriveModal([&] { dialog->edArchivo->OnButtonClick(*dialog->edArchivo, 0); },
               [](QWidget* window) { return window->objectName() == u"dlgAbrirArchivo"_qs; },
               [&](QWidget* window) {
                   auto& chooser = *qobject_cast<QFileDialog*>(window);
                   patterns = chooser.findChild<QFileSystemModel*>()->nameFilters();
                   chooser.reject();
               });
    const auto listed = [&](const QString& name) {
        for (const QString& pattern : std::as_const(patterns))
            if (QRegularExpression(QRegularExpression::wildcardToRegularExpression(pattern)).match(name).hasMatch())
                return true;
        return false;
    };
    for (const QString& name : {u"debitos.txt"_qs, u"DEBITOS.TXT"_qs})
        EXPECT_TRUE(listed(name)) << name.toStdString() << " under " << patterns.join(u' ').toStdString();
    EXPECT_FALSE(listed(u"debitos.xls"_qs));
}

} // namespace BcoCbteLiquidacionTests
