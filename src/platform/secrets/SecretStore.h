#pragma once
// Where the app keeps its secrets (the session token, later the mail password): the system's
// keychain where one runs, else a file only this user can read. Reads and writes are
// synchronous for the caller; a keychain answers in a few milliseconds.
#include <QString>

#include <functional>
#include <memory>
#include <optional>

class SecretStore
{
public:
    virtual ~SecretStore() = default;
    // The secret, nothing when there is none; `failed` tells a store that could not be asked.
    virtual std::optional<QString> Read(const QString &name, bool *failed = nullptr) = 0;
    virtual bool Write(const QString &name, const QString &value) = 0;
    virtual bool Remove(const QString &name) = 0;
    // Why the last operation failed, or empty.
    virtual QString LastError() const = 0;
    virtual bool IsKeychain() const = 0;

    // The system's keychain under `service`.
    static std::unique_ptr<SecretStore> Keychain(const QString &service);
    // Files of mode 0600 in `folder` (made 0700).
    static std::unique_ptr<SecretStore> Files(const QString &folder);
};

namespace Secrets {
// The secret names.
inline const QString ApiTokenName = QStringLiteral("apiToken");

// The session token. Read once from the store and kept in memory; the first read moves a token
// an older version left in the preferences into the store.
QString ApiToken();
// Stores the token; false when no store took it (it is kept for this session).
bool SetApiToken(const QString &token);

// Whether the secrets live in the fallback file because no keychain answered.
bool KeptInFile();
// Called once, the first time a secret goes to the fallback file, so the app can say so.
void SetFileNotice(std::function<void()> notice);

// Tests: the store to use from now on (null: pick again), and where the fallback files go.
void UseStore(std::unique_ptr<SecretStore> store);
void SetFallbackFolder(const QString &folder);
}
