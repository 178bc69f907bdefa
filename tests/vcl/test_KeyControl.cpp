#include "vcl/KeyControl.h"
#include "vcl/Form.h"
#include "vcl/PageControl.h"
#include "vcl/StdControls.h"
#include "vcl/TextEdits.h"
#include "WidgetTestSupport.h"

#include <QCheckBox>
#include <QComboBox>
#include <QKeyEvent>
#include <QSpinBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTabBar>
#include <QTableView>
#include <QTest>
#include <QToolButton>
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

    // It is still where the clerk types: Enter on the field before it goes
    // on to it instead of ending the dialog.
    int accepted = 0;
    keys.OnEnterOnLastControl = [&] { return ++accepted > 0; };
    last->hide();
    check->setFocus();
    QTest::keyClick(check, Qt::Key_Return);
    EXPECT_EQ(accepted, 0);
    EXPECT_EQ(QApplication::focusWidget(), memo);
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

// A search box searches on Enter and keeps the focus for the next search:
// Enter neither moves on nor accepts the dialog, though the box is its last
// field, whether the box was there when the key control was made or came
// later. A box nobody listens to still moves on.
TEST_F(KeyControlTest, ASearchBoxKeepsItsEnterWhereverItWasMade)
{
    auto* plain = new TTextEdit(&form);
    auto* before = new TTextEdit(&form);
    for (QWidget* box : std::initializer_list<QWidget*>{plain, before})
        form.layout()->addWidget(box);
    button->hide();
    last->hide();
    TKeyControl keys(&form);
    int accepted = 0;
    keys.OnEnterOnLastControl = [&] { return ++accepted > 0; };
    auto* later = new TTextEdit(&form);
    form.layout()->addWidget(later);
    for (QWidget* box : std::initializer_list<QWidget*>{plain, before, later})
        box->show();

    plain->setFocus();
    QTest::keyClick(plain, Qt::Key_Return);
    EXPECT_EQ(QApplication::focusWidget(), before);

    for (TTextEdit* search : {before, later}) {
        SCOPED_TRACE(search == before ? "made before" : "made later");
        int searches = 0;
        const auto connection = QObject::connect(search, &QLineEdit::returnPressed, [&] { ++searches; });
        later->setVisible(search == later);
        search->setFocus();
        QTest::keyClicks(search, QStringLiteral("CAL"));
        QTest::keyClick(search, Qt::Key_Return);
        EXPECT_EQ(searches, 1);
        EXPECT_EQ(QApplication::focusWidget(), search);
        EXPECT_EQ(accepted, 0);
        QObject::disconnect(connection);
    }
}

// Tool buttons take no focus, as on a toolbar: Tab and Enter walking the
// fields pass them by, and a click runs them without taking the focus from
// the field. A push button with the focus is still pressed by Enter.
TEST_F(KeyControlTest, ToolButtonsArePassedByAndAFocusedButtonIsPressed)
{
    auto* tool = new QToolButton(&form);
    form.layout()->addWidget(tool);
    QWidget::setTabOrder(first, tool);
    tool->show();
    int toolClicks = 0;
    QObject::connect(tool, &QToolButton::clicked, [&] { ++toolClicks; });
    TKeyControl keys(&form);

    first->setFocus();
    QTest::keyClick(first, Qt::Key_Return);
    EXPECT_EQ(QApplication::focusWidget(), check);
    first->setFocus();
    QTest::keyClick(first, Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), check);
    QTest::mouseClick(tool, Qt::LeftButton);
    EXPECT_EQ(toolClicks, 1);
    EXPECT_EQ(QApplication::focusWidget(), check);

    TForm dialog;
    auto* field = new QLineEdit(&dialog);
    auto* accept = new TButton(&dialog);
    auto* layout = new QVBoxLayout(&dialog);
    layout->addWidget(field);
    layout->addWidget(accept);
    TKeyControl dialogKeys(&dialog);
    int presses = 0;
    QObject::connect(accept, &QPushButton::clicked, [&] { ++presses; });
    dialog.show();
    QApplication::setActiveWindow(&dialog);
    accept->setFocus();
    QTest::keyClick(accept, Qt::Key_Return);
    EXPECT_EQ(presses, 1);
}

// A dialog whose pages are filled after its key control was made (as a
// voucher's footer pages are, once the dialog base is set up).
class KeyControlPagesTest : public testing::Test
{
protected:
    void SetUp() override
    {
        auto* layout = new QVBoxLayout(&form);
        layout->addWidget(first);
        layout->addWidget(pages);
        (new QVBoxLayout(page1))->addWidget(onPage1);
        (new QVBoxLayout(page2))->addWidget(madeFirstOnPage2);
        new QVBoxLayout(page3);
        form.show();
        QApplication::setActiveWindow(&form);
        keys.OnEnterOnLastControl = [this] {
            ++accepted;
            return true;
        };
    }

