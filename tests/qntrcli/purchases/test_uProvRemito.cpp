/*
 * Exercises the provider delivery note from serial number ranges up to the saved database rows.
 * Ranges are checked alone from a table of inputs, while the note tests share one form that is
 * created before the test body and driven by runNote. Inside the callback the tests fill the
 * shared MDC() datasets, press actions and answer nested modal dialogs through DriveModal. After
 * runNote returns, SQL queries compare what was stored with what was entered.
 */
#include "ProvFacturaFixture.h"

#include "vcl/ComboBoxes.h"

#include "qntrcli/core/uParamSys.h"
#include "qntrcli/purchases/uProvCbteDifDetNew.h"
#include "qntrcli/purchases/uProvRemito.h"
#include "qntrcli/stock/uArtSerialesExist.h"
#include "qntrcli/vouchers/uCbteSeriales.h"
#include "midas/ClientDataSet.h"
#include "vcl/TextEdits.h"

#include <gtest/gtest.h>

#include <QLabel>

namespace ProvRemitoTests {

// Check signals a refusal by throwing, with the user's message in the exception; Text builds the
// displayed range. Both take the quantity, because the last number is first + quantity - 1.
TEST(SerialRange, TheRangeTextAndItsChecks)
{
    struct Case
    {
        const char* prefix;
        const char* suffix;
        const char* digits;
        const char* first;
        int cant;
        const char* text;    // when accepted
        const char* refusal; // else
    };
    // In the first row 42 is padded to six digits, giving 000042, and put between "A 1" and "X";
    // with quantity 3 the last number is 42 + 3 - 1 = 44. Affixes are upper-cased and the blanks
    // around " a " are trimmed, but the inner blank of "A 1" stays. A quantity of 1 gives a single
    // number without a dash. "0042" is refused for its four typed characters although 42 would fit
    // in three digits, and 999 with quantity 2 is refused because it ends at 1000.
    const Case cases[] = {
        {"A 1", "x", "6", "42", 3, "A 1000042X - A 1000044X", ""},
        {" a ", "", "6", "42", 1, "A000042", ""},
        {"", "", "2", "7", 2, "07 - 08", ""},
        {"", "", "3", "0042", 1, "",
         "El largo del número inicial (Nº Desde) del número de serie es mayor al número de dígitos definido."},
        {"", "", "3", "999", 2, "",
         "El largo del número final (1000) del número de serie es mayor al número de dígitos definido."},
        {"", "", "12", "2147483648", 1, "",
         "El número inicial (Nº Desde) del número de serie debe estar comprendido entre 0 y 2147483647."},
        {"", "", "", "1", 1, "",
         "Debe ingresar la cantidad de dígitos del número de serie (sin considerar prefijo ni sufijo)."},
    };
    for (const Case& c : cases) {
        const TSerialRange range{QString::fromLatin1(c.prefix), QString::fromLatin1(c.suffix),
                                 QString::fromLatin1(c.digits), QString::fromLatin1(c.first)};
        QString refusal;
        try {
            range.Check(c.cant);
        } catch (const Exception& error) {
            refusal = error.message();
        }
        // Accepted rows hold an empty refusal, so this comparison also proves that Check did not
        // throw for them. UTF-8 is needed here because the messages contain accented letters.
        EXPECT_EQ(refusal, QString::fromUtf8(c.refusal)) << c.first;
        if (!*c.refusal) {
            EXPECT_EQ(range.Text(c.cant), QString::fromLatin1(c.text)) << c.first;
        }
    }
    EXPECT_EQ((TSerialRange{u"A"_qs, {}, u"6"_qs, {}}).Text(3), QString()) << "no first number, no range";
}

using OpenProvRemito = OpenProvCbte<TdlgProvRemito>;

// Keeps one unowned note form per test and puts back the global serial-control parameter that a
// test may change.
class ProvRemitoTest : public ProvFacturaFixture
{
protected:
    void SetUp() override
    {
        ProvFacturaFixture::SetUp();
        note = CreateUnownedForm<OpenProvRemito>();
        // The parameter is global, so its value is kept here and restored in TearDown; otherwise a
        // test that switches it on would affect those that run later.
        keptUniqueCtrl = ParamSys().ArtSerialUniqueCtrl;
    }
    void TearDown() override
    {
        ParamSys().ArtSerialUniqueCtrl = keptUniqueCtrl;
        // The form is released before the base fixture is torn down, the reverse of the order in
        // SetUp.
        note.reset();
        ProvFacturaFixture::TearDown();
    }
    // Opens the note, lets the callback work on it and then finishes it. Checks on what was
    // finally saved belong after this call.
    void runNote(int prcID, const std::function<void(OpenProvRemito&)>& act)
    {
        note->open(prcID);
        act(*note);
        note->finish();
    }
    // On account, with the provider's paper's number.
    static void header(OpenProvRemito& shown, int number)
    {
        TFBClientDataSet& cbte = *MDC().tbCbte;
        field(&cbte, "COND_VTA_ID")->SetAsInteger(2);
        field(&cbte, "CBTE_PTOVTA")->SetAsInteger(9);
        field(&cbte, "CBTE_NRO")->SetAsInteger(number);
    }
    // Takes the highest id of the definition as the newest note, so a caller can compare it with
    // an earlier reading to tell whether one was added. The definition differs from the number
    // given to runNote: 41 is saved under 141, and 138 under 238.
    int savedNote(int definition)
    {
        return scalar(u"SELECT MAX(CBTE_ID) FROM CBTES WHERE CBTEDEF_ID = ?"_qs, {definition}).toInt();
    }

