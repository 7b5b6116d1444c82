#pragma once
// The login calls shared by the splash, the login screen and the mail panel. Each object keeps
// the last answer in `Result` (empty until one arrives, and after a transport failure).
#include "api/ApiCalls.h"
#include "frame/Routine.h"

#include <QString>

#include <optional>

template <class T>
class LoginRequest
{
public:
    std::optional<T> Result;

protected:
    Routine<> Send(ApiCall<T> call);
};

class AuthLogin : public LoginRequest<LoginResult>
{
public:
    // The device key: "app_uuid" + "-" + "appKey".
    Routine<> DoLogin();
};

class AuthSNSLogin : public LoginRequest<LoginResult>
{
public:
    AuthSNSLogin(QString access_token, QString id_token) : m_AccessToken(std::move(access_token)), m_IdToken(std::move(id_token)) {}
    // "line" sends the ID token too; any other provider only the access token.
    Routine<> DoSNSLogin(const QString &provider);

    QString m_AccessToken;
    QString m_IdToken;
};

class AuthAppleLogin : public LoginRequest<LoginResult>
{
public:
    explicit AuthAppleLogin(QString auth_code = {}) : m_Authcode(std::move(auth_code)) {}
    Routine<> DoAppleLogin();

    QString m_Authcode;
};

class UsersAddLogin : public LoginRequest<UsersAddResult>
{
public:
    Routine<> DoUsersAddLogin();
};

// The mail sign-in: the server checks address and password and binds the account to this
// device; the answer carries the account key.
class UsersOldAppHandoverLogin : public LoginRequest<UsersOldAppHandoverResult>
{
public:
    UsersOldAppHandoverLogin(QString id = {}, QString password = {}) : m_Id(std::move(id)), m_Password(std::move(password)) {}
    Routine<> DoUsersOldAppHandoverLogin();

    QString m_Id;
    QString m_Password;
};

class AuthGuestLogin : public LoginRequest<GuestResult>
{
public:
    Routine<> DoGuestLogin();
};
