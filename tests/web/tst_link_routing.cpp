// Links into the app, followed through the real screens against the local arcade: a link that
// opened the app is followed once the catalogue is ready (the day's bonus dialogs wait for it,
// and come when nothing opened); a link that arrives later is followed at once, unless the play
// screen or a page is shown.
#include "AppHarness.h"
#include "ArcadeControl.h"
#include "account/TokenCheck.h"
#include "analytics/Analytics.h"
#include "catalogue/PrizeElement.h"
#include "catalogue/PrizeList.h"
#include "catalogue/ScenePrizeList.h"
#include "frame/DF.h"
#include "frame/DfWWWPath.h"
#include "frame/Environment.h"
#include "frame/SceneManager.h"
#include "platform/links/LinkIntent.h"
#include "platform/offerwall/SandboxOfferwall.h"
#include "purchase/TapjoyUtil.h"
#include "startup/SceneSplash.h"
#include "storage/Preferences.h"
#include "web/SceneCustomWebView.h"
#include "web/UrlSchemeUtil.h"

#include <QDateTime>
#include <QJsonArray>
#include <QTest>

using UrlSchemeUtil::SchemePath;

namespace {
int reproEvents(const QString &event)
{
    return int(Analytics::ReproRecords(event).size());
}
}

class TstLinkRouting : public QObject
{
    Q_OBJECT
    AppHarness h;
    ArcadeControl arcade;
    int bonusShown = 0;

    SceneManager *sm() const { return SceneManager::Instance(); }
    QString current() const
    {
        SceneBase *s = sm()->CurrentScene();
        return s ? s->Name() : QString();
    }
    ScenePrizeList *catalogue() const { return qobject_cast<ScenePrizeList *>(sm()->FindScene(QStringLiteral("ScenePrizeList"))); }
    // The site as the app knows it once the configuration came: the arcade's own address.
    QString site() const { return arcade.origin().toString(QUrl::RemovePath); }
    QString siteHost() const { return arcade.origin().host(); }
    void services(const QStringList &list)
    {
        QVERIFY(arcade.call("POST", QStringLiteral("/store/services"), {{QStringLiteral("services"), QJsonArray::fromStringList(list)}}).status == 200);
    }
    // The app started through `link`: the platform has it before anything reads it.
    static void launchedWith(const QString &link)
    {
        LinkIntent::Deliver(link);
        UrlSchemeReceiver::UpdateData();
    }
    // Signs in with a stored token: the splash goes straight to the catalogue, which enables links.
    bool openCatalogue()
    {
        Preferences::SetString(DF::PREFS_KEY_API_TOKEN, QStringLiteral("tok-alice"));
        Preferences::Save();
        sm()->CreateBootScene(QStringLiteral("SceneSplash"));
        // Links are on once the catalogue is ready; a link it follows may have moved on already.
        if (h.stepUntil([&] { return sm()->m_UrlSchemeActive && !sm()->IsTransition(); }, 60000))
            return true;
        qWarning("links never came on; on %s, transition %d", qPrintable(current()), int(sm()->IsTransition()));
        return false;
    }
    // The page the web-view screen opened, as a path on the site; empty when it is not shown.
    QString shownPage() const
    {
        auto *view = qobject_cast<SceneCustomWebView *>(sm()->CurrentScene());
        if (!view || sm()->IsTransition())
            return {};
        const QUrl url = view->targetURL();
        return url.path() + (url.hasQuery() ? QLatin1Char('?') + url.query() : QString());
    }
    // Where a followed link ends: the web view with a page, or the screen it started from once
    // its failure action ran (or nothing happened for a second).
    void settle(const QString &expectedPage, bool failureExpected)
    {
        if (!expectedPage.isEmpty())
            QVERIFY2(h.stepUntil([&] { return !shownPage().isEmpty(); }, 30000), qPrintable(current()));
        else if (failureExpected)
            QVERIFY(h.stepUntil([&] { return bonusShown > 0; }, 30000));
        h.stepFor(1000);
    }

private Q_SLOTS:
    void initTestCase()
    {
        QString error;
        QVERIFY2(arcade.start(&error), qPrintable(error));
        SceneSplash::s_DeviceLocale = [] { return QLocale(QLocale::Japanese, QLocale::Japan); };
    }
    void cleanupTestCase() { arcade.stop(); }
    void init()
    {
        h.setUp();
        arcade.applyToApp();
        QVERIFY(arcade.reset());
        // Noon in Japan today: inside the arcade's sales hours.
        const QDate japanToday = QDateTime::currentDateTimeUtc().toOffsetFromUtc(9 * 3600).date();
        QVERIFY(arcade.call("POST", QStringLiteral("/clock"), {{QStringLiteral("now"), QString(japanToday.toString(Qt::ISODate) + QStringLiteral("T12:00:00+09:00"))}}).status == 200);
        TokenCheck::Install();
        // As at start: the offerwall connects, each login hands it the user's id.
        TapjoyUtil::Instance();
        UrlSchemeUtil::Install();
        UrlSchemeUtil::CleanUrlSchemeReceiver();
        Analytics::ClearRecorded();
        PrizeList::IsScroll = false;
        bonusShown = 0;
        ScenePrizeList::s_ShowLoginBonusTicketsDialog = [this](bool) { ++bonusShown; };
        Preferences::SetInt(DF::PREFS_KEY_SHOW_TUTORIAL, 0);
    }
    void cleanup()
    {
        ScenePrizeList::s_ShowLoginBonusTicketsDialog = {};
        ScenePrizeList::s_FollowOpeningLink = {};
        UrlSchemeUtil::CleanUrlSchemeReceiver();
        h.tearDownApp({QStringLiteral("SceneCustomWebView"), QStringLiteral("ScenePrizeList"), QStringLiteral("SceneGame"), QStringLiteral("SceneSplash")});
    }

