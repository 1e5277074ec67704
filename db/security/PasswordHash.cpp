/*
 * Hashes and checks executors' passwords in libsodium's argon2 string format, initialising the
 * library once on first use.
 */
#include "db/security/PasswordHash.h"

#include <sodium.h>
#include <stdexcept>

namespace db {
namespace {

void ensureSodium()
{
    // The static is set once, on the first call. A failed initialisation is remembered, and every
    // later call throws.
    static const bool ready = sodium_init() >= 0;
    if (!ready)
        throw std::runtime_error("libsodium could not be initialised");
}

} // namespace

QString hashPassword(const QString& plain)
{
    ensureSodium();
    const QByteArray bytes = plain.toUtf8();
    char out[crypto_pwhash_STRBYTES];
    if (crypto_pwhash_str(out, bytes.constData(), static_cast<unsigned long long>(bytes.size()),
                          crypto_pwhash_OPSLIMIT_INTERACTIVE, crypto_pwhash_MEMLIMIT_INTERACTIVE) != 0)
        throw std::runtime_error("out of memory while hashing a password");
    // The library writes a NUL-terminated ASCII string, which is read up to that NUL.
    return QString::fromLatin1(out);
}

bool isPasswordHash(const QString& stored)
{
    return stored.startsWith(QLatin1String("$argon2"));
}

bool verifyPassword(const QString& stored, const QString& plain)
{
    // A stored value without the prefix is plain text from an older database and is compared
    // exactly, case included.
    if (!isPasswordHash(stored))
        return stored == plain;
    ensureSodium();
    const QByteArray hash = stored.toLatin1();
    const QByteArray bytes = plain.toUtf8();
    return crypto_pwhash_str_verify(hash.constData(), bytes.constData(),
                                    static_cast<unsigned long long>(bytes.size())) == 0;
}

} // namespace db
