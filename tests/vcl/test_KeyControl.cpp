#include "vcl/KeyControl.h"
#include "WidgetTestSupport.h"

#include <QCheckBox>
#include <QComboBox>
#include <QSpinBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <QVBoxLayout>
#include <QWidget>

#include <gtest/gtest.h>

class KeyControlTest : public testing::Test
{
protected:
    void SetUp() override
    {
        auto* layout = new QVBoxLayout(&form);
        for (QWidget* control : std::initializer_list<QWidget*>{first, disabled, check, memo, last, button})
            layout->addWidget(control);
        disabled->setEnabled(false);
        form.show();
        QApplication::setActiveWindow(&form);
    }

    QWidget form;
    QLineEdit* first = new QLineEdit(&form);
    QLineEdit* disabled = new QLineEdit(&form);
    QCheckBox* check = new QCheckBox(&form);
    QPlainTextEdit* memo = new QPlainTextEdit(&form);
    QLineEdit* last = new QLineEdit(&form);
    QPushButton* button = new QPushButton(&form);
};

TEST_F(KeyControlTest, EnterMovesToTheNextEnabledControl)
{
    TKeyControl keys(&form);
    first->setFocus();
    QTest::keyClick(first, Qt::Key_Return);
    EXPECT_EQ(QApplication::focusWidget(), check);
    QTest::keyClick(check, Qt::Key_Enter, Qt::KeypadModifier);
    EXPECT_EQ(QApplication::focusWidget(), memo);
    EXPECT_TRUE(memo->toPlainText().isEmpty());
    EXPECT_FALSE(keys.Watches(button));
}

TEST_F(KeyControlTest, ExcludedMemoKeepsItsNewLine)
{
    TKeyControl keys(&form);
    keys.Exclude(memo);
    memo->setFocus();
    QTest::keyClick(memo, Qt::Key_Return);
    EXPECT_EQ(QApplication::focusWidget(), memo);
    EXPECT_EQ(memo->toPlainText(), "\n");

    // Refreshing after more controls were made does not bring it back.
    keys.Refresh();
    EXPECT_FALSE(keys.Watches(memo));
}

TEST_F(KeyControlTest, EditorsWithInnerLineEditsPassTheFocusOn)
{
    auto* spin = new QSpinBox(&form);
    auto* combo = new QComboBox(&form);
    combo->setEditable(true);
    auto* after = new QLineEdit(&form);
    for (QWidget* control : std::initializer_list<QWidget*>{spin, combo, after}) {
        form.layout()->addWidget(control);
        control->show();
    }
    TKeyControl keys(&form);

    spin->setFocus();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    EXPECT_TRUE(QApplication::focusWidget() == combo || QApplication::focusWidget() == combo->lineEdit());
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    EXPECT_EQ(QApplication::focusWidget(), after);
}

TEST_F(KeyControlTest, EnterWithAModifierIsLeftAlone)
{
    TKeyControl keys(&form);
    first->setFocus();
    QTest::keyClick(first, Qt::Key_Return, Qt::AltModifier);
    EXPECT_EQ(QApplication::focusWidget(), first);
}

TEST_F(KeyControlTest, EnterOnTheLastFieldRunsItsHandlerAndAGridIsNoField)
{
    auto* grid = new QTableView(&form);
    form.layout()->addWidget(grid);
    grid->show();
    TKeyControl keys(&form);
    ASSERT_TRUE(keys.Watches(grid));
    int calls = 0;
    bool accept = true;
    keys.OnEnterOnLastControl = [&] {
        ++calls;
        return accept;
    };

    first->setFocus();
    QTest::keyClick(first, Qt::Key_Return);
    EXPECT_EQ(calls, 0);
    grid->setFocus();
    QTest::keyClick(grid, Qt::Key_Return);
    EXPECT_EQ(calls, 0);

    last->setFocus();
    QTest::keyClick(last, Qt::Key_Return);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(QApplication::focusWidget(), last);

    // A handler that declines leaves Enter its usual move.
    accept = false;
    QTest::keyClick(last, Qt::Key_Return);
    EXPECT_EQ(calls, 2);
    EXPECT_NE(QApplication::focusWidget(), last);
}
