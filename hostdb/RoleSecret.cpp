#include "RoleSecret.h"

#include <QMessageAuthenticationCode>
#include <QRandomGenerator>

namespace r01::hostdb {

QByteArray RoleSecret::NewSalt() {
  QByteArray salt(16, '\0');
  for (char& c : salt) c = static_cast<char>(QRandomGenerator::system()->bounded(256));
  return salt;
}

QByteArray RoleSecret::Derive(const QString& password, const QByteArray& salt, int iterations) {
  // One block of PBKDF2: the key is as long as the hash.
  QMessageAuthenticationCode mac(QCryptographicHash::Sha256, password.toUtf8());
  mac.addData(salt);
  mac.addData("\x00\x00\x00\x01", 4);
  QByteArray u = mac.result();
  QByteArray key = u;
  for (int i = 1; i < iterations; ++i) {
    mac.reset();
    mac.addData(u);
    u = mac.result();
    for (int k = 0; k < key.size(); ++k) key[k] = static_cast<char>(key[k] ^ u[k]);
  }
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
