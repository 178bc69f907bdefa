#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

// The groups the server itself checks.
inline constexpr int SysAdminGroup = 1;
inline constexpr int UserAdminGroup = 2;
inline constexpr int CashierGroup = 3;
// The groups that administer the system's own tables.
inline const QList<int> AdministratorGroups{SysAdminGroup, UserAdminGroup};

// Who logged in on a connection, as the server read it from USUARIOS.
struct SessionUser
{
    int userId = 0;
    QString userName;
    QByteArray groups; // the 32-byte group set
    bool alertsEnabled = false;
    int idleSeconds = 0;
    // The computer the client named at login; books and deposits are
    // assigned per user and computer.
    QString computerName;

    bool inGroup(int group) const;
};

// The session of one connection: opened by login, closed by logout or when
// the connection ends. A request names it by its id; an empty id means this
// connection's session (dialog-owned datasets and parameter requests send
// none), and any other id is refused, so that an id taken from another
// connection opens nothing here.
class ConnectionSession
{
public:
    ConnectionSession() = default;
    ConnectionSession(const ConnectionSession&) = default;
    ConnectionSession& operator=(const ConnectionSession&) = default;
    ~ConnectionSession();

    bool isOpen() const { return !m_id.isEmpty(); }
    const QString& id() const { return m_id; }

    // Replaces any previous session of the connection under a new id.
    void open(SessionUser user);
    void close();

    // The session's user; raises an Exception in Spanish when no session is
    // open or sessionId is not empty and not this session's.
    const SessionUser& require(const QString& sessionId) const;

private:
    QString m_id;
    SessionUser m_user;
};

// 256 random bits as 64 hexadecimal digits.
QString NewSessionId();
