/*
 * Tests adding client classes in a tree, from a top-level node down to the deepest level that
 * accepts children. Each case focuses a node by name, tries an insert below it, and compares the
 * stored parent with the focused node's key. The cases form a chain, as each one focuses the node
 * added by the case before, so their order matters.
 */
#include "qntrcli/persons/uCliClasif.h"

#include "PersonsFixture.h"
#include "midas/FBSnap.h"
#include "midas/Field.h"
#include "vcl/Actions.h"
#include "vcl/WidgetTestSupport.h"
#include "qntrcli/persons/uCatalogDialog.h"

#include <QApplication>
#include <QTimer>

#include <gtest/gtest.h>

namespace CliClasifTests {

class CliClasifTest : public PersonsFixture
{
protected:
    void SetUp() override
    {
        PersonsFixture::SetUp();
        tree = ShowMDIChild<TwndCliClasif>();
        ASSERT_NE(tree, nullptr);
    }

    void focus(const QString& name)
    {
        ASSERT_TRUE(tree->tbCliClasif->Locate(u"CLI_CLASIF"_qs, name));
        // Pending events are handled so that the tree's focus can follow the dataset's cursor
        // before the insert uses it.
        QApplication::processEvents();
    }

    // Nuevo on the focused node; true when the dialog opened (and saved name).
    bool insertUnderFocused(const QString& name)
    {
        bool opened = false;
        const auto isDialog = [](QWidget* widget) { return qobject_cast<TdlgCatalog*>(widget) != nullptr; };
        // An empty name means that no dialog is expected. DriveModal is meant for a dialog that
        // does appear, so this branch uses a timer instead.
        if (name.isEmpty()) {
            // A dialog that opened all the same is closed, not waited for.
            QTimer::singleShot(0, [&opened] {
                if (QWidget* modal = QApplication::activeModalWidget()) {
                    opened = true;
                    modal->close();
                }
            });
            tree->acInsert()->Execute();
            // When no dialog opened, the timer is still pending. It fires here, while the variable
            // it refers to still exists.
            QApplication::processEvents();
            return opened;
        }
        DriveModal([&] { tree->acInsert()->Execute(); }, isDialog, [&](QWidget* widget) {
            opened = true;
            auto& dialog = *qobject_cast<TdlgCatalog*>(widget);
            dialog.DataSet()->FieldByName(u"CLI_CLASIF"_qs)->SetAsString(name);
            dialog.acOk()->Execute();
        });
        return opened;
    }

    int keyOf(const QString& name) const
    {
        return stored(u"SELECT CLI_CLASIF_ID FROM CLI_CLASIF WHERE CLI_CLASIF = ?"_qs, {name}).toInt();
    }

    TwndCliClasif* tree = nullptr;
};

TEST_F(CliClasifTest, NuevoAddsUnderTheFocusedNodeDownToTheThirdLevelOnly)
{
    const struct
    {
        QString focused;
        int level;
        QString added;
    } cases[]{
        {u"Comercios"_qs, 0, u"Almacenes"_qs},
        {u"Almacenes"_qs, 1, u"Almacenes de barrio"_qs},
        {u"Almacenes de barrio"_qs, 2, QString()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.focused.toStdString());
        // Brings the node saved by the previous case into the tree's dataset, where focus can find
        // it.
        tree->tbCliClasif->Refresh();
        focus(c.focused);
        EXPECT_EQ(tree->FocusedLevel(), c.level);
        // At level 2 the name is empty, so the expected result is false: the insert must open
        // nothing.
        EXPECT_EQ(insertUnderFocused(c.added), !c.added.isEmpty());
        if (!c.added.isEmpty()) {
            EXPECT_EQ(stored(u"SELECT PARENT_ID FROM CLI_CLASIF WHERE CLI_CLASIF = ?"_qs, {c.added}).toInt(),
                      keyOf(c.focused));
        }
    }
}

} // namespace CliClasifTests
