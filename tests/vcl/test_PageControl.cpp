/*
 * Builds small forms around TPageControl and TTabSheet and checks which page, tab row or field
 * ends up visible, active or focused. The first three tests switch tabs with SetTabVisible and
 * compare isVisible, VisibleTabCount and ActivePage; the last two send keys through QTest and read
 * QApplication::focusWidget. Each form is shown before its checks, because a child of a hidden
 * window never counts as visible and cannot hold the focus.
 */
#include "vcl/PageControl.h"

#include "common/Exceptions.h"

#include <QApplication>
#include <QLineEdit>
#include <QTabBar>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

TEST(PageControl, OnlyTabHiddenHidesThePageControl)
{
    QWidget form;
    auto* pages = new TPageControl(&form);
    auto* tsGeneral = new TTabSheet(pages, QStringLiteral("General"));
    form.show();
    // Stops the test when the starting state is wrong: with the control already invisible, the
    // EXPECT_FALSE below would pass without proving anything.
    ASSERT_TRUE(pages->isVisible());

    tsGeneral->SetTabVisible(false);
    EXPECT_FALSE(pages->isVisible());
    EXPECT_EQ(pages->VisibleTabCount(), 0);

    tsGeneral->SetTabVisible(true);
    // The control comes back by itself, since losing its last tab had hidden it and no hide() call
    // had.
    EXPECT_TRUE(pages->isVisible());
}

TEST(PageControl, HidingTheActiveTabActivatesAVisibleOne)
{
    QWidget form;
    auto* pages = new TPageControl(&form);
    auto* tsGeneral = new TTabSheet(pages, QStringLiteral("General"));
    auto* tsCuentas = new TTabSheet(pages, QStringLiteral("Cuentas"));
    form.show();

    pages->SetActivePage(tsGeneral);
    tsGeneral->SetTabVisible(false);
    EXPECT_TRUE(pages->isVisible());
    EXPECT_EQ(pages->ActivePage(), tsCuentas);
    // A page without a visible tab is refused with an exception, not silently shown.
    EXPECT_THROW(pages->SetActivePage(tsGeneral), Exception);
    EXPECT_EQ(tsCuentas->Caption(), "Cuentas");
    // PageIndex counts hidden tabs too: "General" keeps 0, so "Cuentas" stays 1 although it is the
    // only tab on show.
    EXPECT_EQ(tsCuentas->PageIndex(), 1);
}

TEST(PageControl, ControlHiddenByTheProgramStaysHidden)
{
    QWidget form;
    auto* pages = new TPageControl(&form);
    auto* tsGeneral = new TTabSheet(pages, QStringLiteral("General"));
    form.show();
    // Hidden by the program first, so the tab's return must not undo it.
    pages->hide();
    tsGeneral->SetTabVisible(false);
    tsGeneral->SetTabVisible(true);
    EXPECT_FALSE(pages->isVisible());
}

// Browsers hide the tab row of their one-page control.
TEST(PageControl, TabPassesAHiddenTabRowOnToThePage)
{
    QWidget form;
    auto* layout = new QVBoxLayout(&form);
    auto* edBuscar = new QLineEdit(&form);
    auto* pages = new TPageControl(&form);
    auto* tsDatos = new TTabSheet(pages, QStringLiteral("Datos"));
    auto* edNombre = new QLineEdit(tsDatos);
    (new QVBoxLayout(tsDatos))->addWidget(edNombre);
    layout->addWidget(edBuscar);
    layout->addWidget(pages);
    pages->tabBar()->hide();
    form.show();
    // Focus follows the active window, so the form is made active before setFocus is relied on.
    QApplication::setActiveWindow(&form);
    edBuscar->setFocus();

    QTest::keyClick(edBuscar, Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), edNombre);

    // Shown again, the tabs take their turn.
    pages->tabBar()->show();
    edBuscar->setFocus();
    QTest::keyClick(edBuscar, Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), pages->tabBar());
}

// Alt and a tab's letter take the clerk to work on that page, wherever the
// focus was: to the field last left there, else to the page's first one.
TEST(PageControl, ATabsLetterTakesTheFocusIntoItsPage)
{
    QWidget form;
    auto* layout = new QVBoxLayout(&form);
    auto* edBuscar = new QLineEdit(&form);
    auto* pages = new TPageControl(&form);
    // Fills one page and returns only the fields that can take the focus; the disabled one is left
    // out, so index 0 is the first reachable field.
    const auto page = [pages](const QString& caption, int fields) {
        auto* sheet = new TTabSheet(pages, caption);
        auto* pageLayout = new QVBoxLayout(sheet);
        // A field the clerk cannot reach comes first: the focus passes it.
        auto* unreachable = new QLineEdit(sheet);
        unreachable->setEnabled(false);
        pageLayout->addWidget(unreachable);
        QList<QLineEdit*> edits;
        for (int field = 0; field < fields; ++field)
            pageLayout->addWidget(edits.emplace_back(new QLineEdit(sheet)));
        return edits;
    };
    const QList<QLineEdit*> general = page(QStringLiteral("&1. General"), 2);
    const QList<QLineEdit*> cuentas = page(QStringLiteral("&2. Cuentas"), 1);
    layout->addWidget(edBuscar);
    layout->addWidget(pages);
    form.show();
    QApplication::setActiveWindow(&form);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&form));

    edBuscar->setFocus();
    QTest::keyClick(edBuscar, Qt::Key_2, Qt::AltModifier);
    EXPECT_EQ(pages->currentIndex(), 1);
    EXPECT_EQ(QApplication::focusWidget(), cuentas[0]);

    // The letter of the page already shown takes the focus into it too.
    edBuscar->setFocus();
    QTest::keyClick(edBuscar, Qt::Key_2, Qt::AltModifier);
    EXPECT_EQ(QApplication::focusWidget(), cuentas[0]);

    // Leaves the focus in the second field of the first page before going away. Alt+1 must return
    // to general[1]; a control that merely took the first reachable field would land on
    // general[0].
    pages->setCurrentIndex(0);
    general[1]->setFocus();
    edBuscar->setFocus();
    QTest::keyClick(edBuscar, Qt::Key_1, Qt::AltModifier);
    EXPECT_EQ(QApplication::focusWidget(), general[1]);
}
