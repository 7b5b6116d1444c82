#pragma once
// Starts the attribution SDK with the build's app token and app secret, and sends its events:
// one token per tracked event, and revenue with the amount and the ISO currency code.
#include "platform/analytics/AnalyticsServices.h"

#include <QString>

#include <array>

// The attribution SDK's app secret: a secret id and four info numbers.
struct SignatureVector {
    qint64 secretId = 0;
    qint64 info1 = 0;
    qint64 info2 = 0;
    qint64 info3 = 0;
    qint64 info4 = 0;
    static SignatureVector FromBuild();
    // "(secretId, info1, info2, info3, info4)".
    QString ToString() const;
};

class AdjustSettingsUtil
{
public:
    enum class LogLevel { Verbose, Debug, Info, Warn, Error, Assert, Suppress };

    // Starts the SDK once per run; later calls do nothing.
    static void Start();
    static bool IsStarted();
    // The configuration Start hands the SDK (tests read it).
    static AttributionConfig Config();

    // The event of the token setting `name` (e.g. "AdjustCompleteLogin").
    static void TrackEvent(const QString &name);
    static void TrackRevenue(const QString &name, double amount, const QString &currency);
    static void SetDeviceToken(const QString &token);

    static inline LogLevel logLevel = LogLevel::Info;
    static inline bool sendInBackground = true;
    static inline bool eventBufferingEnabled = false;
    static inline bool launchDeferredDeeplink = true;
};
