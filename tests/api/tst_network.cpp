// The request pipeline against a scripted loopback server, in virtual frames.
#include "AppHarness.h"
#include "LoopbackHttpServer.h"
#include "NodePeer.h"
#include "TestScenes.h"
#include "api/NetworkManager.h"
#include "frame/DF.h"
#include "dialogs/DialogManager.h"
#include "frame/Environment.h"
#include "dialogs/MultiButtonDialog.h"
#include "storage/Preferences.h"
#include "frame/SceneManager.h"
#include "platform/tls/TlsTrust.h"

#include <QTcpServer>
#include <QTemporaryDir>
#include <QTest>

// Drives NetworkManager through its public request calls and checks what the user and the callers
// get back: records, statuses, error dialogs, the busy indicator, stored cookies and the web host.
// A test scripts answers by path on a loopback server, starts a request as a routine, then steps
// the harness until a condition holds, since the request advances while frames are stepped. init()
// and cleanup() build and tear down the server, the manager and the relevant preferences around
// each test function and data row. SimpleRecord is the reply type for most requests; its property
// names match the JSON keys in the scripted bodies.
struct SimpleRecord {
    Q_GADGET
    Q_PROPERTY(bool result MEMBER result)
    Q_PROPERTY(QString message MEMBER message)
public:
    bool result = false;
    QString message;
};

using Answer = LoopbackHttpServer::Answer;

namespace {
template <class T>
Routine<> keepReply(Routine<ApiReply<T>> request, std::shared_ptr<std::optional<ApiReply<T>>> got)
{
    got->emplace(co_await request);
}
}

class TstNetwork : public QObject
{
    Q_OBJECT
    AppHarness h;
    QTemporaryDir dir;
    std::unique_ptr<LoopbackHttpServer> server;
    // Fetched from Instance() in init() and deleted in cleanup(), so the pointer is valid only
    // between those two.
    NetworkManager *net = nullptr;
    // Filled by the m_OpenBrowser hook that init() installs, so a test sees which pages would have
    // been opened without a browser starting.
    QList<QUrl> opened;
    int quits = 0;

    // Points the app at the given base address through a settings file in dir. It returns void
    // because QVERIFY leaves the enclosing function with a plain return on failure.
    void useApiHost(const QString &base) { QVERIFY(server->serveAsApiHost(dir.filePath(QStringLiteral("settings.json")), base)); }
    static Answer ok(const QByteArray &body = "{\"result\":true,\"message\":\"fine\"}") { Answer a; a.body = body; return a; }
    // The empty JSON object is enough here, because these answers are judged by their status.
    static Answer status(int code) { Answer a; a.status = code; a.body = "{}"; return a; }
    MultiButtonDialog *plainDialog() { return DialogManager::Instance()->GetOrCreateDialog<MultiButtonDialog>(); }
    // Asks for the same dialog class as plainDialog() but under a name, which keeps the two apart:
    // a test can check that one is up while the other is not.
    MultiButtonDialog *serverErrorDialog() { return DialogManager::Instance()->GetOrCreateDialog<MultiButtonDialog>(QStringLiteral("ServerErrorDialog")); }
    bool settled(const RoutineRef &r) { return !r.running(); }

    // A request the server holds until release(), which leaves the indicator as it found it.
    void startHeldRequest(bool &done)
    {
        Answer held = ok();
        held.hold = true;
        server->script("/1.0/slow", {held});
        RequestOptions keep;
        keep.hideIndicator = false;
        net->Routines().start(net->Get<SimpleRecord>(1, NetworkManager::ApiHost() + QStringLiteral("/slow"), [&done](auto) { done = true; }, {}, keep));
    }

private Q_SLOTS:
    void initTestCase() { registerTestScenes(); }
    // Qt Test runs this before each test function and each data row. The server has to exist first
    // because its base address goes into the settings, and the two preferences are deleted so that
    // a user agent or cookie stored by one row can't decide the result of the next.
    void init()
    {
        h.setUp();
        server = std::make_unique<LoopbackHttpServer>();
        useApiHost(server->baseUrl());
        Preferences::DeleteKey(DF::PREFS_KEY_USER_AGENT);
        Preferences::DeleteKey(DF::PREFS_SESSION_COOKIE);
        net = NetworkManager::Instance();
        opened.clear();
        quits = 0;
        // Replaces the two actions that would reach outside the test, opening a browser and
        // quitting the app, with recorders. The lambdas capture this, which outlives the manager
        // because cleanup() deletes it.
        net->m_OpenBrowser = [this](const QUrl &u) { opened << u; };
        net->m_QuitApp = [this] { ++quits; };
    }
    void cleanup()
    {
        // The manager goes first, while the harness and the server it talks to still exist; the
        // server goes last.
        delete net;
        Environment::SetSettingsOverride({});
        h.tearDown();
        server.reset();
    }

