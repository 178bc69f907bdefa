/*
 * Checks that a data-bound check box stores "S" or "N" in its field, follows changes made to the
 * field, and leaves the record alone when read-only.
 */
#include "vcl/CheckBoxes.h"
#include "EditorFixture.h"

#include <QTest>

using CheckBoxesTest = EditorFixture;

TEST_F(CheckBoxesTest, TickWritesSAndClearWritesNThroughTheEdit)
{
    auto* box = place<TDBCheckBox>(QStringLiteral("ACTIVO"));
    EXPECT_TRUE(field("ACTIVO")->IsNull());
    EXPECT_FALSE(box->isChecked());

    // The click alone puts the table into edit state; the test never calls Edit() before it.
    box->click();
    EXPECT_EQ(table.State(), dsEdit);
    EXPECT_EQ(field("ACTIVO")->AsString(), "S");
    box->click();
    EXPECT_EQ(field("ACTIVO")->AsString(), "N");
    table.Post();

    table.Edit();
    // Here the change comes from the field, and the box must follow without a click.
    field("ACTIVO")->SetAsString(QStringLiteral("S"));
    EXPECT_TRUE(box->isChecked());
}

TEST_F(CheckBoxesTest, ReadOnlyBoxKeepsItsState)
{
    auto* box = place<TDBCheckBox>(QStringLiteral("ACTIVO"));
    box->SetReadOnly(true);
    box->click();
    EXPECT_FALSE(box->isChecked());
    // Nothing reaches the record: no edit, and the null stays null.
    EXPECT_EQ(table.State(), dsBrowse);
    EXPECT_TRUE(field("ACTIVO")->IsNull());
}
