/*
 * Checks the refusal sentence built around an account's name: the name goes in as given, and a
 * closing period follows it unless the name already ends in one, so "Cta. Cte." does not finish
 * with two.
 */
#include "common/AccountPermissionRefusal.h"

#include <gtest/gtest.h>

namespace AccountPermissionRefusalTests {

// A bank account's name often ends in "Cta. Cte.": the sentence ends there.
TEST(AccountPermissionRefusal, ANameEndingInAPeriodEndsTheSentenceOnce)
{
    const std::pair<const char16_t*, const char16_t*> cases[] = {
        {u"1-Caja principal", u"No tiene permiso para operar sobre la cuenta: 1-Caja principal."},
        {u"3-Banco de la Nación Argentina - Cta. Cte.",
         u"No tiene permiso para operar sobre la cuenta: 3-Banco de la Nación Argentina - Cta. Cte."},
        {u"-", u"No tiene permiso para operar sobre la cuenta: -."},
    };
    for (const auto& [account, message] : cases)
        EXPECT_EQ(AccountPermissionRefusal(QString::fromUtf16(account)), QString::fromUtf16(message));
}

} // namespace AccountPermissionRefusalTests
