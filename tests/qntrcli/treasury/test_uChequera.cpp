#include "BankFixture.h"

#include "midas/Params.h"
#include "qntrcli/datamodules/uMDG.h"
#include "qntrcli/treasury/uBcoChqPropioCobro.h"
#include "qntrcli/treasury/uBcoChqPropioEmision.h"
#include "qntrcli/treasury/uChequera.h"
#include "qntrcli/treasury/uFrameCuenta.h"
#include "vcl/CheckBoxes.h"
#include "vcl/PageControl.h"
#include "vcl/DBDisplays.h"
#include "vcl/DBTextEdits.h"

#include <gtest/gtest.h>

namespace ChequeraTests {

constexpr int Issue = 47;
constexpr int Cashing = 10;

class ChequeraTest : public BankFixture
{
public:
    void TearDown() override
    {
        for (auto* open : {static_cast<QWidget*>(book.get()), static_cast<QWidget*>(issue.get()),
                           static_cast<QWidget*>(cashing.get())})
            if (open)
                open->hide();
        if (book)
            book->finish();
        if (issue)
            issue->finish();
        if (cashing)
            cashing->finish();
        book.reset();
        issue.reset();
        cashing.reset();
        mdg->tbChequera->Close();
        BankFixture::TearDown();
    }

    int bookOf(int account) const
    {
        return scalar(u"SELECT MIN(CHEQUERA_ID) FROM CHEQUERAS WHERE CTA_ID = ?"_qs, {account}).toInt();
    }

    void openBook(int id)
    {
        TFBClientDataSet& books = *mdg->tbChequera;
        books.Close();
        books.Params().ParamByName(u"CHEQUERA_ID"_qs).SetValue(id);
        books.Open();
    }

    void openBookDialog(int mode, bool locked = false)
    {
        if (book)
            book->finish();
        book = CreateUnownedForm<OpenDialog<TdlgChequera>>();
        book->open(Variant::arrayOf({mode, 0, locked}));
    }

    void openIssue(const QString& number, int account, int pointOfSale, int chequera)
    {
        if (issue)
            issue->finish();
        issue = CreateUnownedForm<OpenDialog<TdlgBcoChqPropioEmision>>();
        issue->open(Variant::arrayOf({int(dmInsert), 0, Issue, number, account, pointOfSale, chequera}));
    }

    OpenDialogPtr<TdlgChequera> book;
    OpenDialogPtr<TdlgBcoChqPropioEmision> issue;
    OpenDialogPtr<TdlgBcoChqPropioCobro> cashing;
};

// A book holds from 1 to 1000 cheques: the dialog refuses a reversed range
// first and then one over a thousand; the server refuses them too.
TEST_F(ChequeraTest, ABookHoldsAtMostAThousandCheques)
{
    const struct
    {
        int first, last;
        QString refusal;
    } cases[] = {
        {30001, 31000, QString()},
        {40001, 41001, u"No puede cargar chequeras con más de 1000 (Mil) Cheques."_qs},
        {50010, 50009, u"El Nº Cheque Final no debe ser menor que el Nº Cheque Inicial."_qs},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.first);
        openBook(-1);
        openBookDialog(dmInsert);
        book->frmCta->SetCtaID(bank);
        setField(*mdg->tbChequera, "NRO_CHQ_INI", c.first);
        setField(*mdg->tbChequera, "NRO_CHQ_FIN", c.last);
        EXPECT_EQ(book->ok(), c.refusal);
        EXPECT_EQ(scalar(u"SELECT COUNT(*) FROM CHEQUERAS WHERE NRO_CHQ_INI = ?"_qs, {c.first}).toInt(),
                  c.refusal.isEmpty() ? 1 : 0);
    }
    // Past the dialog, the server still counts.
    openBook(-1);
    TFBClientDataSet& books = *mdg->tbChequera;
    books.Append();
    setField(books, "CTA_ID", bank);
    setField(books, "NRO_CHQ_INI", 60001);
    setField(books, "NRO_CHQ_FIN", 61001);
    books.Post();
    try {
        EXPECT_GT(books.ApplyUpdates(0), 0);
    } catch (const Exception& error) {
        EXPECT_TRUE(error.message().contains(u"No puede cargar chequeras con más de 1000 (Mil) Cheques."_qs))
            << error.message().toStdString();
    }
    EXPECT_EQ(scalar(u"SELECT COUNT(*) FROM CHEQUERAS WHERE NRO_CHQ_INI = 60001"_qs).toInt(), 0);
}

