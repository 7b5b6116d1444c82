// The web-view screen against the real arcade's pages in a real web engine: the page
// messages, which pages may send them, outside links, and the certificate the view trusts.
#include "AppHarness.h"
#include "ArcadeControl.h"
#include "LoopbackHttpServer.h"
#include "TestIsolation.h"
#include "account/TokenCheck.h"
#include "analytics/Analytics.h"
#include "analytics/FirebaseAnalyticsUtil.h"
#include "catalogue/ScenePrizeList.h"
#include "api/ApiCalls.h"
#include "api/NetworkManager.h"
#include "frame/DF.h"
#include "frame/Environment.h"
#include "frame/FrameDriver.h"
#include "frame/SceneManager.h"
#include "platform/tls/TlsTrust.h"
#include "platform/webview/WebEngineSetup.h"
#include "platform/webview/WebViewPort.h"
#include "storage/Preferences.h"
#include "web/SceneCustomWebView.h"

#include <algorithm>

#include <QDir>
#include <QElapsedTimer>
#include <QQuickItem>
#include <QGuiApplication>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSignalSpy>
#include <QTest>

namespace {
// The account signed in before each test. Later checks ask whether this id is still stored, or has
// been forgotten.
const QString kAliceUuid = QStringLiteral("11111111-1111-4111-8111-111111111111");

// A marketing event by its member's name, with these properties when given; else any record named so.
bool hasEvent(const QString &name, const QString &event = {}, const QString &property = {})
{
    if (name == QStringLiteral("repro_event")) {
        const QJsonObject props = QJsonDocument::fromJson(property.toUtf8()).object();
        for (const Analytics::Event &e : Analytics::ReproRecords(event))
            if (property.isEmpty() || e.params == props)
                return true;
        return false;
    }
    for (const Analytics::Event &e : Analytics::RecordedEvents())
        if (e.name == name)
            return true;
    return false;
}

// The first recorded event of that name, or null if there is none, so test the result before
// reading its parameters.
const Analytics::Event *findEvent(const QString &name)
{
    for (const Analytics::Event &e : Analytics::RecordedEvents())
        if (e.name == name)
            return &e;
    return nullptr;
}
}

class TstWebView : public QObject
{
    Q_OBJECT
    AppHarness h;
    ArcadeControl arcade;
    // Addresses the application wanted to hand to the system browser, caught by the hook that
    // init() installs.
    QList<QUrl> opened;

    // Null while the screen does not exist, so conditions polled during a transition have to test
    // it first.
    SceneCustomWebView *web() const
    {
        return qobject_cast<SceneCustomWebView *>(SceneManager::Instance()->FindScene(QStringLiteral("SceneCustomWebView")));
    }
    QString current() const
    {
        SceneBase *s = SceneManager::Instance()->CurrentScene();
        return s ? s->Name() : QString();
    }

    // Alice signs in as the app does: the login answer leaves the token and the session cookie.
    void signIn()
    {
        QVERIFY(!h.signInAsGuest(kAliceUuid, QStringLiteral("alicekey0001")).isEmpty());
        QVERIFY(!Preferences::GetString(DF::PREFS_SESSION_COOKIE).isEmpty());
    }

    // From the prize list (the stand-in first screen) to the page at `path`.
    void openPage(const QString &path, bool waitLoaded = true)
    {
        SceneManager *sm = SceneManager::Instance();
        if (current().isEmpty()) {
            sm->CreateBootScene(QStringLiteral("ScenePrizeList"));
            QVERIFY(h.stepUntil([&] { return current() == QStringLiteral("ScenePrizeList"); }, 20000));
        }
        Preferences::SetString(DF::PREFS_RREQUEST_WEBVIEW, path);
        Preferences::Save();
        sm->Transition(QStringLiteral("SceneCustomWebView"));
        // Loads are watched from the moment the view exists: the page may finish loading while
        // the screen is still entering.
        QVERIFY(h.stepUntil([&] {
            if (web() && web()->WebView())
                watchLoads();
            return bool(loadWatch);
        }, 20000, 1));
        QVERIFY(h.stepUntil([&] { return current() == QStringLiteral("SceneCustomWebView") && !sm->IsTransition(); }, 20000));
        QVERIFY(web() && web()->WebView());
        if (waitLoaded)
            QVERIFY(waitLoad(path.section(QLatin1Char('#'), 0, 0)));
    }
    bool waitLoad(const QString &path)
    {
        return h.stepUntil([&] {
            const QUrl url = web()->WebView()->CurrentUrl();
            return loadedUrls.contains(url) && url.path() == path;
        }, 30000);
    }
    // As a user taps: once no busy spinner is up, since it takes every tap while it shows (a
    // slow request of the catalogue behind the page shows it on a busy machine).
    void tapBack()
    {
        IBusyIndicator *indicator = SceneManager::Instance()->Indicator();
        QVERIFY(h.stepUntil([&] { return !indicator || !indicator->IsVisible(); }, 30000));
        h.click(h.find(QStringLiteral("webBackButton")));
    }
    void js(const QString &script) { web()->WebView()->EvaluateJS(script); }

