/*
 * Drives the manual entry dialog, its line dialog and its voucher picker as a clerk would, with
 * keys and focus, and checks both the client datasets and the stored entry. DriveModal opens a
 * dialog and hands it to the test's function while it is modal, so that function has to leave it
 * closed. Message boxes are recorded in the fixture's boxes, which also holds the answers to give.
 * The dialogs work on the shared datasets of the TMDB module: tbCblAsi for the entry, tbCblAsiDet
 * for its lines and tbCblAsiCbte for its vouchers.
 */
#include "qntrcli/accounting/uCblAsiento.h"

#include "AccountingFixture.h"
#include "midas/FBSnap.h"
#include "midas/Field.h"
#include "midas/Params.h"
#include "qntrcli/accounting/CblCbtesFilter.h"
#include "qntrcli/accounting/uCblAsiCbtes.h"
#include "qntrcli/accounting/uCblAsientoDet.h"
#include "qntrcli/accounting/uFrameCbl.h"
#include "server/CoreSchema.h"
#include "vcl/Actions.h"
#include "vcl/DBTextEdits.h"
#include "vcl/ModalResult.h"
#include "vcl/PageControl.h"
#include "vcl/StdControls.h"
#include "vcl/WidgetTestSupport.h"
#include "vcl/grid/GridColumnWidth.h"
#include "vcl/grid/GridTableView.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QTabBar>
#include <QTest>

#include <functional>

#include <gtest/gtest.h>

namespace CblAsientoTests {

// The demo administrator made a bookkeeper: group 7 writes entries.
class CblAsientoTest : public AccountingFixture
{
protected:
    static void SetUpTestSuite()
    {
        // The base prepares the template database that the next statements write to, so it has to
        // run first.
        AccountingFixture::SetUpTestSuite();
        Database database(DatabaseSettings::sqlite(templateFile()));
        database.exec(u"UPDATE USUARIOS SET GRUPOS = ? WHERE USR_NAME = 'admin'"_qs, {StoredGroupSet({1, 2, 7})});
    }

