/*
 * Turns the JSON bodies of the account-side answers into plain values. Q_GADGET gives each struct
 * a meta-object, through which JsonRecord::parse, called from NetworkManager's Deliver, can fill a
 * new record by key name; the record then reaches the caller inside ApiReply. HTTP 200 proves only
 * that an answer came, so a caller checks that there is a record, then its result flag where it
 * has one, and then the other fields. The getters hand out copies and change nothing, and records
 * share no state with each other.
 */
#pragma once
// Answers of the authentication, account, version, configuration and profile endpoints.
// Property names are the JSON keys; JsonRecord fills them, absent keys keep the defaults below.
#include <QMetaType>
#include <QString>

// Has no result flag of its own; BoothResult embeds it by value beside its data, under the key
// errors.
struct InvalidTokenError {
    // Q_GADGET leaves the access level at private, so public: has to follow the properties;
    // without it callers could not reach the fields.
    Q_GADGET
    Q_PROPERTY(QString token MEMBER token)
public:
    QString token = QStringLiteral("");
    QString Token() const { return token; }

    // Compares member by member in declaration order, so a field added later takes part by itself,
    // provided its own type can be compared.
    bool operator==(const InvalidTokenError &) const = default;
};

struct CheckTokenResult {
    Q_GADGET
    Q_PROPERTY(bool result MEMBER result)
    Q_PROPERTY(QString status MEMBER status)
    Q_PROPERTY(QString login_type MEMBER login_type)
    Q_PROPERTY(QString error_code MEMBER error_code)
    Q_PROPERTY(QString error_message MEMBER error_message)
public:
    bool result = false;
    // Text sent in the body, not to be mixed up with ApiReply::status, which is the HTTP number.
    QString status = QStringLiteral("");
    QString login_type = QStringLiteral("");
    QString error_code = QStringLiteral("");
    QString error_message = QStringLiteral("");

    bool Result() const { return result; }
    QString Status() const { return status; }
    QString LoginType() const { return login_type; }
    QString ErrorCode() const { return error_code; }
    // The server-facing name keeps its historical spelling; ErrorMessage is the same value.
    QString ErrorMassage() const { return error_message; }
    QString ErrorMessage() const { return error_message; }

    bool operator==(const CheckTokenResult &) const = default;
};

struct IsValidTokenResult {
    Q_GADGET
    Q_PROPERTY(bool result MEMBER result)
public:
    bool result = false;
    bool Result() const { return result; }

    bool operator==(const IsValidTokenResult &) const = default;
};

struct LoginResult {
    Q_GADGET
    Q_PROPERTY(bool result MEMBER result)
    Q_PROPERTY(QString data MEMBER data)
    Q_PROPERTY(QString error_code MEMBER error_code)
    Q_PROPERTY(QString error_message MEMBER error_message)
public:
    bool result = false;
    // The key is data although the getter is Token(). Renaming the property to match the getter
    // would stop the key from being found, and Token() would then return the default.
    QString data = QStringLiteral("");
    QString error_code = QStringLiteral("");
    QString error_message = QStringLiteral("");

    bool Result() const { return result; }
    QString Token() const { return data; }
    QString ErrorCode() const { return error_code; }
    QString ErrorMessage() const { return error_message; }

    bool operator==(const LoginResult &) const = default;
};

// This answer carries its token under token, where LoginResult uses data, so the two records
// cannot stand in for each other even though both offer Token().
struct GuestResult {
    Q_GADGET
    Q_PROPERTY(bool result MEMBER result)
    Q_PROPERTY(QString token MEMBER token)
public:
    bool result = false;
    QString token = QStringLiteral("");
    bool Result() const { return result; }
    QString Token() const { return token; }

    bool operator==(const GuestResult &) const = default;
};

struct LogoutResult {
    Q_GADGET
    Q_PROPERTY(bool result MEMBER result)
public:
    bool result = false;
    bool Result() const { return result; }

    bool operator==(const LogoutResult &) const = default;
};

// The key data holds a plain string here and in LoginResult but an object in VersionResult; its
// type depends on the endpoint, so the records cannot share one base field.
struct UserIdHashResult {
    Q_GADGET
    Q_PROPERTY(bool result MEMBER result)
    Q_PROPERTY(QString data MEMBER data)
public:
    bool result = false;
    QString data = QStringLiteral("");
    bool Result() const { return result; }
    QString UserIdHash() const { return data; }

    bool operator==(const UserIdHashResult &) const = default;
};

// USERS_ADD and USERS_OLD_APP_HANDOVER answer with the same fields.
struct UsersAddResult {
    Q_GADGET
    Q_PROPERTY(bool result MEMBER result)
    Q_PROPERTY(QString app_key MEMBER app_key)
    Q_PROPERTY(QString error_code MEMBER error_code)
    Q_PROPERTY(QString error_message MEMBER error_message)
public:
    bool result = false;
    QString app_key = QStringLiteral("");
    QString error_code = QStringLiteral("");
    QString error_message = QStringLiteral("");

    bool Result() const { return result; }
    QString AppKey() const { return app_key; }
    QString ErrorCode() const { return error_code; }
    QString ErrorMessage() const { return error_message; }

    bool operator==(const UsersAddResult &) const = default;
};