// "Cant. Cheques :" follows the numbers as the clerk types them, and stays
// empty while the final one is below the initial one.
TEST_F(ChequeraTest, TheCountFollowsTheTypedNumbers)
{
    openBook(-1);
    openBookDialog(dmInsert);
    const auto type = [&](TDBTextEdit* edit, const QString& number) {
        edit->setFocus();
        QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(edit, number);
        QTest::keyClick(edit, Qt::Key_Return);
    };
    type(book->edNroChqIni, u"30001"_qs);
    type(book->edNroChqFin, u"30050"_qs);
    EXPECT_EQ(book->lbCantCheques->text(), u"50"_qs);
    type(book->edNroChqFin, u"30000"_qs);
    EXPECT_EQ(book->lbCantCheques->text(), QString());
    type(book->edNroChqIni, u"29001"_qs);
    EXPECT_EQ(book->lbCantCheques->text(), u"1000"_qs);
}

// A new book is proposed a number no book has, and its range may not share
// a number with another book of its account (the bank's book holds 10001 to
// 10050): the server refuses it with the dialog left open on its data.
TEST_F(ChequeraTest, ABookSharesNoNumberWithAnotherBookOfItsAccount)
{
    const struct
    {
        int account, first, last;
        QString refusal;
    } cases[] = {
        {bank, 10040, 10060,
         u"Los cheques 10040 a 10060 se superponen con la chequera Nº 1 de la misma cuenta (cheques 10001 a 10050)."_qs},
        {bank, 9990, 10001,
         u"Los cheques 9990 a 10001 se superponen con la chequera Nº 1 de la misma cuenta (cheques 10001 a 10050)."_qs},
        {bank, 10051, 10060, QString()},
        {secondBank, 10040, 10060, QString()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.first);
        const int highest = scalar(u"SELECT MAX(NRO_CHEQUERA) FROM CHEQUERAS"_qs).toInt();
        openBook(-1);
        openBookDialog(dmInsert);
        EXPECT_GT(mdg->tbChequera->FieldByName(u"NRO_CHEQUERA"_qs)->AsInteger(), highest);
        book->frmCta->SetCtaID(c.account);
        setField(*mdg->tbChequera, "NRO_CHQ_INI", c.first);
        setField(*mdg->tbChequera, "NRO_CHQ_FIN", c.last);
        const QString said = book->ok();
        if (c.refusal.isEmpty())
            EXPECT_EQ(said, QString());
        else
            EXPECT_TRUE(said.contains(c.refusal)) << said.toStdString();
        if (!c.refusal.isEmpty()) {
            EXPECT_EQ(mdg->tbChequera->FieldByName(u"NRO_CHQ_INI"_qs)->AsInteger(), c.first);
        }
        EXPECT_EQ(scalar(u"SELECT COUNT(*) FROM CHEQUERAS WHERE CTA_ID = ? AND NRO_CHQ_INI = ?"_qs, {c.account, c.first})
                      .toInt(),
                  c.refusal.isEmpty() ? 1 : 0);
    }
}

