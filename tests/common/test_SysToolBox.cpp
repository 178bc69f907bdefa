/*
 * Exercises the helpers that report the computer name, the local address and the version values
 * stored in an executable. Name and address differ between machines, so those tests check the form
 * of the value; the version tests compare with the BuildVersion constants.
 */
#include "common/BuildVersion.h"
#include "common/Exceptions.h"
#include "common/SysToolBox.h"

#include <QHostAddress>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

using testing::StrEq;
using testing::ThrowsMessage;

namespace SysToolBoxTest {

TEST(SysToolBox, ComputerNameIsShortAndUpperCase)
{
    const QString name = GetComputerNameStr();
    EXPECT_LE(name.size(), 15);
    EXPECT_FALSE(name.contains(u'.'));
    EXPECT_EQ(name, name.toUpper());
}

TEST(SysToolBox, LocalAddressIsAnIPv4OtherThanLoopback)
{
    const QString address = GetLocalIP();
    // An empty text is how GetLocalIP reports that it found no address, so this skips instead of
    // failing.
    if (address.isEmpty())
        GTEST_SKIP() << "this machine has no network address besides loopback";
    const QHostAddress parsed(address);
    EXPECT_EQ(parsed.protocol(), QAbstractSocket::IPv4Protocol);
    EXPECT_FALSE(parsed.isLoopback());
}

TEST(SysToolBox, VersionValuesOfThisProgram)
{
    // On Linux this link leads to the running binary, so both lookups read the test program.
    const QString self = QStringLiteral("/proc/self/exe");
    EXPECT_EQ(GetVersionInfoValue(self, QStringLiteral("FileVersion")), QString::fromUtf8(BuildVersion::FileVersion));
    EXPECT_EQ(GetAppVersionInfoValue(QStringLiteral("ProductName")), QString::fromUtf8(BuildVersion::ProductName));
    // Written with a small f on purpose: keys are found without regard to case.
    EXPECT_EQ(GetAppVersionInfoValue(QStringLiteral("fileDescription")),
              QString::fromUtf8(BuildVersion::FileDescription));
}

TEST(SysToolBox, VersionValuesRaiseInSpanish)
{
    // A program without version data, a missing file and an empty path share one message.
    for (const char* file : {"/bin/sh", "/no/such/program", ""}) {
        EXPECT_THAT([&] { GetVersionInfoValue(QString::fromUtf8(file), QStringLiteral("FileVersion")); },
                    ThrowsMessage<Exception>(StrEq("No hay VersionInfo disponible en este ejecutable.")))
            << file;
    }
    EXPECT_THAT([] { GetAppVersionInfoValue(QStringLiteral("Comments")); },
                ThrowsMessage<Exception>(StrEq("No se encontró informacion sobre Comments en este ejecutable.")));
    // A key with an empty value counts as missing.
    EXPECT_THROW(GetAppVersionInfoValue(QStringLiteral("LegalCopyright")), Exception);
}

} // namespace SysToolBoxTest
