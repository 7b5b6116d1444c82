// Arbitrary text as the stored credential, under the built-in key and under keys and IVs taken
// from the input. Decrypt gives "" or text that encrypts back to a value decrypting to it.
#include "platform/crypto/AesCrypto.h"

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <cstdlib>

namespace {
void check(const QString &data, const QString &iv, const QString &key)
{
    const QString plain = AesCrypto::Decrypt(data, iv, key);
    if (plain.isEmpty())
        return;
    if (AesCrypto::Decrypt(AesCrypto::Encrypt(plain, iv, key), iv, key) != plain)
        std::abort();
}
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    check(QString::fromLatin1(bytes), AesCrypto::DefaultIv(), AesCrypto::DefaultKey());
    check(QString::fromUtf8(bytes), AesCrypto::DefaultIv(), AesCrypto::DefaultKey());
    // Key and IV from the first 32 bytes (any length when the input is short).
    const QByteArray head = bytes.left(32);
    check(QString::fromLatin1(bytes.mid(32)), QString::fromLatin1(head.mid(16)), QString::fromLatin1(head.left(16)));
    // A real ciphertext of the input, so the fuzzer also reaches the text checks past unpadding.
    const QString enc = AesCrypto::Encrypt(QString::fromUtf8(bytes), AesCrypto::DefaultIv(), AesCrypto::DefaultKey());
    if (AesCrypto::Decrypt(enc, AesCrypto::DefaultIv(), AesCrypto::DefaultKey()) != QString::fromUtf8(bytes)
        && QString::fromUtf8(bytes).toUtf8() == bytes && !bytes.isEmpty())
        std::abort();
    return 0;
}
