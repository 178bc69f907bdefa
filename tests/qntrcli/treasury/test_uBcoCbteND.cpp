#include "CashVoucherFixture.h"

#include "qntrcli/core/uArticleFrameServices.h"
#include "qntrcli/vouchers/uCbteAnulacion.h"
#include "qntrcli/persons/uFrameCliente.h"
#include "qntrcli/treasury/uBcoCbteND.h"
#include "qntrcli/treasury/uFrameCuenta.h"

#include <QCheckBox>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace BcoCbteNDTests {

constexpr int DebitNote = 70;
constexpr int Reversed = 14;

// The demo's second member: a service invoice of 1,000.00 paid by an
// internal receipt of the bank's debit, and a credit note of 250.50 in his
// favour; here a second invoice of 300.00 paid by that same receipt.
class BcoCbteNDTest : public CashVoucherFixture
{
protected:
    void SetUp() override
    {
        CashVoucherFixture::SetUp();
        if (HasFatalFailure())
            return;
        client = scalar(u"SELECT MIN(CLI_ID) FROM CLIENTES WHERE CLI_ID > (SELECT MIN(CLI_ID) FROM CLIENTES)"_qs).toInt();
        invoice = scalar(u"SELECT CBTE_ID FROM CBTES WHERE NOTA = 'Factura debitada por el banco'"_qs).toInt();
        receipt = scalar(u"SELECT CBTE_ID FROM CBTES WHERE NOTA = 'Débito bancario de noviembre'"_qs).toInt();
        creditNote = scalar(u"SELECT CBTE_ID FROM CBTES WHERE NOTA = 'Nota de crédito a favor'"_qs).toInt();
        ASSERT_GT(creditNote, 0);
        exec(u"INSERT INTO CBTES (CBTEDEF_ID, CBTE_EST_ID, CBTETIPO_ID, ID, FEC_EMISION, FEC_IMPUT, FEC_VENC, CBTE_PTOVTA, "
             "CBTE_NRO, CBTE_LETRA, IMPORTE, SALDO, USR_ID, NOTA) SELECT CBTEDEF_ID, 1, CBTETIPO_ID, ID, '2026-11-06', "
             "'2026-11-06', '2026-11-06', 93, 9304, 'X', 300, 0, USR_ID, 'Segunda factura' FROM CBTES WHERE CBTE_ID = ?"_qs,
             {invoice});
        second = scalar(u"SELECT CBTE_ID FROM CBTES WHERE NOTA = 'Segunda factura'"_qs).toInt();
        exec(u"INSERT INTO CBTE_IMPUT (CBTE_ID, CBTE_CANCEL_ID, CBTE_APLIC_ID, MONTO_IMPUT, IMP_RGO, IMP_DTO, BZO_ID, ID, "
             "FEC_EMISION) VALUES (?, ?, ?, 300, 0, 0, 1, ?, '2026-11-10')"_qs,
             {receipt, second, receipt, client});
        dialog = CreateUnownedForm<OpenDialog<TdlgBcoCbteND>>();
        dialog->open(Variant::arrayOf({int(dmInsert), 1, DebitNote}));
        dialog->frmCta->SetCtaID(bank);
        dialog->frmCliente->SetCliID(client);
        dialog->frmArticulo().SetArtID(scalar(u"SELECT ART_ID FROM ARTICULOS WHERE COD_ART = 'BCO70'"_qs).toInt());
    }

public:
    void TearDown() override
    {
        if (dialog)
            dialog->finish();
        dialog.reset();
        CashVoucherFixture::TearDown();
    }

    // Ticks the row of the list whose key is the given voucher (for the
    // voucher list, its row of that kind); false when no such row is there.
    static bool tick(TFBClientDataSet& rows, int cbte, int kind = -1, const char* value = "S")
    {
        rows.SetFiltered(false);
        for (rows.First(); !rows.Eof(); rows.Next())
            if (rows.FieldByName(u"CBTE_ID"_qs)->AsInteger() == cbte
                && (kind < 0 || rows.FieldByName(u"CBTE_TIPO_AUX"_qs)->AsInteger() == kind)
                && rows.FieldByName(u"SELEC"_qs)->AsString() != QLatin1String(value)) {
                setField(rows, "SELEC", QString::fromLatin1(value));
                if (rows.IsEditing())
                    rows.Post();
                return true;
            }
        return false;
    }

    QList<int> reversed() const
    {
        QList<int> keys;
        TFBClientDataSet& rows = *MDC().tbCbteRever;
        for (rows.First(); !rows.Eof(); rows.Next())
            keys.append(rows.FieldByName(u"CBTE_REC_ID"_qs)->AsInteger());
        return keys;
    }

    Currency importe() const { return dialog->DataSet()->FieldByName(u"IMPORTE"_qs)->AsCurrency(); }

    double stored(const char* column, int cbte) const
    {
        return scalar(u"SELECT %1 FROM CBTES WHERE CBTE_ID = ?"_qs.arg(QString::fromLatin1(column)), {cbte}).toDouble();
    }

    OpenDialogPtr<TdlgBcoCbteND> dialog;
    int client = 0, invoice = 0, second = 0, receipt = 0, creditNote = 0;
};

