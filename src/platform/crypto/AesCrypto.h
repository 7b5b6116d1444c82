#pragma once
// AES-128-CBC with PKCS#7 padding over UTF-8 text, Base64 outside.
#include <QString>

#include <optional>

namespace AesCrypto {
inline constexpr int KEY_SIZE = 128;
inline constexpr int BLOCK_SIZE = 128;
QString Encrypt(const QString &data, const QString &iv, const QString &key);
// The text, or nothing when it cannot be decrypted (not Base64, wrong padding or key, not
// UTF-8): an empty text is a text.
std::optional<QString> TryDecrypt(const QString &data, const QString &iv, const QString &key);
// The same with "" for a failure, for callers that treat both alike (a form's empty field).
QString Decrypt(const QString &data, const QString &iv, const QString &key);
// The credential's key and IV: build settings (cmake/BuildSettings.cmake).
QString DefaultKey();
QString DefaultIv();
}
