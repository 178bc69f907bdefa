#include "server/PasswordHash.h"

#include "common/Exceptions.h"

#include <QByteArray>
#include <QSemaphore>

#include <sodium.h>

namespace PasswordHashDetail {

void ensureSodium()
{
    if (sodium_init() < 0)
        throw Exception(QStringLiteral("No se pudo iniciar la biblioteca criptográfica del servidor."));
}

// Each hash or check takes 64 MiB for its moment: beyond this many at once,
// logins wait their turn instead of the server's memory growing with them.
constexpr int MaxConcurrentChecks = 4;

QSemaphore& checkSlots()
{
    static QSemaphore available(MaxConcurrentChecks);
    return available;
}

// Holds one of the slots for its lifetime.
class CheckSlot
{
public:
    CheckSlot() { checkSlots().acquire(); }
    ~CheckSlot() { checkSlots().release(); }
    CheckSlot(const CheckSlot&) = delete;
    CheckSlot& operator=(const CheckSlot&) = delete;
};

PasswordHash::Cost& currentCost()
{
    static PasswordHash::Cost cost = PasswordHash::interactiveCost();
    return cost;
}

const QByteArray& dummyHash()
{
    // Made once per process with the same limits as real hashes, so that
    // verifying against it costs what a real verification costs.
    static const QByteArray hash = PasswordHash::hash(QStringLiteral("sin usuario")).toLatin1();
    return hash;
}

} // namespace PasswordHashDetail

namespace PasswordHash {

Cost interactiveCost() { return {crypto_pwhash_OPSLIMIT_INTERACTIVE, crypto_pwhash_MEMLIMIT_INTERACTIVE}; }

Cost minimalCost() { return {crypto_pwhash_OPSLIMIT_MIN, crypto_pwhash_MEMLIMIT_MIN}; }

void setCost(const Cost& cost) { PasswordHashDetail::currentCost() = cost; }

QString hash(const QString& password)
{
    PasswordHashDetail::ensureSodium();
    const QByteArray utf8 = password.toUtf8();
    char out[crypto_pwhash_STRBYTES];
    const PasswordHashDetail::CheckSlot slot;
    const Cost cost = PasswordHashDetail::currentCost();
    if (crypto_pwhash_str(out, utf8.constData(), quint64(utf8.size()), cost.operations, cost.memoryBytes) != 0)
        throw Exception(QStringLiteral("No hay memoria suficiente para proteger la contraseña."));
    return QString::fromLatin1(out);
}

bool verify(const QString& storedHash, const QString& password)
{
    PasswordHashDetail::ensureSodium();
    const QByteArray stored = storedHash.toLatin1();
    if (!stored.startsWith("$argon2id$") || stored.size() >= crypto_pwhash_STRBYTES) {
        verifyAgainstNothing(password);
        return false;
    }
    const QByteArray utf8 = password.toUtf8();
    const PasswordHashDetail::CheckSlot slot;
    return crypto_pwhash_str_verify(stored.constData(), utf8.constData(), quint64(utf8.size())) == 0;
}

void verifyAgainstNothing(const QString& password)
{
    PasswordHashDetail::ensureSodium();
    const QByteArray utf8 = password.toUtf8();
    const QByteArray& stored = PasswordHashDetail::dummyHash();
    const PasswordHashDetail::CheckSlot slot;
    [[maybe_unused]] const int ignored =
        crypto_pwhash_str_verify(stored.constData(), utf8.constData(), quint64(utf8.size()));
}

void prepare()
{
    PasswordHashDetail::dummyHash();
}

} // namespace PasswordHash