    // The line dialog of a new entry, worked by work and closed after it.
    void onNewEntryLine(const std::function<void(TdlgCblAsientoDet&)>& work)
    {
        // Reopened with id -1, which belongs to no stored entry, and then put in insert state, so
        // the line has a new entry to belong to. The parameter is set while the dataset is closed
        // because it is applied on opening. The entry is left unsaved; a test cancels and closes
        // it afterwards.
        mdb->tbCblAsi->Close();
        mdb->tbCblAsi->Params().ParamByName(u"CBL_ASI_ID"_qs).SetValue(-1);
        mdb->tbCblAsi->Open();
        mdb->tbCblAsi->Insert();
        DriveModal([] { TdlgCblAsientoDet::InsertDet(1); },
                   [](QWidget* w) { return qobject_cast<TdlgCblAsientoDet*>(w); },
                   [&](QWidget* widget) {
                       auto* line = qobject_cast<TdlgCblAsientoDet*>(widget);
                       work(*line);
                       // Inserting goes on with a new line until cancelled.
                       line->reject();
                       // While the dialog stays open the modal call does not return, so a first
                       // cancel that leaves it visible is followed by a second.
                       if (line->isVisible())
                           line->reject();
                   });
    }
};

// Tells DriveModal which widget is the entry dialog.
bool isEntry(QWidget* widget) { return qobject_cast<TdlgCblAsiento*>(widget) != nullptr; }

// A line as typed, amounts as text. An empty amount leaves its field untouched, which is not the
// same as typing 0. The pointers are not owned: the texts must outlive the line.
struct Line
{
    const char* code;
    const char* debit;
    const char* credit;
};

TField* field(TClientDataSet& data, const char* name) { return data.FieldByName(QString::fromLatin1(name)); }

// Lines typed in the grid: the account's internal code, then each amount.
void typeLines(TdlgCblAsiento& dialog, TFBClientDataSet& lines, const QList<Line>& typed)
{
    // Written through the dataset, not with keystrokes, so the grid's own key handling plays no
    // part. Setting CBL_COD is enough to identify the account; the line's other account fields are
    // not filled here.
    for (const Line& line : typed) {
        lines.Append();
        field(lines, "CBL_COD")->SetAsString(QString::fromLatin1(line.code));
        if (*line.debit)
            field(lines, "IMP_DEBE")->SetAsCurrency(Currency::parse(QString::fromLatin1(line.debit)));
        if (*line.credit)
            field(lines, "IMP_HABER")->SetAsCurrency(Currency::parse(QString::fromLatin1(line.credit)));
        // Posting closes the line, even one without amounts; refusing those is left to the
        // dialog's OK.
        lines.Post();
    }
    Q_UNUSED(dialog);
}

// The OK rules, case by case: each either saves the entry or keeps the
// dialog open with its data and the clerk's text.
TEST_F(CblAsientoTest, OkCorrectsSignsAndRefusesWhatCannotBeSaved)
{
    // State 2 has to exist for the draft case; state 1 is the definitive one, which must balance.
    exec(u"INSERT INTO CBL_ASI_ESTADOS (CBL_ASI_EST_ID, CBL_ASI_ESTADO) VALUES (2, 'Borrador')"_qs);
    // CBL_COD, the internal code typed in a line, is looked up through CBL_CODCTA, the account's
    // dotted code in the chart.
    const QString cash = stored(u"SELECT CBL_COD FROM CBLS WHERE CBL_CODCTA = '1.1.01.001'"_qs).toString();
    const QString sales = stored(u"SELECT CBL_COD FROM CBLS WHERE CBL_CODCTA = '4.1.01.001'"_qs).toString();
    ASSERT_FALSE(cash.isEmpty());
    struct Case
    {
        const char* name;
        int state;
        QList<Line> lines;
        // Replies for the message boxes the case is expected to raise; empty when no question
        // should come up.
        QList<int> answers;
        QString refusal; // empty: saved
        QString description = u"Ajuste de caja"_qs;
    };
    // Named variables, because the cases keep bare pointers into these bytes until the loop ends.
    const QByteArray c = cash.toLatin1(), s = sales.toLatin1();
    const QList<Case> cases{
        {"a negative credit beside a debit is dropped", 1, {{c, "100", "-5"}, {s, "", "100"}}, {}, {}},
        {"definitive and unbalanced", 1, {{c, "100", ""}, {s, "", "90"}}, {},
         u"El estado del asiento es Definitivo. Por lo tanto, no puede estar desbalanceado"_qs},
        {"a draft unbalanced after Yes", 2, {{c, "100", ""}, {s, "", "90"}}, {mrYes}, {}},
        {"a line without amounts", 1, {{c, "100", ""}, {s, "", "100"}, {c, "", ""}}, {},
         u"No deben ingresarse cuentas con importe 0 en el debe y haber"_qs},
        {"no lines", 1, {}, {}, u"El registro de detalle está vacío. Por lo tanto, no puede generar el asiento"_qs},
        {"no description", 1, {{c, "100", ""}, {s, "", "100"}}, {},
         u"- Debe especificar un valor para [Descripción]"_qs, u""_qs},
    };
    for (const Case& item : cases) {
        SCOPED_TRACE(item.name);
        // Counted anew for each case, since the entries saved by earlier cases stay in the table.
        const int before = stored(u"SELECT COUNT(*) FROM CBL_ASIENTOS"_qs).toInt();
        // Cleared so that the last box, read below, belongs to this case.
        boxes.boxes.clear();
        boxes.answers = item.answers;
        // An id of -1 opens the entry without a voucher.
        DriveModal([] { TdlgCblAsiento::NewAsientoCbte(-1); }, isEntry, [&](QWidget* widget) {
            auto* dialog = qobject_cast<TdlgCblAsiento*>(widget);
            EXPECT_EQ(dialog->windowTitle(), u"Asiento Manual");
            TFBClientDataSet& entry = *mdb->tbCblAsi;
            field(entry, "FECHA")->SetAsDateTime(TDateTime::encodeDate(2026, 8, 3));
            field(entry, "CBL_ASI_EST_ID")->SetAsInteger(item.state);
            // Typed into the edit itself, so OK has to pick up text from the control that still
            // has the focus. An empty description types nothing and leaves the required field
            // blank.
            QTest::keyClicks(dialog->edDscr, item.description);
            typeLines(*dialog, *mdb->tbCblAsiDet, item.lines);
            QTest::keyClick(dialog, Qt::Key_F10);
            if (item.refusal.isEmpty()) {
                EXPECT_FALSE(dialog->isVisible());
                // Leaves this function only; the count of stored entries after DriveModal is still
                // checked.
                return;
            }
            EXPECT_TRUE(dialog->isVisible()) << "a refused save keeps the dialog";
            ASSERT_FALSE(boxes.boxes.isEmpty());
            EXPECT_EQ(boxes.boxes.last().text, item.refusal);
            EXPECT_EQ(mdb->tbCblAsiDet->RecordCount(), item.lines.size()) << "the lines stay";
            // If the dialog asks before dropping the data and stays open, the second attempt finds
            // a Yes waiting. Without it the modal call would not return.
            dialog->reject();
            boxes.answers = {mrYes};
            if (dialog->isVisible())
                dialog->reject();
        });
        // A saved case adds exactly one entry and a refused one adds none.
        EXPECT_EQ(stored(u"SELECT COUNT(*) FROM CBL_ASIENTOS"_qs).toInt(), before + (item.refusal.isEmpty() ? 1 : 0));
    }
    // The first case's negative credit went as 0, the account found by its code.
    EXPECT_EQ(stored(u"SELECT COUNT(*) FROM CBL_ASIENTOS_DET d JOIN CBLS c ON c.CBL_ID = d.CBL_ID "
                     "WHERE c.CBL_CODCTA = '1.1.01.001' AND d.IMP_DEBE = 100 AND d.IMP_HABER = 0 "
                     "AND d.CBL_ASI_ID = (SELECT MIN(CBL_ASI_ID) FROM CBL_ASIENTOS WHERE CBL_ASIENTO_DSCR = 'Ajuste de caja')"_qs)
                  .toInt(),
              1);
}

// Editing an entry dated in a closed sub-period saves other changes without
// asking about the period; a new date there is refused.
TEST_F(CblAsientoTest, TheClosedSubPeriodIsCheckedOnlyWhenTheDateChanges)
{
    const int entry = stored(u"SELECT MIN(CBL_ASI_ID) FROM CBL_ASIENTOS"_qs).toInt(); // 2026-01-01, closed
    // The pass without a new date comes first and must save; the second then tries to move the
    // same entry.
    for (const bool moveDate : {false, true}) {
        SCOPED_TRACE(moveDate);
        boxes.boxes.clear();
        DriveModal([entry] { TdlgCblAsiento::EditAsiento(entry); }, isEntry, [&](QWidget* widget) {
            auto* dialog = qobject_cast<TdlgCblAsiento*>(widget);
            EXPECT_TRUE(dialog->windowTitle().startsWith(u"Asiento Manual  [Número: 1 - Minuta: 1]"))
                << dialog->windowTitle().toStdString();
            TFBClientDataSet& record = *mdb->tbCblAsi;
            field(record, "CBL_ASIENTO_DSCR")->SetAsString(u"Apertura corregida"_qs);
            // 2 January lies in the same closed sub-period as the stored 1 January, so it is the
            // change of date that brings the refusal.
            if (moveDate)
                field(record, "FECHA")->SetAsDateTime(TDateTime::encodeDate(2026, 1, 2));
            QTest::keyClick(dialog, Qt::Key_F10);
            if (!moveDate) {
                EXPECT_FALSE(dialog->isVisible());
                return;
            }
            ASSERT_FALSE(boxes.boxes.isEmpty());
            // The dialog is still open after the refusal, so it has to be cancelled by hand for
            // the modal call to return.
            EXPECT_EQ(boxes.boxes.last().text, u"La fecha del asiento está dentro de un subperíodo contable cerrado.");
            dialog->reject();
            if (dialog->isVisible())
                dialog->reject();
        });
    }
    EXPECT_EQ(stored(u"SELECT CBL_ASIENTO_DSCR FROM CBL_ASIENTOS WHERE CBL_ASI_ID = ?"_qs, {entry}).toString(),
              u"Apertura corregida");
}

// A voucher chosen twice is linked once; a new entry for a voucher takes its
// description, date and year.
TEST_F(CblAsientoTest, AVoucherChosenTwiceIsLinkedOnce)
{
    const int voucher = stored(u"SELECT MIN(CBTE_ID) FROM CBTES WHERE CBTE_EST_ID <> 0"_qs).toInt();
    ASSERT_GT(voucher, 0);
    DriveModal([voucher] { TdlgCblAsiento::NewAsientoCbte(voucher); }, isEntry, [&](QWidget* widget) {
        auto* dialog = qobject_cast<TdlgCblAsiento*>(widget);
        TFBClientDataSet& links = *mdb->tbCblAsiCbte;
        // Opening the dialog for the voucher has already linked it, before anything is added here.
        EXPECT_EQ(links.RecordCount(), 1);
        EXPECT_FALSE(field(*mdb->tbCblAsi, "CBL_ASIENTO_DSCR")->AsString().isEmpty());
        EXPECT_EQ(field(*mdb->tbCblAsi, "FECHA")->AsDateTime(), field(links, "FEC_CBL")->AsDateTime());
        // Covers two kinds of repetition at once: the voucher is linked already and also comes
        // twice in the list.
        dialog->AddCbtes({voucher, voucher});
        EXPECT_EQ(links.RecordCount(), 1);
        // Answers the question about dropping the unsaved entry, should the dialog ask it.
        boxes.answers = {mrYes};
        dialog->reject();
        if (dialog->isVisible())
            dialog->reject();
    });
}

// A new entry shows its lines' debit and credit without scrolling, the
// side a line leaves empty blank, and their sums with the thousands marked.
TEST_F(CblAsientoTest, TheLinesAmountsAreInSight)
{
    // Kept in a variable because the line below holds only a pointer to its bytes.
    const QByteArray cash = stored(u"SELECT CBL_COD FROM CBLS WHERE CBL_CODCTA = '1.1.01.001'"_qs).toString().toLatin1();
    DriveModal([] { TdlgCblAsiento::NewAsientoCbte(-1); }, isEntry, [&](QWidget* widget) {
        auto* dialog = qobject_cast<TdlgCblAsiento*>(widget);
        QTest::keyClicks(dialog->edDscr, u"Ajuste"_qs);
        typeLines(*dialog, *mdb->tbCblAsiDet, {{cash.constData(), "1500", ""}});
        // Lets the pending layout and resize events run, so the column positions measured next are
        // the ones on screen.
        QApplication::processEvents();
        const GridTableView& lines = *dialog->grdLines;
        const int debit = lines.ColumnByFieldName(u"IMP_DEBE"_qs);
        const int credit = lines.ColumnByFieldName(u"IMP_HABER"_qs);
        // The credit is measured because it lies to the right of the debit: if its right edge fits
        // in the viewport, no scrolling is needed.
        EXPECT_LE(lines.columnViewportPosition(credit) + lines.columnWidth(credit), lines.viewport()->width());
        // The cell and the footer format the same 1500 differently: the line shows $ 1500,00, the
        // sum $ 1.500,00 with its thousands mark.
        EXPECT_EQ(lines.model()->index(0, debit).data().toString(), u"$ 1500,00");
        EXPECT_EQ(lines.model()->index(0, credit).data().toString().trimmed(), QString());
        EXPECT_EQ(dialog->grdLines->FooterSummaryText(debit), u"$ 1.500,00");
        boxes.answers = {mrYes};
        dialog->reject();
        if (dialog->isVisible())
            dialog->reject();
    });
}

// An entry's vouchers page shows each voucher's description whole and its
// amount in sight.
TEST_F(CblAsientoTest, TheVoucherDescriptionsReadWhole)
{
    // Taken from the link table, so the entry has at least one voucher to show.
    const int entry = stored(u"SELECT MIN(CBL_ASI_ID) FROM CBL_ASI_CBTES"_qs).toInt();
    ASSERT_GT(entry, 0);
    DriveModal([&] { TdlgCblAsiento::EditAsiento(entry); }, isEntry, [&](QWidget* widget) {
        auto* dialog = qobject_cast<TdlgCblAsiento*>(widget);
        // The page must be the active one and its events processed before the widths are read, or
        // the grid would not have been laid out yet.
        dialog->pcAsiento->SetActivePage(dialog->tsCbtes);
        QApplication::processEvents();
        const GridTableView& vouchers = *dialog->grdCbtes;
        const int description = vouchers.ColumnByFieldName(u"CbteDscr"_qs);
        const QString text = vouchers.model()->index(0, description).data().toString();
        EXPECT_FALSE(text.isEmpty());
        // The column must hold the text's width in the grid's own font plus the cell's padding;
        // anything narrower would cut the description.
        EXPECT_GE(vouchers.columnWidth(description),
                  vouchers.fontMetrics().horizontalAdvance(text) + CellTextPadding(vouchers))
            << text.toStdString();
        const int amount = vouchers.ColumnByFieldName(u"IMPORTE"_qs);
        EXPECT_LE(vouchers.columnViewportPosition(amount) + vouchers.columnWidth(amount), vouchers.viewport()->width());
        dialog->reject();
    });
}

// The line dialog wants an amount, with its final blank.
TEST_F(CblAsientoTest, TheLineDialogWantsAnAmount)
{
    onNewEntryLine([&](TdlgCblAsientoDet& line) {
        EXPECT_EQ(line.windowTitle(), u"Detalle de Asiento");
        // With the account given, the amount is the one thing missing, so the message that follows
        // can be about nothing else.
        line.frmCbl->SetCblID(account(u"1.1.01.001"_qs));
        QTest::keyClick(&line, Qt::Key_F10);
        ASSERT_FALSE(boxes.boxes.isEmpty());
        EXPECT_EQ(boxes.boxes.last().text, u"Debe ingresar un importe mayor a 0. ");
        EXPECT_TRUE(line.isVisible());
        // A debit of 25 beside a credit of -3: the second F10 accepts the line and the credit is
        // stored as 0.
        line.DataSet()->FieldByName(u"IMP_DEBE"_qs)->SetAsCurrency(Currency::parse(u"25"));
        line.DataSet()->FieldByName(u"IMP_HABER"_qs)->SetAsCurrency(Currency::parse(u"-3"));
        QTest::keyClick(&line, Qt::Key_F10);
    });
    TFBClientDataSet& lines = *mdb->tbCblAsiDet;
    // The accepted line is the one that remains; the line opened after it was cancelled by
    // onNewEntryLine.
    ASSERT_EQ(lines.RecordCount(), 1);
    lines.First();
    EXPECT_EQ(lines.FieldByName(u"IMP_HABER"_qs)->AsCurrency(), Currency());
    EXPECT_EQ(lines.FieldByName(u"CBL_CODCTA"_qs)->AsString(), u"1.1.01.001");
    // The entry was never saved. Cancelling drops it, so the shared dataset is not left in insert
    // state.
    mdb->tbCblAsi->Cancel();
    mdb->tbCblAsi->Close();
}

// Enter in Debe goes to OK once a debit is typed, to Haber while there is none.
TEST_F(CblAsientoTest, EnterInDebeGoesToOkOnceADebitIsTyped)
{
    onNewEntryLine([&](TdlgCblAsientoDet& line) {
        line.activateWindow();
        // The focus widget checked below is reported for the active window, so the test waits for
        // the dialog to become it.
        ASSERT_TRUE(QTest::qWaitForWindowActive(&line));
        line.frmCbl->SetCblID(account(u"1.1.01.001"_qs));
        // The casts give both pairs the same type, which the braced list needs. A typed 0 counts
        // as no debit and leads to Haber; 25 leads to the OK button.
        for (const auto& [typed, next] : {std::pair{u"0"_qs, static_cast<QWidget*>(line.edHaber)},
                                          std::pair{u"25"_qs, static_cast<QWidget*>(line.btnOk())}}) {
            line.edDebe->setFocus();
            // Selected so that the typed text replaces the amount from the previous pass instead
            // of being added to it.
            line.edDebe->selectAll();
            QTest::keyClicks(line.edDebe, typed);
            QTest::keyClick(line.edDebe, Qt::Key_Return);
            EXPECT_EQ(QApplication::focusWidget(), next) << typed.toStdString();
        }
    });
    mdb->tbCblAsi->Cancel();
    mdb->tbCblAsi->Close();
}

// A new entry typed with the keyboard alone: entering the grid opens a line
// the grid shows; a code or amount typed in a cell is written by Enter, which
// goes on to the next cell; Down on the last line (from the amount being
// typed) and Enter past the last cell open the next line, and the entry
// balances and saves without the line left untouched.
TEST_F(CblAsientoTest, LinesAreTypedInTheGridWithTheKeyboardAlone)
{
    // The plan is part of the search because another chart may use the same account code.
    const QString cash = stored(u"SELECT CBL_COD FROM CBLS WHERE CBL_PLAN_ID = 1 AND CBL_CODCTA = '1.1.01.001'"_qs).toString();
    const QString sales = stored(u"SELECT CBL_COD FROM CBLS WHERE CBL_PLAN_ID = 1 AND CBL_CODCTA = '4.1.01.001'"_qs).toString();
    const int before = stored(u"SELECT COUNT(*) FROM CBL_ASIENTOS"_qs).toInt();
    DriveModal([] { TdlgCblAsiento::NewAsientoCbte(-1); }, isEntry, [&](QWidget* widget) {
        auto* dialog = qobject_cast<TdlgCblAsiento*>(widget);
        TFBClientDataSet& lines = *mdb->tbCblAsiDet;
        GridTableView* grid = dialog->grdLines;
        const auto column = [grid](const char* name) { return grid->ColumnByFieldName(QString::fromLatin1(name)); };
        const auto at = [grid]() { return std::pair{grid->currentIndex().row(), grid->currentIndex().column()}; };
        // The first key opens the cell's editor; the text goes on in it.
        const auto type = [&](const QString& text) {
            QTest::keyClicks(grid, text.left(1));
            auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
            // Null when the key opened no editor; the callers check this before sending it more
            // keys.
            if (editor)
                QTest::keyClicks(editor, text.mid(1));
            return editor;
        };
        // Enter writes the cell, then the next cell takes the focus.
        const auto enter = [&](const char* name, const QString& text, std::pair<int, int> next) {
            QLineEdit* editor = type(text);
            ASSERT_NE(editor, nullptr);
            QTest::keyClick(editor, Qt::Key_Return);
            // Writing the cell and moving on may take some turns of the event loop, so both are
            // awaited together. The text is compared as the field gives it back, which suits the
            // codes typed here.
            ASSERT_TRUE(QTest::qWaitFor([&] { return field(lines, name)->AsString() == text && at() == next; }))
                << name;
        };

        dialog->edDscr->setFocus();
        QTest::keyClicks(dialog->edDscr, u"Ajuste de caja"_qs);
        // Enter goes on to the page tabs, and from them into the lines.
        QTest::keyClick(dialog->edDscr, Qt::Key_Return);
        ASSERT_EQ(QApplication::focusWidget(), dialog->pcAsiento->tabBar());
        QTest::keyClick(dialog->pcAsiento->tabBar(), Qt::Key_Return);
        ASSERT_EQ(QApplication::focusWidget(), grid);
        // Entering the grid was enough to start a line: it is in insert state and shows as row 0,
        // with the cursor on its code cell.
        ASSERT_EQ(lines.State(), dsInsert);
        EXPECT_EQ(grid->model()->rowCount(), 1) << "the line being typed shows";
        EXPECT_EQ(at(), std::pair(0, column("CBL_COD")));

        enter("CBL_COD", cash, {0, column("CBL_DSCR")});
        // The account was found from the internal code, so the dataset and the grid show its chart
        // code although it was not typed.
        EXPECT_EQ(field(lines, "CBL_CODCTA")->AsString(), u"1.1.01.001");
        EXPECT_EQ(grid->model()->index(0, column("CBL_CODCTA")).data().toString(), u"1.1.01.001");
        EXPECT_EQ(lines.State(), dsInsert) << "the line is still being typed";
        // No editor is open in the account cell, which is filled already, so Enter just moves on
        // to the debit.
        QTest::keyClick(grid, Qt::Key_Return);
        EXPECT_EQ(at(), std::pair(0, column("IMP_DEBE")));
        QLineEdit* editor = type(u"1500"_qs);
        ASSERT_NE(editor, nullptr);
        // Sent to the editor while 1500 is still being typed: the amount is written, the line
        // posted and a second one opened.
        QTest::keyClick(editor, Qt::Key_Down);
        EXPECT_EQ(lines.RecordCount(), 1) << "the first line is posted";
        // The grid shows the line being inserted too: one posted record and two rows.
        EXPECT_EQ(grid->model()->rowCount(), 2);
        EXPECT_EQ(at(), std::pair(1, column("CBL_COD")));

        enter("CBL_COD", sales, {1, column("CBL_DSCR")});
        // Two steps, from the account to the debit and from the debit to the credit, leaving the
        // debit empty.
        for (int i = 0; i < 2; ++i)
            QTest::keyClick(grid, Qt::Key_Return);
        EXPECT_EQ(at(), std::pair(1, column("IMP_HABER")));
        // Enter past the last cell posts the line and opens the next.
        editor = type(u"1500"_qs);
        ASSERT_NE(editor, nullptr);
        QTest::keyClick(editor, Qt::Key_Return);
        ASSERT_TRUE(QTest::qWaitFor([&] { return at() == std::pair(2, column("CBL_COD")); }));
        EXPECT_EQ(lines.RecordCount(), 2);
        // A third line is open but untouched. OK must drop it and not refuse it for lacking an
        // account and amounts.
        EXPECT_EQ(lines.State(), dsInsert);
        EXPECT_EQ(grid->model()->rowCount(), 3);
        EXPECT_EQ(grid->model()->index(1, column("IMP_HABER")).data().toString(), u"$ 1500,00");
        QTest::keyClick(dialog, Qt::Key_F10);
        EXPECT_FALSE(dialog->isVisible()) << (boxes.boxes.isEmpty() ? std::string() : boxes.boxes.last().text.toStdString());
        // Closes the dialog even when the save failed, so that the test ends with a failure and
        // does not hang.
        if (dialog->isVisible()) {
            boxes.answers = {mrYes};
            dialog->reject();
        }
    });
    ASSERT_EQ(stored(u"SELECT COUNT(*) FROM CBL_ASIENTOS"_qs).toInt(), before + 1);
    // The entry just saved, as it has the highest id.
    const int entry = stored(u"SELECT MAX(CBL_ASI_ID) FROM CBL_ASIENTOS"_qs).toInt();
    EXPECT_EQ(stored(u"SELECT COUNT(*) FROM CBL_ASIENTOS_DET WHERE CBL_ASI_ID = ?"_qs, {entry}).toInt(), 2)
        << "the untouched line was dropped";
    // Each half of the condition matches one of the typed lines, so a count of 2 needs both. The
    // side left empty must be stored as 0: a null would not match.
    EXPECT_EQ(stored(u"SELECT COUNT(*) FROM CBL_ASIENTOS_DET d JOIN CBLS c ON c.CBL_ID = d.CBL_ID WHERE d.CBL_ASI_ID = ? "
                     "AND ((c.CBL_CODCTA = '1.1.01.001' AND d.IMP_DEBE = 1500 AND d.IMP_HABER = 0) "
                     "OR (c.CBL_CODCTA = '4.1.01.001' AND d.IMP_HABER = 1500 AND d.IMP_DEBE = 0))"_qs,
                     {entry})
                  .toInt(),
              2);
}

} // namespace CblAsientoTests