// Issuing a cheque of the browser's book: the number must lie in the book,
// be unused, and the voucher is numbered (book, cheque); the cheque leaves
// the bank account for the own cheques' cash box.
TEST_F(ChequeraTest, AnIssuedChequeIsNumberedByItsBook)
{
    const int chequera = bookOf(bank);
    openBook(chequera);
    const struct
    {
        const char* number;
        QString refusal;
    } cases[] = {
        {"10051", u"El número de cheque no está dentro del rango de números de la chequera."_qs},
        {"10003", QString()},
        {"10003", u"El Nro. de cheque ingresado ya fue cargado"_qs},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.number);
        openIssue(QString::fromLatin1(c.number), bank, 1, chequera);
        // A book of cheques that are not deferred is collected on the issue date.
        EXPECT_FALSE(issue->edFecCobro->isEnabled());
        setField(*MDC().tbFPValores, "IMPORTE", Currency::fromInt(1500));
        // The cheque is the one value: no totals below it.
        for (TTabSheet* page : issue->pcCbteFooter()->Pages())
            EXPECT_FALSE(page->Caption().contains(u"Totales"_qs) && page->TabVisible());
        EXPECT_EQ(issue->ok(), c.refusal);
    }
    ASSERT_EQ(saved(Issue), 1);
    // The question named the number the voucher took.
    auto* boxes = dynamic_cast<RecordingMessageBoxes*>(&MessageBoxes());
    ASSERT_NE(boxes, nullptr);
    QString question;
    for (const auto& box : boxes->boxes)
        if (box.text.startsWith(u"Confirma la emisión"_qs))
            question = box.text;
    EXPECT_TRUE(question.contains(u"Número: 1-10003-"_qs)) << question.toStdString();
    const int cbte = lastCbte();
    EXPECT_EQ(scalar(u"SELECT CBTE_PTOVTA || '-' || CBTE_NRO FROM CBTES WHERE CBTE_ID = ?"_qs, {cbte}).toString(),
              u"1-10003"_qs);
    EXPECT_EQ(scalar(u"SELECT c.CHEQUERA_ID FROM VAL_CHEQUES c JOIN CTASMOV m ON m.VAL_ID = c.VAL_ID "
                     "WHERE m.CBTE_ID = ? AND m.CTA_ID = ? AND m.CTAMOV_OPER_ID = 2"_qs,
                     {cbte, bank})
                  .toInt(),
              chequera);
    EXPECT_EQ(scalar(u"SELECT COUNT(*) FROM CTASMOV m JOIN CUENTAS c ON c.CTA_ID = m.CTA_ID "
                     "WHERE m.CBTE_ID = ? AND c.CTA_TIPO_ID = 102 AND m.CTAMOV_OPER_ID = 1"_qs,
                     {cbte})
                  .toInt(),
              1);
}

// Cashing from the menu finds the book from the typed number through the
// server: no book, an inactive book and a used number are refused.
TEST_F(ChequeraTest, CashingFromTheMenuFindsTheBook)
{
    exec(u"UPDATE CHEQUERAS SET FEC_ACTIVA = '2020-01-01' WHERE CTA_ID = ?"_qs, {secondBank});
    const struct
    {
        const char* what;
        int account;
        const char* number;
        QString refusal;
    } cases[] = {
        {"no book", bank, "99999", u"El Nro. de cheque ingresado no corresponde a ninguna chequera registrada."_qs},
        {"inactive book", secondBank, "20002", u"El Nro. de cheque pertenece a una chequera que no está activa."_qs},
        {"cashed", bank, "10010", QString()},
        {"used", bank, "10010", u"El Nro. de cheque ingresado ya fue cargado"_qs},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        if (cashing)
            cashing->finish();
        cashing = CreateUnownedForm<OpenDialog<TdlgBcoChqPropioCobro>>();
        // As the menu opens it: the mode alone.
        cashing->open(Variant::arrayOf({int(dmInsert), 0}));
        EXPECT_TRUE(cashing->edNroChq->isEnabled());
        cashing->frmCtaBco->SetCtaID(c.account);
        setField(*MDC().tbFPValores, "NRO_CHQ", QString::fromLatin1(c.number));
        setField(*MDC().tbFPValores, "IMPORTE", Currency::fromInt(700));
        setField(*MDC().tbFPValores, "FECHA", date(2026, 12, 1));
        EXPECT_EQ(cashing->ok(), c.refusal);
    }
    EXPECT_EQ(saved(Cashing), 1);
}

} // namespace ChequeraTests
