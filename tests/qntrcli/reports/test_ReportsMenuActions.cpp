#include "qntrcli/reports/ReportsMenuActions.h"

#include "qntrcli/core/uMenuActions.h"
#include "qntrcli/core/uMenuActionsTable.h"

#include <QSet>
#include <QString>

#include <gtest/gtest.h>

namespace ReportsMenuActionsTests {

// The reports catalogue waits no longer once the library registers it.
TEST(ReportsMenuActions, TheReportsActionHasItsClass)
{
    const auto waiting = [] {
        QSet<QString> names;
        for (const TMenuActionDef* def : WaitingMenuActions())
            names << QString::fromUtf16(def->Name);
        return names;
    };
    RegisterReportsMenuActions();
    EXPECT_FALSE(waiting().contains(u"acReportes"_qs));
}

} // namespace ReportsMenuActionsTests
