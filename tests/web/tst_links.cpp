// Links into the app: the app's own scheme and web links to the site, what each asks for,
// and links that only look like the site's.
#include "web/LinkClassifier.h"

#include <QTest>

using LinkClassifier::SchemePath;

// QTest's data table stores each cell by its meta-type, so the enum is registered here, at global
// scope and ahead of the first addColumn or QFETCH that names it.
Q_DECLARE_METATYPE(LinkClassifier::SchemePath)

namespace {
const QString kSite = QStringLiteral("https://operator.host");
}

class TstLinks : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // Qt Test runs classify() once for each row below. The values of a row are streamed in the
    // order of the columns, and a plain literal is stored as a QString.
    void classify_data()
    {
        QTest::addColumn<QString>("link");
        QTest::addColumn<QString>("site");
        QTest::addColumn<SchemePath>("path");
        QTest::addColumn<QString>("page");
        // A null string; QCOMPARE treats null and empty QStrings as equal, so these rows don't
        // tell the two apart.
        const QString none;
        // The app's scheme: the last segment, cut at its query.
        QTest::newRow("charge") << "catchova://open/charge" << kSite << SchemePath::CHARGE << none;
        QTest::newRow("charge with query") << "catchova://open/charge?from=mail&x=1" << kSite << SchemePath::CHARGE << none;
        // Here "charge" stands where a URL has its host and the path is empty, so looking at the
        // path alone would miss it.
        QTest::newRow("charge as host") << "catchova://charge" << kSite << SchemePath::CHARGE << none;
        QTest::newRow("freepoint") << "catchova://app/freepoint" << kSite << SchemePath::FREEPOINT << none;
        // The segment has to match whole: "charges" merely begins with the keyword.
        QTest::newRow("other segment") << "catchova://app/charges" << kSite << SchemePath::NONE << none;
        QTest::newRow("charge not last") << "catchova://app/charge/more" << kSite << SchemePath::NONE << none;
        QTest::newRow("scheme only") << "catchova:" << kSite << SchemePath::NONE << none;
        // Web links to the site.
        QTest::newRow("delivery page") << "https://operator.host/users/delivery" << kSite << SchemePath::WEBVIEW_PATH << "/users/delivery";
        // Unlike an app link, a web link keeps its query, since the page needs it to load the
        // right content.
        QTest::newRow("page with query") << "https://operator.host/news/index?id=3" << kSite << SchemePath::WEBVIEW_PATH << "/news/index?id=3";
        QTest::newRow("host case") << "https://OPERATOR.Host/users/delivery" << kSite << SchemePath::WEBVIEW_PATH << "/users/delivery";
        QTest::newRow("sms check") << "https://operator.host/smsCheck" << kSite << SchemePath::SMSCHECK << "/smsCheck";
        QTest::newRow("points") << "https://operator.host/points/index" << kSite << SchemePath::CHARGE << "/points/index";
        // Being on the site is not enough: booth and prize pages give neither a path nor a page.
        QTest::newRow("booths") << "https://operator.host/booths/101" << kSite << SchemePath::NONE << none;
        QTest::newRow("prizes") << "https://operator.host/prizes/3" << kSite << SchemePath::NONE << none;
        // Resolves to /booths/1, so the dot segments must be collapsed before the path is judged;
        // the raw text starts with /users.
        QTest::newRow("dot segments to booths") << "https://operator.host/users/../booths/1" << kSite << SchemePath::NONE << none;
        QTest::newRow("site root") << "https://operator.host" << kSite << SchemePath::WEBVIEW_PATH << "/";
        // The port belongs to the site: it matches here, while 8443 against a site without a port
        // is refused below.
        QTest::newRow("site with port") << "https://127.0.0.1:18443/users/delivery" << "https://127.0.0.1:18443" << SchemePath::WEBVIEW_PATH << "/users/delivery";
        // Not the site, whatever the text holds.
        QTest::newRow("longer host") << "https://operator.host.evil.test/users" << kSite << SchemePath::NONE << none;
        QTest::newRow("host in query") << "https://evil.test/?x=operator.host/users" << kSite << SchemePath::NONE << none;
        QTest::newRow("host in path") << "https://evil.test/operator.host/users" << kSite << SchemePath::NONE << none;
        QTest::newRow("host after //") << "https://evil.test//operator.host/users" << kSite << SchemePath::NONE << none;
        // Text before "@" is user information, so the host is evil.test.
        QTest::newRow("host as user") << "https://operator.host@evil.test/users" << kSite << SchemePath::NONE << none;
        // The host is right, yet a link carrying user information is still refused.
        QTest::newRow("user on the site") << "https://me@operator.host/users" << kSite << SchemePath::NONE << none;
        QTest::newRow("other port") << "https://operator.host:8443/users" << kSite << SchemePath::NONE << none;
        QTest::newRow("plain http") << "http://operator.host/users/delivery" << kSite << SchemePath::NONE << none;
        // The host parses as the site's own, so only the scheme gives this one away.
        QTest::newRow("other scheme") << "javascript://operator.host/%0Aalert(1)" << kSite << SchemePath::NONE << none;
        QTest::newRow("suffix host") << "https://evil-operator.host/users" << kSite << SchemePath::NONE << none;
        // No site known yet, nothing, or nothing that parses.
        QTest::newRow("no site yet") << "https://operator.host/users/delivery" << QString() << SchemePath::NONE << none;
        // Even the app's own scheme yields NONE until the site is known.
        QTest::newRow("no site yet, app link") << "catchova://open/charge" << QString() << SchemePath::NONE << none;
        QTest::newRow("empty") << QString() << kSite << SchemePath::NONE << none;
        QTest::newRow("unparseable") << "https://operator host/%zz" << kSite << SchemePath::NONE << none;
        // 28 characters of a good prefix plus 3000 more: only the length can turn this from
        // WEBVIEW_PATH into NONE.
        QTest::newRow("too long") << QStringLiteral("https://operator.host/users/") + QString(3000, QLatin1Char('a')) << kSite << SchemePath::NONE << none;
    }
    void classify()
    {
        QFETCH(QString, link);
        QFETCH(QString, site);
        QFETCH(SchemePath, path);
        QFETCH(QString, page);
        const LinkClassifier::Classified got = LinkClassifier::Classify(link, site);
        // Compared as ints so that a failure prints both values. A mismatch returns at once,
        // leaving the page unchecked.
        QCOMPARE(int(got.path), int(path));
        QCOMPARE(got.webviewPath, page);
    }

    void specificPart_data()
    {
        QTest::addColumn<QString>("link");
        QTest::addColumn<QString>("specific");
        // The query survives here, so dropping it is left to the classification.
        QTest::newRow("app link") << "catchova://open/charge?x=1" << "open/charge?x=1";
        QTest::newRow("web link") << "https://operator.host/users" << "operator.host/users";
        QTest::newRow("no slashes") << "catchova:charge" << "charge";
        // Without a scheme the result is empty, not the whole text.
        QTest::newRow("no scheme") << "charge" << QString();
    }
    void specificPart()
    {
        QFETCH(QString, link);
        QFETCH(QString, specific);
        QCOMPARE(LinkClassifier::SpecificPartOf(link), specific);
    }
};

// Runs on a QCoreApplication, so no display is needed.
QTEST_GUILESS_MAIN(TstLinks)
#include "tst_links.moc"
