/*
 * Tests the data-bound combo boxes: the lookup, which shows a text from a second dataset and
 * stores its key, and the plain one, which stores the chosen text. The bound record starts with
 * key 2, and the list holds Córdoba 1, Rosario 2 and Mendoza 3 in that order. A choice is made by
 * setting the index and then emitting activated, after which the field and the table state are
 * read.
 */
#include "vcl/ComboBoxes.h"
#include "EditorFixture.h"

#include <QTest>

class ComboBoxesTest : public EditorFixture
{
protected:
    // Binds the box to the record's LOC_ID and fills it from the localities, with LOC_ID as the
    // key and LOCALIDAD as the text shown.
    TDBLookupComboBox* placeLookup()
    {
        auto* box = place<TDBLookupComboBox>(QStringLiteral("LOC_ID"));
        box->SetKeyFieldNames(QStringLiteral("LOC_ID"));
        box->SetListFieldNames(QStringLiteral("LOCALIDAD"));
        box->SetListSource(&localitiesSource);
        return box;
    }
};

TEST_F(ComboBoxesTest, LookupShowsTheListFieldAndWritesTheKey)
{
    // Moves the list's cursor to key 3, away from the record's key 2. The box must still show
    // Rosario, and the cursor must still be on 3 at the end.
    localities.Last();
    auto* box = placeLookup();
    ASSERT_EQ(box->ItemCount(), 3);
    EXPECT_EQ(box->currentText(), "Rosario");

    box->setCurrentIndex(0);
    // setCurrentIndex does not emit activated, which Qt reserves for a choice by the user, so the
    // test emits it to have the key written.
    emit box->activated(0);
    EXPECT_EQ(table.State(), dsEdit);
    EXPECT_EQ(field("LOC_ID")->AsInteger(), 1);
    // Reading the list did not move its cursor.
    EXPECT_EQ(localities.FieldByName("LOC_ID")->AsInteger(), 3);
}

TEST_F(ComboBoxesTest, ClearKeyEmptiesTheLookupAndNewListRowsAppear)
{
    auto* box = placeLookup();
    box->SetClearKey(Qt::Key_Delete);
    box->setFocus();
    QTest::keyClick(box, Qt::Key_Delete);
    EXPECT_TRUE(field("LOC_ID")->IsNull());
    EXPECT_EQ(box->currentIndex(), -1);

    localities.Append();
    localities.FieldByName("LOC_ID")->SetAsInteger(4);
    localities.FieldByName("LOCALIDAD")->SetAsString(QStringLiteral("Salta"));
    localities.Post();
    // The row posted to the list dataset appears by itself: three rows become four without setting
    // the source again.
    EXPECT_EQ(box->ItemCount(), 4);
}

TEST_F(ComboBoxesTest, ComboWritesTheChosenText)
{
    auto* box = place<TDBComboBox>(QStringLiteral("NOMBRE"));
    box->addItems({QStringLiteral("Alfa"), QStringLiteral("Beta")});
    // The field's text is shown although it is not among the two items.
    EXPECT_EQ(box->currentText(), "Pérez");
    box->setCurrentIndex(1);
    emit box->activated(1);
    EXPECT_EQ(field("NOMBRE")->AsString(), "Beta");
}

TEST_F(ComboBoxesTest, ListOfSeveralFieldsDropsDownAsTitledColumns)
{
    localities.FieldByName("LOC_ID")->SetDisplayLabel(QStringLiteral("Código"));
    auto* box = place<TDBLookupComboBox>(QStringLiteral("LOC_ID"));
    box->SetKeyFieldNames(QStringLiteral("LOC_ID"));
    // The names are split at the semicolon and the blank after it is ignored. The first field
    // gives the row's text, the second fills column 1.
    box->SetListFieldNames(QStringLiteral("LOCALIDAD; LOC_ID"));
    box->SetListSource(&localitiesSource);
    ASSERT_EQ(box->ItemCount(), 3);
    EXPECT_EQ(box->itemText(1), "Rosario");
    EXPECT_EQ(box->model()->index(1, 1).data().toString(), "2");
    EXPECT_EQ(box->model()->headerData(1, Qt::Horizontal).toString(), "Código");

    // Captions set here take precedence over the fields' display labels, so "Código" gives way to
    // "Nro.".
    box->SetListColumnCaptions({QStringLiteral("Localidad"), QStringLiteral("Nro.")});
    EXPECT_EQ(box->model()->headerData(0, Qt::Horizontal).toString(), "Localidad");
    EXPECT_EQ(box->model()->headerData(1, Qt::Horizontal).toString(), "Nro.");
    box->setCurrentIndex(2);
    emit box->activated(2);
    EXPECT_EQ(field("LOC_ID")->AsInteger(), 3);
}