namespace CblAsientoTests {

// The line grid driven by its keys over two lines: Enter and Right walk
// the editable cells (code, account, debit, credit) wrapping to the next
// line, Left walks back and stops at the first cell; the account cell's
// drop-down fills the line. Without a description no line is appended.
TEST_F(CblAsientoTest, TheLineGridsKeysWalkItsEditableCells)
{
    DriveModal([] { TdlgCblAsiento::NewAsientoCbte(-1); }, isEntry, [&](QWidget* widget) {
        auto* dialog = qobject_cast<TdlgCblAsiento*>(widget);
        TFBClientDataSet& lines = *mdb->tbCblAsiDet;
        GridTableView* grid = dialog->grdLines;
        const auto column = [grid](const char* name) { return grid->ColumnByFieldName(QString::fromLatin1(name)); };
        const auto at = [grid]() { return std::pair{grid->currentIndex().row(), grid->currentIndex().column()}; };

        // Taking the focus would normally open a line; without a description it brings up the
        // message and the dataset stays empty.
        grid->setFocus();
        EXPECT_EQ(boxes.boxes.last().text, u"- Debe especificar un valor para [Descripción]");
        EXPECT_EQ(lines.RecordCount(), 0);

        dialog->edDscr->setFocus();
        QTest::keyClicks(dialog->edDscr, u"Ajuste"_qs);
        const QString cash = stored(u"SELECT CBL_COD FROM CBLS WHERE CBL_PLAN_ID = 1 AND CBL_CODCTA = '1.1.01.001'"_qs)
                                 .toString();
        const QString sales = stored(u"SELECT CBL_COD FROM CBLS WHERE CBL_PLAN_ID = 1 AND CBL_CODCTA = '4.1.01.001'"_qs)
                                  .toString();
        // The temporary byte arrays live until the call ends, which is long enough because
        // typeLines copies the texts. Both lines use the sales account, so the drop-down below has
        // something to change in the first.
        typeLines(*dialog, lines, {{sales.toLatin1().constData(), "", "10"}, {sales.toLatin1().constData(), "10", ""}});
        grid->setFocus();
        grid->setCurrentIndex(grid->model()->index(0, column("CBL_COD")));
        for (const char* next : {"CBL_DSCR", "IMP_DEBE", "IMP_HABER"}) {
            // No editor is open, so Enter just walks; the three steps go from the code through
            // account and debit to credit.
            QTest::keyClick(grid, Qt::Key_Return);
            EXPECT_EQ(at(), std::pair(0, column(next))) << next;
        }
        // Right on the last cell goes to the next line's first cell, and Left undoes exactly that
        // step.
        QTest::keyClick(grid, Qt::Key_Right);
        EXPECT_EQ(at(), std::pair(1, column("CBL_COD")));
        QTest::keyClick(grid, Qt::Key_Left);
        EXPECT_EQ(at(), std::pair(0, column("IMP_HABER")));
        // Three steps lead from the credit back to the code; the fourth shows that Left stays on
        // the first cell of the first line.
        for (int i = 0; i < 4; ++i)
            QTest::keyClick(grid, Qt::Key_Left);
        EXPECT_EQ(at(), std::pair(0, column("CBL_COD")));

        // The drop-down of the account cell.
        const QModelIndex account = grid->model()->index(0, column("CBL_DSCR"));
        grid->setCurrentIndex(account);
        // Opens the cell's editor, a combo box created as a child of the grid, which is how it is
        // found below.
        grid->edit(account);
        auto* accounts = grid->findChild<QComboBox*>();
        ASSERT_NE(accounts, nullptr);
        // Searched by its beginning, as the list's text may go on after the account's name.
        accounts->setCurrentIndex(accounts->findText(u"Caja"_qs, Qt::MatchStartsWith));
        QTest::keyClick(accounts, Qt::Key_Return);
        ASSERT_TRUE(QTest::qWaitFor([&] { return at() == std::pair(0, column("IMP_DEBE")); }))
            << "the account written, the next cell";
        // The line held the sales account before. Both of its codes must now be those of cash, not
        // just the name that was chosen.
        lines.First();
        EXPECT_EQ(lines.FieldByName(u"CBL_CODCTA"_qs)->AsString(), u"1.1.01.001");
        EXPECT_EQ(lines.FieldByName(u"CBL_COD"_qs)->AsString(), cash);
        dialog->reject();
    });
}

} // namespace CblAsientoTests

