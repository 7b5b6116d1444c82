#include "platform/secrets/SecretStore.h"

#include "frame/DF.h"
#include "storage/Preferences.h"

#include <QCoreApplication>
#include <QStandardPaths>

namespace {
// Set once the app has said that its secrets are kept in a file.
const QString kFileNoticeGiven = QStringLiteral("secret_file_notice");

struct State {
    std::unique_ptr<SecretStore> store;
    QString fallbackFolder;
    std::optional<QString> token;
    std::function<void()> notice;
};

State &state()
{
    static State s;
    return s;
}

QString fallbackFolder()
{
    State &s = state();
    if (!s.fallbackFolder.isEmpty())
        return s.fallbackFolder;
    return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation) + QStringLiteral("/secrets");
}

void useFiles(const QString &why)
{
    qWarning("secrets: no keychain (%s); secrets are kept in a file only this user can read", qPrintable(why));
    state().store = SecretStore::Files(fallbackFolder());
}

// The keychain when one answers, else the files. Without a session bus there is no Secret
// Service to ask (and asking would start one for the X display).
SecretStore &store()
{
    State &s = state();
    if (s.store)
        return *s.store;
    if (qEnvironmentVariableIsEmpty("DBUS_SESSION_BUS_ADDRESS")) {
        useFiles(QStringLiteral("no session bus"));
        return *s.store;
    }
    s.store = SecretStore::Keychain(QStringLiteral("Catchova"));
    return *s.store;
}

std::optional<QString> read(const QString &name)
{
    bool failed = false;
    std::optional<QString> value = store().Read(name, &failed);
    if (failed && store().IsKeychain()) {
        useFiles(store().LastError());
        value = store().Read(name, &failed);
    }
    return value;
}

bool write(const QString &name, const QString &value)
{
    if (store().Write(name, value))
        return true;
    if (!store().IsKeychain()) {
        qWarning("secrets: %s not kept: %s", qPrintable(name), qPrintable(store().LastError()));
        return false;
    }
    useFiles(store().LastError());
    return store().Write(name, value);
}

void tellIfInFile()
{
    State &s = state();
    if (!s.store || s.store->IsKeychain() || Preferences::GetInt(kFileNoticeGiven) == 1)
        return;
    Preferences::SetInt(kFileNoticeGiven, 1);
    Preferences::SaveSoon();
    if (s.notice)
        s.notice();
}

// A token an older version kept in the preferences moves into the store, once.
void moveFromPreferences()
{
    const QString old = Preferences::GetString(DF::PREFS_KEY_API_TOKEN);
    if (old.isEmpty())
        return;
    if (!write(Secrets::ApiTokenName, old))
        return; // stays where it is until a store takes it
    state().token = old;
    Preferences::DeleteKey(DF::PREFS_KEY_API_TOKEN);
    // The token in the clear leaves the file at once (this runs once, after an upgrade).
    Preferences::Save();
    tellIfInFile();
}
}

QString Secrets::ApiToken()
{
    State &s = state();
    moveFromPreferences();
    if (!s.token)
        s.token = read(ApiTokenName).value_or(QString());
    return *s.token;
}

bool Secrets::SetApiToken(const QString &token)
{
    State &s = state();
    s.token = token;
    // Nothing older may come back from the preferences over it.
    if (Preferences::HasKey(DF::PREFS_KEY_API_TOKEN)) {
        Preferences::DeleteKey(DF::PREFS_KEY_API_TOKEN);
        Preferences::Save();
    }
    const bool kept = token.isEmpty() ? store().Remove(ApiTokenName) : write(ApiTokenName, token);
    if (kept && !token.isEmpty())
        tellIfInFile();
    return kept;
}

bool Secrets::KeptInFile()
{
    return !store().IsKeychain();
}

void Secrets::SetFileNotice(std::function<void()> notice)
{
    state().notice = std::move(notice);
}

void Secrets::UseStore(std::unique_ptr<SecretStore> store)
{
    State &s = state();
    s.store = std::move(store);
    s.token.reset();
}

void Secrets::SetFallbackFolder(const QString &folder)
{
    state().fallbackFolder = folder;
}
