#include "BankFixture.h"

#include "common/qnBitsMngr.h"
#include "midas/Params.h"
#include "qntrcli/datamodules/uMDG.h"
#include "qntrcli/treasury/uBcoChqPropioCobro.h"
#include "qntrcli/treasury/uBcoChqPropioEmision.h"
#include "qntrcli/treasury/uChequera.h"
#include "qntrcli/treasury/uChequeras.h"
#include "vcl/Actions.h"
#include "vcl/CheckBoxes.h"
#include "vcl/PageControl.h"
#include "vcl/ComboBoxes.h"
#include "vcl/StdControls.h"
#include "vcl/TextEdits.h"

#include <QApplication>
#include <QTest>

#include <gtest/gtest.h>

namespace ChequerasTests {

class ChequerasTest : public BankFixture
{
protected:
    void SetUp() override
    {
        BankFixture::SetUp();
        if (HasFatalFailure())
            return;
        loginWithGroups({1, 2, 8});
        exec(u"INSERT INTO CHEQUERAS (CTA_ID, NRO_CHEQUERA, NRO_CHQ_INI, NRO_CHQ_FIN, NRO_CHQ_PROX, CHQ_DIF) "
             "VALUES (?, 9, 1, 25, 0, 'N')"_qs,
             {bank});
        book = scalar(u"SELECT CHEQUERA_ID FROM CHEQUERAS WHERE NRO_CHEQUERA = 9"_qs).toInt();
    }

    void TearDown() override
    {
        ::UserSession().Grupos = TGroupSet{};
        mdg->tbChequera->Close();
        BankFixture::TearDown();
    }

    // Cheque 3 issued and 7 cashed through their dialogs, as the browser opens them.
    template <class Dialog>
    int use(int process, int number)
    {
        TFBClientDataSet& books = *mdg->tbChequera;
        books.Close();
        books.Params().ParamByName(u"CHEQUERA_ID"_qs).SetValue(book);
        books.Open();
        auto dialog = CreateUnownedForm<OpenDialog<Dialog>>();
        dialog->open(Variant::arrayOf({int(dmInsert), 0, process, QString::number(number), bank, 9, book}));
        setField(*MDC().tbFPValores, "IMPORTE", Currency::fromInt(100 * number));
        EXPECT_EQ(dialog->ok(), QString());
        dialog->finish();
        books.Close();
        return lastCbte();
    }

    TFormPtr<TwndChequeras> openBrowser()
    {
        auto window = CreateUnownedForm<TwndChequeras>();
        window->DoSearch(true);
        EXPECT_TRUE(window->tbChequeras->Locate(u"CHEQUERA_ID"_qs, book));
        window->pcData()->setCurrentWidget(window->tsCheques);
        return window;
    }