namespace CblAsientoTests {

// An amount the cell refuses keeps the clerk on it with the reason, its
// editor open again; the amount typed anew goes on to the next cell.
TEST_F(CblAsientoTest, EnterOnARefusedAmountStaysOnTheCell)
{
    DriveModal([] { TdlgCblAsiento::NewAsientoCbte(-1); }, isEntry, [&](QWidget* widget) {
        auto* dialog = qobject_cast<TdlgCblAsiento*>(widget);
        TFBClientDataSet& lines = *mdb->tbCblAsiDet;
        GridTableView* grid = dialog->grdLines;
        const auto column = [grid](const char* name) { return grid->ColumnByFieldName(QString::fromLatin1(name)); };
        const auto at = [grid]() { return std::pair{grid->currentIndex().row(), grid->currentIndex().column()}; };
        dialog->edDscr->setFocus();
        QTest::keyClicks(dialog->edDscr, u"Ajuste"_qs);
        grid->setFocus();
        // Skips the code and account cells, so the amount is tried on a line that has no account
        // yet.
        grid->setCurrentIndex(grid->model()->index(0, column("IMP_DEBE")));
        // The number of boxes so far, to tell the refusal's message from earlier ones.
        const int shown = boxes.boxes.size();

        QTest::keyClicks(grid, u"1"_qs);
        auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
        ASSERT_NE(editor, nullptr);
        // Together with the first key the cell holds 12x, which is not a number.
        QTest::keyClicks(editor, u"2x"_qs);
        QTest::keyClick(editor, Qt::Key_Return);
        ASSERT_TRUE(QTest::qWaitFor([&] { return boxes.boxes.size() > shown; }));
        // Gives the grid the chance to open the editor again once the message is closed.
        QApplication::processEvents();
        EXPECT_EQ(at(), std::pair(0, column("IMP_DEBE")));
        EXPECT_EQ(boxes.boxes.last().text, u"Debe: ingrese un número.");
        // Nothing of the refused text reached the field, not even its leading 12.
        EXPECT_EQ(field(lines, "IMP_DEBE")->AsCurrency(), Currency());
        // Fetched again, because the editor from before the refusal need not be the one now open.
        editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
        ASSERT_NE(editor, nullptr) << "the cell is edited again";

        editor->selectAll();
        QTest::keyClicks(editor, u"12"_qs);
        QTest::keyClick(editor, Qt::Key_Return);
        ASSERT_TRUE(QTest::qWaitFor([&] { return at() == std::pair(0, column("IMP_HABER")); }));
        EXPECT_EQ(field(lines, "IMP_DEBE")->AsString(), u"12");
        // The corrected amount raised no further message: the refusal is still the only one since
        // the count was taken.
        EXPECT_EQ(boxes.boxes.size(), shown + 1);
        dialog->reject();
    });
}

} // namespace CblAsientoTests

