/*
 * Ties a TButton to a TAction and checks that caption, hint, enabled state and visibility follow
 * the action, and that a click or a plain Enter runs it.
 */
#include "vcl/Actions.h"
#include "vcl/StdControls.h"
#include "WidgetTestSupport.h"

#include <QTest>

#include <gtest/gtest.h>

TEST(StdControls, ButtonShowsAndRunsItsAction)
{
    QWidget window;
    TAction acOk(&window);
    int runs = 0;
    acOk.SetCaption(QStringLiteral("Aceptar"));
    acOk.SetHint(QStringLiteral("Guardar los cambios"));
    acOk.SetOnExecute([&](TAction&) { ++runs; });
    auto* btnOk = new TButton(&window);
    btnOk->SetAction(&acOk);
    window.show();

    EXPECT_EQ(btnOk->text(), "Aceptar");
    EXPECT_EQ(btnOk->toolTip(), "Guardar los cambios");
    QTest::mouseClick(btnOk, Qt::LeftButton);
    EXPECT_EQ(runs, 1);
    // Enter on the focused button presses it; with a modifier it does not.
    QTest::keyClick(btnOk, Qt::Key_Return);
    EXPECT_EQ(runs, 2);
    QTest::keyClick(btnOk, Qt::Key_Return, Qt::ControlModifier);
    EXPECT_EQ(runs, 2);

    acOk.SetEnabled(false);
    EXPECT_FALSE(btnOk->isEnabled());
    acOk.SetVisible(false);
    EXPECT_FALSE(btnOk->isVisible());
    // An auto-default button can answer Enter for its whole dialog, so a hidden one must give that
    // role up.
    EXPECT_FALSE(btnOk->autoDefault());
}
