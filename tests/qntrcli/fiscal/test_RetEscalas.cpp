/*
 * Checks the brackets of a withholding scale at three levels: the rule functions on brackets built
 * in memory, the scale and bracket dialogs driven as a clerk would use them, and the lookup of a
 * bracket through the server module. The dialog tests share a fixture that can enter a whole scale
 * and press OK; the outcome is then read from the database and from the recorded message boxes.
 * Those boxes add up within a test, so a test that saves more than once clears them where it must
 * tell the saves apart.
 */
#include "qntrcli/fiscal/RetEscalaRules.h"
#include "qntrcli/fiscal/uRetEscala.h"
#include "qntrcli/fiscal/uRetEscalaDet.h"
#include "qntrcli/fiscal/uRetEscalaView.h"
#include "qntrcli/fiscal/uRetEscalas.h"

#include "WithholdingsFixture.h"
#include "common/DateTime.h"
#include "midas/FBSnap.h"
#include "midas/Field.h"
#include "qntrcli/core/uCustomWinForm.h"
#include "vcl/Actions.h"
#include "vcl/DBTextEdits.h"
#include "vcl/ModalResult.h"
#include "vcl/grid/GridTableView.h"

#include <QLabel>

#include <gtest/gtest.h>

namespace RetEscalasTests {

using namespace RetEscalaRules;

Currency money(const char* text)
{
    return Currency::parse(QString::fromLatin1(text));
}

Bracket bracket(int id, const char* from, const char* to)
{
    return {id, money(from), money(to)};
}

// One cent between brackets is no gap; more is, and it names both ends.
TEST(RetEscalaRulesTest, AGapIsMoreThanOneCentBetweenBrackets)
{
    // The second case lists its brackets out of order, so the gap has to be found by amount and
    // not by position: 1000.02 - 1000 = 0.02. In the third, 900 lies below the earlier end of
    // 1000; that is an overlap and counts as no gap.
    const struct
    {
        QList<Bracket> brackets;
        const char* gap; // nullptr: none
    } cases[] = {
        {{bracket(1, "0", "1000"), bracket(2, "1000.01", "5000")}, nullptr},
        {{bracket(2, "1000.02", "5000"), bracket(1, "0", "1000")}, "0.02"},
        {{bracket(1, "0", "1000"), bracket(2, "900", "5000")}, nullptr},
        {{bracket(1, "0", "1000")}, nullptr},
    };
    for (const auto& test : cases) {
        const auto gap = FirstGap(test.brackets);
        // Stops on a mismatch, because past this point a gap found is compared with test.gap,
        // which is null in the cases that expect none.
        ASSERT_EQ(gap.has_value(), test.gap != nullptr);
        if (gap) {
            EXPECT_EQ(gap->amount, money(test.gap));
            // These two ends are fixed because a single case has a gap; a further case with one
            // would need its own ends in the table.
            EXPECT_EQ(gap->previousTo, money("1000"));
            EXPECT_EQ(gap->nextFrom, money("1000.02"));
        }
    }
}

// A bracket sharing an amount with another, its ends included, overlaps;
// the bracket itself is no other.
TEST(RetEscalaRulesTest, BracketsSharingAnEndOverlap)
{
    // Leaves 1000.01 to 2999.99 free, so a case can fit between the two brackets or touch either
    // of them.
    const QList<Bracket> brackets{bracket(1, "0", "1000"), bracket(2, "3000", "4000")};
    const struct
    {
        // Id of the bracket being checked: 3 is not in the list, as for a new bracket, while 1 is
        // a listed bracket being changed to 0-999, which must not clash with its own stored
        // 0-1000.
        int id;
        const char* from;
        const char* to;
        int overlapped; // 0: none
    } cases[] = {
        {3, "1000", "2000", 1}, {3, "1000.01", "2000", 0}, {3, "2000", "3000", 2},
        {3, "2500", "5000", 2}, {1, "0", "999", 0},        {3, "10", "20", 1},
    };
    for (const auto& test : cases) {
        // Not only shared ends count: 2500-5000 wraps the whole of bracket 2, and 10-20 lies
        // inside bracket 1. Zero can stand for no overlap since neither bracket has that id.
        const auto other = FirstOverlap(brackets, test.id, money(test.from), money(test.to));
        EXPECT_EQ(other ? other->id : 0, test.overlapped) << test.from << "-" << test.to;
    }
    // The next bracket starts one cent above the last end, 5000 + 0.01, which is the smallest
    // start that neither overlaps nor leaves a gap. A scale without brackets starts at zero.
    EXPECT_EQ(NextFrom({bracket(1, "0", "1000"), bracket(2, "1000.01", "5000")}), money("5000.01"));
    EXPECT_EQ(NextFrom({}), Currency());
}

class RetEscalaTest : public WithholdingsFixture
{
protected:
    // A new scale of type 3 for 2027 with the brackets given, saved through
    // the dialog; the messages it showed are in boxes.
    void saveScale(const QList<std::pair<const char*, const char*>>& brackets, int answer = mrNo)
    {
        // Replaces any answer left from an earlier save. The default is No, so a flexible control
        // lets a gap through only where a test passes mrYes.
        boxes.answers = {answer};
        driveModal<TdlgRetEscala>([] { InsertRetEscala(); }, [&](TdlgRetEscala& dialog) {
            TFBClientDataSet& scale = *dialog.DataSet();
            // Type 3 has to match the RET_TIPOS row whose control the tests change before saving.
            scale.FieldByName(u"RET_TIPO_ID"_qs)->SetAsInteger(3);
            typeInto(dialog.edDescripcion, u"Escala IIBB 2027"_qs);
            scale.FieldByName(u"FEC_INI"_qs)->SetAsDateTime(TDateTime::encodeDate(2027, 1, 1));
            scale.FieldByName(u"FEC_FIN"_qs)->SetAsDateTime(TDateTime::encodeDate(2027, 12, 31));
            for (const auto& [from, to] : brackets) {
                // A second modal dialog inside the first, one for each bracket. Each is accepted
                // before the next opens, so a later bracket is checked against those already
                // entered.
                driveModal<TdlgRetEscalaDet>([&] { dialog.acInsTramo->Execute(); }, [&](TdlgRetEscalaDet& det) {
                    typeInto(det.edImpDesde, QString::fromLatin1(from));
                    typeInto(det.edImpHasta, QString::fromLatin1(to));
                    det.acOk()->Execute();
                });
            }
            dialog.acOk()->Execute();
            // A refused save leaves the dialog open, and it has to be cancelled or the modal call
            // around it would not return. After an accepted save it is already closed.
            if (dialog.isVisible())
                dialog.acCancel()->Execute();
        });
    }

