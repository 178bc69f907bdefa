/*
 * Drives the bank statement dialog through the fixture's database, entering debit and credit lines
 * and checking what a save leaves behind. A test calls open() for a new voucher on the bank
 * account, adds lines straight into the detail dataset with line(), then calls ok(), whose
 * returned text is empty on success and otherwise the refusal. The dialog member is shared by the
 * helpers, so open() has to come before line(). Accepted statements are checked by SQL in the
 * voucher, its footer and the account's movements; refused ones by the message, the line still
 * held and the count of saved vouchers.
 */
#include "BankFixture.h"

#include "qntrcli/treasury/uBcoCbteResCta.h"
#include "qntrcli/treasury/uFrameCuenta.h"

#include <gtest/gtest.h>

namespace BcoCbteResCtaTests {

constexpr int Statement = 33;

class BcoCbteResCtaTest : public BankFixture
{
public:
    // The pointer is still null if a test ends before open(), hence the check. The form is
    // finished and released ahead of the base teardown, so it does not outlive what the fixture
    // set up.
    void TearDown() override
    {
        if (dialog)
            dialog->finish();
        dialog.reset();
        BankFixture::TearDown();
    }

    // May be called repeatedly in one test: the earlier dialog is finished first, because the
    // assignment creates the new form before it releases the old one.
    void open()
    {
        if (dialog)
            dialog->finish();
        dialog = CreateUnownedForm<OpenDialog<TdlgBcoCbteResCta>>();
        dialog->open(Variant::arrayOf({int(dmInsert), 1, Statement}));
        dialog->frmCta->SetCtaID(bank);
    }

    // A concept line as the line dialog posts it.
    void line(const Variant& day, const char* debit, const char* credit, const char* code = "COMBCO")
    {
        TFBClientDataSet& lines = *MDC().tbCbteDet;
        lines.Append();
        setField(lines, "ART_ID", scalar(u"SELECT ART_ID FROM ARTICULOS WHERE COD_ART = ?"_qs,
                                         {QString::fromLatin1(code)})
                                      .toInt());
        setField(lines, "COD_ART", QString::fromLatin1(code));
        setField(lines, "DESCRIPCION", QString::fromLatin1(code));
        setField(lines, "ART_CLASIF_ID", 3);
        setField(lines, "CANT", Currency::fromInt(1));
        setField(lines, "FECHA", day);
        setField(lines, "EGR", Currency::parse(QString::fromLatin1(debit)));
        setField(lines, "ING", Currency::parse(QString::fromLatin1(credit)));
        lines.Post();
        // Posting through the dataset bypasses the line dialog, so the footer is rebuilt here
        // after each line.
        dialog->BuildCbtePie();
    }

    OpenDialogPtr<TdlgBcoCbteResCta> dialog;
};

// Debits 150 and credits 40: the statement is worth 110, each line moves the
// account its own way on its own day, and the footer shows both totals.
TEST_F(BcoCbteResCtaTest, AStatementBooksItsDebitsAndCredits)
{
    open();
    line(date(2026, 12, 5), "150", "0");
    line(date(2026, 12, 10), "0", "40", "INTBCO");
    ASSERT_EQ(dialog->ok(), QString());
    const int cbte = lastCbte();
    EXPECT_EQ(scalar(u"SELECT IMPORTE FROM CBTES WHERE CBTE_ID = ?"_qs, {cbte}).toDouble(), 110);
    EXPECT_EQ(scalar(u"SELECT TEXTO FROM CBTE_PIE WHERE CBTE_ID = ? AND NRO_ORDEN = 0"_qs, {cbte}).toString(),
              u"Total Débitos"_qs);
    EXPECT_EQ(scalar(u"SELECT IMPORTE FROM CBTE_PIE WHERE CBTE_ID = ? AND NRO_ORDEN = 0"_qs, {cbte}).toDouble(), 150);
    EXPECT_EQ(scalar(u"SELECT TEXTO FROM CBTE_PIE WHERE CBTE_ID = ? AND NRO_ORDEN = 1"_qs, {cbte}).toString(),
              u"Total Créditos"_qs);
    // Credits are kept as a positive 40 under their own title; only the voucher's amount nets
    // them, 150 - 40 = 110.
    EXPECT_EQ(scalar(u"SELECT IMPORTE FROM CBTE_PIE WHERE CBTE_ID = ? AND NRO_ORDEN = 1"_qs, {cbte}).toDouble(), 40);
    // Direction 2 takes the debit out and 1 brings the credit in; both amounts are positive, so
    // the direction alone carries the sign.
    const struct
    {
        int direction;
        const char* day;
        double amount;
    } movements[] = {{2, "2026-12-05", 150}, {1, "2026-12-10", 40}};
    for (const auto& m : movements)
        EXPECT_EQ(scalar(u"SELECT COUNT(*) FROM CTASMOV WHERE CBTE_ID = ? AND CTA_ID = ? AND CTAMOV_OPER_ID = ? "
                         "AND FEC_MOV = ? AND IMPORTE = ?"_qs,
                         {cbte, bank, m.direction, QString::fromLatin1(m.day), m.amount})
                      .toInt(),
                  1)
            << m.day;
}

// Lines outside the voucher's month or year, a line with both amounts and
// credits above the debits are refused, the statement kept.
TEST_F(BcoCbteResCtaTest, RefusedStatements)
{
    // Each case breaks one rule only. The other-year line stays in December, so its month matches,
    // and the line with both amounts would still net 150 - 10 = 140, above zero. The last one nets
    // 0 - 40 = -40.
    const struct
    {
        const char* what;
        Variant day;
        const char* debit;
        const char* credit;
        QString refusal;
    } cases[] = {
        {"previous month", date(2026, 11, 30), "150", "0",
         u"No se puede cargar un mov. con mes anterior a la fecha de emisión del cbte.\r\n30/11/2026 - COMBCO"_qs},
        {"next month", date(2027, 1, 2), "150", "0",
         u"No se puede cargar un mov. con mes anterior a la fecha de emisión del cbte.\r\n02/01/2027 - COMBCO"_qs},
        {"another year", date(2025, 12, 5), "150", "0",
         u"No se puede cargar un mov. con año anterior a la fecha de emisión del cbte.\r\n05/12/2025 - COMBCO"_qs},
        {"both amounts", date(2026, 12, 5), "150", "10",
         u"Debe ingresar un importe para Débito o Crédito pero no ambos."_qs},
        {"credits above debits", date(2026, 12, 5), "0", "40", u"El total del resumen debe ser mayor que 0."_qs},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        open();
        line(c.day, c.debit, c.credit);
        EXPECT_EQ(dialog->ok(), c.refusal);
        EXPECT_EQ(MDC().tbCbteDet->RecordCount(), 1);
    }
    // Checked once after the loop, so a statement saved by any of the cases would show.
    EXPECT_EQ(saved(Statement), 0);
}

} // namespace BcoCbteResCtaTests