    void successGivesTheRecord()
    {
        server->script("/1.0/x", {ok()});
        std::optional<SimpleRecord> got;
        bool completed = false;
        RoutineRef r = net->Routines().start(net->Get<SimpleRecord>(11, NetworkManager::ApiHost() + QStringLiteral("/x"),
            [&](std::optional<SimpleRecord> rec) { completed = true; got = rec; }));
        QVERIFY(h.stepUntil([&] { return completed; }));
        QVERIFY(got);
        QVERIFY(got->result);
        QCOMPARE(got->message, QStringLiteral("fine"));
        QCOMPARE(server->requests().size(), 1);
        QCOMPARE(server->requests()[0].headers.value("accept-language"), QByteArray("ja"));
        // Completion must also give up the busy state, not just deliver the record.
        QVERIFY(!net->IsSendRequest());
    }

    void unreadableBodyStillCompletesWithoutRecord()
    {
        server->script("/1.0/x", {ok("<html>oops</html>")});
        bool completed = false;
        // Starts as true so that the final check can pass only if the callback ran and was handed
        // an empty optional.
        bool hadRecord = true;
        net->Routines().start(net->Get<SimpleRecord>(11, NetworkManager::ApiHost() + QStringLiteral("/x"),
            [&](std::optional<SimpleRecord> rec) { completed = true; hadRecord = rec.has_value(); }));
        QVERIFY(h.stepUntil([&] { return completed; }));
        QVERIFY(!hadRecord);
    }

    void get404FourTimesThenRetryDialog()
    {
        // A default answer rather than a scripted one, so the repeated attempts get the same 404
        // until the test changes it.
        server->setDefault(status(404));
        bool completed = false;
        net->Routines().start(net->Get<SimpleRecord>(27, NetworkManager::ApiHost() + QStringLiteral("/x"),
            [&](std::optional<SimpleRecord>) { completed = true; }));
        QVERIFY(h.stepUntil([&] { return plainDialog()->IsActive(); }));
        // One first attempt and three automatic retries make four requests before the user is
        // asked.
        QCOMPARE(server->requests().size(), 4);
        // The tag joins the status and the request's number without a separator: 404 and 27 give
        // NE40427.
        QVERIFY2(plainDialog()->Description().endsWith(QStringLiteral("[NE40427]")), qPrintable(plainDialog()->Description()));
        QCOMPARE(plainDialog()->Caption(), QStringLiteral("ネットワークエラー"));
        // Retry: four more, then the dialog again.
        h.stepFor(200);
        h.click(plainDialog()->Buttons()[0].Button);
        h.stepFor(200);
        // The dialog being active is not enough, as it was already active before the click. Eight
        // requests, four from the first round and four from the retry, show that this is the
        // second appearance.
        QVERIFY2(h.stepUntil([&] { return plainDialog()->IsActive() && server->requests().size() == 8; }),
                 qPrintable(QStringLiteral("%1 requests, dialog %2").arg(server->requests().size()).arg(plainDialog()->IsActive())));
        // The server recovers; the next retry succeeds.
        server->setDefault(ok());
        h.stepFor(200);
        h.click(plainDialog()->Buttons()[0].Button);
        QVERIFY(h.stepUntil([&] { return completed; }));
        // Eight failed attempts plus the one that succeeded: the recovery needs a single request.
        QCOMPARE(server->requests().size(), 9);
    }