namespace CblAsientoTests {

// The vouchers page of a manual entry: Ins opens the picker, a CID typed and
// Ctrl+F3 find the voucher, Space marks it and F10 links it; both lists show
// the amount as money, the picker's without scrolling.
TEST_F(CblAsientoTest, AVoucherPickedByItsCidIsLinked)
{
    // A voucher not linked to an entry yet, with an amount above 0 so that the lists have money to
    // show.
    const int voucher = stored(u"SELECT MIN(c.CBTE_ID) FROM CBTES c WHERE c.CBTE_EST_ID <> 0 AND c.IMPORTE > 0 "
                               "AND NOT EXISTS (SELECT 1 FROM CBL_ASI_CBTES a WHERE a.CBTE_ID = c.CBTE_ID)"_qs)
                            .toInt();
    ASSERT_GT(voucher, 0);
    const auto shown = [](const GridTableView& grid, const char* field) {
        // Reads the cell as the grid displays it, formatting included, from the first row.
        return grid.model()->index(0, grid.ColumnByFieldName(QString::fromLatin1(field))).data().toString();
    };
    DriveModal([] { TdlgCblAsiento::NewAsientoCbte(-1); }, isEntry, [&](QWidget* widget) {
        auto* dialog = qobject_cast<TdlgCblAsiento*>(widget);
        dialog->pcAsiento->SetActivePage(dialog->tsCbtes);
        dialog->grdCbtes->setFocus();
        // One modal dialog inside another: Ins opens the picker and this call returns when it
        // closes, so the checks on the entry come after it.
        DriveModal([&] { QTest::keyClick(dialog->grdCbtes, Qt::Key_Insert); },
                   [](QWidget* w) { return qobject_cast<TdlgCblAsiCbtes*>(w) != nullptr; }, [&](QWidget* pickerWidget) {
                       auto* picker = qobject_cast<TdlgCblAsiCbtes*>(pickerWidget);
                       picker->frFiltro->edCID->setFocus();
                       QTest::keyClicks(picker->frFiltro->edCID, QString::number(voucher));
                       QTest::keyClick(picker, Qt::Key_F3, Qt::ControlModifier);
                       // The id must narrow the list to one voucher, as the steps below work on
                       // its first row.
                       ASSERT_EQ(picker->tbCbtes->RecordCount(), 1);
                       GridTableView& found = *picker->grdCbtes;
                       QApplication::processEvents();
                       const int amount = found.ColumnByFieldName(u"IMPORTE"_qs);
                       EXPECT_LE(found.columnViewportPosition(amount) + found.columnWidth(amount),
                                 found.viewport()->width());
                       EXPECT_TRUE(shown(found, "IMPORTE").startsWith(u"$ "_qs)) << shown(found, "IMPORTE").toStdString();
                       found.setFocus();
                       // The cursor is put on the mark's own column before Space is sent.
                       found.setCurrentIndex(found.model()->index(0, found.ColumnByFieldName(u"SELEC"_qs)));
                       QTest::keyClick(&found, Qt::Key_Space);
                       EXPECT_EQ(picker->tbCbtes->FieldByName(u"SELEC"_qs)->AsString(), u"S");
                       QTest::keyClick(picker, Qt::Key_F10);
                       EXPECT_FALSE(picker->isVisible());
                   });
        TFBClientDataSet& links = *mdb->tbCblAsiCbte;
        // F10 in the picker adds the marked voucher to the entry's links; the entry itself is not
        // saved by it.
        ASSERT_EQ(links.RecordCount(), 1);
        EXPECT_EQ(field(links, "CBTE_ID")->AsInteger(), voucher);
        EXPECT_TRUE(shown(*dialog->grdCbtes, "IMPORTE").startsWith(u"$ "_qs));
        boxes.answers = {mrYes};
        dialog->reject();
        if (dialog->isVisible())
            dialog->reject();
    });
}

} // namespace CblAsientoTests