    // A link that opened the app, followed once the catalogue is ready.
    void openingLink_data()
    {
        QTest::addColumn<QString>("link"); // "SITE" stands for the site's address, "HOST" for its host
        QTest::addColumn<QStringList>("services");
        QTest::addColumn<int>("smsCheck");
        QTest::addColumn<QString>("page"); // the page opened; empty: the catalogue stays
        QTest::addColumn<QString>("event"); // the marketing event sent, if any
        const QStringList all = {QStringLiteral("sbps"), QStringLiteral("google"), QStringLiteral("tapjoy")};
        const QString none;
        QTest::newRow("charge") << "catchova://open/charge" << all << 0 << DfWWWPath::WWW_POINT_CHARGE << "CHARGE_TAP_CREDIT_BUTTON";
        QTest::newRow("charge with query") << "catchova://open/charge?from=mail" << all << 0 << DfWWWPath::WWW_POINT_CHARGE << "CHARGE_TAP_CREDIT_BUTTON";
        QTest::newRow("site points page") << "SITE/points/history" << all << 0 << DfWWWPath::WWW_POINT_CHARGE << "CHARGE_TAP_CREDIT_BUTTON";
        QTest::newRow("site page") << "SITE/users/delivery" << all << 0 << DfWWWPath::WWW_USERS_DELIVERY << none;
        QTest::newRow("site page with query") << "SITE/notices?id=3" << all << 0 << "/notices?id=3" << none;
        QTest::newRow("sms check, not verified") << "SITE/smsCheck" << all << 0 << DfWWWPath::WWW_SMS_CHECK << none;
        QTest::newRow("sms check, verified") << "SITE/smsCheck" << all << 1 << DfWWWPath::WWW_TICKETS << none;
        QTest::newRow("freepoint without tapjoy") << "catchova://open/freepoint" << QStringList{QStringLiteral("sbps")} << 0 << none << none;
        QTest::newRow("site booth") << "SITE/booths/101" << all << 0 << none << none;
        QTest::newRow("site prize") << "SITE/prizes/201" << all << 0 << none << none;
        QTest::newRow("unknown app link") << "catchova://open/elsewhere" << all << 0 << none << none;
        QTest::newRow("longer host") << "https://HOST.evil.test/users/delivery" << all << 0 << none << none;
        QTest::newRow("host in query") << "https://evil.test/?x=HOST/users" << all << 0 << none << none;
        QTest::newRow("host as user") << "https://HOST@evil.test/users" << all << 0 << none << none;
        QTest::newRow("unparseable") << "https://HOST /%zz" << all << 0 << none << none;
        QTest::newRow("too long") << QStringLiteral("SITE/users/") + QString(3000, QLatin1Char('a')) << all << 0 << none << none;
    }
    void openingLink()
    {
        QFETCH(QString, link);
        QFETCH(QStringList, services);
        QFETCH(int, smsCheck);
        QFETCH(QString, page);
        QFETCH(QString, event);
        // The port belongs to the site: "HOST" is the host alone, "SITE" host and port.
        link.replace(QStringLiteral("SITE"), site()).replace(QStringLiteral("HOST"), siteHost());
        this->services(services);
        Preferences::SetInt(DF::PREFS_KEY_SMS_CHECK, smsCheck);
        launchedWith(link);
        QVERIFY(openCatalogue());
        settle(page, page.isEmpty());
        QCOMPARE(shownPage(), page);
        if (page.isEmpty()) {
            QCOMPARE(current(), QStringLiteral("ScenePrizeList"));
            QCOMPARE(bonusShown, 1); // the failure action: the bonuses come after all
        } else {
            QCOMPARE(bonusShown, 0); // they wait until the page is left
        }
        if (!event.isEmpty())
            QCOMPARE(reproEvents(event), 1);
        // Followed once: the link is forgotten.
        QVERIFY(!UrlSchemeReceiver::OpenFromUrlScheme());
        QCOMPARE(UrlSchemeUtil::CurrentSchemePath(), SchemePath::NONE);
    }