    void postWithNoConnectionTagsStatusZeroWithColon()
    {
        QTcpServer closed;
        // Port 0 lets the system choose a free port. The number must be read before close(),
        // because serverPort() gives 0 once the server no longer listens.
        QVERIFY(closed.listen(QHostAddress::LocalHost, 0));
        const quint16 port = closed.serverPort();
        closed.close(); // nothing listens there now
        // Overrides the address set by init(), so this request goes to the closed port and not to
        // the loopback server.
        useApiHost(QStringLiteral("http://127.0.0.1:%1").arg(port));
        // Zero is the status expected for a connection that failed, so -1 marks that the failure
        // callback has not run yet.
        long failed = -1;
        net->Routines().start(net->Post<SimpleRecord>(5, NetworkManager::ApiHost() + QStringLiteral("/auth/login"), QStringLiteral("a=b"),
            [&](std::optional<SimpleRecord>) {}, [&](long s) { failed = s; }, {true, 1, 10, false, true, {}}));
        QVERIFY(h.stepUntil([&] { return plainDialog()->IsActive(); }));
        // With status 0 a colon stands between status and number, giving NE0:5, unlike the 404
        // case where the two are run together.
        QVERIFY2(plainDialog()->Description().endsWith(QStringLiteral("[NE0:5]")), qPrintable(plainDialog()->Description()));
        // errorRetry false: closing the dialog ends it and reports the status.
        plainDialog()->CloseDialog(false);
        QVERIFY(h.stepUntil([&] { return failed != -1; }));
        QCOMPARE(failed, 0L);
    }

    void serverErrorOpensInquiryAndQuits_data()
    {
        QTest::addColumn<int>("code");
        QTest::newRow("503") << 503;
        QTest::newRow("500") << 500;
        // A redirect status is expected to end in the same server error dialog as 500 and 503.
        QTest::newRow("302") << 302;
    }
    void serverErrorOpensInquiryAndQuits()
    {
        QFETCH(int, code);
        // The inquiry page checked below is this address with "/inquiry" added.
        Environment::Instance()->SetWWWPath(QStringLiteral("https://www.example.test"));
        server->setDefault(status(code));
        bool completed = false;
        net->Routines().start(net->Get<SimpleRecord>(3, NetworkManager::ApiHost() + QStringLiteral("/x"),
            [&](std::optional<SimpleRecord>) { completed = true; }));
        QVERIFY(h.stepUntil([&] { return serverErrorDialog()->IsActive(); }));
        QCOMPARE(serverErrorDialog()->Caption(), QStringLiteral("サーバーエラー"));
        // This dialog carries no NE tag, and its close button is hidden, so its own button is the
        // way out that the test takes.
        QVERIFY(!serverErrorDialog()->Description().contains(QStringLiteral("[NE")));
        QVERIFY(!serverErrorDialog()->m_CloseButton->isVisible());
        QVERIFY(!plainDialog()->IsActive());
        // Neither the back key nor the background closes it.
        h.stepFor(600);
        SceneManager::Instance()->NotifyBackKeyDown();
        h.step();
        h.tapAt(QPoint(5, 5));
        QVERIFY(serverErrorDialog()->IsActive());
        // Guards the order: quitting must follow from the button, not from the dialog appearing or
        // from the back key and tap just tried.
        QCOMPARE(quits, 0);
        h.click(serverErrorDialog()->Buttons()[0].Button);
        h.stepFor(100);
        QCOMPARE(opened, QList<QUrl>{QUrl(QStringLiteral("https://www.example.test/inquiry"))});
        QCOMPARE(quits, 1);
        // The request is abandoned in this path; the caller's completion callback must not run as
        // the app quits.
        QVERIFY(!completed);
    }

    void headersFollowTheStoredUserAgent_data()
    {
        QTest::addColumn<QString>("userAgent");
        QTest::newRow("none stored") << QString();
        QTest::newRow("stored") << QStringLiteral("catchova/0.1.0 Mozilla/5.0 UUID:abc");
    }
    void headersFollowTheStoredUserAgent()
    {
        QFETCH(QString, userAgent);
        // Stored before GetUserAuthHeader() is called below, since the headers are handed over
        // with the options when the request is created.
        if (!userAgent.isEmpty())
            Preferences::SetString(DF::PREFS_KEY_USER_AGENT, userAgent);
        server->script("/1.0/p", {ok()});
        bool done = false;
        RequestOptions options;
        options.requestHeader = NetworkManager::GetUserAuthHeader();
        net->Routines().start(net->Post<SimpleRecord>(9, NetworkManager::ApiHost() + QStringLiteral("/p"), QStringLiteral("x=1&y=%E3%81%82"),
            [&](std::optional<SimpleRecord>) { done = true; }, {}, options));
        QVERIFY(h.stepUntil([&] { return done; }));
        const auto &req = server->requests().last();
        QCOMPARE(req.method, QByteArray("POST"));
        // The body is already percent-encoded and must arrive byte for byte. Encoding it again
        // would turn %E3 into %25E3.
        QCOMPARE(req.body, QByteArray("x=1&y=%E3%81%82"));
        if (userAgent.isEmpty()) {
            // Qt always sends its own generic agent; ours must not be there, nor the form type.
            QVERIFY(!req.headers.value("user-agent").contains("catchova"));
            QVERIFY(req.headers.value("content-type") != "application/x-www-form-urlencoded");
        } else {
            QCOMPARE(req.headers.value("user-agent"), userAgent.toUtf8());
            QCOMPARE(req.headers.value("content-type"), QByteArray("application/x-www-form-urlencoded"));
        }
    }

