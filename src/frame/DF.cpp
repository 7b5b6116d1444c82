/*
 * Supplies the DF values that have to be worked out at run time: a colour parsed from text, and
 * service tokens read from the build settings. Nothing here needs an instance. The event names and
 * the parsed event tokens are each built on first use and then kept for the life of the process.
 */
#include "frame/DF.h"

#include "BuildSettings.h"

#include <QHash>

QColor DF::GetColorFromRgbString(const QString &rgb)
{
    // QColor reads eight hex digits as #AARRGGBB, so "#80ff0000" is red with alpha 128, while six
    // digits are opaque. Text it cannot read, the empty string included, becomes opaque black, so
    // the result is a valid colour either way.
    const QColor c = QColor::fromString(rgb);
    return c.isValid() ? c : QColor(0, 0, 0, 255);
}

QString DF::AdjustAppTokenAndroid() { return QString::fromUtf8(BuildSettings::AdjustAndroidToken); }
QString DF::AdjustAppTokenIOS() { return QString::fromUtf8(BuildSettings::AdjustIosToken); }
const long long *DF::AdjustSdkSignature() { return BuildSettings::AdjustSignature; }
QString DF::ReproAppToken() { return QString::fromUtf8(BuildSettings::ReproAppToken); }

const QStringList &DF::AdjustEventTokenNames()
{
    // Not every name has a pair: AdjustPurchaseSubscription has no guest variant and
    // AdjustLoginStartGuest stands alone, so a name built by appending "Guest" may not be listed.
    // AdjustCompleteLoginWithoutGuest ends in "Guest" with no shorter partner.
    static const QStringList names = {
        QStringLiteral("AdjustBoothShowLandscape"),
        QStringLiteral("AdjustBoothShowLandscapeGuest"),
        QStringLiteral("AdjustChargeTapCreditButton"),
        QStringLiteral("AdjustChargeTapCreditButtonGuest"),
        QStringLiteral("AdjustChargeTapStoreButton"),
        QStringLiteral("AdjustChargeTapStoreButtonGuest"),
        QStringLiteral("AdjustChargeTapTapjoyButton"),
        QStringLiteral("AdjustChargeTapTapjoyButtonGuest"),
        QStringLiteral("AdjustCompleteGamesuccessPoint"),
        QStringLiteral("AdjustCompleteGamesuccessPointGuest"),
        QStringLiteral("AdjustCompleteGamesuccessTicket"),
        QStringLiteral("AdjustCompleteGamesuccessTicketGuest"),
        QStringLiteral("AdjustCompleteGamesuccess"),
        QStringLiteral("AdjustCompleteGamesuccessGuest"),
        QStringLiteral("AdjustCompleteLoginWithoutGuest"),
        QStringLiteral("AdjustCompleteLogin"),
        QStringLiteral("AdjustCompleteLoginGuest"),
        QStringLiteral("AdjustFirstDeliveryRequest"),
        QStringLiteral("AdjustFirstDeliveryRequestGuest"),
        QStringLiteral("AdjustFirstPurchase"),
        QStringLiteral("AdjustFirstPurchaseGuest"),
        QStringLiteral("AdjustFirstTicketUse"),
        QStringLiteral("AdjustFirstTicketUseGuest"),
        QStringLiteral("AdjustFreePoint"),
        QStringLiteral("AdjustFreePointGuest"),
        QStringLiteral("AdjustGetTicket"),
        QStringLiteral("AdjustGetTicketGuest"),
        QStringLiteral("AdjustLoginCompleteLoginbonus"),
        QStringLiteral("AdjustLoginCompleteLoginbonusGuest"),
        QStringLiteral("AdjustLoginStartGuest"),
        QStringLiteral("AdjustPhoneVerificationComplete"),
        QStringLiteral("AdjustPlayCompletePlayEnd"),
        QStringLiteral("AdjustPlayCompletePlayEndGuest"),
        QStringLiteral("AdjustPlayCompleteReserve"),
        QStringLiteral("AdjustPlayCompleteReserveGuest"),
        QStringLiteral("AdjustPlayTapGame"),
        QStringLiteral("AdjustPlayTapGameGuest"),
        QStringLiteral("AdjustPurchaseSubscription"),
        QStringLiteral("AdjustRegistCompleted"),
        QStringLiteral("AdjustRegistCompletedGuest"),
        QStringLiteral("AdjustShowTextSearchWindow"),
        QStringLiteral("AdjustShowTextSearchWindowGuest"),
        QStringLiteral("AdjustStartPlaying"),
        QStringLiteral("AdjustStartPlayingGuest"),
        QStringLiteral("AdjustTapGuest"),
        QStringLiteral("AdjustTopShowPrizeAll"),
        QStringLiteral("AdjustTopShowPrizeAllGuest"),
        QStringLiteral("AdjustTopShowPrizeCategory"),
        QStringLiteral("AdjustTopShowPrizeCategoryGuest"),
        QStringLiteral("AdjustTopShowPrizeHowToPlay"),
        QStringLiteral("AdjustTopShowPrizeHowToPlayGuest")
    };
    return names;
}

QString DF::AdjustEventToken(const QString &name)
{
    // "Name=token;Name=token" from the build setting.
    static const QHash<QString, QString> tokens = [] {
        QHash<QString, QString> out;
        const QString setting = QString::fromUtf8(BuildSettings::AdjustEventTokens);
        // Empty pieces are dropped, so a trailing ";" adds no entry.
        for (const QString &pair : setting.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
            // Splits at the first "=", so "Foo=a=b" gives Foo the token "a=b". A pair with no "="
            // (-1) or with nothing before it (0) is ignored; a name given twice keeps its last
            // token.
            const qsizetype eq = pair.indexOf(QLatin1Char('='));
            if (eq > 0)
                out.insert(pair.left(eq).trimmed(), pair.mid(eq + 1).trimmed());
        }
        return out;
    }();
    // The match is exact and case-sensitive. The name is not checked against
    // AdjustEventTokenNames, so an unlisted one still gets its token if the setting has it.
    return tokens.value(name);
}
