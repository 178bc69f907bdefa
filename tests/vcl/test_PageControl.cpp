#include "vcl/PageControl.h"

#include "common/Exceptions.h"

#include <gtest/gtest.h>

TEST(PageControl, OnlyTabHiddenHidesThePageControl)
{
    QWidget form;
    auto* pages = new TPageControl(&form);
    auto* tsGeneral = new TTabSheet(pages, QStringLiteral("General"));
    form.show();
    ASSERT_TRUE(pages->isVisible());

    tsGeneral->SetTabVisible(false);
    EXPECT_FALSE(pages->isVisible());
    EXPECT_EQ(pages->VisibleTabCount(), 0);

    tsGeneral->SetTabVisible(true);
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
    EXPECT_THROW(pages->SetActivePage(tsGeneral), Exception);
    EXPECT_EQ(tsCuentas->Caption(), "Cuentas");
    EXPECT_EQ(tsCuentas->PageIndex(), 1);
}

TEST(PageControl, ControlHiddenByTheProgramStaysHidden)
{
    QWidget form;
    auto* pages = new TPageControl(&form);
    auto* tsGeneral = new TTabSheet(pages, QStringLiteral("General"));
    form.show();
    pages->hide();
    tsGeneral->SetTabVisible(false);
    tsGeneral->SetTabVisible(true);
    EXPECT_FALSE(pages->isVisible());
}