    void secondRequestWaitsForTheFirst()
    {
        Answer held = ok();
        held.hold = true;
        server->script("/1.0/a", {held});
        server->script("/1.0/b", {ok()});
        QStringList order;
        net->Routines().start(net->Get<SimpleRecord>(1, NetworkManager::ApiHost() + QStringLiteral("/a"), [&](auto) { order << QStringLiteral("a"); }));
        net->Routines().start(net->Get<SimpleRecord>(2, NetworkManager::ApiHost() + QStringLiteral("/b"), [&](auto) { order << QStringLiteral("b"); }));
        QVERIFY(h.stepUntil([&] { return server->heldCount() == 1; }));
        // Gives the second request time to go out wrongly. Without these frames the count of 1
        // could simply mean that it had not had its chance yet.
        h.stepFor(300);
        QCOMPARE(server->requests().size(), 1); // b has not been sent
        server->release();
        QVERIFY(h.stepUntil([&] { return order.size() == 2; }));
        QCOMPARE(order, (QStringList{QStringLiteral("a"), QStringLiteral("b")}));
        // Checks overlap as the server saw it, which the order of the callbacks alone would not
        // prove.
        QCOMPARE(server->maxConcurrent(), 1);
    }

    // Awaiting a request yields its reply: status and record, also without callbacks.
    void awaitingARequestYieldsTheReply_data()
    {
        QTest::addColumn<int>("code");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<bool>("record");
        QTest::newRow("200") << 200 << QByteArray("{\"result\":true,\"message\":\"m\"}") << true;
        // Separates transport from content: the status is 200 and succeeded() is true, yet there
        // is no record.
        QTest::newRow("200 unreadable") << 200 << QByteArray("nope") << false;
        QTest::newRow("404, no retry") << 404 << QByteArray("{}") << false;
    }
    void awaitingARequestYieldsTheReply()
    {
        QFETCH(int, code);
        QFETCH(QByteArray, body);
        QFETCH(bool, record);
        Answer a;
        a.status = code;
        a.body = body;
        server->setDefault(a);
        RequestOptions once;
        // No automatic retries, so the 404 row reaches its dialog after one request; with
        // errorRetry off, closing that dialog ends the request instead of sending it again.
        once.retryCount = 0;
        once.errorRetry = false;
        auto got = std::make_shared<std::optional<ApiReply<SimpleRecord>>>();
        RoutineOwner owner;
        // Both callbacks are left empty, so the reply can be observed only through the awaited
        // value that keepReply() stores.
        owner.start(keepReply(net->Get<SimpleRecord>(4, NetworkManager::ApiHost() + QStringLiteral("/v"), {}, {}, once), got));
        if (code != 200) {
            QVERIFY(h.stepUntil([&] { return plainDialog()->IsActive(); }));
            // Status 404 followed by request number 4 gives NE4044.
            QVERIFY(plainDialog()->Description().endsWith(QStringLiteral("[NE4044]")));
            plainDialog()->CloseDialog(false);
        }
        QVERIFY(h.stepUntil([&] { return got->has_value(); }));
        QCOMPARE((*got)->status, code);
        // Success follows the status alone; whether the body could be read is checked separately
        // through the record.
        QCOMPARE((*got)->succeeded(), code == 200);
        QCOMPARE((*got)->record.has_value(), record);
        if (record)
            QCOMPARE((*got)->record->message, QStringLiteral("m"));
        QVERIFY(!net->IsSendRequest());
    }

