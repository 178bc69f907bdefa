#include "qntrcli/files/FilesMenuActions.h"

#include "qntrcli/core/uMenuActions.h"
#include "qntrcli/core/uMenuActionsTable.h"

#include <QSet>
#include <QString>

#include <gtest/gtest.h>

#include <algorithm>

namespace FilesMenuActionsTests {

// Asked of the table rather than of what waited before: the registry is the
// process's, and another test may have filled it already.
TEST(FilesMenuActions, TheFormatsAndQueriesActionsHaveTheirClasses)
{
    RegisterFilesMenuActions();
    QSet<QString> waiting;
    for (const TMenuActionDef* def : WaitingMenuActions())
        waiting << QString::fromUtf16(def->Name);
    for (const QString& name : {u"acArchivos"_qs, u"acQueries"_qs}) {
        const auto defs = MenuActionDefs();
        ASSERT_TRUE(std::any_of(defs.begin(), defs.end(),
                                [&](const TMenuActionDef& def) { return QString::fromUtf16(def.Name) == name; }))
            << name.toStdString();
        EXPECT_FALSE(waiting.contains(name)) << name.toStdString();
    }
}

} // namespace FilesMenuActionsTests
