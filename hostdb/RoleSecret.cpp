#include "hostdb/RoleSecret_p.h"

#include "platform/base/Error.h"

#include <QRandomGenerator>

#include <openssl/evp.h>

namespace r01::hostdb {

QByteArray RoleSecret::NewSalt() {
  QByteArray salt(16, '\0');
  for (char& c : salt) c = static_cast<char>(QRandomGenerator::system()->bounded(256));
  return salt;
}

QByteArray RoleSecret::Derive(const QString& password, const QByteArray& salt, int iterations) {
  // One block of PBKDF2 (the key is as long as the hash). The library keeps
  // the HMAC's padded key states, so an iteration costs two compressions
  // instead of four: the session's role check at connect stays a few
  // milliseconds at kIterations.
  const QByteArray secret = password.toUtf8();
  QByteArray key(32, '\0');
  if (iterations < 1 ||
      PKCS5_PBKDF2_HMAC(secret.constData(), static_cast<int>(secret.size()),
                        reinterpret_cast<const unsigned char*>(salt.constData()), static_cast<int>(salt.size()),
                        iterations, EVP_sha256(), static_cast<int>(key.size()),
                        reinterpret_cast<unsigned char*>(key.data())) != 1)
    throw r01::Error(QStringLiteral("the role's key derivation failed (%1 iterations)").arg(iterations));
  return key;
}

bool RoleSecret::Verify(const QString& password, const QByteArray& salt, int iterations,
                        const QByteArray& expectedKey) {
  if (iterations < 1) return false;
  const QByteArray key = Derive(password, salt, iterations);
  if (key.size() != expectedKey.size()) return false;
  unsigned char diff = 0;
  for (int i = 0; i < key.size(); ++i) diff |= static_cast<unsigned char>(key[i] ^ expectedKey[i]);
  return diff == 0;
}

}  // namespace r01::hostdb
