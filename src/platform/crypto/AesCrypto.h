#pragma once
// AES-128-CBC with PKCS#7 padding over UTF-8 text, Base64 outside. Any failure gives "".
#include <QString>

namespace AesCrypto {
inline constexpr int KEY_SIZE = 128;
inline constexpr int BLOCK_SIZE = 128;
QString Encrypt(const QString &data, const QString &iv, const QString &key);
QString Decrypt(const QString &data, const QString &iv, const QString &key);
// The credential's key and IV: build settings (cmake/BuildSettings.cmake).
QString DefaultKey();
QString DefaultIv();
}