namespace CblAsientoTests {

// A line whose code names no account is not posted: leaving it says the
// account is missing and keeps the clerk on it with what was typed.
TEST_F(CblAsientoTest, ALineWithoutAccountIsRefusedWhenLeft)
{
    DriveModal([] { TdlgCblAsiento::NewAsientoCbte(-1); }, isEntry, [&](QWidget* widget) {
        auto* dialog = qobject_cast<TdlgCblAsiento*>(widget);
        TFBClientDataSet& lines = *mdb->tbCblAsiDet;
        GridTableView* grid = dialog->grdLines;
        dialog->edDscr->setFocus();
        QTest::keyClicks(dialog->edDscr, u"Ajuste"_qs);
        grid->setFocus();
        QTest::keyClicks(grid, u"9"_qs);
        auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
        ASSERT_NE(editor, nullptr);
        // With the first key the code is 99999, which the null account id below confirms as
        // belonging to no account.
        QTest::keyClicks(editor, u"9999"_qs);
        QTest::keyClick(editor, Qt::Key_Return);
        // An unknown code is still written to the line and brings no account; the refusal comes
        // later, when the line is posted.
        ASSERT_TRUE(QTest::qWaitFor([&] { return field(lines, "CBL_COD")->AsString() == u"99999"; }));
        EXPECT_TRUE(field(lines, "CBL_ID")->IsNull());
        // Counted after the code was written, so that the message found below is one raised by
        // F10.
        const int shown = boxes.boxes.size();
        // OK has to post the open line first. Unlike an untouched one, which is dropped, this line
        // has a code and so must be complete.
        QTest::keyClick(dialog, Qt::Key_F10);
        EXPECT_TRUE(dialog->isVisible());
        ASSERT_GT(boxes.boxes.size(), shown);
        EXPECT_EQ(boxes.boxes.last().text,
                  u"Se encontraron los siguientes errores: \r\n- Debe especificar un valor para [Cta. Contable] "_qs);
        EXPECT_EQ(field(lines, "CBL_COD")->AsString(), u"99999") << "the typed code stays";
        boxes.answers = {mrYes};
        dialog->reject();
        if (dialog->isVisible())
            dialog->reject();
    });
}

} // namespace CblAsientoTests
