#include "qntrcli/files/FilesMenuActions.h"

#include "qntrcli/core/uMenuActions.h"
#include "qntrcli/core/uMenuActionsTable.h"

#include <QSet>
#include <QString>

#include <gtest/gtest.h>

namespace FilesMenuActionsTests {

TEST(FilesMenuActions, TheFormatsAndQueriesActionsHaveTheirClasses)
{
    const auto waiting = [] {
        QSet<QString> names;
        for (const TMenuActionDef* def : WaitingMenuActions())
            names << QString::fromUtf16(def->Name);
        return names;
    };
    ASSERT_TRUE(waiting().contains(u"acArchivos"_qs) && waiting().contains(u"acQueries"_qs));
    RegisterFilesMenuActions();
    EXPECT_FALSE(waiting().contains(u"acArchivos"_qs));
    EXPECT_FALSE(waiting().contains(u"acQueries"_qs));
}

} // namespace FilesMenuActionsTests
