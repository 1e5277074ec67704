#pragma once
// Executors' passwords are kept as salted slow hashes (argon2id through
// libsodium). Databases of older installations hold the plain text: such a
// value is still accepted once, and the caller then replaces it by its hash.

#include <QString>

namespace db {

QString hashPassword(const QString& plain);
bool isPasswordHash(const QString& stored);
// True when `plain` is the password that `stored` keeps, hashed or (older
// databases) in plain text, compared exactly.
bool verifyPassword(const QString& stored, const QString& plain);

} // namespace db
