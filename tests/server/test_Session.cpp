/*
 * Checks session ids, the one session a connection may hold, and the group set of its user. A
 * ConnectionSession refuses every request until open, which issues a fresh id; require then
 * returns the user or throws, and close ends the session.
 */
#include "server/Session.h"

#include "common/Exceptions.h"

#include <gtest/gtest.h>

#include <QRegularExpression>
#include <QSet>

TEST(Session, IdsAreLongRandomHexadecimalTexts)
{
    QSet<QString> seen;
    for (int i = 0; i < 100; ++i) {
        const QString id = NewSessionId();
        EXPECT_TRUE(QRegularExpression(u"^[0-9a-f]{64}$"_qs).match(id).hasMatch()) << id.toStdString();
        seen.insert(id);
    }
    EXPECT_EQ(seen.size(), 100);
}

TEST(Session, ARequestRunsOnlyInItsConnectionsOpenSession)
{
    ConnectionSession session;
    EXPECT_THROW(session.require(QString()), Exception);

    session.open({7, u"admin"_qs, {}, false, 0, {}});
    EXPECT_EQ(session.require(QString()).userId, 7); // no id: the connection's session
    EXPECT_EQ(session.require(session.id()).userId, 7);
    EXPECT_THROW(session.require(NewSessionId()), Exception);
    // The first 63 of the 64 digits are not enough: a prefix of the right id is refused.
    EXPECT_THROW(session.require(session.id().left(63)), Exception);

    const QString first = session.id();
    session.open({8, u"cajero"_qs, {}, false, 0, {}});
    EXPECT_NE(session.id(), first);
    EXPECT_THROW(session.require(first), Exception); // a new login ends the old session

    session.close();
    EXPECT_FALSE(session.isOpen());
    EXPECT_THROW(session.require(QString()), Exception);
}

TEST(Session, GroupsAreReadFromTheStoredSet)
{
    SessionUser user;
    // Group 1 is the highest bit of the first byte: 0xC0 is 11000000, groups 1 and 2, and 0x01
    // ends the second byte, group 16. Numbers outside the stored bytes, such as 0 or 17, are in no
    // group.
    user.groups = QByteArray("\xC0\x01", 2); // groups 1, 2 and 16
    for (const auto& [group, expected] : {std::pair{1, true}, {2, true}, {3, false}, {16, true}, {17, false},
                                          {0, false}, {256, false}, {300, false}})
        EXPECT_EQ(user.inGroup(group), expected) << group;
}
