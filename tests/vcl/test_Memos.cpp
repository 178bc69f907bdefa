/*
 * Checks how multi-line editors bound to the NOTAS field carry typed text into the record on Post
 * and show what is stored.
 */
#include "EditorFixture.h"
#include "vcl/Memos.h"

#include <QTest>

using MemosTest = EditorFixture;

TEST_F(MemosTest, MemoKeepsItsLinesThroughThePost)
{
    auto* memo = place<TDBMemo>(QStringLiteral("NOTAS"));
    memo->setFocus();
    QTest::keyClicks(memo, QStringLiteral("uno"));
    QTest::keyClick(memo, Qt::Key_Return);
    QTest::keyClicks(memo, QStringLiteral("dos"));
    // No Edit call came before this: typing alone put the table into its edit state.
    EXPECT_EQ(table.State(), dsEdit);
    table.Post();
    EXPECT_EQ(field("NOTAS")->AsString(), "uno\ndos");
}

TEST_F(MemosTest, RichEditStoresHtmlAndShowsPlainTextAsIs)
{
    table.Edit();
    field("NOTAS")->SetAsString(QStringLiteral("sin formato"));
    table.Post();
    // Placed after the Post, so it loads text without markup.
    auto* rich = place<TDBRichEdit>(QStringLiteral("NOTAS"));
    EXPECT_EQ(rich->toPlainText(), "sin formato");

    rich->setFocus();
    rich->selectAll();
    QTest::keyClicks(rich, QStringLiteral("nuevo"));
    table.Post();
    EXPECT_TRUE(Qt::mightBeRichText(field("NOTAS")->AsString()));
    EXPECT_EQ(rich->toPlainText(), "nuevo");
}
