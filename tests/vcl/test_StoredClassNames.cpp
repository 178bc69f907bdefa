#include "StoredClassNames.h"

#include "Actions.h"
#include "DataLink.h"
#include "PageControl.h"

#include <gtest/gtest.h>

namespace StoredClassNamesTest {

// A program's own action class is still stored as the platform's action.
class TMenuAction : public TAction
{
    Q_OBJECT

public:
    using TAction::TAction;
};

} // namespace StoredClassNamesTest

TEST(StoredClassNames, ComponentsAreNamedAsThePermissionTablesStoreThem)
{
    TPageControl pages;
    TTabSheet sheet(&pages);
    TAction action;
    StoredClassNamesTest::TMenuAction menuAction;
    TDataSource source;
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
    EXPECT_FALSE(InheritsStoredClass(nullptr, "TAction"));
}

#include "test_StoredClassNames.moc"