    QList<QUrl> loadedUrls;
    QMetaObject::Connection loadWatch;
    void watchLoads()
    {
        if (loadWatch)
            return; // watching since the view came up
        loadedUrls.clear();
        loadWatch = connect(web()->WebView(), &WebViewPort::pageLoaded, this, [this](const QUrl &u) { loadedUrls << u; });
    }

private Q_SLOTS:
    void initTestCase()
    {
        // The staging arcade: the analytics SDK logs only when told to.
        FirebaseAnalyticsUtil::SetEnableLogEventOverride(true);
        QString error;
        QVERIFY2(arcade.start(&error), qPrintable(error));
    }
    void cleanupTestCase() { arcade.stop(); }
    void init()
    {
        h.setUp({450, 975});
        arcade.applyToApp();
        QVERIFY(arcade.reset());
        Environment::Instance()->SetWWWPath(arcade.origin().toString());
        TokenCheck::Install();
        opened.clear();
        NetworkManager::Instance()->m_OpenBrowser = [this](const QUrl &u) { opened << u; };
        Analytics::ClearRecorded();
        signIn();
    }
    void cleanup()
    {
        disconnect(loadWatch);
        Environment::SetSettingsOverride({});
        h.tearDown();
    }

    // First: the engine has no connection to the arcade yet that an earlier page left open.
    void untrustedCertificateShowsNoPage()
    {
        // Empties the arcade's record of requests, so that the zero expected at the end speaks for
        // this test alone.
        QVERIFY(arcade.call("DELETE", QStringLiteral("/requests")).status == 200);
        TlsTrust::setExtraCaFile(QString()); // the arcade's CA is no longer trusted
        SceneManager *sm = SceneManager::Instance();
        sm->CreateBootScene(QStringLiteral("ScenePrizeList"));
        QVERIFY(h.stepUntil([&] { return current() == QStringLiteral("ScenePrizeList"); }, 20000));
        // "/inquiry" needs no token check (which would itself fail on the certificate).
        Preferences::SetString(DF::PREFS_RREQUEST_WEBVIEW, QStringLiteral("/inquiry"));
        // The refusal may come while the screen is still entering: count it from the start.
        int refused = 0;
        QMetaObject::Connection watch;
        // The view comes into being somewhere during the transition, so this is polled until there
        // is something to connect to. Testing the connection first keeps it to a single one; a
        // second would count each refusal twice.
        const auto watchView = [&] {
            if (!watch && web() && web()->WebView())
                watch = connect(web()->WebView(), &WebViewPort::certificateRefused, this, [&] { ++refused; });
            return bool(watch);
        };
        sm->Transition(QStringLiteral("SceneCustomWebView"));
        QVERIFY(h.stepUntil(watchView, 20000, 1));
        QVERIFY(h.stepUntil([&] { return current() == QStringLiteral("SceneCustomWebView"); }, 20000));
        watchLoads();
        QVERIFY(h.stepUntil([&] { return refused > 0; }, 30000));
        // The connected slot counts into a local variable, which is gone once this function ends.
        disconnect(watch);
        // Time for a page to appear in spite of the refusal; the next line makes sure that none
        // did.
        h.stepFor(1000);
        QVERIFY(loadedUrls.isEmpty());
        // A second witness, from the server's side: the connection ended at the certificate,
        // before any request for the page was sent.
        QCOMPARE(arcade.requestsTo(QStringLiteral("/inquiry")), 0);
        // Restores the trust settings, since the tests that follow need the arcade's certificate
        // accepted.
        TlsTrust::applyEnvironment();
    }

