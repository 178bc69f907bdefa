/*
 * Tests the sets window, where the elements page shows the rows a set's query returns and lets
 * selected ones be removed. SetUp leaves each test on that page with one known set current and its
 * id in setID. Removals are checked in the window's dataset and in CONJUNTOSDET.
 */
#include "qntrcli/persons/uConjuntos.h"

#include "PersonsFixture.h"
#include "common/Exceptions.h"
#include "midas/FBSnap.h"
#include "midas/Field.h"
#include "vcl/Actions.h"
#include "vcl/PageControl.h"
#include "vcl/WidgetTestSupport.h"
#include "vcl/grid/GridTableView.h"

#include <QApplication>
#include <QLabel>

#include <gtest/gtest.h>

namespace ConjuntosTests {

class ConjuntosTest : public PersonsFixture
{
protected:
    void SetUp() override
    {
        PersonsFixture::SetUp();
        window = ShowMDIChild<TwndConjuntos>();
        ASSERT_NE(window, nullptr);
        // The search must fill the list before Locate can make the set current, and the page is
        // opened last because its rows belong to the current set.
        window->DoSearch(true);
        ASSERT_TRUE(window->tbConjuntos->Locate(u"CONJ_DESCRIPCION"_qs, u"Localidades con promotor"_qs));
        setID = window->tbConjuntos->FieldByName(u"CONJ_ID"_qs)->AsInteger();
        window->pcData()->SetActivePage(window->tsElementos);
        QApplication::processEvents();
    }

    // Counts in the database and not in tbElementos, so it shows what was really removed.
    int storedMembers() const
    {
        return stored(u"SELECT COUNT(*) FROM CONJUNTOSDET WHERE CONJ_ID = ?"_qs, {setID}).toInt();
    }
    void selectRow(int row)
    {
        GridTableView* grid = window->grdElementos;
        // Select without Clear adds the row to what is already selected, so a test that needs an
        // exact selection clears it first.
        grid->selectionModel()->select(grid->model()->index(row, 0),
                                       QItemSelectionModel::Select | QItemSelectionModel::Rows);
    }

    TwndConjuntos* window = nullptr;
    int setID = 0;
};

// The members show as the set's query reads them, with its columns.
TEST_F(ConjuntosTest, TheMembersPageShowsTheRowsOfTheSetsQuery)
{
    EXPECT_EQ(window->tbElementos->RecordCount(), 2);
    EXPECT_GE(window->grdElementos->ColumnByFieldName(u"LOCALIDAD"_qs), 0);
    EXPECT_GE(window->grdElementos->ColumnByFieldName(u"CP"_qs), 0);
    EXPECT_EQ(window->lblElementos->text(), u"Localidades con promotor"_qs);
    // A new search goes back to the sets.
    window->DoSearch(true);
    EXPECT_EQ(window->pcData()->ActivePage(), window->tsData());
}

TEST_F(ConjuntosTest, SelectedMembersLeaveTheSetWithoutAQuestion)
{
    window->grdElementos->ClearRowSelection();
    // With nothing selected the clerk is told and the action ends there.
    EXPECT_THROW(window->acDelSelecElements->Execute(), EAbort);
    EXPECT_EQ(storedMembers(), 2);
    ASSERT_EQ(boxes.boxes.size(), 1);
    EXPECT_EQ(boxes.boxes.front().text, u"No ha seleccionado ningún registro."_qs);

    window->tbElementos->First();
    // The id is noted before the removal, so the check can name the row that left; dataset and
    // grid are both taken at their first row.
    const int removed = window->tbElementos->FieldByName(u"ID"_qs)->AsInteger();
    selectRow(0);
    window->acDelSelecElements->Execute();
    // Still the one box from the attempt with nothing selected, which proves that this removal
    // asked no question.
    EXPECT_EQ(boxes.boxes.size(), 1);
    EXPECT_EQ(storedMembers(), 1);
    EXPECT_EQ(stored(u"SELECT COUNT(*) FROM CONJUNTOSDET WHERE CONJ_ID = ? AND ID = ?"_qs, {setID, removed}).toInt(),
              0);
    EXPECT_EQ(window->tbElementos->RecordCount(), 1);
}

} // namespace ConjuntosTests
