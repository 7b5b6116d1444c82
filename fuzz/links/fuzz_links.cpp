// Arbitrary text as a link into the app: classifying never crashes, only a link whose host
// is the site's opens a page, and a page is always a path of the site.
#include "web/LinkClassifier.h"

#include <QString>
#include <QUrl>

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString link = QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(size));
    const QString site = QStringLiteral("https://operator.host");
    const LinkClassifier::Classified got = LinkClassifier::Classify(link, site);
    if (got.path == LinkClassifier::SchemePath::WEBVIEW_PATH || !got.webviewPath.isEmpty()) {
        if (!got.webviewPath.startsWith(QLatin1Char('/')))
            std::abort();
        const QUrl parsed(link);
        if (parsed.host() != QLatin1String("operator.host") || parsed.scheme() != QLatin1String("https"))
            std::abort();
        // The page joined to the site stays on the site.
        const QUrl joined(site + got.webviewPath);
        if (joined.host() != QLatin1String("operator.host"))
            std::abort();
    }
    if (got.path == LinkClassifier::SchemePath::NONE && !got.webviewPath.isEmpty())
        std::abort();
    return 0;
}
