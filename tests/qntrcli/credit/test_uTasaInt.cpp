/*
 * Drives the dialogs that edit an interest rate table and its dated periods, and checks the
 * overlap rule directly on a local dataset. The dialogs work on shared datasets, mdg->tbTasaInt
 * for the table and mdg->tbTasaIntDet for its periods, so the tests write fields there and then
 * execute the dialog's actions. driveModal takes one lambda that opens a modal dialog and another
 * that acts on it while it is open; the period's dialog is nested inside the table's. Refusals are
 * read from the recorded message boxes, and saved results from the database through scalar.
 */
#include "qntrcli/services/ClientNeighboursFixture.h"
#include "common/Exceptions.h"
#include "midas/FBSnap.h"
#include "midas/Params.h"
#include "midas/Field.h"
#include "qntrcli/core/uAppToolsDataSets.h"
#include "qntrcli/credit/uTasaInt.h"
#include "qntrcli/credit/uTasaIntDet.h"
#include "qntrcli/credit/uTasasInt.h"
#include "qntrcli/datamodules/uMDG.h"
#include "qntrcli/core/TestMainForm.h"
#include "qntrcli/core/uWindowClasses.h"
#include "vcl/Actions.h"
#include "vcl/Application.h"
#include "vcl/Memos.h"
#include "vcl/grid/GridTableView.h"

#include <QApplication>
#include <QScopeGuard>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>

#include <gmock/gmock.h>

namespace TasaIntTests {

TDateTime day(int year, int month, int dayOfMonth) { return TDateTime::encodeDate(year, month, dayOfMonth); }

class TasaIntTest : public ClientNeighboursFixture
{
protected:
    int table(const QString& description) const
    {
        // The tests take an id above 0 as proof that the table was saved.
        return scalar(u"SELECT TASAS_INT_ID FROM TASAS_INT WHERE DESCRIPCION = ?"_qs, {description}).toInt();
    }

    // Fills the current period through the dataset and presses accept. The dialog must already be
    // open, with its row being inserted or edited. Whether the period was taken shows in the
    // dialog's visibility afterwards: it closes on success and stays open on a refusal.
    void period(TdlgTasaIntDet& dialog, TDateTime start, TDateTime end)
    {
        TFBClientDataSet& row = *mdg->tbTasaIntDet;
        row.FieldByName(u"FEC_INI"_qs)->SetAsDateTime(start);
        // A default TDateTime counts as no end and clears the field, which also removes an end
        // left by an earlier attempt on the same row.
        if (end.value() > 0)
            row.FieldByName(u"FEC_FIN"_qs)->SetAsDateTime(end);
        else
            row.FieldByName(u"FEC_FIN"_qs)->Clear();
        row.FieldByName(u"PORC_TASA"_qs)->SetAsFloat(40);
        dialog.acOk()->Execute();
    }