    void cardChargeReportsTheAmount()
    {
        openPage(QStringLiteral("/points/index"), false);
        // A failed QVERIFY inside openPage() returns from openPage() alone, so the test has to ask
        // before going on. Otherwise the next lines could use a view that does not exist.
        if (QTest::currentTestFailed())
            return;
        watchLoads();
        QVERIFY(waitLoad(QStringLiteral("/points/index")));
        // The seed's first pack, a test card, then submit.
        js(QStringLiteral("document.querySelector('input[name=pack]').checked = true;"
                          "document.getElementById('card').value = '4242424242424242';"
                          "document.querySelector('form').submit();"));
        QVERIFY(h.stepUntil([] { return hasEvent(QStringLiteral("purchase_guest")); }, 30000));
        const Analytics::Event *purchase = findEvent(QStringLiteral("purchase"));
        QVERIFY(purchase);
        const double amount = purchase->params.value(QStringLiteral("value")).toDouble();
        QVERIFY(amount > 0);
        QCOMPARE(purchase->params.value(QStringLiteral("currency")).toString(), QStringLiteral("JPY"));
        QCOMPARE(purchase->params.value(QStringLiteral("affiliation")).toString(), QStringLiteral("sbps"));
        // The event carries its property as compact JSON text with the amount as a string: 1000
        // gives {"課金額":"1000"}. The cast to an integer matters for large amounts, as a double of
        // 1000000 would be written as 1e+06.
        const QString property = QString::fromUtf8(QJsonDocument(QJsonObject{{QStringLiteral("課金額"), QString::number(qint64(amount))}}).toJson(QJsonDocument::Compact));
        QVERIFY(hasEvent(QStringLiteral("repro_event"), QStringLiteral("CHARGE_COMPLETE_CREDIT"), property));
        // Alice had never paid: the page also says so.
        QVERIFY(h.stepUntil([] { return hasEvent(QStringLiteral("repro_event"), QStringLiteral("FIRST_PURCHASE")); }, 10000));
    }

    void phoneCheckAsksForTickets()
    {
        // Starts from 0, so the 1 found later must come from the page's message.
        Preferences::SetInt(DF::PREFS_KEY_DO_GET_TICKETS, 0);
        openPage(QStringLiteral("/smsCheck"), false);
        if (QTest::currentTestFailed())
            return;
        watchLoads();
        QVERIFY(waitLoad(QStringLiteral("/smsCheck")));
        js(QStringLiteral("document.getElementById('phone').value = '09012345678';"
                          "document.getElementById('code').value = '1234';"
                          "document.querySelector('form').submit();"));
        QVERIFY(h.stepUntil([] { return hasEvent(QStringLiteral("repro_event"), QStringLiteral("PHONE_VERIFICATION_COMPLETE")); }, 30000));
        // Read at once, without waiting, so the application has to set this flag no later than the
        // event is seen.
        QCOMPARE(Preferences::GetInt(DF::PREFS_KEY_DO_GET_TICKETS), 1);
        // The profile refresh reads the verified state back.
        QVERIFY(h.stepUntil([] { return Preferences::GetInt(DF::PREFS_KEY_SMS_CHECK) == 1; }, 20000));
    }

    void quitForgetsTheAccount()
    {
        openPage(QStringLiteral("/users#account"), false);
        if (QTest::currentTestFailed())
            return;
        watchLoads();
        // The part after the hash is not included in the path of a URL, so it is left out here.
        QVERIFY(waitLoad(QStringLiteral("/users")));
        QCOMPARE(Preferences::GetString(DF::PREFS_KEY_UUID), kAliceUuid);
        // A signed-in page, as the user sees it (the engine paints a moment after the load).
        QElapsedTimer painted;
        // A wait by the clock that keeps the application stepping: done after 1500 ms, given up
        // after 3000. Its result is not used, because it only gives the picture time to be
        // painted.
        painted.start();
        h.stepUntil([&] { return painted.elapsed() > 1500; }, 3000);
        h.settle();
        const QImage shot = h.window()->grabWindow();
        QVERIFY(shot.save(TestIsolation::outputPath(QStringLiteral("webview-signed-in.png"))));
        js(QStringLiteral("document.querySelector('input[name=confirm]').checked = true;"
                          "document.querySelector('form[action=\"/users/quit\"]').submit();"));
        // The user id and login type are checked right after the UUID is gone, so they must be
        // cleared along with it and not some frames later.
        QVERIFY(h.stepUntil([] { return Preferences::GetString(DF::PREFS_KEY_UUID).isEmpty(); }, 30000));
        QVERIFY(Preferences::GetString(DF::PREFS_KEY_USER_ID).isEmpty());
        QVERIFY(!Preferences::HasKey(DF::PREFS_KEY_LOGIN_TYPE));
    }

