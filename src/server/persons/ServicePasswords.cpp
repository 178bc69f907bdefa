/*
 * Turns a service password into prefixed, encrypted text and back, using libsodium's secretbox.
 * Seal and Open both get the server key from keyFor, which picks the key file, reads or creates it
 * and keeps the key in a table for the life of the process. That table sits behind one mutex. The
 * prefix marks sealed text, so Open can return older plain text unchanged.
 */
#include "server/persons/ServicePasswords.h"

#include "common/Exceptions.h"
#include "server/Database.h"

#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QMutex>
#include <QMutexLocker>

#include <sodium.h>

namespace ServicePasswordsDetail {

const QString Prefix = QStringLiteral("sbx1:");

QMutex& keyLock()
{
    static QMutex lock;
    return lock;
}

QString& configuredFile()
{
    static QString path;
    return path;
}

// Keys by file, read once.
QHash<QString, QByteArray>& loadedKeys()
{
    static QHash<QString, QByteArray> keys;
    return keys;
}

// A configured file wins over the database's own. Without one, an SQLite database at "data.sqlite"
// uses "data.sqlite.key"; another backend, or an empty path, has no default place and raises an
// Exception.
QString keyFileFor(const Database& database)
{
    if (!configuredFile().isEmpty())
        return configuredFile();
    const DatabaseSettings& settings = database.settings();
    if (settings.backend == SqlBackend::SQLite && !settings.path.isEmpty())
        return settings.path + QStringLiteral(".key");
    throw Exception(QStringLiteral(
        "El servidor no tiene indicado el archivo de su clave para las contraseñas de servicios externos."));
}

[[noreturn]] void unreadableKey(const QString& path)
{
    throw Exception(QStringLiteral("No se pudo leer la clave del servidor en \"%1\".").arg(path));
}

QByteArray readKey(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        unreadableKey(path);
    // trimmed drops the newline that createKey writes. The decoded length is then checked, because
    // fromBase64 skips invalid characters instead of failing.
    const QByteArray key = QByteArray::fromBase64(file.readAll().trimmed());
    if (key.size() != int(crypto_secretbox_KEYBYTES))
        unreadableKey(path);
    return key;
}

// A new key, in a file created here and readable only by its owner; when
// another process created the file first, its key is the one used.
QByteArray createKey(const QString& path)
{
    QFile file(path);
    // NewOnly makes the open fail if the file already exists, so a key that sealed passwords
    // depend on is not overwritten.
    if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly)) {
        if (QFileInfo::exists(path))
            return readKey(path);
        throw Exception(QStringLiteral("No se pudo crear la clave del servidor en \"%1\".").arg(path));
    }
    file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    QByteArray key(int(crypto_secretbox_KEYBYTES), Qt::Uninitialized);
    randombytes_buf(key.data(), size_t(key.size()));
    // The write is buffered, so flush is what shows a full disk. The partial file is removed, or
    // the next start would find it and refuse it as unreadable.
    if (file.write(key.toBase64() + '\n') < 0 || !file.flush()) {
        file.remove();
        throw Exception(QStringLiteral("No se pudo crear la clave del servidor en \"%1\".").arg(path));
    }
    return key;
}

QByteArray keyFor(const Database& database)
{
    if (sodium_init() < 0)
        throw Exception(QStringLiteral("No se pudo iniciar la biblioteca criptográfica del servidor."));
    const QString path = keyFileFor(database);
    // The lock is held through reading or creating the file, so two threads cannot both make a key
    // for the same path. A cached key is not read again: a replaced file takes effect after a
    // restart.
    QMutexLocker locker(&keyLock());
    auto found = loadedKeys().constFind(path);
    if (found != loadedKeys().constEnd())
        return *found;
    const QByteArray key = QFileInfo::exists(path) ? readKey(path) : createKey(path);
    loadedKeys().insert(path, key);
    return key;
}

const unsigned char* bytes(const QByteArray& data) { return reinterpret_cast<const unsigned char*>(data.constData()); }

} // namespace ServicePasswordsDetail

namespace ServicePasswords {

using namespace ServicePasswordsDetail;

void SetKeyFile(const QString& path)
{
    QMutexLocker locker(&keyLock());
    configuredFile() = path;
}

bool IsSealed(const QString& stored) { return stored.startsWith(Prefix); }

QString Seal(Database& database, const QString& password)
{
    if (password.isEmpty())
        return password;
    const QByteArray key = keyFor(database);
    const QByteArray clear = password.toUtf8();
    // Layout is nonce, MAC, ciphertext: 24 + 16 bytes more than the UTF-8 text. An 8-byte password
    // gives 48 bytes, or 64 base64 characters after the prefix. The fresh nonce makes two seals of
    // one password differ.
    QByteArray sealed(int(crypto_secretbox_NONCEBYTES + crypto_secretbox_MACBYTES) + clear.size(), Qt::Uninitialized);
    auto* out = reinterpret_cast<unsigned char*>(sealed.data());
    randombytes_buf(out, crypto_secretbox_NONCEBYTES);
    crypto_secretbox_easy(out + crypto_secretbox_NONCEBYTES, bytes(clear), quint64(clear.size()), out, bytes(key));
    return Prefix + QString::fromLatin1(sealed.toBase64());
}

QString Open(Database& database, const QString& stored)
{
    if (!IsSealed(stored))
        return stored;
    const QByteArray key = keyFor(database);
    const QByteArray sealed = QByteArray::fromBase64(stored.mid(Prefix.size()).toLatin1());
    const int overhead = int(crypto_secretbox_NONCEBYTES + crypto_secretbox_MACBYTES);
    QByteArray clear(std::max(0, int(sealed.size()) - overhead), Qt::Uninitialized);
    const unsigned char* in = bytes(sealed);
    // The length test must come first: it keeps the unsigned subtraction below from wrapping on
    // truncated text. A nonzero result means the MAC did not match, through another key or altered
    // text.
    if (sealed.size() < overhead
        || crypto_secretbox_open_easy(reinterpret_cast<unsigned char*>(clear.data()), in + crypto_secretbox_NONCEBYTES,
                                      quint64(sealed.size()) - crypto_secretbox_NONCEBYTES, in, bytes(key))
               != 0)
        throw Exception(QStringLiteral("La contraseña guardada de un servicio externo no se puede leer con la clave "
                                       "de este servidor."));
    return QString::fromUtf8(clear);
}

} // namespace ServicePasswords
