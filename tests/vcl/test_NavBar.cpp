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

TEST(NavBar, LinksShowAndRunTheirActions)
{
    TNavBar bar;
    TAction acInsert(&bar);
    acInsert.SetCaption(QStringLiteral("Nuevo"));
    acInsert.SetHint(QStringLiteral("Agregar un registro"));
    int inserts = 0;
    acInsert.SetOnExecute([&](TAction&) { ++inserts; });
    TNavBarGroup* nbData = bar.AddGroup(QStringLiteral("Datos"));
    QToolButton* link = nbData->AddLink(&acInsert);
    bar.show();

    EXPECT_EQ(link->text(), "Nuevo");
    EXPECT_EQ(link->toolTip(), "Agregar un registro");
    QTest::mouseClick(link, Qt::LeftButton);
    EXPECT_EQ(inserts, 1);

    acInsert.SetEnabled(false);
    EXPECT_FALSE(link->isEnabled());
    acInsert.SetVisible(false);
    EXPECT_FALSE(link->isVisible());
}

TEST(NavBar, CollapsedGroupShowsOnlyItsTitleAndIsStoredAsTheGroupClass)
{
    TNavBar bar;
    TAction acRefresh(&bar);
    acRefresh.SetCaption(QStringLiteral("Actualizar"));
    TNavBarGroup* nbData = bar.AddGroup(QStringLiteral("Datos"));
    QToolButton* link = nbData->AddLink(&acRefresh);
    bar.show();

    nbData->SetExpanded(false);
    EXPECT_FALSE(link->isVisible());
    EXPECT_TRUE(nbData->isVisible());
    nbData->SetExpanded(true);
    EXPECT_TRUE(link->isVisible());

    EXPECT_EQ(StoredClassName(nbData), "TdxNavBarGroup");
    EXPECT_EQ(bar.Groups(), QList<TNavBarGroup*>{nbData});
}

TEST(NavBar, AGroupsOwnControlsStandAboveItsLinksAndFoldWithIt)
{
    TNavBar bar;
    TAction acConsultar(&bar);
    acConsultar.SetCaption(QStringLiteral("Consultar"));
    TNavBarGroup* consulta = bar.AddGroup(QStringLiteral("Consulta"));
    QToolButton* link = consulta->AddLink(&acConsultar);
    QWidget from;
    QWidget to;
    consulta->AddControl(&from);
    consulta->AddControl(&to);
    bar.show();

    EXPECT_LT(from.mapTo(&bar, QPoint()).y(), to.mapTo(&bar, QPoint()).y());
    EXPECT_LT(to.mapTo(&bar, QPoint()).y(), link->mapTo(&bar, QPoint()).y());
    consulta->SetExpanded(false);
    EXPECT_FALSE(from.isVisible());
    EXPECT_FALSE(to.isVisible());
}

TEST(NavBar, LinksAreReachedByTabAndRunByEnterOrSpace)
{
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    auto* before = new QLineEdit(&window);
    layout->addWidget(before);
    auto* bar = new TNavBar(&window);
    layout->addWidget(bar);
    TAction acVistaPrevia(&window);
    acVistaPrevia.SetCaption(QStringLiteral(" &Vista Previa"));
    int previews = 0;
    acVistaPrevia.SetOnExecute([&](TAction&) { ++previews; });
    QToolButton* link = bar->AddGroup(QStringLiteral("Listados"))->AddLink(&acVistaPrevia);
    window.show();
    QApplication::setActiveWindow(&window);
    before->setFocus();

    QTest::keyClick(before, Qt::Key_Tab);
    ASSERT_EQ(QApplication::focusWidget(), link);
    QTest::keyClick(link, Qt::Key_Return);
    QTest::keyClick(link, Qt::Key_Enter, Qt::KeypadModifier);
    QTest::keyClick(link, Qt::Key_Space);
    EXPECT_EQ(previews, 3);
    // The caption keeps its keyboard letter, also when the action changes it.
    EXPECT_EQ(link->text(), " &Vista Previa");
    acVistaPrevia.SetCaption(QStringLiteral("&Ver"));
    EXPECT_EQ(link->text(), "&Ver");
    // A click leaves the focus where the clerk was working.
    before->setFocus();
    QTest::mouseClick(link, Qt::LeftButton);
    EXPECT_EQ(previews, 4);
    EXPECT_EQ(QApplication::focusWidget(), before);
}

// A folded group is reached by Tab on its title, which Enter or Space
// unfolds; its fields and links then follow in Tab's order.
TEST(NavBar, AFoldedGroupIsUnfoldedFromTheKeyboard)
{
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    auto* before = new QLineEdit(&window);
    layout->addWidget(before);
    auto* bar = new TNavBar(&window);
    layout->addWidget(bar);
    TAction acGenerar(&window);
    acGenerar.SetCaption(QStringLiteral("Generar"));
    acGenerar.SetOnExecute([](TAction&) {});
    TNavBarGroup* files = bar->AddGroup(QStringLiteral("Archivos"));
    auto* field = new QLineEdit;
    files->AddControl(field);
    QToolButton* link = files->AddLink(&acGenerar);
    files->SetExpanded(false);
    window.show();
    QApplication::setActiveWindow(&window);
    before->setFocus();

    for (const int key : {int(Qt::Key_Return), int(Qt::Key_Space)}) {
        QTest::keyClick(before, Qt::Key_Tab);
        QWidget* title = QApplication::focusWidget();
        ASSERT_NE(title, before);
        ASSERT_EQ(qobject_cast<QToolButton*>(title)->text(), "Archivos");
        QTest::keyClick(title, Qt::Key(key));
        EXPECT_TRUE(files->Expanded());
        QTest::keyClick(title, Qt::Key_Tab);
        EXPECT_EQ(QApplication::focusWidget(), field);
        QTest::keyClick(field, Qt::Key_Tab);
        EXPECT_EQ(QApplication::focusWidget(), link);
        // Unfolded, the title is no stop of its own.
        before->setFocus();
        QTest::keyClick(before, Qt::Key_Tab);
        EXPECT_EQ(QApplication::focusWidget(), field);
        files->SetExpanded(false);
        before->setFocus();
    }
}
