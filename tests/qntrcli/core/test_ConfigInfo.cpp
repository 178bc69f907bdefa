/*
 * Checks that ExpandFileName makes relative paths absolute from the current folder, takes both
 * slashes and keeps a trailing one.
 */
#include "qntrcli/core/ConfigInfo.h"

#include <gtest/gtest.h>

#include <QDir>

namespace ConfigInfoTest {

TEST(ConfigInfo, ExpandFileNameAcceptsEitherSeparator)
{
    const QString current = QDir::currentPath();
    const QString parent = QDir::cleanPath(current + u"/.."_qs);
    const struct
    {
        QString written;
        QString expanded;
    } cases[] = {
        {u"..\\cache\\"_qs, parent + u"/cache/"_qs},
        {u"../cache/"_qs, parent + u"/cache/"_qs},
        {u"temp"_qs, current + u"/temp"_qs},
        {u"datos\\.\\perfiles\\"_qs, current + u"/datos/perfiles/"_qs},
        {u"/var/qntr/cache/"_qs, u"/var/qntr/cache/"_qs},
        {u""_qs, u""_qs},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ExpandFileName(c.written), c.expanded) << c.written.toStdString();
}

} // namespace ConfigInfoTest
