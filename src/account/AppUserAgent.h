#pragma once
// The user-agent string every request and web page carries, the install id, and the
// "signed in during this run" flag with its analytics side effects.
#include "frame/SingletonComponent.h"

#include <QDateTime>
#include <QObject>
#include <QString>
#include <QVariant>

#include <functional>

class AppUserAgent : public QObject, public SingletonComponent<AppUserAgent>
{
    Q_OBJECT
public:
    AppUserAgent() = default;

    // Lower-cased app agent name, "/", build version, " ", the web view's agent, " UUID:", the
    // install id. Stores it ("appUserAgent") with the build version ("app_version") and saves.
    QString CreateUserAgent(const QString &webViewUserAgent);
    // A non-empty agent is stored.
    static bool isCreatedUserAgent();
    // The stored install id; a new GUID (hyphenated, no braces) is stored first when none is.
    static QString GetUuid();
    static QString GetBuildVersion();
    // Copies the account of an earlier native app version into the store (no start-up step
    // calls it).
    static void getDataFromNative();

    bool IsLogin() const { return m_IsLogin; }
    // Setting true records the sign-in profile; the first time per install also the start date.
    void SetIsLogin(bool value);

    // Clock for the first-login date.
    std::function<QDateTime()> m_Now = [] { return QDateTime::currentDateTime(); };

private:
    bool m_IsLogin = false;
};
