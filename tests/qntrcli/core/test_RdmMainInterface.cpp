/*
 * Checks two name lookups. One turns a child module name into a number, the other turns a shared
 * connection name into a child module name; for shcMDC the second lookup's answer is a valid key
 * for the first.
 */
#include "qntrcli/core/RdmMainInterface.h"

#include "common/Exceptions.h"

#include <gtest/gtest.h>

namespace RdmMainInterfaceTest {

TEST(RdmMainInterface, ChildModulesByPropertyAndBySharedConnection)
{
    EXPECT_EQ(ChildModuleProperty(u"rdmMDU"_qs), 4);
    EXPECT_EQ(ChildModuleProperty(u"rdmMDC"_qs), 9);
    EXPECT_EQ(ChildModuleProperty(u"rdmMDN"_qs), 16);
    EXPECT_EQ(SharedConnectionChildName(u"shcMDC"_qs), u"rdmMDC"_qs);
    // rdmMDL is reached by name only.
    EXPECT_EQ(SharedConnectionChildName(u"shcMDL"_qs), u"rdmMDL"_qs);
    EXPECT_THROW(ChildModuleProperty(u"rdmMDL"_qs), Exception);
}

TEST(RdmMainInterface, UnknownNamesAreRefusedInSpanish)
{
    // A child module's own name is no shared connection name, so rdmMDC throws just like the empty
    // string.
    for (const QString& name : {u"shcMDX"_qs, u"rdmMDC"_qs, u""_qs}) {
        try {
            SharedConnectionChildName(name);
            ADD_FAILURE() << name.toStdString();
        } catch (const Exception& error) {
            EXPECT_TRUE(error.message().contains(u"no es la conexión compartida"_qs));
        }
    }
}

} // namespace RdmMainInterfaceTest