    template <class Widget>
    Widget* addTo(TTabSheet* page)
    {
        auto* widget = new Widget(page);
        page->layout()->addWidget(widget);
        widget->show();
        return widget;
    }

    QWidget form;
    QLineEdit* first = new QLineEdit(&form);
    TPageControl* pages = new TPageControl(&form);
    TTabSheet* page1 = new TTabSheet(pages, QStringLiteral("1. Datos"));
    TTabSheet* page2 = new TTabSheet(pages, QStringLiteral("2. Valores"));
    TTabSheet* page3 = new TTabSheet(pages, QStringLiteral("3. Listas"));
    QLineEdit* onPage1 = new QLineEdit(page1);
    QLineEdit* madeFirstOnPage2 = new QLineEdit(page2);
    TKeyControl keys{&form};
    int accepted = 0;
};

// Takes the first Enter itself, as a code box does that looks its code up
// and stays when nothing was found.
struct TakesOneEnter : QObject
{
    int taken = 0;
    bool eventFilter(QObject*, QEvent* event) override
    {
        const bool enter = event->type() == QEvent::KeyPress
                           && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Return && taken == 0;
        taken += enter ? 1 : 0;
        return enter;
    }
};

TEST_F(KeyControlPagesTest, EnterGoesOnThroughTheTabsIntoFieldsMadeLaterOnLaterPages)
{
    auto* onPage2 = addTo<QLineEdit>(page2);
    auto* lastOnPage2 = addTo<QCheckBox>(page2);
    addTo<QLineEdit>(page3);
    page3->SetTabVisible(false);

    first->setFocus();
    QTest::keyClick(first, Qt::Key_Return);
    ASSERT_EQ(QApplication::focusWidget(), pages->tabBar());
    // The tab row is no field: Enter there goes into the page.
    QTest::keyClick(pages->tabBar(), Qt::Key_Return);
    ASSERT_EQ(QApplication::focusWidget(), onPage1);
    QTest::keyClick(onPage1, Qt::Key_Return);
    EXPECT_EQ(accepted, 0) << "the second page still has fields";
    EXPECT_EQ(pages->ActivePage(), page2);
    ASSERT_EQ(QApplication::focusWidget(), madeFirstOnPage2);
    QTest::keyClick(madeFirstOnPage2, Qt::Key_Return);
    ASSERT_EQ(QApplication::focusWidget(), onPage2);
    // A field made later keeps its own Enter handling first.
    TakesOneEnter own;
    onPage2->installEventFilter(&own);
    QTest::keyClick(onPage2, Qt::Key_Return);
    EXPECT_EQ(own.taken, 1);
    ASSERT_EQ(QApplication::focusWidget(), onPage2);
    QTest::keyClick(onPage2, Qt::Key_Return);
    ASSERT_EQ(QApplication::focusWidget(), lastOnPage2);
    EXPECT_EQ(accepted, 0);
    // The page whose tab is hidden is out of reach: this is the last field.
    QTest::keyClick(lastOnPage2, Qt::Key_Return);
    EXPECT_EQ(accepted, 1);
}

TEST_F(KeyControlPagesTest, AGridMadeLaterAndItsCellEditorsKeepTheirEnter)
{
    auto* model = new QStandardItemModel(2, 2, &form);
    auto* grid = addTo<QTableView>(page3);
    grid->setModel(model);
    pages->SetActivePage(page3);
    int activated = 0;
    QObject::connect(grid, &QAbstractItemView::activated, [&] { ++activated; });

    grid->setCurrentIndex(model->index(0, 0));
    grid->setFocus();
    QTest::keyClick(grid, Qt::Key_Return);
    EXPECT_EQ(QApplication::focusWidget(), grid);
    EXPECT_EQ(activated, 1);
    EXPECT_EQ(accepted, 0);

    grid->edit(model->index(0, 0));
    QWidget* editor = QApplication::focusWidget();
    ASSERT_TRUE(editor && grid->isAncestorOf(editor));
    QTest::keyClicks(editor, QStringLiteral("7"));
    QTest::keyClick(editor, Qt::Key_Return);
    // The grid writes the cell and closes its editor once the key is through.
    EXPECT_TRUE(QTest::qWaitFor([&] { return model->index(0, 0).data().toString() == "7"; }));
    EXPECT_TRUE(QTest::qWaitFor([&] { return QApplication::focusWidget() == grid; }));
    EXPECT_EQ(accepted, 0);
}

TEST_F(KeyControlPagesTest, AMemoMadeLaterKeepsItsNewLine)
{
    auto* later = addTo<QPlainTextEdit>(page2);
    pages->SetActivePage(page2);
    later->setFocus();
    QTest::keyClick(later, Qt::Key_Return);
    EXPECT_EQ(later->toPlainText(), "\n");
    EXPECT_EQ(QApplication::focusWidget(), later);
    EXPECT_EQ(accepted, 0);
}
