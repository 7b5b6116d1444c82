#pragma once
// The platform's side of links into the app: what opened or resumed it. On the desktop a link
// comes from the command line, or from a later start that hands it over through the
// single-instance socket; the phones' receivers answer the same four calls.
#include <QString>

namespace LinkIntent {
// Longer links are not taken at all (the classifier would ignore them anyway).
inline constexpr int kMaxLinkLength = 2048;

// A link arrived ("scheme:specific part"). Empty, over-long or scheme-less text is dropped;
// returns whether it was taken.
bool Deliver(const QString &url);

QString GetScheme();
QString GetSpecific();
bool isOpenScheme();
// Forgets the link.
void resetParam();
}

// The link as the app reads it: copied from the platform when first used and on UpdateData().
class UrlSchemeReceiver
{
public:
    static bool OpenFromUrlScheme();
    // The scheme, ":" and the scheme-specific part.
    static QString OpenUrl();
    // The scheme-specific part after its last "//" (host and path).
    static QString SpecificPart();

    static void UpdateData();
    static void ResetStatus();
    static void DeleteData();
};
