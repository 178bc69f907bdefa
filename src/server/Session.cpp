/*
 * Holds one connection's login state, where a non-empty m_id marks the session as open. The user
 * and the id are set together by open and wiped together by close, and require checks the id
 * before handing out the user.
 */
#include "server/Session.h"

#include "common/Exceptions.h"
#include "common/qnBitsMngr.h"
#include "packet/NoSessionRefusal.h"
#include "server/services/RentalSettlementRules.h"

#include <sodium.h>

namespace SessionDetail {

bool sameId(const QString& a, const QString& b)
{
    // sodium_memcmp takes the same time wherever the ids differ, but needs equal lengths, so the
    // sizes are compared first.
    const QByteArray left = a.toLatin1();
    const QByteArray right = b.toLatin1();
    return left.size() == right.size() && sodium_memcmp(left.constData(), right.constData(), size_t(left.size())) == 0;
}

} // namespace SessionDetail

bool SessionUser::inGroup(int group) const
{
    return group >= 1 && group <= 256 && BitIsActive(StrToFlags(groups), group);
}

ConnectionSession::~ConnectionSession() { close(); }

void ConnectionSession::open(SessionUser user)
{
    // Must run before m_id changes, since it works by the old id.
    ForgetSessionSettlementInvoices(m_id);
    m_user = std::move(user);
    m_id = NewSessionId();
}

void ConnectionSession::close()
{
    ForgetSessionSettlementInvoices(m_id);
    m_id.clear();
    m_user = SessionUser();
}

const SessionUser& ConnectionSession::require(const QString& sessionId) const
{
    if (!isOpen())
        throw Exception(NoSessionRefusal);
    if (!sessionId.isEmpty() && !SessionDetail::sameId(sessionId, m_id))
        throw Exception(QStringLiteral("La sesión indicada no es la de esta conexión. Inicie sesión nuevamente."));
    return m_user;
}

QString NewSessionId()
{
    if (sodium_init() < 0)
        throw Exception(QStringLiteral("No se pudo iniciar la biblioteca criptográfica del servidor."));
    unsigned char bytes[32];
    // 32 random bytes become 64 hexadecimal digits.
    randombytes_buf(bytes, sizeof bytes);
    return QString::fromLatin1(QByteArray(reinterpret_cast<const char*>(bytes), sizeof bytes).toHex());
}
