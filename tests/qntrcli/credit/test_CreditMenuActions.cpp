#include "qntrcli/credit/CreditMenuActions.h"

#include "qntrcli/core/uMenuActions.h"
#include "qntrcli/core/uMenuActionsTable.h"

#include <QSet>
#include <QString>

#include <gtest/gtest.h>

#include <algorithm>

namespace CreditMenuActionsTests {

// The guarantee browsers are registered under the class names the menu's
// table opens, so their actions no longer wait. Nothing is asked of what
// waited before: the registry is the process's, and the next test fills it too.
TEST(CreditMenuActions, TheGuaranteeBrowsersHaveTheirClasses)
{
    const auto defs = MenuActionDefs();
    ASSERT_TRUE(std::any_of(defs.begin(), defs.end(),
                            [](const TMenuActionDef& def) { return QString::fromUtf16(def.Name) == u"acGarantes"_qs; }));
    RegisterCreditMenuActions();
    QSet<QString> waiting;
    for (const TMenuActionDef* def : WaitingMenuActions())
        waiting << QString::fromUtf16(def->Name);
    EXPECT_FALSE(waiting.contains(u"acGarantes"_qs));
    EXPECT_FALSE(waiting.contains(u"acCliGtias"_qs));
    EXPECT_FALSE(waiting.contains(u"acCreditosUpd"_qs));
    EXPECT_FALSE(waiting.contains(u"acCliCtasMovPF"_qs));
    EXPECT_FALSE(waiting.contains(u"acCbteAEC"_qs));
}

// Each aid variant opens its dialog from the menu.
TEST(CreditMenuActions, TheAidVariantsHaveTheirClasses)
{
    RegisterCreditMenuActions();
    QSet<QString> waiting;
    for (const TMenuActionDef* def : WaitingMenuActions())
        waiting << QString::fromUtf16(def->Name);
    for (const QString& action :
         {u"acCliAyudasPagoIntChq"_qs, u"acCbteMigracion"_qs, u"acCliAecProv"_qs, u"acCliAecProvCust"_qs})
        EXPECT_FALSE(waiting.contains(action)) << action.toStdString();
}

} // namespace CreditMenuActionsTests