    // A request whose owner goes away halfway gives back its turn, its dialog and the busy
    // indicator; the next request goes through.
    void ownerStoppedHalfway_data()
    {
        QTest::addColumn<bool>("inRetryDialog");
        QTest::newRow("waiting for the answer") << false;
        QTest::newRow("retry dialog up") << true;
    }
    void ownerStoppedHalfway()
    {
        QFETCH(bool, inRetryDialog);
        Answer held = ok();
        held.hold = true;
        // The same path serves both rows: a 404 leads to the retry dialog, while a held answer
        // leaves the request waiting on the network.
        server->script("/1.0/a", {inRetryDialog ? status(404) : held});
        server->script("/1.0/b", {ok()});
        auto owner = std::make_unique<RoutineOwner>();
        bool firstHeard = false;
        RequestOptions once;
        // With no automatic retries the first 404 brings up the dialog at once, and the total at
        // the end stays at two requests.
        once.retryCount = 0;
        RoutineRef first = owner->start(net->Get<SimpleRecord>(1, NetworkManager::ApiHost() + QStringLiteral("/a"),
            [&](auto) { firstHeard = true; }, [&](long) { firstHeard = true; }, once));
        if (inRetryDialog) {
            QVERIFY(h.stepUntil([&] { return plainDialog()->IsActive(); }));
        } else {
            QVERIFY(h.stepUntil([&] { return server->heldCount() == 1; }));
            h.stepFor(1500);
            QVERIFY(SceneManager::Instance()->Indicator()->IsVisible()); // shown after 1 s
        }
        // The request still holds its turn in both rows, even when the network part is over and
        // the dialog is waiting for the user.
        QVERIFY(net->IsSendRequest());
        // Destroying the owner cancels its routine. One frame later the turn and the indicator
        // must be free; the dialog is checked after a further 200 ms.
        owner.reset();
        h.step();
        QVERIFY(first.cancelled());
        QVERIFY(!net->IsSendRequest());
        QVERIFY(!SceneManager::Instance()->Indicator()->IsVisible());
        h.stepFor(200);
        QVERIFY(!plainDialog()->IsActive());

        bool secondDone = false;
        // Takes has_value() rather than plain completion, so an answer without a record would not
        // count as the second request getting through.
        net->Routines().start(net->Get<SimpleRecord>(2, NetworkManager::ApiHost() + QStringLiteral("/b"), [&](auto rec) { secondDone = rec.has_value(); }));
        QVERIFY(h.stepUntil([&] { return secondDone; }));
        server->release(); // the first answer, if still held, reaches nobody
        h.stepFor(200);
        // Cancelling is silent: neither the success nor the failure callback of the first request
        // may run, even after its held answer is released.
        QVERIFY(!firstHeard);
        // One request for each path; the cancelled one was not sent again.
        QCOMPARE(server->requests().size(), 2);
        QVERIFY(!net->IsSendRequest());
    }

    void busyIndicatorAfterOneSecond_data()
    {
        QTest::addColumn<int>("holdMs");
        QTest::addColumn<bool>("shown");
        QTest::newRow("0.8 s") << 800 << false;
        QTest::newRow("1.5 s") << 1500 << true;
    }
    void busyIndicatorAfterOneSecond()
    {
        QFETCH(int, holdMs);
        QFETCH(bool, shown);
        bool done = false;
        startHeldRequest(done);
        // The time is counted from the moment the server holds the request, so the loop below
        // measures waiting for an answer and not the connecting.
        QVERIFY(h.stepUntil([&] { return server->heldCount() == 1; }, 5000, 0.0001));
        bool everShown = false;
        // Steps frame by frame at 60 per second, about 48 frames for 800 ms and 90 for 1500 ms.
        // Looking at the indicator after each frame also catches one that appears briefly and is
        // hidden again.
        for (double t = 0; t < holdMs; t += 1000.0 / 60) {
            h.step();
            everShown = everShown || SceneManager::Instance()->Indicator()->IsVisible();
        }
        server->release();
        QVERIFY(h.stepUntil([&] { return done; }));
        QCOMPARE(everShown, shown);
        // "keep": back to how it was before the request (hidden).
        QVERIFY(!SceneManager::Instance()->Indicator()->IsVisible());
    }

