/*
 * Turns passwords into stored verifiers and wrap keys, and seals secrets into text that opens only
 * under the matching key and context. A password passes through PBKDF2 once and is then split by
 * HMAC into the verifier and the wrap key; wrap() and unwrap() use such a 32-byte key with
 * AES-256-GCM. For a recipient known by public key, an X25519 agreement and HKDF supply the AES
 * key instead. Results are texts of "$"-separated fields that start with a tag naming the format.
 * Library failures while making keys or texts throw, whereas stored text that does not parse or
 * open gives false or nullopt.
 */
#include "userdb/KeyCrypto.h"

#include <memory>
#include <stdexcept>
#include <QStringList>

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/hmac.h>
#include <openssl/rand.h>

namespace vantrel::userdb::KeyCrypto {

namespace {

// The tags are the first field of each stored text and are compared exactly, so changing one makes
// existing texts unreadable.
constexpr const char* kVerifierTag = "pbkdf2-sha256";
constexpr const char* kWrapTag = "aes256gcm";
constexpr const char* kPublicWrapTag = "x25519-aes256gcm";
// The usual GCM sizes: a 96-bit nonce and the full 128-bit tag. Both are also the sizes demanded
// when a stored text is read.
constexpr int kNonceBytes = 12;
constexpr int kTagBytes = 16;

// Deleters for the OpenSSL handles, so that a handle is released as well when fail() throws or a
// function returns early.
struct CtxFree { void operator()(EVP_CIPHER_CTX* c) const { EVP_CIPHER_CTX_free(c); } };
struct PkeyFree { void operator()(EVP_PKEY* k) const { EVP_PKEY_free(k); } };
struct PkeyCtxFree { void operator()(EVP_PKEY_CTX* c) const { EVP_PKEY_CTX_free(c); } };
using CipherCtx = std::unique_ptr<EVP_CIPHER_CTX, CtxFree>;
using Pkey = std::unique_ptr<EVP_PKEY, PkeyFree>;
using PkeyCtx = std::unique_ptr<EVP_PKEY_CTX, PkeyCtxFree>;

// Throws, so a caller cannot go on with a partly filled buffer.
[[noreturn]] void fail(const char* what)
{
    throw std::runtime_error(std::string("crypto: ") + what);
}

// OPENSSL_cleanse is used because a compiler may drop an ordinary memset on memory that is not
// read again. data() detaches first: if another QByteArray shares the bytes, that one keeps them
// and only this copy is wiped.
void cleanse(QByteArray& b)
{
    if (!b.isEmpty())
        OPENSSL_cleanse(b.data(), size_t(b.size()));
    b.clear();
}

QByteArray hmac(const QByteArray& key, const QByteArray& data)
{
    // 32 bytes is the SHA-256 output size; HMAC writes straight into this buffer, so it must have
    // its full length beforehand.
    QByteArray out(32, '\0');
    unsigned int len = 0;
    if (!HMAC(EVP_sha256(), key.constData(), key.size(), reinterpret_cast<const unsigned char*>(data.constData()),
              size_t(data.size()), reinterpret_cast<unsigned char*>(out.data()), &len) || len != 32)
        fail("HMAC");
    return out;
}

// HKDF-SHA256 (RFC 5869) for one 32-byte output block.
QByteArray hkdf(const QByteArray& salt, const QByteArray& ikm, const QByteArray& info)
{
    // Extract, then expand. The first output block is HMAC(prk, info followed by byte 1), and its
    // 32 bytes already make a full AES-256 key, so no further block is needed.
    QByteArray prk = hmac(salt, ikm);
    QByteArray okm = hmac(prk, info + char(1));
    cleanse(prk);
    return okm;
}

// Normalises the password itself, so making and checking a verifier derive from the same bytes: "
// abc" and "ABC" give the same key. The iteration count must already be in range; makeVerifier()
// and isVerifier() see to that.
QByteArray pbkdf2(const QString& password, const QByteArray& salt, int iterations)
{
    QByteArray pw = normalisePassword(password).toUtf8();
    QByteArray out(kKeyBytes, '\0');
    const int ok = PKCS5_PBKDF2_HMAC(pw.constData(), pw.size(), reinterpret_cast<const unsigned char*>(salt.constData()),
                                     salt.size(), iterations, EVP_sha256(), out.size(),
                                     reinterpret_cast<unsigned char*>(out.data()));
    cleanse(pw);
    if (!ok)
        fail("PBKDF2");
    return out;
}

// One slow derivation gives two independent keys: the stored verifier and the wrap key.
void splitMaster(QByteArray master, QByteArray* verifier, QByteArray* wrapKey)
{
    // The differing labels separate the two keys: the verifier is stored, and the wrap key cannot
    // be computed from it. Changing a label breaks existing verifiers or wraps. Either output
    // pointer may be null.
    if (verifier)
        *verifier = hmac(master, "vantrel/verifier/v1");
    if (wrapKey)
        *wrapKey = hmac(master, "vantrel/password-wrap/v1");
    // Both callers pass a temporary, so this wipes the derived master itself and not a shared
    // copy.
    cleanse(master);
}

QByteArray b64(const QByteArray& b) { return b.toBase64(); }

// Decoding stops at a foreign character instead of skipping it, so damaged text is refused. An
// expectedSize of -1 accepts any length, as ciphertexts need.
std::optional<QByteArray> unb64(const QString& s, int expectedSize = -1)
{
    const auto r = QByteArray::fromBase64Encoding(s.toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    if (!r || (expectedSize >= 0 && r.decoded.size() != expectedSize))
        return std::nullopt;
    return r.decoded;
}

// AES-256-GCM; returns nonce, ciphertext, tag.
void gcmSeal(const QByteArray& key, const QByteArray& plain, const QByteArray& aad, QByteArray* nonce,
             QByteArray* cipher, QByteArray* tag)
{
    // OpenSSL reads 32 key bytes whatever the array's real length, so a shorter key would be read
    // past its end.
    if (key.size() != kKeyBytes)
        fail("wrap key size");
    *nonce = randomBytes(kNonceBytes);
    CipherCtx ctx(EVP_CIPHER_CTX_new());
    int len = 0;
    // GCM adds no padding: the ciphertext is exactly as long as the plaintext, and the tag is kept
    // apart.
    cipher->resize(plain.size());
    tag->resize(kTagBytes);
    // The order is fixed: choose the cipher, set the nonce length, then give key and nonce. The
    // context goes in next with a null output, which authenticates it without encrypting it. The
    // tag can be fetched only after the final step. The nonce is drawn anew for each call because
    // GCM breaks down when one repeats under the same key.
    if (!ctx || !EVP_EncryptInit_ex(ctx.get(), EVP_aes_256_gcm(), nullptr, nullptr, nullptr)
        || !EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_SET_IVLEN, kNonceBytes, nullptr)
        || !EVP_EncryptInit_ex(ctx.get(), nullptr, nullptr, reinterpret_cast<const unsigned char*>(key.constData()),
                               reinterpret_cast<const unsigned char*>(nonce->constData()))
        || !EVP_EncryptUpdate(ctx.get(), nullptr, &len, reinterpret_cast<const unsigned char*>(aad.constData()),
                              aad.size())
        || !EVP_EncryptUpdate(ctx.get(), reinterpret_cast<unsigned char*>(cipher->data()), &len,
                              reinterpret_cast<const unsigned char*>(plain.constData()), plain.size())
        || !EVP_EncryptFinal_ex(ctx.get(), reinterpret_cast<unsigned char*>(cipher->data()) + len, &len)
        || !EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_GET_TAG, kTagBytes, tag->data()))
        fail("AES-GCM seal");
}

std::optional<QByteArray> gcmOpen(const QByteArray& key, const QByteArray& nonce, const QByteArray& cipher,
                                  QByteArray tag, const QByteArray& aad)
{
    // Wrong sizes count as text that does not open, unlike in gcmSeal(), where a wrong key size
    // throws.
    if (key.size() != kKeyBytes || nonce.size() != kNonceBytes || tag.size() != kTagBytes)
        return std::nullopt;
    CipherCtx ctx(EVP_CIPHER_CTX_new());
    QByteArray plain(cipher.size(), '\0');
    int len = 0;
    if (!ctx || !EVP_DecryptInit_ex(ctx.get(), EVP_aes_256_gcm(), nullptr, nullptr, nullptr)
        || !EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_SET_IVLEN, kNonceBytes, nullptr)
        || !EVP_DecryptInit_ex(ctx.get(), nullptr, nullptr, reinterpret_cast<const unsigned char*>(key.constData()),
                               reinterpret_cast<const unsigned char*>(nonce.constData()))
        || !EVP_DecryptUpdate(ctx.get(), nullptr, &len, reinterpret_cast<const unsigned char*>(aad.constData()),
                              aad.size())
        || !EVP_DecryptUpdate(ctx.get(), reinterpret_cast<unsigned char*>(plain.data()), &len,
                              reinterpret_cast<const unsigned char*>(cipher.constData()), cipher.size())
        || !EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_SET_TAG, kTagBytes, tag.data()))
        return std::nullopt;
    // The tag is compared here. Until this call succeeds the decrypted bytes are unverified, so on
    // failure they are wiped and not returned.
    const int tail = EVP_DecryptFinal_ex(ctx.get(), reinterpret_cast<unsigned char*>(plain.data()) + len, &len);
    if (tail <= 0) {   // wrong key, altered text or wrong context
        cleanse(plain);
        return std::nullopt;
    }
    return plain;
}