// The client's vouchers come with the receipts that paid them; only an
// internal receipt not yet reversed and a favour voucher may be ticked, a
// receipt shown under two vouchers is one reversal row, and the note is worth
// what was ticked: 1,000.00 + 250.50.
TEST_F(BcoCbteNDTest, TickingBuildsOneReversalRowPerVoucherAndTheTotal)
{
    TFBClientDataSet& vouchers = *dialog->tbCbteSaldosAux;
    TFBClientDataSet& favour = *dialog->tbCbtesFavorRever;
    ASSERT_TRUE(vouchers.Active());
    EXPECT_TRUE(dialog->cbSoloRecInt->isChecked());

    const struct
    {
        const char* what;
        TFBClientDataSet* list;
        int cbte;
        int kind;
        QList<int> rows;
        const char* total;
    } steps[] = {
        {"an invoice is no receipt", &vouchers, invoice, 0, {}, "0"},
        {"the receipt under the first invoice", &vouchers, receipt, 1, {receipt}, "1000"},
        {"the same receipt under the second invoice", &vouchers, receipt, 1, {receipt}, "1000"},
        {"the credit note in his favour", &favour, creditNote, -1, {receipt, creditNote}, "1250.50"},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.what);
        ASSERT_TRUE(tick(*step.list, step.cbte, step.kind));
        EXPECT_EQ(reversed(), step.rows);
        EXPECT_EQ(importe(), Currency::parse(QString::fromLatin1(step.total)));
    }
    vouchers.Locate(u"CBTE_ID"_qs, invoice);
    EXPECT_EQ(vouchers.FieldByName(u"SELEC"_qs)->AsString(), u"N"_qs);
    EXPECT_EQ(footer(*MDC().tbCbtePie), QList<Currency>{money("1250.50")});

    // Unticking the credit note lowers the total again.
    ASSERT_TRUE(tick(favour, creditNote, -1, "N"));
    EXPECT_EQ(reversed(), QList<int>{receipt});
    EXPECT_EQ(importe(), money("1000"));
}

// Saved, the note undoes the receipt's payment of the invoice and takes back
// the credit note's balance; both are left reversed. Annulled, the note gives
// everything back.
TEST_F(BcoCbteNDTest, TheSavedNoteReversesWhatItNamesAndItsAnnulmentGivesItBack)
{
    tick(*dialog->tbCbteSaldosAux, receipt, 1);
    tick(*dialog->tbCbtesFavorRever, creditNote);
    ASSERT_EQ(dialog->ok(), QString());
    const int note = lastCbte();
    EXPECT_EQ(stored("IMPORTE", note), 1250.5);
    EXPECT_EQ(scalar(u"SELECT PR_NETO FROM CBTE_DET WHERE CBTE_ID = ?"_qs, {note}).toDouble(), 1250.5);
    const struct
    {
        int cbte;
        double saldo;
        int state;
    } after[] = {{invoice, 1000, 1}, {second, 0, 1}, {receipt, 0, Reversed}, {creditNote, 0, Reversed}};
    for (const auto& voucher : after) {
        EXPECT_EQ(stored("SALDO", voucher.cbte), voucher.saldo) << voucher.cbte;
        EXPECT_EQ(stored("CBTE_EST_ID", voucher.cbte), voucher.state) << voucher.cbte;
    }
    EXPECT_EQ(scalar(u"SELECT COUNT(*) FROM CBTE_IMPUT WHERE CBTE_APLIC_ID = ?"_qs, {receipt}).toInt(), 1);

    loginWithGroups({1, 8});
    QString refusal;
    AnularCbteLeg(note, refusal);
    ASSERT_EQ(refusal, QString());
    const struct
    {
        int cbte;
        double saldo;
    } annulled[] = {{invoice, 0}, {second, 0}, {receipt, 0}, {creditNote, 250.5}};
    for (const auto& voucher : annulled) {
        EXPECT_EQ(stored("SALDO", voucher.cbte), voucher.saldo) << voucher.cbte;
        EXPECT_EQ(stored("CBTE_EST_ID", voucher.cbte), 1) << voucher.cbte;
    }
}

// The server reads what it reverses: a receipt reversed meanwhile, or a
// credit note whose balance was used meanwhile, refuse the note, which
// stays open with its rows.
TEST_F(BcoCbteNDTest, ANoteOverVouchersChangedMeanwhileIsRefused)
{
    const struct
    {
        const char* what;
        const char* change;
        const char* refusal;
    } cases[] = {
        {"receipt reversed", "UPDATE CBTES SET CBTE_EST_ID = 14 WHERE CBTE_ID = :receipt", "ya fue revertido"},
        {"credit note used", "UPDATE CBTES SET SALDO = 100 WHERE CBTE_ID = :note", "tiene un saldo a favor de 100"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        exec(u"UPDATE CBTES SET CBTE_EST_ID = 1, SALDO = 250.5 WHERE CBTE_ID = ?"_qs, {creditNote});
        exec(u"UPDATE CBTES SET CBTE_EST_ID = 1 WHERE CBTE_ID = ?"_qs, {receipt});
        dialog->ObtenerCbtes();
        tick(*dialog->tbCbteSaldosAux, receipt, 1);
        tick(*dialog->tbCbtesFavorRever, creditNote);
        exec(QString::fromLatin1(c.change)
                 .replace(u":receipt"_qs, QString::number(receipt))
                 .replace(u":note"_qs, QString::number(creditNote)));
        EXPECT_THAT(dialog->ok().toStdString(), ::testing::HasSubstr(c.refusal));
        EXPECT_EQ(reversed().size(), 2);
    }
    EXPECT_EQ(saved(DebitNote), 0);
}

// The clerk's omissions are refused in order, before anything is sent.
TEST_F(BcoCbteNDTest, ANoteNeedsAClientAConceptAndAVoucher)
{
    EXPECT_EQ(dialog->ok(), u"No ha seleccionado comprobantes a revertir."_qs);
    dialog->frmArticulo().Clear();
    EXPECT_EQ(dialog->ok(), u"Debe seleccionar un concepto."_qs);
    dialog->frmCliente->Clear();
    EXPECT_EQ(dialog->ok(), u"Debe seleccionar un cliente."_qs);
    EXPECT_EQ(saved(DebitNote), 0);
}

} // namespace BcoCbteNDTests
