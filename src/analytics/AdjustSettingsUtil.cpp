/*
 * Gathers the build's constants and the static switches of the class into one configuration,
 * starts the attribution SDK with it once per run and forwards events. The switches are read when
 * Config is called, so they have to be set before Start; later changes do not reach the
 * configuration already handed over. Events are named by their token setting, which DF maps to the
 * token that is sent.
 */
#include "analytics/AdjustSettingsUtil.h"

#include "frame/DF.h"

namespace {
bool &started()
{
    static bool value = false;
    return value;
}

QString levelName(AdjustSettingsUtil::LogLevel level)
{
    using L = AdjustSettingsUtil::LogLevel;
    switch (level) {
    case L::Verbose: return QStringLiteral("verbose");
    case L::Debug: return QStringLiteral("debug");
    case L::Info: return QStringLiteral("info");
    case L::Warn: return QStringLiteral("warn");
    case L::Error: return QStringLiteral("error");
    case L::Assert: return QStringLiteral("assert");
    case L::Suppress: return QStringLiteral("suppress");
    }
    // Reached only by a value outside the enum. With no default case, a compiler can warn when a
    // new level is missing above.
    return QStringLiteral("info");
}
}

SignatureVector SignatureVector::FromBuild()
{
    const long long *s = DF::AdjustSdkSignature();
    // The order matters: the secret id comes first, then the four info numbers, so the array must
    // hold at least five entries.
    return {s[0], s[1], s[2], s[3], s[4]};
}

QString SignatureVector::ToString() const
{
    // Each arg call fills the lowest marker left, so the values 1 to 5 give "(1, 2, 3, 4, 5)".
    return QStringLiteral("(%1, %2, %3, %4, %5)").arg(secretId).arg(info1).arg(info2).arg(info3).arg(info4);
}

AttributionConfig AdjustSettingsUtil::Config()
{
    AttributionConfig c;
#ifdef Q_OS_IOS
    c.appToken = DF::AdjustAppTokenIOS();
#else
    c.appToken = DF::AdjustAppTokenAndroid();
#endif
    // Always production: the staging builds' traffic is told apart by the app token.
    c.environment = QStringLiteral("production");
    c.logLevel = levelName(logLevel);
    c.allowSuppressLogLevel = logLevel == LogLevel::Suppress;
    c.sendInBackground = sendInBackground;
    c.eventBufferingEnabled = eventBufferingEnabled;
    c.launchDeferredDeeplink = launchDeferredDeeplink;
    const SignatureVector s = SignatureVector::FromBuild();
    c.secretId = s.secretId;
    c.info = {s.info1, s.info2, s.info3, s.info4};
    return c;
}

void AdjustSettingsUtil::Start()
{
    if (started())
        return;
    // Set before the SDK is called, so IsStarted tells that a start was made, not that the SDK
    // came up.
    started() = true;
    AnalyticsServices::Attribution().Start(Config());
}

bool AdjustSettingsUtil::IsStarted()
{
    return started();
}

void AdjustSettingsUtil::TrackEvent(const QString &name)
{
    AnalyticsServices::Attribution().TrackEvent(name, DF::AdjustEventToken(name));
}

void AdjustSettingsUtil::TrackRevenue(const QString &name, double amount, const QString &currency)
{
    AnalyticsServices::Attribution().TrackRevenue(name, DF::AdjustEventToken(name), amount, currency);
}

void AdjustSettingsUtil::SetDeviceToken(const QString &token)
{
    AnalyticsServices::Attribution().SetDeviceToken(token);
}