// The pointer is null when OpenSSL refuses the bytes, for example for a wrong length; callers test
// for that.
Pkey privateFromRaw(const QByteArray& raw)
{
    return Pkey(EVP_PKEY_new_raw_private_key(EVP_PKEY_X25519, nullptr,
                                             reinterpret_cast<const unsigned char*>(raw.constData()), size_t(raw.size())));
}

Pkey publicFromRaw(const QByteArray& raw)
{
    return Pkey(EVP_PKEY_new_raw_public_key(EVP_PKEY_X25519, nullptr,
                                            reinterpret_cast<const unsigned char*>(raw.constData()), size_t(raw.size())));
}

QByteArray rawPublic(EVP_PKEY* k)
{
    // In: the room in the buffer. Out: the bytes written, which must again be 32.
    size_t len = kKeyBytes;
    QByteArray out(kKeyBytes, '\0');
    if (!EVP_PKEY_get_raw_public_key(k, reinterpret_cast<unsigned char*>(out.data()), &len) || len != kKeyBytes)
        fail("X25519 public key");
    return out;
}

// The raw agreement result is not used as a key directly; both callers pass it through
// publicWrapKey().
std::optional<QByteArray> x25519(EVP_PKEY* own, EVP_PKEY* peer)
{
    PkeyCtx ctx(EVP_PKEY_CTX_new(own, nullptr));
    size_t len = kKeyBytes;
    QByteArray secret(kKeyBytes, '\0');
    if (!ctx || EVP_PKEY_derive_init(ctx.get()) <= 0 || EVP_PKEY_derive_set_peer(ctx.get(), peer) <= 0
        || EVP_PKEY_derive(ctx.get(), reinterpret_cast<unsigned char*>(secret.data()), &len) <= 0 || len != kKeyBytes)
        return std::nullopt;
    return secret;
}