    // Free points: the offered ways are asked first; with the offerwall among them it opens.
    void openingFreepointOpensOfferwall()
    {
        services({QStringLiteral("sbps"), QStringLiteral("tapjoy")});
        launchedWith(QStringLiteral("catchova://open/freepoint"));
        QVERIFY(openCatalogue());
        QVERIFY(h.stepUntil([] { return reproEvents(QStringLiteral("CHARGE_TAP_TAPJOY_BUTTON")) == 1; }, 30000));
        const auto offerwallShown = [] {
            const auto *wall = dynamic_cast<SandboxOfferwall *>(TapjoyUtil::Instance()->Offerwall());
            return wall && wall->IsShown();
        };
        QVERIFY(h.stepUntil(offerwallShown, 30000));
        QCOMPARE(bonusShown, 0);
        QCOMPARE(current(), QStringLiteral("ScenePrizeList"));
    }

    // No link: the bonuses come as always.
    void noLinkShowsBonuses()
    {
        QVERIFY(openCatalogue());
        QCOMPARE(current(), QStringLiteral("ScenePrizeList"));
        QCOMPARE(bonusShown, 1);
    }

    // Links while the app runs: followed at once from the catalogue; dropped on the play screen
    // and while a page is shown, where a given failure action runs.
    void runningLinks()
    {
        QVERIFY(openCatalogue());
        QCOMPARE(current(), QStringLiteral("ScenePrizeList"));
        const auto arrive = [this](const QString &link) {
            LinkIntent::Deliver(link);
            sm()->OnOpenUrl(link);
        };
        arrive(site() + QStringLiteral("/rankings"));
        QVERIFY(h.stepUntil([&] { return shownPage() == DfWWWPath::WWW_RANKING; }, 30000));
        // A page is shown: another page is refused.
        bool failed = false;
        LinkIntent::Deliver(QStringLiteral("catchova://open/charge"));
        UrlSchemeUtil::UpdateUrl();
        sm()->Routines().start(UrlSchemeUtil::UrlSchemeEvent(UrlSchemeUtil::CurrentSchemePath(), [&] { failed = true; }));
        h.stepFor(1000);
        QVERIFY(failed);
        QCOMPARE(shownPage(), DfWWWPath::WWW_RANKING);

        // The play screen: nothing happens.
        sm()->Transition(QStringLiteral("ScenePrizeList"));
        QVERIFY(h.stepUntil([&] { return current() == QStringLiteral("ScenePrizeList") && !sm()->IsTransition(); }, 30000));
        PrizeList *grid = catalogue()->Grid();
        QVERIFY(h.stepUntil([&] { return grid->Layout()->PlacedElement(0) && !catalogue()->IsLoadingPrizeElements(); }, 30000));
        h.click(grid->Layout()->PlacedElement(0));
        QVERIFY(h.stepUntil([&] { return current() == QStringLiteral("SceneGame") && !sm()->IsTransition(); }, 30000));
        failed = false;
        LinkIntent::Deliver(QStringLiteral("catchova://open/charge"));
        UrlSchemeUtil::UpdateUrl();
        sm()->Routines().start(UrlSchemeUtil::UrlSchemeEvent(UrlSchemeUtil::CurrentSchemePath(), [&] { failed = true; }));
        arrive(site() + QStringLiteral("/users/delivery"));
        h.stepFor(1500);
        QVERIFY(failed);
        QCOMPARE(current(), QStringLiteral("SceneGame"));
    }

