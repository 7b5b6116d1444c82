/*
 * Sorts an incoming link into a SchemePath and, for pages of the site, the path to open. Classify
 * checks length and validity, then sends the app's own scheme to appLink and http or https to
 * webLink; a link that fails a check comes back as NONE. No state is kept between calls.
 */
#include "web/LinkClassifier.h"

#include <QUrl>

namespace {
using LinkClassifier::Classified;
using LinkClassifier::SchemePath;

SchemePath sitePath(const QString &path)
{
    if (path.startsWith(QLatin1String("/smsCheck")))
        return SchemePath::SMSCHECK;
    if (path.startsWith(QLatin1String("/points")))
        return SchemePath::CHARGE;
    // Booths and prizes are the app's own screens, never pages in the web view.
    if (path.startsWith(QLatin1String("/booths")) || path.startsWith(QLatin1String("/prizes")))
        return SchemePath::NONE;
    // Must stay after the named prefixes, because it matches them too.
    if (path.startsWith(QLatin1Char('/')))
        return SchemePath::WEBVIEW_PATH;
    return SchemePath::NONE;
}

Classified webLink(const QUrl &link, const QUrl &site)
{
    if (link.scheme() != site.scheme() || link.host() != site.host() || link.port(-1) != site.port(-1))
        return {};
    if (!link.userInfo().isEmpty())
        return {};
    // "/users/../booths" is "/booths".
    const QUrl page = link.adjusted(QUrl::NormalizePathSegments | QUrl::RemoveFragment);
    QString path = page.path(QUrl::FullyEncoded);
    if (path.isEmpty())
        path = QStringLiteral("/");
    const SchemePath kind = sitePath(path);
    if (kind == SchemePath::NONE)
        return {};
    if (page.hasQuery())
        path += QLatin1Char('?') + page.query(QUrl::FullyEncoded);
    return {kind, path};
}

Classified appLink(const QString &openUrl)
{
    QString segment = LinkClassifier::SpecificPartOf(openUrl);
    segment = segment.mid(segment.lastIndexOf(QLatin1Char('/')) + 1);
    const qsizetype query = segment.indexOf(QLatin1Char('?'));
    if (query >= 0)
        segment.truncate(query);
    if (segment == QLatin1String("charge"))
        return {SchemePath::CHARGE, {}};
    if (segment == QLatin1String("freepoint"))
        return {SchemePath::FREEPOINT, {}};
    return {};
}
}

QString LinkClassifier::SpecificPartOf(const QString &openUrl)
{
    const qsizetype colon = openUrl.indexOf(QLatin1Char(':'));
    if (colon < 0)
        return {};
    const QString specific = openUrl.mid(colon + 1);
    const qsizetype slashes = specific.lastIndexOf(QLatin1String("//"));
    return slashes < 0 ? specific : specific.mid(slashes + 2);
}

LinkClassifier::Classified LinkClassifier::Classify(const QString &openUrl, const QString &webPath)
{
    if (openUrl.isEmpty() || openUrl.size() > kMaxLinkLength || webPath.isEmpty())
        return {};
    const QUrl site(webPath, QUrl::StrictMode);
    // A site without a host is refused, since a link without one would compare equal to it.
    if (!site.isValid() || site.host().isEmpty())
        return {};
    const QUrl link(openUrl, QUrl::StrictMode);
    if (!link.isValid())
        return {};
    const QString scheme = link.scheme();
    if (scheme == QLatin1String(SchemeName))
        return appLink(openUrl);
    if (scheme == QLatin1String("https") || scheme == QLatin1String("http"))
        return webLink(link, site);
    return {};
}
