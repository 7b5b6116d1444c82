/*
 * Plain value types that hold parsed JSON answers, most of them flat and two with a nested "data"
 * record. NetworkManager's Deliver parses a 200 body into the requested type and passes it on
 * whatever `result` says, so callers must test that flag themselves. Defaults stand in for absent
 * keys, which means a missing flag cannot be told from one sent as false.
 */
#pragma once
// Answers of the authentication, account, version, configuration and profile endpoints.
// Property names are the JSON keys; JsonRecord fills them, absent keys keep the defaults below.
#include "api/records/RecordField.h"

#include <QMetaType>
#include <QString>

// Has no `result` flag; an empty token is the only sign that the key was absent.
struct InvalidTokenError {
    // Q_GADGET gives the struct a meta-object, so its properties can be found by name at run time,
    // while it stays a copyable value without QObject's identity or signals.
    Q_GADGET
    RECORD_FIELD(QString, token, Token, QStringLiteral(""))

    bool operator==(const InvalidTokenError &) const = default;
};

struct CheckTokenResult {
    Q_GADGET
    RECORD_FIELD(bool, result, Result, false)
    RECORD_FIELD(QString, status, Status, QStringLiteral(""))
    RECORD_FIELD(QString, login_type, LoginType, QStringLiteral(""))
    RECORD_FIELD(QString, error_code, ErrorCode, QStringLiteral(""))
    RECORD_FIELD(QString, error_message, ErrorMessage, QStringLiteral(""))

    // The server-facing name keeps its historical spelling; ErrorMessage is the same value.
    QString ErrorMassage() const { return error_message; }

    // Compares the stored fields, so a newly added one takes part without a change here.
    // ErrorMassage is a function and adds nothing to the comparison.
    bool operator==(const CheckTokenResult &) const = default;
};

struct IsValidTokenResult {
    Q_GADGET
    RECORD_FIELD(bool, result, Result, false)

    bool operator==(const IsValidTokenResult &) const = default;
};

// The token arrives as a string under the key "data", unlike the "data" of VersionResult, which is
// a nested record.
struct LoginResult {
    Q_GADGET
    RECORD_FIELD(bool, result, Result, false)
    RECORD_FIELD(QString, data, Token, QStringLiteral(""))
    RECORD_FIELD(QString, error_code, ErrorCode, QStringLiteral(""))
    RECORD_FIELD(QString, error_message, ErrorMessage, QStringLiteral(""))

    bool operator==(const LoginResult &) const = default;
};

// Here the token has its own key, "token", so this type and LoginResult cannot stand in for each
// other.
struct GuestResult {
    Q_GADGET
    RECORD_FIELD(bool, result, Result, false)
    RECORD_FIELD(QString, token, Token, QStringLiteral(""))

    bool operator==(const GuestResult &) const = default;
};

struct LogoutResult {
    Q_GADGET
    RECORD_FIELD(bool, result, Result, false)

    bool operator==(const LogoutResult &) const = default;
};

// The hash is also read from a plain string under "data".
struct UserIdHashResult {
    Q_GADGET
    RECORD_FIELD(bool, result, Result, false)
    RECORD_FIELD(QString, data, UserIdHash, QStringLiteral(""))

    bool operator==(const UserIdHashResult &) const = default;
};

// USERS_ADD and USERS_OLD_APP_HANDOVER answer with the same fields.
struct UsersAddResult {
    Q_GADGET
    RECORD_FIELD(bool, result, Result, false)
    RECORD_FIELD(QString, app_key, AppKey, QStringLiteral(""))
    RECORD_FIELD(QString, error_code, ErrorCode, QStringLiteral(""))
    RECORD_FIELD(QString, error_message, ErrorMessage, QStringLiteral(""))

    bool operator==(const UsersAddResult &) const = default;
};

// A separate type despite the equal fields: it neither converts to UsersAddResult nor compares
// with it, so a change to the shared answer has to be made in both.
struct UsersOldAppHandoverResult {
    Q_GADGET
    RECORD_FIELD(bool, result, Result, false)
    RECORD_FIELD(QString, app_key, AppKey, QStringLiteral(""))
    RECORD_FIELD(QString, error_code, ErrorCode, QStringLiteral(""))
    RECORD_FIELD(QString, error_message, ErrorMessage, QStringLiteral(""))

    bool operator==(const UsersOldAppHandoverResult &) const = default;
};

// Must stay above VersionResult, which holds it by value and needs the complete type.
struct VersionResultData {
    Q_GADGET
    RECORD_FIELD(bool, show, Show, false)
    RECORD_FIELD(bool, forceUpdate, ForceUpdate, false)
    RECORD_FIELD(QString, notForceVersion, NotForceVersion, QStringLiteral(""))
    RECORD_FIELD(QString, storeUrl, StoreUrl, QStringLiteral(""))

    bool operator==(const VersionResultData &) const = default;
};

// An answer without "data" compares equal to one whose "data" carries only default values, so the
// two cases cannot be told apart afterwards.
struct VersionResult {
    Q_GADGET
    RECORD_FIELD(bool, result, Result, false)
    // Held by value: an answer without "data" reads as an empty VersionResultData.
    RECORD_FIELD(VersionResultData, data, VersionData, {})

    bool operator==(const VersionResult &) const = default;
};

// NetworkManager::GetConfiguration reads "web" straight from the JSON object and not through this
// type, so renaming a field here does not change that lookup.
struct ConfigurationResult {
    Q_GADGET
    RECORD_FIELD(QString, api, ApiPath, QStringLiteral(""))
    // Host of the web pages, without scheme.
    RECORD_FIELD(QString, web, WwwPath, QStringLiteral(""))

    bool operator==(const ConfigurationResult &) const = default;
};

struct SimpleResult {
    Q_GADGET
    RECORD_FIELD(bool, result, Result, false)

    bool operator==(const SimpleResult &) const = default;
};

// The flags are independent fields, and each reads as false when its key is absent.
struct GetUserProfilesResult {
    Q_GADGET
    RECORD_FIELD(bool, result, Result, false)
    RECORD_FIELD(bool, is_sms_check, IsSmsCheck, false)
    RECORD_FIELD(bool, subscription_user, SubscriptionUser, false)
    RECORD_FIELD(bool, is_first_delivery, IsFirstDelivery, false)
    RECORD_FIELD(QString, login_type, LoginType, QStringLiteral(""))

    bool operator==(const GetUserProfilesResult &) const = default;
};

// Lower-case class name as the server contract names it.
struct phoneNumberCheckStatus {
    Q_GADGET
    RECORD_FIELD(bool, result, Result, false)

    bool operator==(const phoneNumberCheckStatus &) const = default;
};

struct SubscriptionStatus {
    Q_GADGET
    RECORD_FIELD(bool, result, Result, false)

    bool operator==(const SubscriptionStatus &) const = default;
};

// Defined before SplashTutorialResult for the same reason as VersionResultData: it is held by
// value.
struct SplashTutorialResultData {
    Q_GADGET
    // Empty: no tutorial image.
    RECORD_FIELD(QString, image, Image, QStringLiteral(""))

    bool operator==(const SplashTutorialResultData &) const = default;
};

// A missing "data" leaves the default record with an empty image, which reads the same as having
// no tutorial image.
struct SplashTutorialResult {
    Q_GADGET
    RECORD_FIELD(bool, result, Result, false)
    RECORD_FIELD(SplashTutorialResultData, data, Data, {})

    bool operator==(const SplashTutorialResult &) const = default;
};
