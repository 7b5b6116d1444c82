#include "platform/secrets/SecretStore.h"

#include "frame/DF.h"
#include "platform/crypto/AesCrypto.h"
#include "storage/Preferences.h"

#include <QStandardPaths>
#include <QStringList>

#include <utility>
#include <vector>

namespace {
// Set once the app has said that its secrets are kept in a file.
const QString kFileNoticeGiven = QStringLiteral("secret_file_notice");

struct State {
    std::unique_ptr<SecretStore> store;
    QString fallbackFolder;
    // A secret as known in memory; `set` since the load began (what the store answers then is
    // older).
    struct Held {
        QString value;
        bool set = false;
    };
    Held token;
    Held mailPassword;
    bool loaded = false;
    bool loading = false;
    // Preference keys whose value is on its way into the store.
    QStringList moving;
    std::function<void()> notice;
    // Writes and a load nobody awaits run on here. Destroying them never resumes them, so this
    // may go at process end in any order with the frame driver.
    std::vector<RoutineBase> background;
    // A keychain given up for the files stays alive: a question may still be on its way.
    std::vector<std::unique_ptr<SecretStore>> retired;
};

State &state()
{
    static State s;
    return s;
}

void keep(RoutineBase r)
{
    std::vector<RoutineBase> &bg = state().background;
    std::erase_if(bg, [](const RoutineBase &x) { return x.done(); });
    if (!r.done())
        bg.push_back(std::move(r));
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
    State &s = state();
    if (s.store)
        s.retired.push_back(std::move(s.store));
    s.store = SecretStore::Files(fallbackFolder());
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

void tellIfInFile()
{
    State &s = state();
    if (!s.store || s.store->IsKeychain() || Preferences::GetInt(kFileNoticeGiven) == 1)
        return;
    Preferences::SetInt(kFileNoticeGiven, 1);
    Preferences::Save();
    if (s.notice)
        s.notice();
}

// A keychain that fails is given up for the files, once, and the question asked again there.
Routine<SecretAnswer> read(QString name)
{
    const bool keychain = store().IsKeychain();
    SecretAnswer answer = co_await store().Read(name);
    if (!answer.ok && keychain) {
        // Another question may have given the keychain up meanwhile.
        if (store().IsKeychain())
            useFiles(answer.error);
        answer = co_await store().Read(name);
    }
    co_return answer;
}

// An empty value is no secret: it is removed.
Routine<SecretAnswer> put(const QString &name, const QString &value)
{
    return value.isEmpty() ? store().Remove(name) : store().Write(name, value);
}

Routine<bool> write(QString name, QString value)
{
    const bool keychain = store().IsKeychain();
    SecretAnswer answer = co_await put(name, value);
    if (!answer.ok && keychain) {
        if (store().IsKeychain())
            useFiles(answer.error);
        answer = co_await put(name, value);
    }
    if (!answer.ok)
        qWarning("secrets: %s not kept: %s", qPrintable(name), qPrintable(answer.error));
    else if (!value.isEmpty())
        tellIfInFile();
    co_return answer.ok;
}

// What an older version kept in the preferences: the token in clear, the mail password under
// the old cipher. Taken into memory at once, into the store, and out of the preferences once
// the store has it.
Routine<> moveOne(QString prefsKey, QString stored, QString name, QString value)
{
    const bool kept = co_await write(name, value);
    state().moving.removeAll(prefsKey);
    // Only if the preference still holds what was moved.
    if (kept && Preferences::GetString(prefsKey) == stored) {
        Preferences::DeleteKey(prefsKey);
        Preferences::Save();
    }
}

void startMove(const QString &prefsKey, const QString &stored, const QString &name, const QString &value)
{
    State &s = state();
    if (s.moving.contains(prefsKey))
        return;
    s.moving.append(prefsKey);
    keep(moveOne(prefsKey, stored, name, value));
}

void moveFromPreferences()
{
    State &s = state();
    const QString token = Preferences::GetString(DF::PREFS_KEY_API_TOKEN);
    if (!token.isEmpty()) {
        s.token = {token, true};
        startMove(DF::PREFS_KEY_API_TOKEN, token, Secrets::ApiTokenName, token);
    }
    const QString cipher = Preferences::GetString(DF::PREFS_KEY_USER_PW);
    if (cipher.isEmpty())
        return;
    // One the cipher cannot read stays where it is: nothing to move, nothing thrown away.
    const std::optional<QString> password = AesCrypto::TryDecrypt(cipher, AesCrypto::DefaultIv(), AesCrypto::DefaultKey());
    if (!password || password->isEmpty())
        return;
    s.mailPassword = {*password, true};
    startMove(DF::PREFS_KEY_USER_PW, cipher, Secrets::MailPasswordName, *password);
}

Routine<> load()
{
    State &s = state();
    s.loading = true;
    s.token.set = s.mailPassword.set = false;
    const SecretAnswer token = co_await read(Secrets::ApiTokenName);
    const SecretAnswer password = co_await read(Secrets::MailPasswordName);
    // A value set meanwhile is newer than what the store held.
    if (!s.token.set)
        s.token.value = token.value.value_or(QString());
    if (!s.mailPassword.set)
        s.mailPassword.value = password.value.value_or(QString());
    s.loaded = true;
    s.loading = false;
    moveFromPreferences();
}

QString known(State::Held State::*held)
{
    State &s = state();
    if (!s.loaded && !s.loading)
        keep(Secrets::Load());
    moveFromPreferences();
    return (s.*held).value;
}

Routine<bool> keepSecret(State::Held State::*held, QString prefsKey, QString name, QString value)
{
    state().*held = {value, true};
    // Nothing older may come back from the preferences over it. An emptied key stays, as the
    // account's other emptied keys do.
    if (!Preferences::GetString(prefsKey).isEmpty()) {
        Preferences::DeleteKey(prefsKey);
        Preferences::Save();
    }
    co_return co_await write(name, value);
}
}

Routine<> Secrets::Load()
{
    State &s = state();
    if (s.loaded) {
        moveFromPreferences();
        co_return;
    }
    if (!s.loading) {
        co_await load();
        co_return;
    }
    // Another caller started it; a keychain that never answers ends it by its own time-out.
    const auto settled = [] { return !state().loading; };
    co_await waitUntil(settled);
}

bool Secrets::Loaded()
{
    return state().loaded;
}

QString Secrets::ApiToken()
{
    return known(&State::token);
}

Routine<bool> Secrets::SetApiToken(QString token)
{
    return keepSecret(&State::token, DF::PREFS_KEY_API_TOKEN, ApiTokenName, std::move(token));
}

void Secrets::ForgetApiToken()
{
    keep(SetApiToken(QString()));
}

QString Secrets::MailPassword()
{
    return known(&State::mailPassword);
}

Routine<bool> Secrets::SetMailPassword(QString password)
{
    return keepSecret(&State::mailPassword, DF::PREFS_KEY_USER_PW, MailPasswordName, std::move(password));
}

void Secrets::ForgetMailPassword()
{
    keep(SetMailPassword(QString()));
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
    s.background.clear();
    s.retired.clear();
    s.store = std::move(store);
    s.token = {};
    s.mailPassword = {};
    s.loaded = false;
    s.loading = false;
    s.moving.clear();
}

void Secrets::SetFallbackFolder(const QString &folder)
{
    state().fallbackFolder = folder;
}