    void keepRestoresAVisibleIndicator()
    {
        SceneManager::Instance()->Indicator()->Show(false);
        server->script("/1.0/x", {ok()});
        bool done = false;
        RequestOptions keep;
        // Together with the test above this covers both starting states: a hidden indicator ends
        // hidden, and one that was visible stays visible.
        keep.hideIndicator = false;
        net->Routines().start(net->Get<SimpleRecord>(1, NetworkManager::ApiHost() + QStringLiteral("/x"), [&](auto) { done = true; }, {}, keep));
        QVERIFY(h.stepUntil([&] { return done; }));
        QVERIFY(SceneManager::Instance()->Indicator()->IsVisible());
        // The standard handling hides it.
        server->script("/1.0/x", {ok()});
        done = false;
        net->Routines().start(net->Get<SimpleRecord>(1, NetworkManager::ApiHost() + QStringLiteral("/x"), [&](auto) { done = true; }));
        QVERIFY(h.stepUntil([&] { return done; }));
        QVERIFY(!SceneManager::Instance()->Indicator()->IsVisible());
    }

    // A screen had the spinner up, a request began under it, and another screen came in front
    // (its transition hides the spinner) before the answer: the answer leaves it hidden, or it
    // would take the new screen's taps with nothing going on.
    void aSpinnerOfAScreenLeftIsNotBroughtBack()
    {
        SceneManager *sm = SceneManager::Instance();
        sm->TransitionUngated(QStringLiteral("TestSceneA"));
        QVERIFY(h.stepUntil([&] { return sm->CurrentScene() && !sm->IsTransition(); }));
        // Shown after the transition has ended, because a transition hides the spinner.
        sm->Indicator()->Show(false);
        bool done = false;
        startHeldRequest(done);
        // The request must be under way while the spinner is still up, so that it has a visible
        // state to restore; only then does the second scene come in.
        QVERIFY(h.stepUntil([&] { return server->heldCount() == 1; }, 5000, 0.0001));
        sm->TransitionUngated(QStringLiteral("TestSceneB"));
        QVERIFY(h.stepUntil([&] { return sm->CurrentScene()->Name() == QStringLiteral("TestSceneB") && !sm->IsTransition(); }));
        QVERIFY(!sm->Indicator()->IsVisible());
        server->release();
        QVERIFY(h.stepUntil([&] { return done; }));
        QVERIFY(!sm->Indicator()->IsVisible());
    }

    void sessionCookieOnlyFromLoginAnswers_data()
    {
        QTest::addColumn<bool>("post");
        QTest::addColumn<QString>("path");
        QTest::addColumn<QByteArray>("setCookie");
        QTest::addColumn<QString>("stored");
        // The stored value is the part between the equals sign and the first semicolon, so
        // "catchova_session=abc123; Path=/" leaves abc123.
        QTest::newRow("guest GET") << false << "/auth/guest" << QByteArray("catchova_session=abc123; Path=/; HttpOnly") << "abc123";
        QTest::newRow("login POST") << true << "/auth/login" << QByteArray("catchova_session=zz9; Secure") << "zz9";
        QTest::newRow("apple login POST") << true << "/auth/login/apple" << QByteArray("catchova_session=ap; Secure") << "ap";
        // The same cookie as in the first row but with nothing after the value: it is expected not
        // to be stored.
        QTest::newRow("no semicolon") << false << "/auth/guest" << QByteArray("catchova_session=abc123") << "";
        QTest::newRow("other cookie") << false << "/auth/guest" << QByteArray("other=1; Path=/") << "";
        QTest::newRow("not a login URL") << false << "/prizes" << QByteArray("catchova_session=abc; Path=/") << "";
        // The method counts as well as the path: the login address answers a POST with a session,
        // but the same address fetched by GET stores nothing.
        QTest::newRow("login as GET") << false << "/auth/login" << QByteArray("catchova_session=abc; Path=/") << "";
    }
    void sessionCookieOnlyFromLoginAnswers()
    {
        QFETCH(bool, post);
        QFETCH(QString, path);
        QFETCH(QByteArray, setCookie);
        QFETCH(QString, stored);
        Answer a = ok();
        a.headers = {{"Set-Cookie", setCookie}};
        server->script("/1.0" + path.toUtf8(), {a});
        bool done = false;
        const QString url = NetworkManager::ApiHost() + path;
        if (post)
            net->Routines().start(net->Post<SimpleRecord>(1, url, QStringLiteral("a=1"), [&](auto) { done = true; }));
        else
            net->Routines().start(net->Get<SimpleRecord>(1, url, [&](auto) { done = true; }));
        QVERIFY(h.stepUntil([&] { return done; }));
        QCOMPARE(Preferences::GetString(DF::PREFS_SESSION_COOKIE), stored);
    }

