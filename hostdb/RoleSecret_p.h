#pragma once
// Salted password hashing for the stand-in database's application role:
// PBKDF2 with HMAC-SHA-256. Only the salt, the iteration count and the
// derived key are ever stored; verification compares in constant time.

#include <QByteArray>
#include <QString>

namespace r01::hostdb {

/// Hashes and verifies role passwords.
class RoleSecret {
 public:
  /// Iterations used for new hashes.
  static constexpr int kIterations = 20000;
  /// 16 random bytes.
  static QByteArray NewSalt();
  /// The 32-byte PBKDF2-HMAC-SHA-256 key of password (UTF-8) with salt;
  /// iterations must be at least 1 (r01::Error otherwise).
  static QByteArray Derive(const QString& password, const QByteArray& salt, int iterations);
  /// True when password derives expectedKey with salt and iterations.
  static bool Verify(const QString& password, const QByteArray& salt, int iterations, const QByteArray& expectedKey);
};

}  // namespace r01::hostdb