QByteArray publicWrapKey(const QByteArray& shared, const QByteArray& ephemeralPublic, const QByteArray& recipientPublic,
                         const QByteArray& context)
{
    // Both public keys form the salt and the context joins the info, so the key belongs to this
    // one pair and purpose. Wrapping and unwrapping must join the keys in the same order,
    // ephemeral first.
    return hkdf(ephemeralPublic + recipientPublic, shared, "vantrel/public-wrap/v1|" + context);
}

} // namespace

QByteArray randomBytes(int count)
{
    QByteArray out(count, '\0');
    // A count of 0 gives an empty array without asking the generator.
    if (count > 0 && RAND_bytes(reinterpret_cast<unsigned char*>(out.data()), count) != 1)
        fail("RAND_bytes");
    return out;
}

QString normalisePassword(const QString& password)
{
    // " Anna1 " becomes "ANNA1"; blanks inside stay. Key names go through this too, so a change
    // here would stop existing verifiers and installation wraps from matching.
    return password.trimmed().toUpper();
}

QString makeVerifier(const QString& password, int iterations, QByteArray* wrapKey)
{
    // The same limits as in isVerifier(), so a text made here is not refused later for its count.
    if (iterations < 1 || iterations > kMaxIterations)
        fail("iteration count");
    const QByteArray salt = randomBytes(kSaltBytes);
    QByteArray verifier;
    splitMaster(pbkdf2(password, salt, iterations), &verifier, wrapKey);
    // Tag, iterations, salt and verifier. Base64 contains no "$", so splitting gives exactly these
    // four fields back. The count is stored with each text, so old verifiers still work when the
    // default changes.
    return QStringLiteral("%1$%2$%3$%4")
        .arg(QLatin1String(kVerifierTag))
        .arg(iterations)
        .arg(QString::fromLatin1(b64(salt)), QString::fromLatin1(b64(verifier)));
}