// Sorted, the rows follow their text and each keeps its own key and columns.
TEST_F(ComboBoxesTest, ASortedListKeepsEachRowsKeyAndColumns)
{
    auto* box = place<TDBLookupComboBox>(QStringLiteral("LOC_ID"));
    box->SetKeyFieldNames(QStringLiteral("LOC_ID"));
    box->SetListFieldNames(QStringLiteral("LOCALIDAD;LOC_ID"));
    box->SetListSource(&localitiesSource);
    box->SetSorted(true);
    ASSERT_EQ(box->ItemCount(), 3);
    EXPECT_EQ(box->itemText(0), "Córdoba");
    EXPECT_EQ(box->itemText(1), "Mendoza");
    // Sorting moves Mendoza from row 2 to row 1, and its key 3 must move along. A key still taken
    // from the old row order would be 2 here.
    EXPECT_EQ(box->model()->index(1, 1).data().toString(), "3");
    EXPECT_EQ(box->itemText(2), "Rosario");
    box->setCurrentIndex(1);
    emit box->activated(1);
    EXPECT_EQ(field("LOC_ID")->AsInteger(), 3);
    // The value is a key and not a row number: key 2 is Rosario, which also sits in row 2 after
    // the sort.
    box->SetEditValue(2);
    EXPECT_EQ(box->currentText(), "Rosario");
}

// An empty list still takes the focus by Tab and drops down by its keys, so
// the clerk sees there is nothing to choose; closing it chooses nothing.
TEST_F(ComboBoxesTest, AnEmptyLookupTakesTheFocusAndDropsDownEmpty)
{
    localities.EmptyDataSet();
    auto* box = placeLookup();
    ASSERT_EQ(box->ItemCount(), 0);
    other->setFocus();
    QTest::keyClick(other, Qt::Key_Tab);
    ASSERT_EQ(QApplication::focusWidget(), box);
    // Esc closes the list, and so does a click outside it, which Qt serves by
    // closing the list window.
    const struct
    {
        QKeyCombination key;
        bool byEscape;
    } openings[] = {{QKeyCombination(Qt::Key_F4), true}, {QKeyCombination(Qt::AltModifier, Qt::Key_Down), false}};
    // Each round opens the empty list by another key and closes it by another way, and must leave
    // the box and the record as they were, so the second round starts from the same state.
    for (const auto& opening : openings) {
        QTest::keyClick(box, opening.key.key(), opening.key.keyboardModifiers());
        QWidget* list = QApplication::activePopupWidget();
        ASSERT_NE(list, nullptr) << opening.key.toCombined();
        // The blank row cannot be chosen: the list stays open.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        // Down and Return have just been sent to the blank row; the same popup must still be the
        // active one.
        ASSERT_EQ(QApplication::activePopupWidget(), list);
        if (opening.byEscape)
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        else
            list->close();
        EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
        EXPECT_EQ(box->count(), 0);
        EXPECT_TRUE(box->EditValue().isNull());
        // The record keeps its key 2 although no row matches it and the box's own value is null;
        // opening and closing must not write that null back.
        EXPECT_EQ(field("LOC_ID")->AsInteger(), 2);
        EXPECT_EQ(table.State(), dsBrowse);
    }

    // Rows that arrive later drop down as usual.
    localities.Append();
    localities.FieldByName("LOC_ID")->SetAsInteger(4);
    localities.FieldByName("LOCALIDAD")->SetAsString(QStringLiteral("Salta"));
    localities.Post();
    EXPECT_EQ(box->count(), 1);
    EXPECT_EQ(box->itemText(0), "Salta");
}
