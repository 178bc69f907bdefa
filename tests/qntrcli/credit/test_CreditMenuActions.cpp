#include "qntrcli/credit/CreditMenuActions.h"

#include "qntrcli/core/uMenuActions.h"
#include "qntrcli/core/uMenuActionsTable.h"

#include <QSet>
#include <QString>

#include <gtest/gtest.h>

namespace CreditMenuActionsTests {

// The guarantee browsers are registered under the class names the menu's
// table opens, so their actions no longer wait.
TEST(CreditMenuActions, TheGuaranteeBrowsersHaveTheirClasses)
{
    QSet<QString> waiting;
    for (const TMenuActionDef* def : WaitingMenuActions())
        waiting << QString::fromUtf16(def->Name);
    ASSERT_TRUE(waiting.contains(u"acGarantes"_qs));
    RegisterCreditMenuActions();
    waiting.clear();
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
