/*
 * Checks a side bar of foldable groups whose links mirror and run actions. The fixture puts a line
 * edit above the bar as the starting point for the focus, and its actions share one run counter.
 * Tests build their groups first and then call show, because visibility and focus can only be
 * checked in a window on screen. They cover links following their action, folding, layout order,
 * and use by mouse and keyboard.
 */
#include "vcl/Actions.h"
#include "vcl/NavBar.h"
#include "vcl/StoredClassNames.h"
#include "WidgetTestSupport.h"

#include <QApplication>
#include <QLineEdit>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>

#include <gtest/gtest.h>

// A window with an edit and, under it, a navigation bar; links run actions
// that count their runs.
class NavBarTest : public testing::Test
{
protected:
    NavBarTest()
    {
        auto* layout = new QVBoxLayout(&window);
        before = new QLineEdit(&window);
        layout->addWidget(before);
        bar = new TNavBar(&window);
        layout->addWidget(bar);
    }

    // The window owns the action, and the handler writes to this fixture's counter, so runs adds
    // up over all actions made in a test.
    TAction* action(const QString& caption)
    {
        auto* created = new TAction(&window);
        created->SetCaption(caption);
        created->SetOnExecute([this](TAction&) { ++runs; });
        return created;
    }

    // Shows the window with the focus in the edit above the bar.
    void show()
    {
        window.show();
        QApplication::setActiveWindow(&window);
        before->setFocus();
    }

    QWidget window;
    QLineEdit* before = nullptr;
    TNavBar* bar = nullptr;
    int runs = 0;
};

TEST_F(NavBarTest, LinksShowAndRunTheirActions)
{
    TAction* acInsert = action(QStringLiteral("Nuevo"));
    acInsert->SetHint(QStringLiteral("Agregar un registro"));
    QToolButton* link = bar->AddGroup(QStringLiteral("Datos"))->AddLink(acInsert);
    show();

    EXPECT_EQ(link->text(), "Nuevo");
    EXPECT_EQ(link->toolTip(), "Agregar un registro");
    QTest::mouseClick(link, Qt::LeftButton);
    EXPECT_EQ(runs, 1);

    // The link was made before these changes, so it has to follow its action afterwards and not
    // just copy its state in AddLink.
    acInsert->SetEnabled(false);
    EXPECT_FALSE(link->isEnabled());
    acInsert->SetVisible(false);
    EXPECT_FALSE(link->isVisible());
}

TEST_F(NavBarTest, CollapsedGroupShowsOnlyItsTitleAndIsStoredAsTheGroupClass)
{
    TNavBarGroup* nbData = bar->AddGroup(QStringLiteral("Datos"));
    QToolButton* link = nbData->AddLink(action(QStringLiteral("Actualizar")));
    // isVisible is false for anything inside a hidden window; without this call the folded check
    // would pass for the wrong reason and the unfolded one would fail.
    show();

    nbData->SetExpanded(false);
    EXPECT_FALSE(link->isVisible());
    EXPECT_TRUE(nbData->isVisible());
    nbData->SetExpanded(true);
    EXPECT_TRUE(link->isVisible());

    // The stored name differs from the C++ class name, so renaming the class must leave this
    // string as it is.
    EXPECT_EQ(StoredClassName(nbData), "TdxNavBarGroup");
    EXPECT_EQ(bar->Groups(), QList<TNavBarGroup*>{nbData});
}

TEST_F(NavBarTest, AGroupsOwnControlsStandAboveItsLinksAndFoldWithIt)
{
    TNavBarGroup* consulta = bar->AddGroup(QStringLiteral("Consulta"));
    QToolButton* link = consulta->AddLink(action(QStringLiteral("Consultar")));
    // Made without a parent: AddControl has to bring them under the bar, which mapTo below needs
    // as an ancestor.
    auto* from = new QWidget;
    auto* to = new QWidget;
    consulta->AddControl(from);
    consulta->AddControl(to);
    show();

    // The link was added first and yet must come last: from, then to, then link, compared by their
    // top edges in the bar's coordinates.
    EXPECT_LT(from->mapTo(bar, QPoint()).y(), to->mapTo(bar, QPoint()).y());
    EXPECT_LT(to->mapTo(bar, QPoint()).y(), link->mapTo(bar, QPoint()).y());
    consulta->SetExpanded(false);
    EXPECT_FALSE(from->isVisible());
    EXPECT_FALSE(to->isVisible());
}

TEST_F(NavBarTest, LinksAreReachedByTabAndRunByEnterOrSpace)
{
    TAction* acVistaPrevia = action(QStringLiteral(" &Vista Previa"));
    QToolButton* link = bar->AddGroup(QStringLiteral("Listados"))->AddLink(acVistaPrevia);
    show();

    // The group is unfolded, so one Tab goes from the edit past the title to the link.
    QTest::keyClick(before, Qt::Key_Tab);
    ASSERT_EQ(QApplication::focusWidget(), link);
    QTest::keyClick(link, Qt::Key_Return);
    QTest::keyClick(link, Qt::Key_Enter, Qt::KeypadModifier);
    QTest::keyClick(link, Qt::Key_Space);
    // Return, keypad Enter and Space ran the action once each; the click further down makes it
    // four.
    EXPECT_EQ(runs, 3);
    // The caption keeps its keyboard letter, also when the action changes it.
    EXPECT_EQ(link->text(), " &Vista Previa");
    acVistaPrevia->SetCaption(QStringLiteral("&Ver"));
    EXPECT_EQ(link->text(), "&Ver");
    // A click leaves the focus where the clerk was working.
    before->setFocus();
    QTest::mouseClick(link, Qt::LeftButton);
    EXPECT_EQ(runs, 4);
    EXPECT_EQ(QApplication::focusWidget(), before);
}

// A folded group is reached by Tab on its title, which Enter or Space
// unfolds; its fields and links then follow in Tab's order.
TEST_F(NavBarTest, AFoldedGroupIsUnfoldedFromTheKeyboard)
{
    TNavBarGroup* files = bar->AddGroup(QStringLiteral("Archivos"));
    auto* field = new QLineEdit;
    files->AddControl(field);
    QToolButton* link = files->AddLink(action(QStringLiteral("Generar")));
    files->SetExpanded(false);
    show();

    // Both keys go through the same round, which has to begin with the group folded and the focus
    // in the edit.
    for (const int key : {int(Qt::Key_Return), int(Qt::Key_Space)}) {
        QTest::keyClick(before, Qt::Key_Tab);
        QWidget* title = QApplication::focusWidget();
        ASSERT_NE(title, before);
        ASSERT_EQ(qobject_cast<QToolButton*>(title)->text(), "Archivos");
        QTest::keyClick(title, Qt::Key(key));
        EXPECT_TRUE(files->Expanded());
        // The title still has the focus after unfolding, and Tab from it must reach the field and
        // then the link.
        QTest::keyClick(title, Qt::Key_Tab);
        EXPECT_EQ(QApplication::focusWidget(), field);
        QTest::keyClick(field, Qt::Key_Tab);
        EXPECT_EQ(QApplication::focusWidget(), link);
        // Unfolded, the title is no stop of its own.
        before->setFocus();
        QTest::keyClick(before, Qt::Key_Tab);
        EXPECT_EQ(QApplication::focusWidget(), field);
        // Folds the group again and moves the focus back, so that Space meets the same start as
        // Return did.
        files->SetExpanded(false);
        before->setFocus();
    }
}
