/*
 * Constants for the site's pages, each starting with a slash so that it can follow a base URL that
 * has none at its end. Some carry a fragment, a trailing slash or a question mark, which decides
 * what may be appended to them and how they compare with a loaded address.
 */
#pragma once
// Web page paths, appended to Environment's web base URL.
#include <QString>

struct DfWWWPath {
    static inline const QString WWW_USERS_REGIST = QStringLiteral("/users/apply");
    static inline const QString WWW_USERS_REMIND = QStringLiteral("/users/remind");
    // Also a prefix of the longer "/users..." paths, so a prefix test with it matches
    // "/users/apply" as well; test the longer paths first.
    static inline const QString WWW_USERS = QStringLiteral("/users");
    // The part after "#" stays in the browser and is not sent to the server. A query has to go
    // before it, or it becomes part of the fragment.
    static inline const QString WWW_USERS_ACCOUNT = QStringLiteral("/users#account");
    static inline const QString WWW_USERS_POINT = QStringLiteral("/users#point");
    static inline const QString WWW_USERS_PROFILE = QStringLiteral("/users#profile");
    static inline const QString WWW_USERS_DELIVERY = QStringLiteral("/users/delivery");
    static inline const QString WWW_USERS_DIGITAL_GIFT = QStringLiteral("/users/digital_gifts");
    static inline const QString WWW_RANKING = QStringLiteral("/rankings");
    static inline const QString WWW_INQUIRY = QStringLiteral("/inquiry");
    static inline const QString WWW_INQUIRY_INDEX = QStringLiteral("/inquiry/index");
    static inline const QString WWW_POINT_CHARGE = QStringLiteral("/points/index");
    static inline const QString WWW_PRIVACY = QStringLiteral("/privacy");
    static inline const QString WWW_TERMS = QStringLiteral("/terms");
    static inline const QString WWW_NOTICES = QStringLiteral("/notices");
    static inline const QString WWW_USERGUIDE = QStringLiteral("/pages/about");
    static inline const QString WWW_SETTLEMENT = QStringLiteral("/settlement");
    // Ends in a slash, so a further path segment can be appended directly.
    static inline const QString WWW_BOOTHS_APP = QStringLiteral("/booths/app/");
    static inline const QString WWW_TICKETS = QStringLiteral("/tickets2");
    static inline const QString WWW_COUPON_POINTS = QStringLiteral("/users/coupon_point");
    static inline const QString WWW_SMS_CHECK = QStringLiteral("/smsCheck");
    static inline const QString WWW_SUBSCRIPTION = QStringLiteral("/subscription/index");
    static inline const QString WWW_BOOTHS = QStringLiteral("/booths");
    static inline const QString WWW_PRIZES = QStringLiteral("/prizes");
    static inline const QString WWW_POINT_CHARGE_ALL = QStringLiteral("/points");
    // The question mark is part of the text: this matches "/users?a=1" but neither "/users" nor
    // "/users/delivery".
    static inline const QString WWW_USERS_BACK = QStringLiteral("/users?");
    static inline const QString WWW_USERS_DELIVERY_BACK = QStringLiteral("/users/delivery?");
    // Not an extension of WWW_INQUIRY: "/inquiry" and "/inquiries" part after "inquir", so a
    // prefix test for one misses the other.
    static inline const QString WWW_INQUIRY_BACK = QStringLiteral("/inquiries");
};
