#pragma once
// Where the app keeps its secrets (the session token, the mail password): the system's keychain
// where one runs, else a file only this user can read. A keychain answers over D-Bus, so each
// operation is a routine resumed by the answer (a file's finishes before it returns); the app
// reads its secrets once (`Secrets::Load`) and from memory after that.
#include "frame/Routine.h"

#include <QString>

#include <functional>
#include <memory>
#include <optional>

struct SecretAnswer {
    // The store answered (a read of a secret it does not hold answers with no value).
    bool ok = false;
    std::optional<QString> value;
    // Why not, when not ok.
    QString error;
};

class SecretStore
{
public:
    virtual ~SecretStore() = default;
    virtual Routine<SecretAnswer> Read(QString name) = 0;
    virtual Routine<SecretAnswer> Write(QString name, QString value) = 0;
    virtual Routine<SecretAnswer> Remove(QString name) = 0;
    virtual bool IsKeychain() const = 0;

    // The system's keychain under `service`.
    static std::unique_ptr<SecretStore> Keychain(const QString &service);
    // Files of mode 0600 in `folder` (made 0700).
    static std::unique_ptr<SecretStore> Files(const QString &folder);
};

namespace Secrets {
// The secret names.
inline const QString ApiTokenName = QStringLiteral("apiToken");
inline const QString MailPasswordName = QStringLiteral("mailPassword");

// Reads every secret into memory, once; later calls finish at once. What an older version left
// in the preferences (the token in clear, the mail password under the old cipher) moves into
// the store here, and again whenever it shows up there later (an import from the old app).
Routine<> Load();
bool Loaded();

// The session token from memory. Before Load has finished it starts it, and is empty until a
// keychain answers (a file answers at once).
QString ApiToken();
// Keeps the token in memory at once and in the store; yields whether a store took it.
Routine<bool> SetApiToken(QString token);
// Forgets the token now; its removal from the store finishes on its own.
void ForgetApiToken();

// The mail login's password, from memory like the token.
QString MailPassword();
Routine<bool> SetMailPassword(QString password);
void ForgetMailPassword();

// Whether the secrets live in the fallback file because no keychain answered.
bool KeptInFile();
// Called once, the first time a secret goes to the fallback file, so the app can say so.
void SetFileNotice(std::function<void()> notice);

// Tests: the store to use from now on (null: pick again, as at a new start), and where the
// fallback files go.
void UseStore(std::unique_ptr<SecretStore> store);
void SetFallbackFolder(const QString &folder);
}
