/*
 * Checks how a permission level changes a control, and how stored rules pick the controls to
 * change. ApplyObjectLevel is first tried directly on single controls, frames and navigation
 * groups, where the effect depends on the kind of object. PermissionObjectList is then checked for
 * the objects it offers to the permission editor. The last test joins the parts:
 * ApplyFormObjectLevels matches objects by name, compares the groups of their rules with the
 * user's and applies the level.
 */
#include "FormServicesFixture.h"
#include "vcl/WidgetTestSupport.h"

#include "vcl/Actions.h"
#include "vcl/CheckBoxes.h"
#include "midas/DataLink.h"
#include "vcl/Frame.h"
#include "vcl/NavBar.h"
#include "vcl/SpinEdits.h"
#include "vcl/StdControls.h"
#include "vcl/TextEdits.h"
#include "qntrcli/core/uFormObjectRules.h"

#include <QLineEdit>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace FormObjectRulesTests {

// Level 1 by kind of unbound editor and control.
TEST(FormObjectRules, PrivateLevelByKind)
{
    // One row of the table: a label for failure messages, a factory for a fresh control, and the
    // test of what being locked means for that kind.
    struct Case
    {
        const char* kind;
        std::function<QObject*()> make;
        std::function<bool(QObject*)> locked;
    };
    // The dynamic_cast finds the TCustomEdit part of an object known only as a QObject. Its result
    // is not checked for null, so this predicate is for controls that have that base.
    auto readOnly = [](QObject* c) { return dynamic_cast<TCustomEdit*>(c)->ReadOnly(); };
    auto password = [readOnly](QObject* c) {
        return readOnly(c) && static_cast<TTextEdit*>(c)->echoMode() == QLineEdit::Password;
    };
    auto hidden = [](QObject* c) { return static_cast<QWidget*>(c)->isHidden(); };
    const Case cases[] = {
        {"text", [] { return new TTextEdit; }, password},
        {"mask", [] { return new TMaskEdit; }, password},
        {"currency", [] { return new TCurrencyEdit; }, password},
        {"date", [] { return new TDateEdit; }, [readOnly](QObject* c) {
             // A date becomes read-only but keeps its normal echo, so it stays legible, unlike the
             // text, mask and currency editors.
             return readOnly(c) && static_cast<TTextEdit*>(c)->echoMode() == QLineEdit::Normal;
         }},
        {"check", [] { return new TCheckBox; }, readOnly},
        {"spin", [] { return new TSpinEdit; }, [readOnly](QObject* c) {
             // A spin edit shows its number in an inner QLineEdit, so the echo mode is read from
             // that child.
             return readOnly(c) && c->findChild<QLineEdit*>()->echoMode() == QLineEdit::Password;
         }},
        {"button edit", [] { return new TButtonEdit; }, [readOnly](QObject* c) {
             return readOnly(c) && !static_cast<TButtonEdit*>(c)->Button(0)->isVisible();
         }},
        {"radio", [] { return new TRadioButton; }, hidden},
        {"group box", [] { return new TGroupBox; }, hidden},
    };
    for (const Case& c : cases) {
        // The controls have no parent, so the unique_ptr deletes each one at the end of its pass.
        std::unique_ptr<QObject> component(c.make());
        ApplyObjectLevel(component.get(), vlPrivate);
        EXPECT_TRUE(c.locked(component.get())) << c.kind;
    }
}

TEST(FormObjectRules, ProtectedLevelDisablesFoldsAndReachesIntoFrames)
{
    TFrame frame;
    auto* first = frame.CreateComponent<TTextEdit>(QStringLiteral("edCodigo"), &frame);
    auto* second = frame.CreateComponent<TTextEdit>(QStringLiteral("edNombre"), &frame);
    ApplyObjectLevel(&frame, vlProtected);
    EXPECT_FALSE(frame.isEnabled());
    // Disabled on their own, after the frame's first component.
    EXPECT_TRUE(second->testAttribute(Qt::WA_ForceDisabled));
    // isEnabled() would be false for both children, because a disabled parent disables them too.
    // WA_ForceDisabled is set when a widget is disabled itself, so it tells the two apart.
    EXPECT_FALSE(first->testAttribute(Qt::WA_ForceDisabled));
    // Level 1 leaves a frame alone.
    TFrame other;
    ApplyObjectLevel(&other, vlPrivate);
    EXPECT_TRUE(other.isEnabled());

    TNavBar bar;
    TNavBarGroup* group = bar.AddGroup(QStringLiteral("Acciones"));
    // For a navigation group the protected level folds it and leaves it enabled, where a frame is
    // disabled.
    ApplyObjectLevel(group, vlProtected);
    EXPECT_FALSE(group->Expanded());
    EXPECT_TRUE(group->isEnabled());

    // Other levels change nothing.
    TTextEdit edit;
    ApplyObjectLevel(&edit, 3);
    EXPECT_TRUE(edit.isEnabled());
    EXPECT_FALSE(edit.ReadOnly());
}

TEST(FormObjectRules, TheEditorListsNamedCandidatesWithTheirStoredClasses)
{
    // The owner deletes the data source and the action. The three widgets have no parent and are
    // deleted by hand at the end.
    QObject owner;
    auto* edit = new TTextEdit;
    edit->setObjectName(QStringLiteral("edNombre"));
    auto* unnamed = new TTextEdit;
    auto* source = new TDataSource(&owner);
    source->setObjectName(QStringLiteral("dsCliente"));
    auto* action = new TAction(&owner);
    action->setObjectName(QStringLiteral("acBorrar"));
    auto* label = new TLabel;
    label->setObjectName(QStringLiteral("lbNombre"));
    const QList<QObject*> components = {edit, unnamed, source, action, label};
    // The list keeps the order of the input and leaves out the unnamed edit and the label. The
    // TTextEdit is listed under its stored class name, TcxTextEdit.
    const QList<QPair<QString, QString>> expected = {
        {"edNombre", "TcxTextEdit"}, {"dsCliente", "TDataSource"}, {"acBorrar", "TAction"}};
    EXPECT_EQ(PermissionObjectList(components), expected);
    delete edit;
    delete unnamed;
    delete label;
}

// The walk reaches group boxes, and tells an unbound link from a text edit.
TEST(FormObjectRules, TheWalkHidesGroupBoxesAndLeavesUnboundLinksAlone)
{
    TGroupBox box;
    box.setObjectName(QStringLiteral("gbDomicilio"));
    THyperLinkEdit link;
    link.setObjectName(QStringLiteral("edWeb"));
    TFormObjects objects;
    for (const QString& name : {box.objectName(), link.objectName()}) {
        TFormObject object;
        object.Name = name;
        // Both objects get the same rule, vlPrivate for group 3, so a different outcome can come
        // only from the kind of control.
        object.Permissions.append({StoredGroups({3}), vlPrivate});
        objects.append(object);
    }
    TGroupSet user{};
    // The set starts empty and gains bit 3, which makes the user a member of the group named in
    // the rules.
    ActivateBit(3, user);
    ApplyFormObjectLevels({&box, &link}, objects, user);
    EXPECT_TRUE(box.isHidden());
    // A link taken for a plain text edit would end up masked and read-only, as in
    // PrivateLevelByKind.
    EXPECT_EQ(link.echoMode(), QLineEdit::Normal);
    EXPECT_FALSE(link.ReadOnly());
    EXPECT_TRUE(link.OnStartClick);
}

} // namespace FormObjectRulesTests
