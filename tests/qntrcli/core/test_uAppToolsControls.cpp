/*
 * Checks the helpers for tab captions, fixed combo boxes and keyboard focus. Numbering a page
 * control once also makes it keep its captions in order: hiding, showing, adding or moving a tab
 * afterwards renumbers the visible ones with no second call. The tab tests share a small control
 * with three named pages and compare captions and the active page after each change.
 */
#include "vcl/PageControl.h"
#include "qntrcli/core/uAppToolsControls.h"

#include <QComboBox>
#include <QLineEdit>
#include <QTabBar>

#include <gtest/gtest.h>

namespace AppToolsControlsTests {

struct ThreePages
{
    ThreePages()
    {
        for (const char* name : {"tsDatos", "tsCuenta", "tsNotas"}) {
            // The caption is the object name without its ts prefix, so tsDatos shows Datos;
            // FindTabByName searches by the full object name.
            auto* page = new TTabSheet(&pages, QString::fromLatin1(name).mid(2));
            page->setObjectName(QString::fromLatin1(name));
        }
    }
    TTabSheet* page(int index) const { return pages.Pages()[index]; }

    TPageControl pages;
};

TEST(SetTabCaptionNumbers, NumbersOnlyTheVisibleTabsAndActivatesTheFirst)
{
    // Mode 0 marks the tabs with digits and mode 1 with letters.
    for (int mode : {0, 1}) {
        ThreePages control;
        // A hidden tab uses up no number: Datos keeps its bare caption and Cuenta becomes the
        // first.
        control.page(0)->SetTabVisible(false);
        // Starts on the last tab, so that ending on Cuenta shows the numbering call moved the
        // selection.
        control.pages.setCurrentIndex(2);
        SetTabCaptionNumbers(&control.pages, mode);
        EXPECT_EQ(control.page(0)->Caption(), QStringLiteral("Datos"));
        EXPECT_EQ(control.page(1)->Caption(), mode == 0 ? QStringLiteral("&1. Cuenta") : QStringLiteral("&A. Cuenta"));
        EXPECT_EQ(control.page(2)->Caption(), mode == 0 ? QStringLiteral("&2. Notas") : QStringLiteral("&B. Notas"));
        EXPECT_EQ(control.pages.ActivePage(), control.page(1));
        // A form that adds a page numbers again: the marks follow, never pile up.
        control.page(0)->SetTabVisible(true);
        SetTabCaptionNumbers(&control.pages, mode);
        EXPECT_EQ(control.page(2)->Caption(), mode == 0 ? QStringLiteral("&3. Notas") : QStringLiteral("&C. Notas"));
    }
}

// A form hides tabs after numbering them: the visible ones are numbered
// again in order, without moving the clerk off the tab he is on.
TEST(SetTabCaptionNumbers, TabsHiddenOrShownLaterAreNumberedInOrder)
{
    ThreePages control;
    SetTabCaptionNumbers(&control.pages, 0);
    // Has to follow the numbering call, which activates the first visible tab. The renumbering
    // caused by hiding a tab must leave this choice alone.
    control.pages.SetActivePage(control.page(2));
    control.page(1)->SetTabVisible(false);
    EXPECT_EQ(control.page(0)->Caption(), QStringLiteral("&1. Datos"));
    EXPECT_EQ(control.page(2)->Caption(), QStringLiteral("&2. Notas"));
    EXPECT_EQ(control.pages.ActivePage(), control.page(2));
    control.page(1)->SetTabVisible(true);
    EXPECT_EQ(control.page(1)->Caption(), QStringLiteral("&2. Cuenta"));
    EXPECT_EQ(control.page(2)->Caption(), QStringLiteral("&3. Notas"));

    // Tabs never numbered stay as they are.
    ThreePages plain;
    // Hiding a tab triggers renumbering just on controls that were numbered before.
    plain.page(0)->SetTabVisible(false);
    EXPECT_EQ(plain.page(1)->Caption(), QStringLiteral("Cuenta"));
}

// A form adds and moves tabs after its base numbered its own: all of them
// are numbered once they are in place.
TEST(SetTabCaptionNumbers, TabsAddedOrMovedLaterAreNumberedInOrder)
{
    ThreePages control;
    // The sheets are held by pointer, so the checks follow them after the tabs change places.
    TTabSheet* datos = control.page(0);
    TTabSheet* notas = control.page(2);
    SetTabCaptionNumbers(&control.pages, 0);
    auto* values = new TTabSheet(&control.pages, QStringLiteral("Valores"));
    // The new sheet is marked as soon as it is constructed, at the end of the row.
    EXPECT_EQ(values->Caption(), QStringLiteral("&4. Valores"));
    // Moving the tab from position 3 to 0 gives Valores, Datos, Cuenta, Notas, so Datos goes from
    // 1 to 2 and Notas from 3 to 4.
    control.pages.tabBar()->moveTab(control.pages.indexOf(values), 0);
    EXPECT_EQ(values->Caption(), QStringLiteral("&1. Valores"));
    EXPECT_EQ(datos->Caption(), QStringLiteral("&2. Datos"));
    EXPECT_EQ(notas->Caption(), QStringLiteral("&4. Notas"));
}

TEST(SetTabCaptionNumbers, FindsPagesByNameAndSurvivesNoVisibleTab)
{
    ThreePages control;
    EXPECT_EQ(FindTabByName(&control.pages, QStringLiteral("tsCuenta")), control.page(1));
    EXPECT_EQ(FindTabByName(&control.pages, QStringLiteral("tsOtra")), nullptr);
    // With all three hidden there is no tab to activate or number, and both calls must cope with
    // that.
    for (int index = 0; index < 3; ++index)
        control.page(index)->SetTabVisible(false);
    EXPECT_NO_THROW(SelectFirstVisibleTab(&control.pages));
    EXPECT_NO_THROW(SetTabCaptionNumbers(&control.pages, 0));
}

TEST(AppToolsControls, FixedCombosAndModeCaptions)
{
    QComboBox combo;
    // An item left from before shows that filling replaces the list: the count must be 3, not 4,
    // and then 2 after the second fill.
    combo.addItem(QStringLiteral("viejo"));
    FillCtrlModeCombo(&combo);
    ASSERT_EQ(combo.count(), 3);
    EXPECT_EQ(combo.itemText(0), QStringLiteral("E"));
    EXPECT_EQ(combo.itemText(2), QStringLiteral("N"));
    FillCtaTipoCombo(&combo);
    ASSERT_EQ(combo.count(), 2);
    EXPECT_EQ(combo.itemText(1), QStringLiteral("CC"));
    EXPECT_EQ(CtrlModeCaption(QStringLiteral("E")), QStringLiteral("Estricto"));
    EXPECT_EQ(CtrlModeCaption(QStringLiteral("F")), QStringLiteral("Flexible"));
    EXPECT_EQ(CtrlModeCaption(QStringLiteral("N")), QStringLiteral("Sin control"));
    // An unknown mode gives an empty caption, not an exception.
    EXPECT_TRUE(CtrlModeCaption(QStringLiteral("X")).isEmpty());
}

TEST(AppToolsControls, TrySetFocusIgnoresControlsThatCannotTakeIt)
{
    QWidget window;
    auto* edit = new QLineEdit(&window);
    EXPECT_NO_THROW(TrySetFocus(nullptr));
    EXPECT_NO_THROW(TrySetFocus(edit)); // not shown yet
    window.show();
    // The window is shown by now, so being disabled is what keeps the edit from taking the focus.
    edit->setEnabled(false);
    TrySetFocus(edit);
    EXPECT_FALSE(edit->hasFocus());
}

} // namespace AppToolsControlsTests