    int book = 0;
};

// A book of 1 to 25 with cheques 3 and 7 used lists 25 numbers: the used
// ones with their cheque and voucher, the others "No Emitido" in the
// account's currency, numbered by their position.
TEST_F(ChequerasTest, EveryNumberOfTheBookIsListed)
{
    const int issued = use<TdlgBcoChqPropioEmision>(47, 3);
    const int cashed = use<TdlgBcoChqPropioCobro>(10, 7);
    auto window = openBrowser();
    TClientDataSet& rows = *window->tbChequesAux;
    ASSERT_EQ(rows.RecordCount(), 25);
    const QString currency = scalar(u"SELECT MONEDA FROM MONEDAS WHERE MDA_ID = 1"_qs).toString();
    int position = 0;
    for (rows.First(); !rows.Eof(); rows.Next()) {
        ++position;
        SCOPED_TRACE(position);
        EXPECT_EQ(rows.FieldByName(u"NRO_CHQ"_qs)->AsInteger(), position);
        const int cbte = rows.FieldByName(u"CBTE_ID"_qs)->AsInteger();
        if (position == 3 || position == 7) {
            EXPECT_EQ(cbte, position == 3 ? issued : cashed);
            EXPECT_EQ(rows.FieldByName(u"IMPORTE"_qs)->AsCurrency(), Currency::fromInt(100 * position));
            EXPECT_NE(rows.FieldByName(u"VAL_ESTADO"_qs)->AsString(), u"No Emitido"_qs);
        } else {
            EXPECT_EQ(cbte, -1);
            EXPECT_EQ(rows.FieldByName(u"VAL_CHQ_ID"_qs)->AsInteger(), position);
            EXPECT_EQ(rows.FieldByName(u"VAL_ESTADO"_qs)->AsString(), u"No Emitido"_qs);
            EXPECT_EQ(rows.FieldByName(u"MONEDA"_qs)->AsString(), currency);
        }
    }
    EXPECT_EQ(window->lbChequera->text(),
              u" Chequera Nº 9 [Cheques desde Nº 1 Hasta Nº 25]  Banco Nación Cta. Cte. 1234/5"_qs);
}

// Only a cheque issued by an issue voucher is annulled with it: the cashed
// one is refused before any question; an unused one is annulled by a voucher
// of its own; an inactive book annuls nothing.
TEST_F(ChequerasTest, AnnulmentByDefinition)
{
    const int issued = use<TdlgBcoChqPropioEmision>(47, 3);
    const int cashed = use<TdlgBcoChqPropioCobro>(10, 7);
    auto window = openBrowser();
    const auto annul = [&](int number) -> QString {
        EXPECT_TRUE(window->tbChequesAux->Locate(u"NRO_CHQ"_qs, number));
        window->UpdateActions();
        if (!window->acAnular->Enabled())
            return u"(disabled)"_qs;
        try {
            window->acAnular->Execute();
        } catch (const Exception& error) {
            return error.message();
        }
        return QString();
    };
    const int vouchers = lastCbte();
    EXPECT_EQ(annul(12), QString());
    EXPECT_EQ(boxes.boxes.last().text, u"¿ Anula el cheque no emitido Nro.: 12 ?"_qs);
    EXPECT_GT(lastCbte(), vouchers);
    EXPECT_EQ(window->tbChequesAux->FieldByName(u"NRO_CHQ"_qs)->AsInteger(), 12) << "the list stays on it";

    const qsizetype before = boxes.boxes.size();
    EXPECT_EQ(annul(7), u"Operación no permitida.\r\nEl comprobante que intenta anular tiene comprobantes asociados."_qs);
    EXPECT_EQ(boxes.boxes.size(), before);
    EXPECT_EQ(scalar(u"SELECT CBTE_EST_ID FROM CBTES WHERE CBTE_ID = ?"_qs, {cashed}).toInt(), 1);

    EXPECT_EQ(annul(3), QString());
    EXPECT_EQ(scalar(u"SELECT CBTE_EST_ID FROM CBTES WHERE CBTE_ID = ?"_qs, {issued}).toInt(), 0);

    // Past its last day the book is listed only with the inactive ones.
    exec(u"UPDATE CHEQUERAS SET FEC_ACTIVA = '2026-11-30' WHERE CHEQUERA_ID = ?"_qs, {book});
    window->chkSoloActivas->setChecked(false);
    window->DoSearch(true);
    ASSERT_TRUE(window->tbChequeras->Locate(u"CHEQUERA_ID"_qs, book));
    window->pcData()->setCurrentWidget(window->tsCheques);
    EXPECT_EQ(annul(13), u"El Nro. de cheque pertenece a una chequera que no está activa."_qs);
}

// Cashed, a cheque's money leaves the bank account and enters the cash box
// the dialog names.
TEST_F(ChequerasTest, ACashedChequesMoneyEntersTheCashBox)
{
    const int cashed = use<TdlgBcoChqPropioCobro>(10, 7);
    EXPECT_EQ(scalar(u"SELECT COUNT(*) FROM CTASMOV WHERE CBTE_ID = ? AND CTA_ID = ? AND CTAMOV_OPER_ID = 2 "
                     "AND IMPORTE = 700"_qs,
                     {cashed, bank})
                  .toInt(),
              1);
    EXPECT_EQ(scalar(u"SELECT COUNT(*) FROM CTASMOV m JOIN CUENTAS c ON c.CTA_ID = m.CTA_ID WHERE m.CBTE_ID = ? "
                     "AND c.BZO_ID = 5 AND m.CTAMOV_OPER_ID = 1 AND m.IMPORTE = 700"_qs,
                     {cashed})
                  .toInt(),
              1);
}

// Ins on a cheque not yet used opens its issue: the browser's "Nuevo",
// greyed on this tab, does not take the key first.
TEST_F(ChequerasTest, InsertOnAnUnusedChequeOpensItsIssue)
{
    auto window = openBrowser();
    window->show();
    QApplication::setActiveWindow(window.get());
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    ASSERT_TRUE(window->tbChequesAux->Locate(u"NRO_CHQ"_qs, 5));
    window->grdCheques->setFocus();
    window->UpdateActions();
    EXPECT_FALSE(window->acInsert()->Enabled());
    QString shown;
    DriveModal([] { QTest::keyClick(QApplication::focusWidget(), Qt::Key_Insert); },
               [](QWidget* modal) {
                   return qobject_cast<TdlgBcoChqPropioEmision*>(modal) || qobject_cast<TdlgChequera*>(modal);
               },
               [&shown](QWidget* modal) {
                   shown = QString::fromLatin1(modal->metaObject()->className());
                   modal->close();
               });
    EXPECT_EQ(shown, u"TdlgBcoChqPropioEmision"_qs);
    window->close();
}

// On a 1366x768 screen the side panel shows the whole " Sólo Chequeras
// activas", and Alt with each tab's letter shows that tab.
TEST_F(ChequerasTest, ThePanelShowsItsBoxWholeAndTheTabsHaveLetters)
{
    auto window = CreateUnownedForm<TwndChequeras>();
    window->show();
    QApplication::setActiveWindow(window.get());
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    // Resized once shown: a window opened larger than the test screen is cut to it.
    window->resize(1366, 700);
    QApplication::processEvents();
    const QCheckBox& box = *window->chkSoloActivas;
    EXPECT_GE(box.visibleRegion().boundingRect().width(), box.sizeHint().width());

    TPageControl& tabs = *window->pcData();
    for (QWidget* page : {static_cast<QWidget*>(window->tsCheques), static_cast<QWidget*>(window->tsData())}) {
        const QString caption = tabs.tabText(tabs.indexOf(page));
        const QKeySequence letter = QKeySequence::mnemonic(caption);
        ASSERT_FALSE(letter.isEmpty()) << caption.toStdString();
        QWidget* focused = QApplication::focusWidget();
        QTest::keyClick(focused ? focused : window.get(), letter[0].key(), Qt::AltModifier);
        EXPECT_EQ(tabs.currentWidget(), page) << caption.toStdString();
    }
    window->close();
}

} // namespace ChequerasTests

namespace ChequerasTests {

// The books are searched by their account: its name typed in the search box
// and Enter list the books of that account alone.
TEST_F(ChequerasTest, TheBooksAreSearchedByTheirAccount)
{
    auto window = CreateUnownedForm<TwndChequeras>();
    QStringList fields;
    for (int index = 0; index < window->cbSearch()->count(); ++index)
        fields << window->cbSearch()->itemText(index);
    EXPECT_TRUE(fields.contains(u"Cuenta"_qs)) << fields.join(u'|').toStdString();
    window->cbSearch()->setCurrentText(u"Cuenta"_qs);
    window->edSearch()->setFocus();
    window->edSearch()->setText(u"Córdoba"_qs);
    QTest::keyClick(window->edSearch(), Qt::Key_Return);
    TClientDataSet& books = *window->tbChequeras;
    ASSERT_FALSE(books.IsEmpty());
    for (books.First(); !books.Eof(); books.Next())
        EXPECT_TRUE(books.FieldByName(u"CUENTA"_qs)->AsString().contains(u"Córdoba"_qs));
}

} // namespace ChequerasTests