    // Compares whole messages, so a text that is only part of a box's message does not match.
    bool told(const char* text) const { return boxTexts().contains(QString::fromUtf8(text)); }
};

// The mend: an empty end is open, on either side.
TEST_F(TasaIntTest, APeriodAfterAnOpenEndedOneOverlapsIt)
{
    TClientDataSet rows;
    rows.AddField(u"ID"_qs, ftInteger);
    rows.AddField(u"FEC_INI"_qs, ftDate);
    rows.AddField(u"FEC_FIN"_qs, ftDate);
    rows.CreateDataSet();
    auto add = [&](int id, TDateTime start, TDateTime end) {
        rows.Append();
        rows.FieldByName(u"ID"_qs)->SetAsInteger(id);
        rows.FieldByName(u"FEC_INI"_qs)->SetAsDateTime(start);
        // Without an end the field is left unassigned, so the row is stored with a null end, the
        // open-ended form the check has to handle.
        if (end.value() > 0)
            rows.FieldByName(u"FEC_FIN"_qs)->SetAsDateTime(end);
        rows.Post();
    };
    add(1, day(2024, 1, 1), day(2024, 12, 31));
    add(2, day(2025, 1, 1), TDateTime());
    // Row 1 covers 2024 and row 2 runs from 1 January 2025 without end. The key names the row
    // being edited, which is left out of the comparison; 3 matches no row and so stands for a new
    // one. Ends are inclusive: a period up to 2024-01-01 shares that day with row 1 and is
    // refused, while one up to 2023-12-31 is free. Row 2 moved to 2025-02-01 meets only itself and
    // is free.
    const struct
    {
        const char* what;
        TDateTime start, end;
        int key;
        bool free;
    } cases[] = {
        {"after the open-ended row", day(2026, 1, 1), day(2026, 12, 31), 3, false},
        {"open-ended before the open-ended row", day(2023, 1, 1), TDateTime(), 3, false},
        {"ending the day the next starts", day(2023, 6, 1), day(2024, 1, 1), 3, false},
        {"before everything", day(2023, 1, 1), day(2023, 12, 31), 3, true},
        {"the open-ended row edited", day(2025, 2, 1), TDateTime(), 2, true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(IsPeriodFree(&rows, u"FEC_INI"_qs, u"FEC_FIN"_qs, u"ID"_qs, c.start, c.end, Variant(c.key)), c.free)
            << c.what;
}

// Follows a fixed table through its refusals in the dialog, then its saving, and last tries the
// same rule on the server without the dialog.
TEST_F(TasaIntTest, AFixedTableTakesOnePeriodOnInsertAndOnSave)
{
    driveModal<TdlgTasaInt>([] { RunTasaInt(-1, dmInsert); }, [&](TdlgTasaInt& dialog) {
        TFBClientDataSet& rate = *mdg->tbTasaInt;
        rate.FieldByName(u"DESCRIPCION"_qs)->SetAsString(u"Tasa de prueba fija"_qs);
        rate.FieldByName(u"TASASCATEG_ID"_qs)->SetAsInteger(1);
        rate.FieldByName(u"TASASINT_TIPO_ID"_qs)->SetAsInteger(1);
        // Accepting without a period must leave the dialog open, because the steps below go on in
        // it.
        dialog.acOk()->Execute();
        EXPECT_TRUE(dialog.isVisible());
        EXPECT_TRUE(told("Debe cargar al menos un registro en el detalle.")) << boxTexts().join(u'\n').toStdString();
        EXPECT_TRUE(dialog.IsFixed());
        // The enabled state is worked out by the action's update, so it is refreshed before being
        // read.
        dialog.acInsert->Update();
        ASSERT_TRUE(dialog.acInsert->isEnabled());
        driveModal<TdlgTasaIntDet>([&] { dialog.acInsert->Execute(); }, [&](TdlgTasaIntDet& row) {
            // The start, 1 May 2025, lies after the end, 1 January 2025. The refusal keeps the
            // row's dialog open, and the next call fills the same row again with valid dates.
            period(row, day(2025, 5, 1), day(2025, 1, 1));
            EXPECT_TRUE(row.isVisible());
            EXPECT_TRUE(told("La fecha de inicio no puede ser mayor que la fecha fin."));
            period(row, day(2025, 1, 1), TDateTime());
            EXPECT_FALSE(row.isVisible()) << boxTexts().join(u'\n').toStdString();
        });
        // No driveModal here: the second insert is expected to end in a message without opening a
        // period's dialog, and the count stays at 1.
        dialog.acInsert->Execute();
        EXPECT_TRUE(told("Las tasas fijas solo admiten un registro de detalle."));
        EXPECT_EQ(mdg->tbTasaIntDet->RecordCount(), 1);
        dialog.acOk()->Execute();
        EXPECT_FALSE(dialog.isVisible()) << boxTexts().join(u'\n').toStdString();
    });
    // Read from the database rather than from the dataset, so that the checks prove the save
    // reached the server.
    const int id = table(u"Tasa de prueba fija"_qs);
    ASSERT_GT(id, 0);
    EXPECT_EQ(scalar(u"SELECT IS_FIXED FROM TASAS_INT WHERE TASAS_INT_ID = ?"_qs, {id}).toString(), u"S"_qs);
    EXPECT_EQ(scalar(u"SELECT COUNT(*) FROM TASAS_INT_DET WHERE TASAS_INT_ID = ?"_qs, {id}).toInt(), 1);

    // The server refuses what the dialog would: a second period of a fixed table.
    TFBClientDataSet& rate = *mdg->tbTasaInt;
    // The parameter selects the table on opening, so the dataset is closed, given the new id and
    // opened again before a period is appended under it.
    rate.Close();
    rate.Params().ParamByName(u"TASAS_INT_ID"_qs).SetAsInteger(id);
    rate.Open();
    mdg->tbTasaIntDet->Append();
    // The whole of 2020 lies before the saved period, which starts on 1 January 2025. The dates do
    // not overlap, so the refusal has to come from the limit of one period.
    mdg->tbTasaIntDet->FieldByName(u"FEC_INI"_qs)->SetAsDateTime(day(2020, 1, 1));
    mdg->tbTasaIntDet->FieldByName(u"FEC_FIN"_qs)->SetAsDateTime(day(2020, 12, 31));
    mdg->tbTasaIntDet->FieldByName(u"PORC_TASA"_qs)->SetAsFloat(10);
    mdg->tbTasaIntDet->Post();
    bool refused = false;
    try {
        // A refusal may come back as an error count or as an exception, and either one counts.
        refused = rate.ApplyUpdates(0) > 0;
    } catch (const Exception&) {
        refused = true;
    }
    EXPECT_TRUE(refused);
    // Drops the refused row from the pending changes before the shared dataset is closed.
    rate.CancelUpdates();
    rate.Close();
    EXPECT_EQ(scalar(u"SELECT COUNT(*) FROM TASAS_INT_DET WHERE TASAS_INT_ID = ?"_qs, {id}).toInt(), 1);
}

// The clerk opens "Tasas" and adds a table before listing any: the table is
// saved without an error about the browser's list, and its periods show
// their dates and rate whole.
TEST_F(TasaIntTest, ATableAddedBeforeListingSavesWithoutAnErrorAndShowsItsRates)
{
    TFormPtr<TForm> mainForm = CreateTestMainForm();
    // Declared after mainForm, so it runs before that variable is destroyed, also when an
    // assertion leaves the test early.
    const auto closeMain = qScopeGuard([&] {
        mainForm.reset();
        TApplication::Instance()->SetMainForm(nullptr);
    });
    TwndTasasInt* window = ShowMDIChild<TwndTasasInt>();
    ASSERT_NE(window, nullptr);
    // The browser has fetched nothing yet; saving from here must cope with a list that was not
    // opened.
    driveModal<TdlgTasaInt>([&] { window->acInsert()->Execute(); }, [&](TdlgTasaInt& dialog) {
        TFBClientDataSet& rate = *mdg->tbTasaInt;
        rate.FieldByName(u"DESCRIPCION"_qs)->SetAsString(u"Tasa abierta sin listar"_qs);
        rate.FieldByName(u"TASASCATEG_ID"_qs)->SetAsInteger(1);
        rate.FieldByName(u"TASASINT_TIPO_ID"_qs)->SetAsInteger(1);
        dialog.acInsert->Update();
        driveModal<TdlgTasaIntDet>([&] { dialog.acInsert->Execute(); },
                                   [&](TdlgTasaIntDet& row) { period(row, day(2025, 1, 1), day(2025, 12, 31)); });
        // Pending layout events are handled first, so that the column positions and widths
        // measured below are the ones on screen.
        QApplication::processEvents();
        const GridTableView& periods = *dialog.grdTasaIntDet;
        for (const char* name : {"FEC_FIN", "PORC_TASA"}) {
            const int column = periods.ColumnByFieldName(QString::fromLatin1(name));
            // The right edge of a column is its position plus its width: one at 100 that is 60
            // wide needs a viewport of at least 160 to be seen whole.
            EXPECT_LE(periods.columnViewportPosition(column) + periods.columnWidth(column), periods.viewport()->width())
                << name;
        }
        // Earlier boxes are dropped, so that the emptiness checked after the dialog speaks for the
        // save alone.
        boxes.boxes.clear();
        dialog.acOk()->Execute();
        EXPECT_FALSE(dialog.isVisible());
    });
    EXPECT_TRUE(boxTexts().isEmpty()) << boxTexts().join(u'\n').toStdString();
    EXPECT_GT(table(u"Tasa abierta sin listar"_qs), 0);
    window->close();
}

// Works on a table of the demo data that already has two periods, so the overlap is judged against
// stored rows.
TEST_F(TasaIntTest, AVariablePeriodMayNotShareADayWithAnotherAndKeepsTheRow)
{
    const int id = table(u"Préstamos personales variable"_qs);
    driveModal<TdlgTasaInt>([&] { RunTasaInt(id, dmEdit); }, [&](TdlgTasaInt& dialog) {
        // The type is locked when an existing table is edited.
        EXPECT_FALSE(dialog.cbTipo->isEnabled());
        ASSERT_EQ(mdg->tbTasaIntDet->RecordCount(), 2);
        driveModal<TdlgTasaIntDet>([&] { dialog.acInsert->Execute(); }, [&](TdlgTasaIntDet& row) {
            // After the period still in force, which has no end.
            period(row, day(2026, 1, 1), TDateTime());
            EXPECT_TRUE(row.isVisible());
            EXPECT_TRUE(told("El rango de fechas se superpone con otro.")) << boxTexts().join(u'\n').toStdString();
            // The refused row keeps what was typed, so the clerk can correct the dates instead of
            // entering them again.
            EXPECT_EQ(mdg->tbTasaIntDet->FieldByName(u"FEC_INI"_qs)->AsDateTime(), day(2026, 1, 1));
            // Cancelling discards the row being inserted, which brings the count back to the two
            // stored periods.
            row.acCancel()->Execute();
        });
        EXPECT_EQ(mdg->tbTasaIntDet->RecordCount(), 2);
        // Editing a period does not overlap itself.
        mdg->tbTasaIntDet->Last();
        // The edit action takes the row under the cursor, which is why the dataset is moved first.
        driveModal<TdlgTasaIntDet>([&] { dialog.acEdit->Execute(); }, [&](TdlgTasaIntDet& row) {
            period(row, day(2025, 7, 1), TDateTime());
            EXPECT_FALSE(row.isVisible()) << boxTexts().join(u'\n').toStdString();
        });
        dialog.acOk()->Execute();
        EXPECT_FALSE(dialog.isVisible()) << boxTexts().join(u'\n').toStdString();
    });
}

// Enter walks a new table from its description through the page tabs and
// its periods to the note on the last page; only there does it accept, as
// F10 does (the empty table is refused and stays open). The tab row is no
// last field.
TEST_F(TasaIntTest, EnterWalksThroughThePagesAndAcceptsOnlyFromTheNote)
{
    driveModal<TdlgTasaInt>([] { RunTasaInt(-1, dmInsert); }, [&](TdlgTasaInt& dialog) {
        ASSERT_EQ(QApplication::focusWidget(), dialog.edDescripcion);
        QList<QWidget*> walk;
        // The walk ends at the first message box, which the refusal of the empty table raises. The
        // limit of 12 steps keeps the test from looping for ever if Enter never reaches the
        // accept.
        for (int step = 0; step < 12 && boxes.boxes.isEmpty(); ++step) {
            // The widget is noted before the key is sent, so the last entry is the one whose Enter
            // brought up the box.
            walk.append(QApplication::focusWidget());
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        }
        ASSERT_FALSE(walk.isEmpty());
        EXPECT_EQ(walk.last(), dialog.mmNota);
        EXPECT_TRUE(walk.contains(dialog.pcDatos->tabBar()));
        EXPECT_TRUE(walk.contains(dialog.grdTasaIntDet));
        // Focus alone is not enough: the page holding the note must also have become the current
        // one.
        EXPECT_EQ(dialog.pcDatos->currentWidget(), dialog.mmNota->parentWidget());
        EXPECT_TRUE(dialog.isVisible());
        EXPECT_FALSE(boxes.boxes.isEmpty());
        // The refused dialog is still modal, and cancelling it lets RunTasaInt return.
        dialog.acCancel()->Execute();
    });
}

} // namespace TasaIntTests
