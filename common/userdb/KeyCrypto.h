#pragma once
#include <optional>
#include <QByteArray>
#include <QString>

namespace vantrel::userdb {

// The cryptographic building blocks of the user keys (formats in docs/security.md).
// Stateless; every function is safe to call from any thread.
namespace KeyCrypto {

inline constexpr int kDefaultIterations = 600000;   // PBKDF2-SHA256 rounds for new verifiers
inline constexpr int kMaxIterations = 10000000;     // a stored count above this is refused, not run
inline constexpr int kSaltBytes = 16;
inline constexpr int kKeyBytes = 32;

// Cryptographically strong random bytes (OpenSSL's RAND_bytes); throws on failure.
QByteArray randomBytes(int count);

// The form every password is compared in: blanks around it dropped, upper-cased.
QString normalisePassword(const QString& password);

// A new verifier text for the (normalised) password with a fresh salt;
// *wrapKey receives the key that the password wraps database keys under.
QString makeVerifier(const QString& password, int iterations, QByteArray* wrapKey);

// True when the password matches the verifier (constant-time comparison);
// *wrapKey then receives the password's wrap key. False for malformed text too.
bool checkVerifier(const QString& verifier, const QString& password, QByteArray* wrapKey);

// True when the text has the verifier form (never a password).
bool isVerifier(const QString& text);

// Wrap key of a user without password: derived from the installation key and
// the user's key name, so one user's wrap does not open another's.
QByteArray installationWrapKey(const QByteArray& installationKey, const QString& keyName);

// AES-256-GCM under a 32-byte key, bound to `context` (authenticated, not stored).
QString wrap(const QByteArray& wrapKey, const QByteArray& secret, const QByteArray& context);
std::optional<QByteArray> unwrap(const QByteArray& wrapKey, const QString& wrapped, const QByteArray& context);

// X25519 key pair (raw 32-byte keys).
struct KeyPair {
    QByteArray privateKey;
    QByteArray publicKey;
};
KeyPair generateKeyPair();
// The public key that belongs to a private key; empty for a malformed one.
QByteArray publicKeyOf(const QByteArray& privateKey);

// Wraps a secret for the holder of the private key of `publicKey`: ephemeral X25519,
// HKDF-SHA256, then AES-256-GCM. Anyone may wrap; only the key holder unwraps.
QString wrapForPublicKey(const QByteArray& publicKey, const QByteArray& secret, const QByteArray& context);
std::optional<QByteArray> unwrapWithPrivateKey(const QByteArray& privateKey, const QString& wrapped,
                                               const QByteArray& context);

} // namespace KeyCrypto
} // namespace vantrel::userdb
