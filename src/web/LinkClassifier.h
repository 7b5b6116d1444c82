#pragma once
// What a link into the app asks for: a link in the app's own scheme ("catchova://…/charge")
// or a web link to a page of the operator's site. Pure and Qt Core only, so it is fuzzed.
//
// The site is recognised by comparing the link's scheme, host and port with those of the web
// path, never by looking for the host inside the text: "https://operator.host.evil.test/…",
// "https://evil.test/?x=operator.host/…" and "https://operator.host@evil.test/…" are not the site.
#include <QString>

namespace LinkClassifier {
enum class SchemePath { NONE = 0, CHARGE = 1, FREEPOINT = 2, SUBSCRIPTION = 3, SMSCHECK = 4, WEBVIEW_PATH = 5 };

inline constexpr const char *SchemeName = "catchova";
// Longer links are ignored as a whole.
inline constexpr int kMaxLinkLength = 2048;

struct Classified {
    SchemePath path = SchemePath::NONE;
    // The page of the site (path and query) for web links; empty otherwise.
    QString webviewPath;
    bool operator==(const Classified &) const = default;
};

// `openUrl`: the whole link; `webPath`: the site's address ("https://host[:port]"), empty
// while the configuration is not known (then every link is NONE).
Classified Classify(const QString &openUrl, const QString &webPath);
// The scheme-specific part after its last "//" (host and path), as the platform reports it.
QString SpecificPartOf(const QString &openUrl);
}
