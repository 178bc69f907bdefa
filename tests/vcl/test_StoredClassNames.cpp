/*
 * Checks the class names under which components are known to the stored permission tables.
 * StoredClassName turns an object into one name, and InheritsStoredClass asks whether a given name
 * is among its ancestors. Small local classes play the part of a program's own actions and frames,
 * derived from the platform's. The two kinds are treated differently: a derived action gets the
 * platform's name, a derived frame the name of its parent class.
 */
#include "vcl/StoredClassNames.h"

#include "vcl/Actions.h"
#include "vcl/CheckBoxes.h"
#include "vcl/ComboBoxes.h"
#include "vcl/DBDisplays.h"
#include "vcl/DBTextEdits.h"
#include "midas/DataLink.h"
#include "vcl/Memos.h"
#include "vcl/SpinEdits.h"
#include "vcl/StdControls.h"
#include "vcl/Frame.h"
#include "vcl/PageControl.h"

#include <gtest/gtest.h>

namespace StoredClassNamesTest {

// A program's own action class is still stored as the platform's action.
class TMenuAction : public TAction
{
    Q_OBJECT

public:
    using TAction::TAction;
};

// A frame made from the frame base, and one made from that one.
class TfrmPersona : public TFrame
{
    Q_OBJECT

public:
    using TFrame::TFrame;
};

// Two steps below TFrame, so that the direct parent's name can be told from the name of the base.
class TfrmCliente : public TfrmPersona
{
    Q_OBJECT

public:
    using TfrmPersona::TfrmPersona;
};

} // namespace StoredClassNamesTest

TEST(StoredClassNames, ComponentsAreNamedAsThePermissionTablesStoreThem)
{
    TPageControl pages;
    TTabSheet sheet(&pages);
    TAction action;
    StoredClassNamesTest::TMenuAction menuAction;
    TDataSource source;
    // An object with no stored name gives an empty string, and so does a null pointer; neither is
    // an error.
    QObject plain;

    EXPECT_EQ(StoredClassName(&sheet), "TcxTabSheet");
    EXPECT_EQ(StoredClassName(&action), "TAction");
    EXPECT_EQ(StoredClassName(&menuAction), "TAction");
    EXPECT_EQ(StoredClassName(&source), "TDataSource");
    EXPECT_EQ(StoredClassName(&plain), "");
    EXPECT_EQ(StoredClassName(nullptr), "");
}

TEST(StoredClassNames, AncestryFollowsThePlatformHierarchy)
{
    TAction action;
    TPageControl pages;
    TTabSheet sheet(&pages);
    EXPECT_TRUE(InheritsStoredClass(&action, "TCustomAction"));
    EXPECT_TRUE(InheritsStoredClass(&action, "TAction"));
    EXPECT_FALSE(InheritsStoredClass(&action, "TcxCustomEdit"));
    EXPECT_FALSE(InheritsStoredClass(&sheet, "TCustomAction"));
    // Null has no ancestors: the answer is false, and the pointer must not be followed.
    EXPECT_FALSE(InheritsStoredClass(nullptr, "TAction"));
}

TEST(StoredClassNames, FramesAreStoredUnderTheirClasssParent)
{
    StoredClassNamesTest::TfrmPersona persona;
    StoredClassNamesTest::TfrmCliente cliente;
    TFrame bare;
    // One step up from TfrmPersona is TFrame; one step up from TfrmCliente is TfrmPersona, not
    // TFrame and not its own name.
    EXPECT_EQ(StoredClassName(&persona), "TFrame");
    EXPECT_EQ(StoredClassName(&cliente), "TfrmPersona");
    // The frame base itself is the exception: it is stored under its own name, not under its
    // parent's.
    EXPECT_EQ(StoredClassName(&bare), "TFrame");
    // The ancestry still reaches past the stored name, two levels up to TFrame.
    EXPECT_TRUE(InheritsStoredClass(&cliente, "TFrame"));
    EXPECT_FALSE(InheritsStoredClass(&cliente, "TcxCustomEdit"));
}

TEST(StoredClassNames, EditorsAreStoredAsThePlatformsEditors)
{
    TDBTextEdit text;
    TDBLookupComboBox lookup;
    TDBMemo memo;
    TDBRichEdit rich;
    TDBCheckBox check;
    TDBSpinEdit spin;
    TDBRadioGroup radios;
    TTextEdit unbound;
    THyperLinkEdit link;
    // Each row pairs an editor with its stored name, one ancestor to look for, and whether it must
    // have a data binding. The ancestor cannot be guessed from the name: the spin edit is checked
    // under TcxCustomMaskEdit and the rich edit under TcxCustomMemo.
    const struct
    {
        QObject* editor;
        const char* stored;
        const char* ancestor;
        bool bound;
    } cases[] = {
        {&text, "TcxDBTextEdit", "TcxCustomTextEdit", true},
        {&lookup, "TcxDBLookupComboBox", "TcxCustomLookupComboBox", true},
        {&memo, "TcxDBMemo", "TcxCustomMemo", true},
        {&rich, "TcxDBRichEdit", "TcxCustomMemo", true},
        {&check, "TcxDBCheckBox", "TcxCustomCheckBox", true},
        {&spin, "TcxDBSpinEdit", "TcxCustomMaskEdit", true},
        {&radios, "TcxDBRadioGroup", "TcxCustomGroupBox", true},
        {&unbound, "TcxTextEdit", "TcxCustomTextEdit", false},
        {&link, "TcxHyperLinkEdit", "TcxCustomHyperLinkEdit", false},
    };
    for (const auto& row : cases) {
        // Names the row in a failure message, as all the editors run through the same checks.
        SCOPED_TRACE(row.stored);
        EXPECT_EQ(StoredClassName(row.editor), row.stored);
        EXPECT_TRUE(InheritsStoredClass(row.editor, row.ancestor));
        EXPECT_TRUE(InheritsStoredClass(row.editor, "TcxCustomEdit"));
        // The table holds plain QObject pointers, so the edit interface is found at run time. A
        // null result ends the test before DataBinding is called on it.
        auto* edit = dynamic_cast<TCustomEdit*>(row.editor);
        ASSERT_NE(edit, nullptr);
        EXPECT_EQ(edit->DataBinding() != nullptr, row.bound);
    }
    // A group box is an editor of the platform although it edits nothing.
    TGroupBox box;
    EXPECT_EQ(StoredClassName(&box), "TcxGroupBox");
    EXPECT_TRUE(InheritsStoredClass(&box, "TcxCustomEdit"));
}

#include "test_StoredClassNames.moc"
