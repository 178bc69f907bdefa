/*
 * Checks that TDBSpinEdit keeps null apart from a number: null shows no text, setValue puts the
 * table into edit, and SetEmptyValue stores null again.
 */
#include "EditorFixture.h"
#include "vcl/SpinEdits.h"

#include <QTest>

using SpinEditsTest = EditorFixture;

TEST_F(SpinEditsTest, NullShowsEmptyAndAStepWritesTheNumber)
{
    auto* spin = place<TDBSpinEdit>(QStringLiteral("CANT"));
    EXPECT_TRUE(spin->IsEmptyValue());
    EXPECT_EQ(spin->text().trimmed(), "");

    spin->SetRange(0, 10);
    EXPECT_TRUE(spin->IsEmptyValue());
    // Setting limits must not write a number into a null field, so the table stays in browse.
    EXPECT_EQ(table.State(), dsBrowse);
    spin->setValue(5);
    EXPECT_EQ(table.State(), dsEdit);
    table.Post();
    EXPECT_EQ(field("CANT")->AsInteger(), 5);

    table.Edit();
    spin->SetEmptyValue();
    table.Post();
    EXPECT_TRUE(field("CANT")->IsNull());
}