bool isVerifier(const QString& text)
{
    const QStringList parts = text.split(QLatin1Char('$'));
    if (parts.size() != 4 || parts[0] != QLatin1String(kVerifierTag))
        return false;
    bool ok = false;
    const int iterations = parts[1].toInt(&ok);
    // The count is bounded before anyone runs it: a damaged text with a huge number would
    // otherwise keep PBKDF2 busy for a very long time.
    return ok && iterations >= 1 && iterations <= kMaxIterations && unb64(parts[2], kSaltBytes)
        && unb64(parts[3], kKeyBytes);
}

bool checkVerifier(const QString& verifier, const QString& password, QByteArray* wrapKey)
{
    // This check makes the conversions below valid: after it, toInt() succeeds and both decoded
    // fields exist with their exact sizes.
    if (!isVerifier(verifier))
        return false;
    const QStringList parts = verifier.split(QLatin1Char('$'));
    const int iterations = parts[1].toInt();
    const QByteArray salt = *unb64(parts[2], kSaltBytes);
    const QByteArray expected = *unb64(parts[3], kKeyBytes);
    QByteArray actual;
    QByteArray key;
    splitMaster(pbkdf2(password, salt, iterations), &actual, &key);
    const bool same = CRYPTO_memcmp(actual.constData(), expected.constData(), size_t(kKeyBytes)) == 0;
    // On a wrong password *wrapKey stays untouched. On success it shares the bytes of key, and the
    // cleanse() below detaches first, so the caller's copy survives.
    if (same && wrapKey)
        *wrapKey = key;
    cleanse(key);
    return same;
}

// The key name is normalised like a password, so "anna" and " ANNA " lead to the same wrap key.
QByteArray installationWrapKey(const QByteArray& installationKey, const QString& keyName)
{
    // The installation key is a configuration value, not a secret of the user: a user
    // without password is protected no further than the settings file is.
    return hkdf("vantrel/installation-wrap/v1", installationKey, normalisePassword(keyName).toUtf8());
}

// The same context must be given again to unwrap(). Because of the random nonce, wrapping one
// secret twice gives two different texts.
QString wrap(const QByteArray& wrapKey, const QByteArray& secret, const QByteArray& context)
{
    QByteArray nonce, cipher, tag;
    gcmSeal(wrapKey, secret, context, &nonce, &cipher, &tag);
    return QStringLiteral("%1$%2$%3$%4")
        .arg(QLatin1String(kWrapTag), QString::fromLatin1(b64(nonce)), QString::fromLatin1(b64(cipher)),
             QString::fromLatin1(b64(tag)));
}

std::optional<QByteArray> unwrap(const QByteArray& wrapKey, const QString& wrapped, const QByteArray& context)
{
    const QStringList parts = wrapped.split(QLatin1Char('$'));
    if (parts.size() != 4 || parts[0] != QLatin1String(kWrapTag))
        return std::nullopt;
    const auto nonce = unb64(parts[1], kNonceBytes);
    // No size is demanded here, since the secret may have any length; nonce and tag are fixed.
    const auto cipher = unb64(parts[2]);
    const auto tag = unb64(parts[3], kTagBytes);
    if (!nonce || !cipher || !tag)
        return std::nullopt;
    return gcmOpen(wrapKey, *nonce, *cipher, *tag, context);
}

