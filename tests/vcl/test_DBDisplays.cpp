/*
 * Tests the data-bound label, picture box and radio group against one record: each shows its
 * field, and the latter two write back by putting the table into edit state. Read-only controls
 * must leave the record as it is.
 */
#include "vcl/DBDisplays.h"
#include "EditorFixture.h"

#include "common/Exceptions.h"

#include <QBuffer>
#include <QImage>
#include <QRadioButton>
#include <QTest>

using DBDisplaysTest = EditorFixture;

namespace DBDisplaysTests {

// Encodes a 4 by 4 red square as PNG in memory, so the tests need no picture file.
QByteArray smallPng()
{
    QImage image(4, 4, QImage::Format_RGB32);
    image.fill(Qt::red);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

} // namespace DBDisplaysTests

TEST_F(DBDisplaysTest, LabelFollowsTheRecord)
{
    auto* label = place<TDBLabel>(QStringLiteral("NOMBRE"));
    EXPECT_EQ(label->text(), "Pérez");
    table.Edit();
    field("NOMBRE")->SetAsString(QStringLiteral("Díaz"));
    EXPECT_EQ(label->text(), "Díaz");
}

TEST_F(DBDisplaysTest, PictureGoesIntoTheFieldThroughTheEdit)
{
    auto* image = place<TDBImage>(QStringLiteral("FOTO"));
    EXPECT_FALSE(image->HasPicture());
    image->LoadPicture(DBDisplaysTests::smallPng());
    EXPECT_EQ(table.State(), dsEdit);
    EXPECT_TRUE(image->HasPicture());
    table.Post();
    // The field must hold the very bytes that were loaded, not a picture encoded anew.
    EXPECT_EQ(field("FOTO")->AsBytes(), DBDisplaysTests::smallPng());

    // Damaged bytes leave the box empty.
    table.Edit();
    field("FOTO")->SetAsBytes("no es una imagen");
    EXPECT_FALSE(image->HasPicture());

    image->SetReadOnly(true);
    EXPECT_THROW(image->ClearPicture(), Exception);
}

TEST_F(DBDisplaysTest, RadioGroupWritesTheValueOfTheChosenItem)
{
    auto* group = place<TDBRadioGroup>(QStringLiteral("ACTIVO"));
    group->AddItem(QStringLiteral("Activo"), QStringLiteral("S"));
    group->AddItem(QStringLiteral("Inactivo"), QStringLiteral("N"));
    // The field is null and matches neither "S" nor "N", so no item is chosen.
    EXPECT_EQ(group->ItemIndex(), -1);

    auto buttons = group->findChildren<QRadioButton*>();
    ASSERT_EQ(buttons.size(), 2);
    QTest::mouseClick(buttons[1], Qt::LeftButton);
    EXPECT_EQ(field("ACTIVO")->AsString(), "N");

    // Cancel brings the null back, and the group must clear the button that was clicked.
    table.Cancel();
    EXPECT_EQ(group->ItemIndex(), -1);

    // A read-only group refuses the keyboard too.
    group->SetReadOnly(true);
    buttons[0]->setFocus();
    QTest::keyClick(buttons[0], Qt::Key_Space);
    EXPECT_EQ(group->ItemIndex(), -1);
    EXPECT_EQ(table.State(), dsBrowse);
}
