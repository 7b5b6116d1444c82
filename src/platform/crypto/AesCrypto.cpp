/*
 * Turns text into Base64 AES ciphertext and back through OpenSSL's EVP calls. Both directions
 * share run(), which differs between them only by its encrypt flag and keeps nothing between
 * calls. Encrypt reports failure as a null string and TryDecrypt as nullopt, which Decrypt folds
 * into an empty string.
 */
#include "platform/crypto/AesCrypto.h"

#include "BuildSettings.h"

#include <QByteArray>

#include <openssl/evp.h>

#include <memory>

namespace {
struct CtxFree {
    void operator()(EVP_CIPHER_CTX *c) const { EVP_CIPHER_CTX_free(c); }
};

// Empty on any failure; `ok` tells an empty result from a failed one.
QByteArray run(bool encrypt, const QByteArray &input, const QString &iv, const QString &key, bool &ok)
{
    ok = false;
    const QByteArray k = key.toUtf8();
    const QByteArray v = iv.toUtf8();
    // Sizes count UTF-8 bytes, 128 / 8 = 16 each: a 16-character key with one two-byte letter has
    // 17 and is refused. EVP takes bare pointers without lengths, so a shorter array would be read
    // past its end.
    if (k.size() != AesCrypto::KEY_SIZE / 8 || v.size() != AesCrypto::BLOCK_SIZE / 8)
        return {};
    std::unique_ptr<EVP_CIPHER_CTX, CtxFree> ctx(EVP_CIPHER_CTX_new());
    if (!ctx)
        return {};
    const auto *k8 = reinterpret_cast<const unsigned char *>(k.constData());
    const auto *v8 = reinterpret_cast<const unsigned char *>(v.constData());
    if (EVP_CipherInit_ex(ctx.get(), EVP_aes_128_cbc(), nullptr, k8, v8, encrypt ? 1 : 0) != 1)
        return {};
    // Padding adds 1 to 16 bytes: 5 bytes of text become 16, and 16 become 32.
    QByteArray out(input.size() + 16, Qt::Uninitialized);
    int n1 = 0, n2 = 0;
    auto *o8 = reinterpret_cast<unsigned char *>(out.data());
    if (EVP_CipherUpdate(ctx.get(), o8, &n1, reinterpret_cast<const unsigned char *>(input.constData()), int(input.size())) != 1)
        return {};
    // Writes behind the n1 bytes already there; when decrypting, the padding is checked here.
    if (EVP_CipherFinal_ex(ctx.get(), o8 + n1, &n2) != 1)
        return {};
    out.resize(n1 + n2);
    ok = true;
    return out;
}
}

QString AesCrypto::Encrypt(const QString &data, const QString &iv, const QString &key)
{
    bool ok = false;
    const QByteArray cipher = run(true, data.toUtf8(), iv, key, ok);
    return ok ? QString::fromLatin1(cipher.toBase64()) : QString();
}

std::optional<QString> AesCrypto::TryDecrypt(const QString &data, const QString &iv, const QString &key)
{
    const auto decoded = QByteArray::fromBase64Encoding(data.toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded || decoded.decoded.isEmpty() || data.isEmpty())
        return std::nullopt;
    bool ok = false;
    const QByteArray plain = run(false, *decoded, iv, key, ok);
    if (!ok)
        return std::nullopt;
    // Wrong keys can still unpad by chance; text that is not UTF-8 is a failure too.
    QString text = QString::fromUtf8(plain);
    // Invalid bytes decode to replacement characters, so encoding the text again gives different
    // bytes.
    if (text.toUtf8() != plain)
        return std::nullopt;
    return text;
}

QString AesCrypto::Decrypt(const QString &data, const QString &iv, const QString &key)
{
    return TryDecrypt(data, iv, key).value_or(QString());
}

QString AesCrypto::DefaultKey() { return QString::fromLatin1(BuildSettings::DefaultKey); }
QString AesCrypto::DefaultIv() { return QString::fromLatin1(BuildSettings::DefaultIv); }