    void messagesFromAnotherOriginAreRefused()
    {
        openPage(QStringLiteral("/partner"), false);
        if (QTest::currentTestFailed())
            return;
        watchLoads();
        QVERIFY(waitLoad(QStringLiteral("/partner")));
        // The spy has to be in place before the click, since the partner page sends its messages
        // while it loads.
        QSignalSpy refused(web()->WebView(), &WebViewPort::messageRefused);
        js(QStringLiteral("document.getElementById('partner-link').click();"));
        // The partner page sends three messages on load; each one is refused.
        QVERIFY(h.stepUntil([&] { return refused.count() >= 3; }, 30000));
        // The signal carries the sender's address. The host localhost shows that it was the
        // partner page and not the arcade's own.
        QCOMPARE(refused.first().first().toUrl().host(), QStringLiteral("localhost"));
        // None of the three messages may have had an effect: the account is still stored, and
        // neither a purchase nor a phone check was recorded.
        QCOMPARE(Preferences::GetString(DF::PREFS_KEY_UUID), kAliceUuid);
        QVERIFY(!hasEvent(QStringLiteral("purchase")));
        QVERIFY(!hasEvent(QStringLiteral("repro_event"), QStringLiteral("PHONE_VERIFICATION_COMPLETE")));
    }

    // A document of another origin keeps running while the view loads the operator's page (the
    // view's URL already names that page): its messages are still its own.
    void foreignDocumentCannotSpeakForTheNextPage_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::newRow("data URL") << QStringLiteral("data");
        QTest::newRow("plain http on another port") << QStringLiteral("http");
        QTest::newRow("another host") << QStringLiteral("host");
    }
    void foreignDocumentCannotSpeakForTheNextPage()
    {
        QFETCH(QString, kind);
        LoopbackHttpServer plain;
        plain.setDefault({200, QByteArrayLiteral("<!doctype html><title>elsewhere</title><p>elsewhere</p>"),
                          {{"Content-Type", "text/html; charset=utf-8"}}});
        QUrl foreign;
        if (kind == QStringLiteral("data"))
            foreign = QUrl(QStringLiteral("data:text/html,%3Ctitle%3Eelsewhere%3C/title%3E%3Cp%3Eelsewhere"));
        else if (kind == QStringLiteral("http"))
            foreign = QUrl(plain.baseUrl() + QStringLiteral("/elsewhere"));
        else
            foreign = QUrl(QStringLiteral("https://localhost:%1/partner").arg(arcade.origin().port()));

        openPage(QStringLiteral("/notices"), false);
        if (QTest::currentTestFailed())
            return;
        watchLoads();
        QVERIFY(waitLoad(QStringLiteral("/notices")));
        QQuickItem *view = h.find(QStringLiteral("webView"));
        QVERIFY(view);
        QSignalSpy refused(web()->WebView(), &WebViewPort::messageRefused);
        view->setProperty("url", foreign);
        QVERIFY(h.stepUntil([&] {
            return std::any_of(loadedUrls.cbegin(), loadedUrls.cend(), [&](const QUrl &u) {
                return u.scheme() == foreign.scheme() && u.host() == foreign.host() && u.port() == foreign.port();
            });
        }, 30000));
        js(QStringLiteral("setInterval(function () { window.catchova.postMessage('onCompleteQuit'); }, 5);"));
        QVERIFY(h.stepUntil([&] { return refused.count() >= 3; }, 20000));

        // The operator's page answers slowly; meanwhile the foreign document goes on sending.
        QVERIFY(arcade.call("POST", QStringLiteral("/faults"),
                            {{QStringLiteral("path"), QStringLiteral("/notices")}, {QStringLiteral("mode"), QStringLiteral("hang")}})
                    .status == 200);
        view->setProperty("url", QUrl(arcade.origin().toString() + QStringLiteral("/notices")));
        const qsizetype before = refused.count();
        QVERIFY(!h.stepUntil([] { return Preferences::GetString(DF::PREFS_KEY_UUID).isEmpty(); }, 2000));
        QCOMPARE(Preferences::GetString(DF::PREFS_KEY_UUID), kAliceUuid);
        QVERIFY2(refused.count() > before, "the foreign document went on sending while the next page loaded");
        QVERIFY(arcade.call("DELETE", QStringLiteral("/faults")).status == 200);
    }

    void onlyTheWholeKeywordCounts()
    {
        openPage(QStringLiteral("/notices"), false);
        if (QTest::currentTestFailed())
            return;
        watchLoads();
        QVERIFY(waitLoad(QStringLiteral("/notices")));
        QSignalSpy received(web()->WebView(), &WebViewPort::messageReceived);
        js(QStringLiteral("['xx onCompleteQuit xx', 'onCompleteQuit\\n', 'onCompleteQuitNow', 'onChargeCompleteCredit_1200x']"
                          ".forEach(function (m) { window.catchova.postMessage(m); });"));
        QVERIFY(h.stepUntil([&] { return received.count() >= 4; }, 20000));
        h.stepFor(200);
        QCOMPARE(Preferences::GetString(DF::PREFS_KEY_UUID), kAliceUuid);
        QVERIFY(!hasEvent(QStringLiteral("purchase")));
        // The keyword alone is heard (the same page, the same way).
        js(QStringLiteral("window.catchova.postMessage('onCompleteQuit');"));
        QVERIFY(h.stepUntil([] { return Preferences::GetString(DF::PREFS_KEY_UUID).isEmpty(); }, 20000));
    }

    void pageFunctionNames_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("runs");
        QTest::newRow("plain") << QStringLiteral("showCameraPermissionHelp") << true;
        QTest::newRow("dollar and digits") << QStringLiteral("$help2") << true;
        QTest::newRow("final line break") << QStringLiteral("f\n") << false;
        QTest::newRow("line break inside") << QStringLiteral("f\nalert") << false;
        QTest::newRow("call") << QStringLiteral("f()") << false;
        QTest::newRow("empty") << QString() << false;
        QTest::newRow("leading digit") << QStringLiteral("1f") << false;
        QTest::newRow("65 characters") << QString(65, QLatin1Char('f')) << false;
    }
    void pageFunctionNames()
    {
        QFETCH(QString, name);
        QFETCH(bool, runs);
        QCOMPARE(SceneCustomWebView::IsPlainIdentifier(name), runs);
    }

    void outsideLinkOpensInTheBrowser()
    {
        openPage(QStringLiteral("/partner"), false);
        if (QTest::currentTestFailed())
            return;
        watchLoads();
        QVERIFY(waitLoad(QStringLiteral("/partner")));
        const QUrl before = web()->WebView()->CurrentUrl();
        js(QStringLiteral("document.getElementById('gift-link').click();"));
        QVERIFY(h.stepUntil([&] { return !opened.isEmpty(); }, 20000));
        QCOMPARE(opened.first().host(), SceneCustomWebView::s_DigitalGiftHost);
        QCOMPARE(opened.first().path(), QStringLiteral("/exchange"));
        // Leaves time for the view to follow the link by mistake, which the comparison with the
        // earlier address would then show.
        h.stepFor(500);
        QCOMPARE(web()->WebView()->CurrentUrl(), before);
        QCOMPARE(current(), QStringLiteral("SceneCustomWebView"));
    }

    void backLeavesTheScreen()
    {
        openPage(QStringLiteral("/notices"), false);
        if (QTest::currentTestFailed())
            return;
        watchLoads();
        QVERIFY(waitLoad(QStringLiteral("/notices")));
        QVERIFY(Preferences::GetString(DF::PREFS_RREQUEST_WEBVIEW).isEmpty());
        QVERIFY(web()->WebView()->TopMargin() > 0);
        QVERIFY(h.find(QStringLiteral("webView")));
        const bool openBefore = web()->WebView()->IsOpen();
        tapBack();
        // The catalogue enters again from the arcade: on a machine with every core busy that took
        // over 20 s. The message tells which step stopped.
        const bool left = h.stepUntil([&] { return current() == QStringLiteral("ScenePrizeList"); }, 60000);
        QVERIFY2(left, qPrintable(QStringLiteral("still on %1; the view open before Back: %2, now: %3; a transition running: %4")
                                      .arg(current())
                                      .arg(openBefore)
                                      .arg(web() && web()->WebView() && web()->WebView()->IsOpen())
                                      .arg(SceneManager::Instance()->IsTransition())));
        QVERIFY(!web() || !web()->WebView()->IsOpen());
        QVERIFY(!h.find(QStringLiteral("webView")));
    }

    // The catalogue opened first is still loading when the page comes up (its first tile's
    // picture is slow, then its banners): what it loads behind the page shows no spinner over
    // it, and Back works at once. The spinner took the tap on a busy machine.
    void theCatalogueLoadingBehindThePageShowsNoSpinner()
    {
        const auto delay = [this](const QString &path, int ms) {
            QCOMPARE(arcade.call("POST", QStringLiteral("/images/delay"), {{QStringLiteral("path"), path}, {QStringLiteral("ms"), ms}}).status, 200);
        };
        delay(QStringLiteral("/images/prizes/201.png"), 4000);
        for (int id = 1; id <= 3; ++id)
            delay(QStringLiteral("/images/banners/%1.png").arg(id), 1500);
        openPage(QStringLiteral("/notices"));
        if (QTest::currentTestFailed())
            return;
        auto *list = qobject_cast<ScenePrizeList *>(SceneManager::Instance()->FindScene(QStringLiteral("ScenePrizeList")));
        QVERIFY(list);
        IBusyIndicator *indicator = SceneManager::Instance()->Indicator();
        QVERIFY(indicator);
        // A request of its own running long still shows the spinner, as every slow request does
        // (a busy machine); the catalogue's own waits for pictures do not.
        bool spinner = false;
        QVERIFY(h.stepUntil([&] {
            spinner = spinner || (indicator->IsVisible() && !NetworkManager::Instance()->IsSendRequest());
            return list->Routines().runningCount() == 0;
        }, 30000));
        QVERIFY(!spinner);
        tapBack();
        QVERIFY(h.stepUntil([&] { return current() == QStringLiteral("ScenePrizeList"); }, 60000));
    }

    // The pages answer in the app's language; the header shows their title.
    void pagesSpeakTheAppsLanguage_data()
    {
        QTest::addColumn<int>("language");
        QTest::addColumn<QString>("title");
        QTest::newRow("ja") << int(SystemLanguage::Japanese) << QStringLiteral("遊び方");
        QTest::newRow("en") << int(SystemLanguage::English) << QStringLiteral("How to play");
        QTest::newRow("zh") << int(SystemLanguage::ChineseSimplified) << QStringLiteral("玩法说明");
        QTest::newRow("zh-TW") << int(SystemLanguage::ChineseTraditional) << QStringLiteral("玩法說明");
    }
    void pagesSpeakTheAppsLanguage()
    {
        QFETCH(int, language);
        QFETCH(QString, title);
        Preferences::SetInt(DF::PREFS_KEY_APP_LANGUAGE, language);
        Preferences::Save();
        Environment::Instance()->GetLocalizedText(true);
        openPage(QStringLiteral("/pages/about"));
        if (QTest::currentTestFailed())
            return;
        QQuickItem *header = h.find(QStringLiteral("webHeaderTitle"));
        QVERIFY(header);
        QVERIFY2(h.stepUntil([&] { return header->property("text").toString() == title; }, 20000),
                 qPrintable(header->property("text").toString()));
        // A picture of the header over the page, for a person to look at.
        h.stepFor(300);
        h.window()->grabWindow().save(
            QDir(TestIsolation::outputFolder()).filePath(QStringLiteral("about-%1.png").arg(QString::fromLatin1(QTest::currentDataTag()))));
    }
};

// Written out in place of the usual test macro because the web engine has to be initialised before
// the application object is created.
int main(int argc, char **argv)
{
    WebEngineSetup::InitializeBeforeApp();
    QGuiApplication app(argc, argv);
    TstWebView test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_webview.moc"