    int storedScales() const
    {
        // Finds the scale by the description that saveScale types; the two texts must change
        // together.
        return stored(u"SELECT COUNT(*) FROM RET_ESCALAS WHERE DESCRIPCION = 'Escala IIBB 2027'"_qs).toInt();
    }
};

// Under the strict control a gap refuses the save; under the flexible one
// the clerk decides.
TEST_F(RetEscalaTest, AGapFollowsTheTypesControl)
{
    const QString gap = u"La escala presenta saltos entre tramos.\r\nPrimer salto ($ 0,02) detectado entre:\r\n"
                        "- Monto hasta (anterior): $ 1.000,00\r\n- Monto desde (siguiente): $ 1.000,02"_qs;
    // 'E' is the strict control and 'F', set further down, the flexible one.
    exec(u"UPDATE RET_TIPOS SET ESC_TRAMOS_CTRL = 'E' WHERE RET_TIPO_ID = 3"_qs);
    saveScale({{"0", "1000"}, {"1000,02", "5000"}});
    EXPECT_EQ(storedScales(), 0);
    EXPECT_TRUE(boxTexts().contains(gap)) << boxTexts().join(u'|').toStdString();

    exec(u"UPDATE RET_TIPOS SET ESC_TRAMOS_CTRL = 'F' WHERE RET_TIPO_ID = 3"_qs);
    // Drops the messages of the strict run, so what is found next was shown by this save.
    boxes.boxes.clear();
    saveScale({{"0", "1000"}, {"1000,02", "5000"}}, mrNo);
    EXPECT_EQ(storedScales(), 0);
    // The list is searched for a whole text, so the question must be exactly the strict message
    // followed by this ending.
    EXPECT_TRUE(boxTexts().contains(gap + u"\r\r\n¿Continúa?"_qs));
    // The save answered with No stored nothing, so this one brings the count to 1.
    saveScale({{"0", "1000"}, {"1000,02", "5000"}}, mrYes);
    EXPECT_EQ(storedScales(), 1);
    // Counts through the join to show that both brackets were stored under the new scale and not
    // just its header.
    EXPECT_EQ(stored(u"SELECT COUNT(*) FROM RET_ESCALA_DET d JOIN RET_ESCALAS e ON e.RET_ESCALA_ID = d.RET_ESCALA_ID "
                     "WHERE e.DESCRIPCION = 'Escala IIBB 2027'"_qs)
                  .toInt(),
              2);
}

// A bracket sharing an end with another is refused in its own dialog, which
// keeps what was typed; the next one proposes one cent above the last.
TEST_F(RetEscalaTest, ABracketSharingAnEndIsRefusedAndTheNextStartsOneCentAbove)
{
    exec(u"UPDATE RET_TIPOS SET ESC_TRAMOS_CTRL = 'E' WHERE RET_TIPO_ID = 3"_qs);
    driveModal<TdlgRetEscala>([] { InsertRetEscala(); }, [&](TdlgRetEscala& dialog) {
        driveModal<TdlgRetEscalaDet>([&] { dialog.acInsTramo->Execute(); }, [&](TdlgRetEscalaDet& det) {
            EXPECT_EQ(det.DataSet()->FieldByName(u"IMP_DESDE"_qs)->AsCurrency(), Currency());
            typeInto(det.edImpHasta, u"1000"_qs);
            det.acOk()->Execute();
        });
        driveModal<TdlgRetEscalaDet>([&] { dialog.acInsTramo->Execute(); }, [&](TdlgRetEscalaDet& det) {
            // The scale has not been saved yet, so the proposal comes from the bracket still
            // pending in the dialog: 1000 + 0.01.
            EXPECT_EQ(det.DataSet()->FieldByName(u"IMP_DESDE"_qs)->AsCurrency(), money("1000.01"));
            // One cent below the proposal, which makes the start equal to the first bracket's end.
            typeInto(det.edImpDesde, u"1000"_qs);
            typeInto(det.edImpHasta, u"2000"_qs);
            det.acOk()->Execute();
            EXPECT_TRUE(det.isVisible());
            EXPECT_EQ(det.edImpHasta->text(), u"2000"_qs);
            // The refused bracket dialog is still open; cancelling it returns control to the scale
            // dialog.
            det.acCancel()->Execute();
        });
        dialog.acCancel()->Execute();
    });
    EXPECT_TRUE(boxTexts().contains(u"El tramo ingresado ($ 1.000,00 - $ 2.000,00) se superpone con el siguiente:\r\n"
                                    "- Monto desde: $ 0,00\r\n- Monto hasta: $ 1.000,00"_qs))
        << boxTexts().join(u'|').toStdString();
}

// A period touching another scale of the type is refused with both dates.
TEST_F(RetEscalaTest, APeriodTouchingAnotherScaleOfTheTypeIsRefused)
{
    driveModal<TdlgRetEscala>([] { InsertRetEscala(); }, [&](TdlgRetEscala& dialog) {
        TFBClientDataSet& scale = *dialog.DataSet();
        scale.FieldByName(u"RET_TIPO_ID"_qs)->SetAsInteger(1);
        typeInto(dialog.edDescripcion, u"Otra de Ganancias"_qs);
        // One day of 2026 is enough to clash with the scale that type 1 already has for that year.
        scale.FieldByName(u"FEC_INI"_qs)->SetAsDateTime(TDateTime::encodeDate(2026, 12, 31));
        scale.FieldByName(u"FEC_FIN"_qs)->SetAsDateTime(TDateTime::encodeDate(2027, 12, 31));
        // The first OK comes without brackets, and only their absence is reported. The clash of
        // periods shows up once a bracket exists, so the order of the two boxes is part of the
        // check.
        dialog.acOk()->Execute();
        EXPECT_EQ(boxTexts().value(0), u"Debe cargar al menos un tramo a la escala"_qs);
        driveModal<TdlgRetEscalaDet>([&] { dialog.acInsTramo->Execute(); }, [&](TdlgRetEscalaDet& det) {
            typeInto(det.edImpHasta, u"1000"_qs);
            det.acOk()->Execute();
        });
        dialog.acOk()->Execute();
        EXPECT_TRUE(dialog.isVisible());
        // value() gives an empty text when there are fewer boxes, so a missing message fails the
        // comparison instead of reading past the end.
        EXPECT_EQ(boxTexts().value(1), u"El período ingresado (31/12/2026 - 31/12/2027) se superpone total o "
                                       "parcialmente con el de otra escala de este tipo."_qs);
        dialog.acCancel()->Execute();
    });
}

// What the bracket grid shows in a cell of its first row.
QString firstRowText(const GridTableView& grid, const QString& header)
{
    // Looks the column up by its caption, so the order of columns does not matter, and reads the
    // displayed text, where the money format shows, rather than the field's value.
    const QAbstractItemModel& model = *grid.model();
    for (int column = 0; column < model.columnCount(); ++column)
        if (model.headerData(column, Qt::Horizontal).toString() == header)
            return model.index(0, column).data().toString();
    // Returned in place of a cell's text, so a failed comparison names the missing column.
    return u"no column %1"_qs.arg(header);
}

// The brackets of a scale show their amounts as money, every column in
// sight, in the scale dialog and in its viewer.
TEST_F(RetEscalaTest, BracketsShowTheirAmountsAsMoney)
{
    const auto allColumnsInSight = [](const GridTableView& grid) {
        // Compares the right edge of the last column with the visible width: a column starting at
        // 300 and 80 wide ends at 380 and fits in 400, but not in 350.
        const int last = grid.model()->columnCount() - 1;
        return grid.columnViewportPosition(last) + grid.columnWidth(last) <= grid.viewport()->width();
    };
    TwndRetEscalas* window = ShowMDIChild<TwndRetEscalas>();
    window->DoSearch(true);
    // The edit action opens the browser's current row, so the cursor must be on scale 1 first.
    ASSERT_TRUE(window->tbRetEscalas->Locate(u"RET_ESCALA_ID"_qs, 1));
    driveModal<TdlgRetEscala>([&] { window->acEdit()->Execute(); }, [&](TdlgRetEscala& dialog) {
        EXPECT_EQ(firstRowText(*dialog.grdTramos, u"Hasta ($)"_qs), u"8.000,00"_qs);
        EXPECT_TRUE(allColumnsInSight(*dialog.grdTramos));
        dialog.acCancel()->Execute();
    });
    driveModal<TdlgRetEscalaView>(
        [] { TdlgRetEscalaView::ShowEscala(1, u"Retención de Ganancias"_qs, true, TDateTime::encodeDate(2026, 6, 1)); },
        [&](TdlgRetEscalaView& view) {
            EXPECT_EQ(firstRowText(*view.grdTramos, u"Hasta ($)"_qs), u"8.000,00"_qs);
            EXPECT_TRUE(allColumnsInSight(*view.grdTramos));
            view.acCancel()->Execute();
        });
}

// The viewer shows the scale valid at the date; at a date without one its
// header is empty and the clerk is told.
TEST_F(RetEscalaTest, TheViewerShowsTheScaleValidAtTheDate)
{
    driveModal<TdlgRetEscalaView>(
        [] { TdlgRetEscalaView::ShowEscala(1, u"Retención de Ganancias"_qs, true, TDateTime::encodeDate(2026, 6, 1)); },
        [&](TdlgRetEscalaView& view) {
            EXPECT_EQ(view.lbDescripcion->text(), u"Escala de Ganancias 2026"_qs);
            EXPECT_EQ(view.tbRetEscView->RecordCount(), 3);
            // A date before the 2026 scale; the query then has to clear what the first one had put
            // in the header.
            view.edFecha->setText(u"01/01/2025"_qs);
            view.acConsultar->Execute();
            EXPECT_TRUE(view.lbDescripcion->text().isEmpty());
            EXPECT_EQ(boxTexts().value(0),
                      u"No se encontró una escala de [Retención de Ganancias] vigente a la fecha ingresada."_qs);
            view.acCancel()->Execute();
        });
}

// The bracket the server gives a base: the one holding it, a base at a
// bracket's end in that bracket; none outside the scale's period.
TEST_F(RetEscalaTest, TheServerGivesTheBracketHoldingTheBase)
{
    // The fixed part of a bracket is what the earlier ones add up to: 5% of 8000 is 400, and 400
    // plus 9% of the next 8000 is 1120. A base of 8000 still gets the first bracket, and one cent
    // more gets the second.
    const struct
    {
        TDateTime date;
        const char* base;
        const char* expected; // "fixed|percent|above", empty for Null
    } cases[] = {
        {TDateTime::encodeDate(2026, 6, 1), "5000", "0|5|0"},
        {TDateTime::encodeDate(2026, 6, 1), "8000", "0|5|0"},
        {TDateTime::encodeDate(2026, 6, 1), "8000.01", "400|9|8000"},
        {TDateTime::encodeDate(2026, 6, 1), "20000", "1120|12|16000"},
        {TDateTime::encodeDate(2025, 6, 1), "5000", ""},
    };
    for (const auto& test : cases) {
        const Variant bracket = mds->GetRetEscalaData(1, test.date, money(test.base));
        // Skipping empty parts turns "" into an empty list; otherwise it would hold one empty
        // part, and the case expecting Null could not be told from the others.
        const QStringList expected = QString::fromLatin1(test.expected).split(u'|', Qt::SkipEmptyParts);
        // Also keeps the loop below from indexing a Null result when values were expected.
        ASSERT_EQ(bracket.isEmptyOrNull(), expected.isEmpty()) << test.base;
        for (int i = 0; i < expected.size(); ++i)
            EXPECT_EQ(bracket[i].toCurrency(), Currency::parse(expected[i])) << test.base << " " << i;
    }
}

} // namespace RetEscalasTests
