/*
 * Drives the opening balance dialog of a bank account and checks which dates it accepts and what a
 * saved voucher writes. open() starts a new voucher, line() posts a concept line into the shared
 * detail dataset, and save() chains both with an account and an issue date and returns the text of
 * ok(), empty when the voucher was stored. The refusal test runs its cases in sequence against the
 * same database, so earlier saves matter to later cases. The other test follows two lines into the
 * account's movements and the footer.
 */
#include "BankFixture.h"

#include "qntrcli/treasury/uBcoCbteSaldoInicial.h"
#include "qntrcli/treasury/uFrameCuenta.h"
#include "vcl/Actions.h"

#include <gtest/gtest.h>

namespace BcoCbteSaldoInicialTests {

constexpr int OpeningBalance = 68;

class BcoCbteSaldoInicialTest : public BankFixture
{
public:
    // Finishing and releasing the form come before the base teardown, and the null check covers a
    // test that stopped before open().
    void TearDown() override
    {
        if (dialog)
            dialog->finish();
        dialog.reset();
        BankFixture::TearDown();
    }

    void open()
    {
        if (dialog)
            dialog->finish();
        dialog = CreateUnownedForm<OpenDialog<TdlgBcoCbteSaldoInicial>>();
        dialog->open(Variant::arrayOf({int(dmInsert), 1, OpeningBalance}));
    }

    // One concept line of the opening balance, as the concept dialog posts it.
    void line(const char* amount)
    {
        TFBClientDataSet& lines = *MDC().tbCbteDet;
        lines.Append();
        const QVariant article = scalar(u"SELECT ART_ID FROM ARTICULOS WHERE COD_ART = 'SALDOINI'"_qs);
        setField(lines, "ART_ID", article.toInt());
        setField(lines, "COD_ART", u"SALDOINI"_qs);
        setField(lines, "DESCRIPCION", u"Saldo inicial"_qs);
        setField(lines, "ART_CLASIF_ID", 3);
        setField(lines, "CANT", Currency::fromInt(1));
        setField(lines, "PR_NETO", Currency::parse(QString::fromLatin1(amount)));
        setField(lines, "IMPORTE", Currency::parse(QString::fromLatin1(amount)));
        lines.Post();
        // The footer total is refreshed by hand after each post, since the line does not come
        // through the concept dialog.
        MDC().UpdateCbtePieTotal();
    }

    // Leaves the dialog open after ok(), so the caller can still look at the lines of a refused
    // voucher.
    QString save(int account, const Variant& issued, const char* amount = "1000")
    {
        open();
        dialog->frmCta->SetCtaID(account);
        setField(*MDC().tbCbte, "FEC_EMISION", issued);
        line(amount);
        return dialog->ok();
    }

    OpenDialogPtr<TdlgBcoCbteSaldoInicial> dialog;
};

// The account's start date bounds the voucher's date, one opening balance per
// account, and none dated after a movement of the account: each refusal
// before anything is sent, the voucher kept.
TEST_F(BcoCbteSaldoInicialTest, TheAccountsDatesAndMovementsBoundTheOpeningBalance)
{
    // Gives the second account a movement on 5 May 2024. The value row goes in first because the
    // movement picks it up as the highest VAL_ID.
    exec(u"INSERT INTO VALORES (VAL_TIPO_ID, IMPORTE) VALUES (1, 10)"_qs);
    exec(u"INSERT INTO CTASMOV (CTA_ID, VAL_ID, CTAMOV_OPER_ID, CTAMOV_EST_ID, FEC_MOV, IMPORTE) "
         "VALUES (?, (SELECT MAX(VAL_ID) FROM VALORES), 1, 1, '2024-05-05', 10)"_qs,
         {secondBank});
    // The order counts: the third case is refused only because the second has already stored a
    // voucher for that account. Limits are inclusive: 9 January is refused and 10 January, the
    // start date itself, passes. Likewise 6 May is refused because the movement of 5 May is
    // earlier, while a voucher dated 5 May passes, as a movement of the same day is not earlier.
    const struct
    {
        const char* what;
        int account;
        Variant issued;
        QString refusal;
    } cases[] = {
        {"the day before the start", bank, date(2024, 1, 9),
         u"La fecha de emisión del comprobante es menor que la fecha de inicio [10/01/2024] definida en la cuenta."_qs},
        {"the start date", bank, date(2024, 1, 10), QString()},
        {"a second one", bank, date(2024, 2, 1),
         u"Ya existe un comprobante de Saldo Inicial para esta cuenta [Banco Nación Cta. Cte. 1234/5]"_qs},
        {"after a movement", secondBank, date(2024, 5, 6),
         u"Se encontraron movimientos con fecha anterior al que se está intentando generar."_qs},
        {"before every movement", secondBank, date(2024, 5, 5), QString()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Vouchers accepted in earlier cases remain, so the count is compared with the one just
        // before this save, not with zero.
        const int before = saved(OpeningBalance);
        EXPECT_EQ(save(c.account, c.issued), c.refusal);
        EXPECT_EQ(saved(OpeningBalance), before + (c.refusal.isEmpty() ? 1 : 0));
        if (!c.refusal.isEmpty()) {
            EXPECT_EQ(MDC().tbCbteDet->RecordCount(), 1);
        }
    }
}

// The lines move the account on the voucher's day, in the definition's
// direction; the voucher and its footer carry their sum.
TEST_F(BcoCbteSaldoInicialTest, TheLinesMoveTheAccount)
{
    open();
    dialog->frmCta->SetCtaID(bank);
    // Choosing the account is enough to fill in the bank and branch text; nothing has been saved
    // yet.
    EXPECT_EQ(dialog->edDatos->text(), u"Banco de la Nación Argentina - Suc.: (0001) Casa central"_qs);
    setField(*MDC().tbCbte, "FEC_EMISION", date(2024, 1, 10));
    line("1500.25");
    line("499.75");
    ASSERT_EQ(dialog->ok(), QString());
    const int cbte = lastCbte();
    EXPECT_EQ(scalar(u"SELECT IMPORTE FROM CBTES WHERE CBTE_ID = ?"_qs, {cbte}).toDouble(), 2000);
    // Two lines must give two movements, not one of the sum, and each keeps a reference to its
    // detail line.
    EXPECT_EQ(scalar(u"SELECT COUNT(*) FROM CTASMOV WHERE CBTE_ID = ? AND CTA_ID = ? AND CTAMOV_OPER_ID = 1 "
                     "AND FEC_MOV = '2024-01-10' AND CBTEDET_ID IS NOT NULL"_qs,
                     {cbte, bank})
                  .toInt(),
              2);
    // 1500.25 + 499.75 = 2000; quarters are exact in binary, so comparing doubles for equality
    // holds.
    EXPECT_EQ(scalar(u"SELECT SUM(IMPORTE) FROM CTASMOV WHERE CBTE_ID = ?"_qs, {cbte}).toDouble(), 2000);
    EXPECT_EQ(scalar(u"SELECT IMPORTE FROM CBTE_PIE WHERE CBTE_ID = ? AND NRO_ORDEN = 0"_qs, {cbte}).toDouble(), 2000);
}

} // namespace BcoCbteSaldoInicialTests