// A type apart from UsersAddResult, so a callback written for one call is not accepted by the
// other. The fields are repeated by hand: a change to the shared answer has to be made in both
// structs.
struct UsersOldAppHandoverResult {
    Q_GADGET
    Q_PROPERTY(bool result MEMBER result)
    Q_PROPERTY(QString app_key MEMBER app_key)
    Q_PROPERTY(QString error_code MEMBER error_code)
    Q_PROPERTY(QString error_message MEMBER error_message)
public:
    bool result = false;
    QString app_key = QStringLiteral("");
    QString error_code = QStringLiteral("");
    QString error_message = QStringLiteral("");

    bool Result() const { return result; }
    QString AppKey() const { return app_key; }
    QString ErrorCode() const { return error_code; }
    QString ErrorMessage() const { return error_message; }

    bool operator==(const UsersOldAppHandoverResult &) const = default;
};

// Has to stay above VersionResult, which holds it by value and so needs the complete type.
struct VersionResultData {
    Q_GADGET
    Q_PROPERTY(bool show MEMBER show)
    Q_PROPERTY(bool forceUpdate MEMBER forceUpdate)
    Q_PROPERTY(QString notForceVersion MEMBER notForceVersion)
    Q_PROPERTY(QString storeUrl MEMBER storeUrl)
public:
    // With either flag missing from the answer it stays false, so a partial answer neither shows
    // nor forces anything by default.
    bool show = false;
    bool forceUpdate = false;
    QString notForceVersion = QStringLiteral("");
    QString storeUrl = QStringLiteral("");

    bool Show() const { return show; }
    bool ForceUpdate() const { return forceUpdate; }
    QString NotForceVersion() const { return notForceVersion; }
    QString StoreUrl() const { return storeUrl; }

    bool operator==(const VersionResultData &) const = default;
};

struct VersionResult {
    Q_GADGET
    Q_PROPERTY(bool result MEMBER result)
    Q_PROPERTY(VersionResultData data MEMBER data)
public:
    bool result = false;
    // Held by value: an answer without "data" reads as an empty VersionResultData.
    VersionResultData data;

    bool Result() const { return result; }
    VersionResultData VersionData() const { return data; }

    bool operator==(const VersionResult &) const = default;
};

// Carries no result flag, so the HTTP status and the presence of a record are the only signs of
// success; a record may still lack either host.
struct ConfigurationResult {
    Q_GADGET
    Q_PROPERTY(QString api MEMBER api)
    Q_PROPERTY(QString web MEMBER web)
public:
    QString api = QStringLiteral("");
    QString web = QStringLiteral("");
    QString ApiPath() const { return api; }
    // Host of the web pages, without scheme.
    QString WwwPath() const { return web; }

    bool operator==(const ConfigurationResult &) const = default;
};

// Has the same single field as LogoutResult or IsValidTokenResult, but each is its own type, so
// ApiCall<T> ties a callback to the answer it was written for.
struct SimpleResult {
    Q_GADGET
    Q_PROPERTY(bool result MEMBER result)
public:
    bool result = false;
    bool Result() const { return result; }

    bool operator==(const SimpleResult &) const = default;
};

struct GetUserProfilesResult {
    Q_GADGET
    Q_PROPERTY(bool result MEMBER result)
    Q_PROPERTY(bool is_sms_check MEMBER is_sms_check)
    Q_PROPERTY(bool subscription_user MEMBER subscription_user)
    Q_PROPERTY(bool is_first_delivery MEMBER is_first_delivery)
    Q_PROPERTY(QString login_type MEMBER login_type)
public:
    // Check this before the flags below: {"result":true} alone leaves is_sms_check false, exactly
    // as an explicit false would, so a false flag does not prove that the server sent it.
    bool result = false;
    bool is_sms_check = false;
    bool subscription_user = false;
    bool is_first_delivery = false;
    QString login_type = QStringLiteral("");

    bool Result() const { return result; }
    bool IsSmsCheck() const { return is_sms_check; }
    bool SubscriptionUser() const { return subscription_user; }
    bool IsFirstDelivery() const { return is_first_delivery; }
    QString LoginType() const { return login_type; }

    bool operator==(const GetUserProfilesResult &) const = default;
};

// Lower-case class name as the server contract names it.
struct phoneNumberCheckStatus {
    Q_GADGET
    Q_PROPERTY(bool result MEMBER result)
public:
    bool result = false;
    bool Result() const { return result; }

    bool operator==(const phoneNumberCheckStatus &) const = default;
};

struct SubscriptionStatus {
    Q_GADGET
    Q_PROPERTY(bool result MEMBER result)
public:
    bool result = false;
    bool Result() const { return result; }

    bool operator==(const SubscriptionStatus &) const = default;
};

// The inner object of SplashTutorialResult; success is reported by the outer record, not here.
struct SplashTutorialResultData {
    Q_GADGET
    Q_PROPERTY(QString image MEMBER image)
public:
    QString image = QStringLiteral("");
    // Empty: no tutorial image.
    QString Image() const { return image; }

    bool operator==(const SplashTutorialResultData &) const = default;
};

struct SplashTutorialResult {
    Q_GADGET
    Q_PROPERTY(bool result MEMBER result)
    Q_PROPERTY(SplashTutorialResultData data MEMBER data)
public:
    bool result = false;
    // Exists even when result is false or no data came, so having it says nothing about success.
    SplashTutorialResultData data;
    bool Result() const { return result; }
    SplashTutorialResultData Data() const { return data; }

    bool operator==(const SplashTutorialResult &) const = default;
};