KeyPair generateKeyPair()
{
    PkeyCtx ctx(EVP_PKEY_CTX_new_id(EVP_PKEY_X25519, nullptr));
    EVP_PKEY* raw = nullptr;
    if (!ctx || EVP_PKEY_keygen_init(ctx.get()) <= 0 || EVP_PKEY_keygen(ctx.get(), &raw) <= 0)
        fail("X25519 keygen");
    // Takes ownership at once, so the key is freed if an export below throws.
    Pkey key(raw);
    KeyPair pair;
    size_t len = kKeyBytes;
    pair.privateKey = QByteArray(kKeyBytes, '\0');
    if (!EVP_PKEY_get_raw_private_key(key.get(), reinterpret_cast<unsigned char*>(pair.privateKey.data()), &len)
        || len != kKeyBytes)
        fail("X25519 private key");
    pair.publicKey = rawPublic(key.get());
    return pair;
}

QByteArray publicKeyOf(const QByteArray& privateKey)
{
    if (privateKey.size() != kKeyBytes)
        return {};
    Pkey key = privateFromRaw(privateKey);
    return key ? rawPublic(key.get()) : QByteArray();
}

QString wrapForPublicKey(const QByteArray& publicKey, const QByteArray& secret, const QByteArray& context)
{
    Pkey recipient = publicFromRaw(publicKey);
    if (!recipient)
        fail("X25519 recipient key");
    // A new pair for each wrap, so each text gets its own AES key. Its private half is not put
    // into the text; the recipient's private key and the ephemeral public key reach the same
    // shared secret.
    const KeyPair ephemeral = generateKeyPair();
    Pkey own = privateFromRaw(ephemeral.privateKey);
    const auto shared = x25519(own.get(), recipient.get());
    if (!own || !shared)
        fail("X25519 agreement");
    QByteArray key = publicWrapKey(*shared, ephemeral.publicKey, publicKey, context);
    QByteArray nonce, cipher, tag;
    gcmSeal(key, secret, context, &nonce, &cipher, &tag);
    cleanse(key);
    // Five fields rather than four: the ephemeral public key travels along because unwrapping
    // needs it for the agreement and for the salt.
    return QStringLiteral("%1$%2$%3$%4$%5")
        .arg(QLatin1String(kPublicWrapTag), QString::fromLatin1(b64(ephemeral.publicKey)),
             QString::fromLatin1(b64(nonce)), QString::fromLatin1(b64(cipher)), QString::fromLatin1(b64(tag)));
}

std::optional<QByteArray> unwrapWithPrivateKey(const QByteArray& privateKey, const QString& wrapped,
                                               const QByteArray& context)
{
    const QStringList parts = wrapped.split(QLatin1Char('$'));
    // The key size is checked together with the form, so a malformed private key yields nullopt
    // like a malformed text.
    if (parts.size() != 5 || parts[0] != QLatin1String(kPublicWrapTag) || privateKey.size() != kKeyBytes)
        return std::nullopt;
    const auto ephemeralPublic = unb64(parts[1], kKeyBytes);
    const auto nonce = unb64(parts[2], kNonceBytes);
    const auto cipher = unb64(parts[3]);
    const auto tag = unb64(parts[4], kTagBytes);
    if (!ephemeralPublic || !nonce || !cipher || !tag)
        return std::nullopt;
    Pkey own = privateFromRaw(privateKey);
    Pkey peer = publicFromRaw(*ephemeralPublic);
    if (!own || !peer)
        return std::nullopt;
    auto shared = x25519(own.get(), peer.get());
    if (!shared)
        return std::nullopt;
    // The recipient's public key is computed from the private one, so it need not be passed in. It
    // has to equal the publicKey used for wrapping, or the salt differs and the tag check fails.
    QByteArray key = publicWrapKey(*shared, *ephemeralPublic, rawPublic(own.get()), context);
    cleanse(*shared);
    auto plain = gcmOpen(key, *nonce, *cipher, *tag, context);
    cleanse(key);
    return plain;
}

} // namespace vantrel::userdb::KeyCrypto
