/*
 * Checks actions apart from a form: the update handler that runs ahead of execute, the enabled
 * state Qt sees, the way a failing handler reports, lookup by shortcut and the icon taken from a
 * list of images. Actions that belong to a list are created with it as parent and also passed to
 * Add; the others stand alone on the stack. The handlers capture locals of the test, so what they
 * record can be compared afterwards.
 */
#include "vcl/Actions.h"
#include "vcl/ImageList.h"
#include "WidgetTestSupport.h"

#include "common/Exceptions.h"

#include <QColor>
#include <QImage>
#include <QPixmap>

#include <gtest/gtest.h>

TEST(Actions, ExecuteRunsTheUpdateHandlerFirstAndOnlyAnEnabledAction)
{
    TAction action;
    QStringList calls;
    action.SetOnUpdate([&](TAction& sender) {
        calls << "update";
        // The entry just added is already counted. The first call sees size 1 and enables the
        // action, "execute" makes it 2, and the second update makes it 3, so 3 < 3 disables the
        // action and Execute returns false without running its handler.
        sender.SetEnabled(calls.size() < 3);
    });
    action.SetOnExecute([&](TAction&) { calls << "execute"; });

    EXPECT_TRUE(action.Execute());
    EXPECT_FALSE(action.Execute());
    EXPECT_EQ(calls, (QStringList{"update", "execute", "update"}));
}

TEST(Actions, ActionWithoutExecuteHandlerShowsDisabledAndDoesNothing)
{
    TAction action;
    EXPECT_TRUE(action.Enabled());
    // Enabled() keeps the value the program set, while isEnabled() also depends on there being an
    // execute handler.
    EXPECT_FALSE(action.isEnabled());
    EXPECT_FALSE(action.Execute());

    action.SetOnExecute([](TAction&) {});
    EXPECT_TRUE(action.isEnabled());
    action.SetEnabled(false);
    EXPECT_FALSE(action.isEnabled());
}

TEST(Actions, ExceptionOfAProgrammaticExecuteReachesTheCaller)
{
    TAction action;
    action.SetOnExecute([](TAction&) { throw Exception(QStringLiteral("Falta el importe")); });
    EXPECT_THROW(action.Execute(), Exception);
}

TEST(Actions, ExceptionOfAClickIsShownByTheHandler)
{
    RecordingMessageBoxes boxes;
    TAction action;
    action.SetOnExecute([](TAction&) { throw Exception(QStringLiteral("Falta el importe")); });
    // trigger() takes Qt's route for a click, where no caller could catch the exception, so it has
    // to end in a message box.
    action.trigger();
    ASSERT_EQ(boxes.boxes.size(), 1);
    EXPECT_EQ(boxes.boxes[0].text, "Falta el importe");
}

TEST(Actions, ShortcutsAreFoundInTheListAndStayWidgetLocal)
{
    TActionList list;
    auto* refresh = new TAction(&list);
    refresh->SetShortCut(QKeySequence(Qt::Key_F5));
    auto* view = new TAction(&list);
    view->SetShortCut(QKeySequence(Qt::AltModifier | Qt::Key_Return));
    for (TAction* action : {refresh, view}) {
        action->SetOnExecute([](TAction&) {});
        list.Add(action);
    }

    EXPECT_EQ(list.FindByShortCut(QKeySequence(Qt::Key_F5)), refresh);
    EXPECT_EQ(list.FindByShortCut(QKeySequence(Qt::AltModifier | Qt::Key_Return)), view);
    EXPECT_EQ(list.FindByShortCut(QKeySequence(Qt::Key_F6)), nullptr);
    EXPECT_EQ(refresh->shortcutContext(), Qt::WidgetShortcut);

    // A deleted action must drop out of the list by itself, or later lookups would follow a
    // dangling pointer.
    delete refresh;
    EXPECT_EQ(list.Actions(), QList<TAction*>{view});
}

TEST(Actions, CheckedAndHintReachTheMenuItem)
{
    TAction action;
    action.SetChecked(true);
    action.SetHint(QStringLiteral("Cerrar la ventana activa"));
    EXPECT_TRUE(action.isChecked());
    EXPECT_EQ(action.toolTip(), "Cerrar la ventana activa");
    EXPECT_EQ(action.statusTip(), "Cerrar la ventana activa");
}

TEST(Actions, ImageIndexTakesThePictureOfTheListsImages)
{
    TActionList list;
    TImageList images;
    QPixmap red(16, 16);
    red.fill(Qt::red);
    QPixmap blue(16, 16);
    blue.fill(Qt::blue);
    images.Add(QIcon(red));

    auto* action = new TAction(&list);
    action->SetImageIndex(1);
    list.Add(action);
    list.SetImages(&images);
    // Index 1 lies past the single picture present, so the icon stays null until a second one is
    // added.
    EXPECT_TRUE(action->icon().isNull());

    // The index names a picture added later.
    images.Add(QIcon(blue));
    EXPECT_EQ(action->icon().pixmap(16, 16).toImage().pixelColor(0, 0), QColor(Qt::blue));
    action->SetImageIndex(0);
    EXPECT_EQ(action->icon().pixmap(16, 16).toImage().pixelColor(0, 0), QColor(Qt::red));
    action->SetImageIndex(-1);
    EXPECT_TRUE(action->icon().isNull());
}