    // Against the local arcade over real TLS: its CA is trusted only through the settings.
    void tlsTrustsOnlyTheSettingsCa()
    {
        QTemporaryDir data;
        // Declared after the directory, so it is destroyed before it and the arcade's data still
        // exists while the peer shuts down.
        NodePeer arcade;
        QString error;
        QVERIFY2(arcade.startArcade(data.path(), &error), qPrintable(error));
        // Moves the app from the loopback server to the arcade's own settings file. The
        // environment must be read from it before TlsTrust applies it. cleanup() clears the
        // override again.
        Environment::SetSettingsOverride(data.filePath(QStringLiteral("settings.json")));
        Environment::Instance()->GetProductFlavors(true);
        TlsTrust::applyEnvironment();

        std::optional<ConfigurationResult> config;
        bool done = false;
        net->Routines().start(net->Run(ApiCalls::Configuration(), [&](std::optional<ConfigurationResult> r) { done = true; config = r; }));
        QVERIFY(h.stepUntil([&] { return done; }));
        QVERIFY(config);
        QVERIFY(config->web.startsWith(QStringLiteral("127.0.0.1:")));

        // Without the arcade's CA the same request never gets an HTTP answer.
        TlsTrust::setExtraCaFile(QString());
        net->Network()->clearConnectionCache(); // a kept-alive, already verified link would be reused
        done = false;
        long failed = -1;
        auto call = ApiCalls::Configuration();
        // Without retries, and with the dialog's closing ending the request, the failure reaches
        // the callback after one attempt.
        call.spec.opts.errorRetry = false;
        call.spec.opts.retryCount = 0;
        net->Routines().start(net->Run(call, [&](auto) { done = true; }, [&](long s) { failed = s; }));
        QVERIFY(h.stepUntil([&] { return plainDialog()->IsActive(); }));
        // A failed handshake yields no HTTP status, so it is reported as 0, like a refused
        // connection.
        QVERIFY2(plainDialog()->Description().endsWith(QStringLiteral("[NE0]")), qPrintable(plainDialog()->Description()));
        plainDialog()->CloseDialog(false);
        QVERIFY(h.stepUntil([&] { return failed != -1; }));
        QCOMPARE(failed, 0L);
        QVERIFY(!done);
        QVERIFY(arcade.stop());
    }

    void configurationNamesTheWebHost_data()
    {
        QTest::addColumn<int>("code");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("webPath");
        QTest::newRow("200") << 200 << QByteArray("{\"api\":\"x\",\"web\":\"www.catchova.test\"}") << "https://www.catchova.test";
        // Both failing rows expect the same fallback address, whether the status or the body is at
        // fault.
        QTest::newRow("404 falls back") << 404 << QByteArray("{}") << "https://www.example.test";
        QTest::newRow("200 unreadable falls back") << 200 << QByteArray("nope") << "https://www.example.test";
    }
    void configurationNamesTheWebHost()
    {
        QFETCH(int, code);
        QFETCH(QByteArray, body);
        QFETCH(QString, webPath);
        Answer a;
        a.status = code;
        a.body = body;
        // This path has no /1.0 prefix, unlike the API calls.
        server->script("/configuration.json", {a});
        RoutineRef r = net->Routines().start(net->GetConfiguration());
        // GetConfiguration() is given no callback here, so the routine itself is watched. It must
        // end without user input in the 404 row too, since nothing here closes a dialog.
        QVERIFY(h.stepUntil([&] { return !r.running(); }));
        QCOMPARE(Environment::Instance()->m_WebPath, webPath);
        QVERIFY(!net->IsSendRequest());
    }
};

// Supplies main() and runs the private slots as tests. The moc output is included after it because
// the Q_OBJECT and Q_GADGET types are defined in this source file and not in a header.
QTEST_MAIN(TstNetwork)
#include "tst_network.moc"
