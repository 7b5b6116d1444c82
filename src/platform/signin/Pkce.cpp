/*
 * Produces random and hashed values in unpadded base64url, which need no escaping in a URL.
 */
#include "platform/signin/Pkce.h"

#include <QCryptographicHash>

#include <openssl/rand.h>

namespace Pkce {

static constexpr auto kUrlSafe = QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals;

QByteArray RandomUrlSafe(int bytes)
{
    QByteArray raw(bytes, Qt::Uninitialized);
    // RAND_bytes reports success only as 1; on anything else the uninitialised buffer must not be
    // used.
    if (bytes <= 0 || RAND_bytes(reinterpret_cast<unsigned char *>(raw.data()), bytes) != 1)
        return {};
    return raw.toBase64(kUrlSafe);
}

QByteArray NewVerifier()
{
    return RandomUrlSafe(32);
}

QByteArray ChallengeS256(const QByteArray &verifier)
{
    return QCryptographicHash::hash(verifier, QCryptographicHash::Sha256).toBase64(kUrlSafe);
}

}