    TFormPtr<OpenProvRemito> note;
    bool keptUniqueCtrl = false;
};

// Serials already in stock are listed and the note stays open with its
// lines; corrected, it is saved with one movement per serial.
TEST_F(ProvRemitoTest, ADeliveryNoteWithSerialsAlreadyInStockIsRefusedThenSaved)
{
    ParamSys().ArtSerialUniqueCtrl = true;
    const int before = savedNote(141);
    QStringList listed;
    runNote(41, [&](OpenProvRemito& shown) {
        header(shown, 4101);
        shown.frmProveedor->SetProvID(cooperativa);
        // The first callback triggers the action, the second recognises the expected dialog and
        // the third works on it while it is open. UpdateActions is called by hand so that the
        // actions are brought up to date with the provider just set.
        DriveModal([&] { shown.UpdateActions(); shown.acInsert->Execute(); },
                   [](QWidget* window) { return qobject_cast<TdlgProvCbteDetNew*>(window) != nullptr; },
                   [&](QWidget* window) {
                       auto& line = *qobject_cast<TdlgProvCbteDetNew*>(window);
                       ASSERT_EQ(line.frmArticulo().ArtID(), Tableta);
                       field(MDC().tbCbteDet, "CANT")->SetAsFloat(2);
                       // The quantity was written straight to the dataset, so the edit's exit
                       // handler is called explicitly, as it would be on leaving the box.
                       line.edCantExit();
                       // Accepting the line opens the serials dialog on top of it, hence the
                       // nested DriveModal. The line closes once the serials are accepted.
                       DriveModal([&] { line.acOk()->Execute(); },
                                  [](QWidget* w) { return qobject_cast<TdlgCbteSeriales*>(w) != nullptr; },
                                  [&](QWidget* w) {
                                      TFBClientDataSet& moves = *MDC().tbStockMov;
                                      // A quantity of 2 has produced two stock movements, one to
                                      // hold each serial.
                                      ASSERT_EQ(moves.RecordCount(), 2);
                                      int n = 0;
                                      for (const char* serial : {"TB-0002", "TB-9102"}) {
                                          // Record numbers start at 1, so n is incremented before
                                          // use.
                                          moves.SetRecNo(++n);
                                          moves.Edit();
                                          field(&moves, "NRO_SERIE")->SetAsString(QString::fromLatin1(serial));
                                          moves.Post();
                                      }
                                      qobject_cast<TdlgCbteSeriales*>(w)->acOk()->Execute();
                                  });
                       EXPECT_FALSE(line.isVisible());
                   });
        ASSERT_EQ(MDC().tbCbteDet->RecordCount(), 1);
        // OK leads to the list of existing serials instead of the confirmation. Of the two serials
        // entered, just TB-0002 is expected in it.
        DriveModal([&] { pressOk(shown); },
                   [](QWidget* window) { return qobject_cast<TdlgArtSerialesExist*>(window) != nullptr; },
                   [&](QWidget* window) {
                       auto& found = *qobject_cast<TdlgArtSerialesExist*>(window);
                       EXPECT_EQ(found.windowTitle(), u"Control de existencias"_qs);
                       TClientDataSet& rows = *found.tbArtSerialExist;
                       for (rows.First(); !rows.Eof(); rows.Next())
                           listed << rows.FieldByName(u"NRO_SERIE"_qs)->AsString();
                       // Cancelling returns to the note, which must still be open with nothing
                       // written to CBTES.
                       found.acCancel()->Execute();
                   });
        EXPECT_EQ(listed, QStringList{u"TB-0002"_qs});
        EXPECT_TRUE(shown.isVisible());
        EXPECT_EQ(savedNote(141), before);
        TFBClientDataSet& moves = *MDC().tbStockMov;
        // The correction edits the conflicting movement in place; the line and its other serial,
        // TB-9102, are left as entered.
        ASSERT_TRUE(moves.Locate(u"NRO_SERIE"_qs, u"TB-0002"_qs));
        moves.Edit();
        field(&moves, "NRO_SERIE")->SetAsString(u"TB-9101"_qs);
        moves.Post();
        const QString asked = pressOk(shown);
        EXPECT_TRUE(asked.startsWith(u"Confirma la emisión de: Remito de proveedor"_qs)) << asked.toStdString();
    });
    const int saved = savedNote(141);
    ASSERT_GT(saved, before);
    // Joins movements to the note through its lines and expects both final serials, each with
    // quantity 1 in the central deposit, which the test never selected itself.
    EXPECT_EQ(scalar(u"SELECT COUNT(*) FROM STOCK_MOV m JOIN CBTE_DET d ON d.CBTEDET_ID = m.CBTEDET_ID WHERE "
                     "d.CBTE_ID = ? AND m.DEP_ID = ? AND m.CANT_MOV = 1 AND m.NRO_SERIE IN ('TB-9101', 'TB-9102')"_qs,
                     {saved, DepositoCentral})
                  .toInt(),
              2);
}

// The deferred note's line proposes the article's range, shows first and
// last, refuses a first number longer than the digits keeping the range,
// and the note is saved in state 16 with its deferred record and no movement.
TEST_F(ProvRemitoTest, ADeferredNoteKeepsARangeAndIsSavedInItsState)
{
    // Must run before the line is opened, since the line proposes its range from the article. The
    // stored 'A*1' appears in the dialog as "A 1", with a blank for the asterisk.
    exec(u"UPDATE MERCADERIA SET SERIAL_PREFIX = 'A*1', SERIAL_LONG = 6 WHERE ART_ID = ?"_qs, {Tableta});
    runNote(138, [&](OpenProvRemito& shown) {
        EXPECT_TRUE(shown.windowTitle().endsWith(u" diferido"_qs)) << shown.windowTitle().toStdString();
        header(shown, 13801);
        shown.frmProveedor->SetProvID(cooperativa);
        DriveModal([&] { shown.UpdateActions(); shown.acInsert->Execute(); },
                   [](QWidget* window) { return qobject_cast<TdlgProvCbteDifDetNew*>(window) != nullptr; },
                   [&](QWidget* window) {
                       auto& line = *qobject_cast<TdlgProvCbteDifDetNew*>(window);
                       // Each box of the range shows its caption beside it.
                       line.pcDatos->SetActivePage(line.tsSeriales);
                       QStringList captions;
                       for (const QLabel* label : line.tsSeriales->findChildren<QLabel*>())
                           if (label->isVisible())
                               captions << label->text();
                       for (const char* caption : {"Prefijo :", "Sufijo :", "Nº dígitos :", "Nº Desde :", "Nº Inicio - Fin :"})
                           EXPECT_TRUE(captions.contains(QString::fromUtf8(caption))) << caption;
                       EXPECT_EQ(line.edPrefijo->text(), u"A 1"_qs);
                       EXPECT_EQ(line.edLongitud->text(), u"6"_qs);
                       field(MDC().tbCbteDet, "CANT")->SetAsFloat(3);
                       line.edCantExit();
                       line.edSufijo->setText(u"x"_qs);
                       // Seven characters against six digits. ShowRange still displays 000042 to
                       // 000044, because the value fits; the length is refused later, when the
                       // line is accepted.
                       line.edNroDesde->setText(u"0000042"_qs);
                       line.ShowRange();
                       EXPECT_EQ(line.edNroIniFin->text(), u"A 1000042X - A 1000044X"_qs);
                       // The fixture accumulates message boxes, so the count is taken first to
                       // prove that accepting the line raised a new one.
                       const qsizetype boxesBefore = boxes.boxes.size();
                       line.acOk()->Execute();
                       // Fatal on purpose, because the steps below correct the same dialog and
                       // need it open.
                       ASSERT_TRUE(line.isVisible());
                       ASSERT_GT(boxes.boxes.size(), boxesBefore);
                       EXPECT_TRUE(boxes.boxes.last().text.startsWith(u"El largo del número inicial"_qs));
                       EXPECT_EQ(line.edSufijo->text(), u"x"_qs) << "the range stays for correction";
                       line.edNroDesde->setText(u"42"_qs);
                       line.acOk()->Execute();
                       EXPECT_FALSE(line.isVisible());
                   });
        ASSERT_EQ(MDC().tbCbteDet->RecordCount(), 1);
        const QString asked = pressOk(shown);
        EXPECT_TRUE(asked.startsWith(u"Confirma la emisión de: Remito de proveedor"_qs)) << asked.toStdString();
    });
    const int saved = savedNote(238);
    ASSERT_GT(saved, 0);
    EXPECT_EQ(scalar(u"SELECT CBTE_EST_ID FROM CBTES WHERE CBTE_ID = ?"_qs, {saved}).toInt(), 16);
    EXPECT_EQ(scalar(u"SELECT COUNT(*) FROM STOCK_MOV m JOIN CBTE_DET d ON d.CBTEDET_ID = m.CBTEDET_ID WHERE "
                     "d.CBTE_ID = ?"_qs,
                     {saved})
                  .toInt(),
              0);
    // Joins the deferred record into one string to compare it at once. The suffix is stored as
    // typed, "x", although the displayed range shows "X", and the first number is stored as 42
    // without padding. The cast drops any decimals from the quantity.
    EXPECT_EQ(scalar(u"SELECT SERIAL_PREF || '|' || SERIAL_SUF || '|' || SERIAL_LONG || '|' || NRO_SERIE_INI || '|' || "
                     "CAST(CANT AS INTEGER) || '|' || DEP_DST_ID FROM CBTE_STOCK WHERE CBTE_ID = ?"_qs,
                     {saved})
                  .toString(),
              u"A 1|x|6|42|3|1"_qs);
}

// Without a deposit no line is entered; without lines no note is saved.
TEST_F(ProvRemitoTest, NoLineWithoutADepositAndNoNoteWithoutLines)
{
    runNote(41, [&](OpenProvRemito& shown) {
        header(shown, 4102);
        shown.frmProveedor->SetProvID(cooperativa);
        // Checked while the proposed deposit is still set, so the missing lines are the reason for
        // the refusal.
        EXPECT_EQ(pressOk(shown), u"Debe cargar al menos un artículo."_qs);
        shown.cbDepositos->SetEditValue(Variant::null());
        shown.UpdateActions();
        QString refusal;
        try {
            shown.acInsert->Execute();
        } catch (const Exception& error) {
            refusal = error.message();
        }
        // The refusal may arrive as an exception or as a message box; the last box is consulted
        // when nothing was thrown.
        if (refusal.isEmpty() && !boxes.boxes.isEmpty())
            refusal = boxes.boxes.last().text;
        EXPECT_EQ(refusal, u"Debe seleccionar un depósito."_qs);
        // The refusal must also leave no half-entered line in the dataset.
        EXPECT_TRUE(MDC().tbCbteDet->IsEmpty());
    });
}

} // namespace ProvRemitoTests