    // Before the site's address is known every link asks for nothing.
    void nothingBeforeTheSiteIsKnown()
    {
        Environment::Instance()->SetWWWPath(QString());
        launchedWith(QStringLiteral("catchova://open/charge"));
        UrlSchemeUtil::Initialize();
        QVERIFY(UrlSchemeUtil::isOpenFromUrlScheme());
        QCOMPARE(UrlSchemeUtil::CurrentSchemePath(), SchemePath::NONE);
        Environment::Instance()->SetWWWPath(site());
        UrlSchemeUtil::Initialize();
        QCOMPARE(UrlSchemeUtil::CurrentSchemePath(), SchemePath::CHARGE);
    }

    // What the platform hands over: the scheme and its part, the specific part after its last
    // "//"; text that is no link is not taken.
    void receiver_data()
    {
        QTest::addColumn<QString>("link");
        QTest::addColumn<bool>("taken");
        QTest::addColumn<QString>("openUrl");
        QTest::addColumn<QString>("specific");
        QTest::newRow("app link") << "catchova://open/charge?x=1" << true << "catchova://open/charge?x=1" << "open/charge?x=1";
        QTest::newRow("scheme in capitals") << "CATCHOVA://open/charge" << true << "catchova://open/charge" << "open/charge";
        QTest::newRow("web link") << "https://a.test/x//y" << true << "https://a.test/x//y" << "y";
        QTest::newRow("empty") << "" << false << "" << "";
        QTest::newRow("no scheme") << "/points/index" << false << "" << "";
        QTest::newRow("odd scheme") << "cat chova://x" << false << "" << "";
        QTest::newRow("too long") << QStringLiteral("catchova://") + QString(3000, QLatin1Char('a')) << false << "" << "";
    }
    void receiver()
    {
        QFETCH(QString, link);
        QFETCH(bool, taken);
        QFETCH(QString, openUrl);
        QFETCH(QString, specific);
        QCOMPARE(LinkIntent::Deliver(link), taken);
        UrlSchemeReceiver::UpdateData();
        QCOMPARE(UrlSchemeReceiver::OpenFromUrlScheme(), taken);
        QCOMPARE(UrlSchemeReceiver::OpenUrl(), openUrl);
        QCOMPARE(UrlSchemeReceiver::SpecificPart(), specific);
        UrlSchemeReceiver::ResetStatus();
        QVERIFY(!UrlSchemeReceiver::OpenFromUrlScheme());
    }

    void setWebviewPath()
    {
        QVERIFY(UrlSchemeUtil::SetWebviewPath(DfWWWPath::WWW_USERS_DELIVERY));
        QCOMPARE(UrlSchemeUtil::WebviewPathValue(), DfWWWPath::WWW_USERS_DELIVERY);
        QVERIFY(!UrlSchemeUtil::SetWebviewPath(QStringLiteral("/users/delivery/../../booths")));
        QCOMPARE(UrlSchemeUtil::WebviewPathValue(), DfWWWPath::WWW_USERS_DELIVERY);
        QCOMPARE(UrlSchemeUtil::WWWPathList().value(QStringLiteral("WWW_TICKETS")), DfWWWPath::WWW_TICKETS);
    }
};

QTEST_MAIN(TstLinkRouting)
#include "tst_link_routing.moc"
