// The desktop sign-in providers against the real local arcade: the PKCE code flow through a
// headless consent, the credentials it yields opening Dave's account, cancel / error / time-out
// as results, forged answers refused, the one-shot loopback listener, and the token checks.
#include "AppHarness.h"
#include "frame/App.h"
#include "ArcadeControl.h"
#include "frame/FrameDriver.h"
#include "platform/signin/HeadlessConsent.h"
#include "platform/signin/OAuthPkceFlow.h"
#include "platform/signin/Pkce.h"
#include "platform/signin/SandboxAppleSignIn.h"
#include "platform/signin/SandboxFacebookLogin.h"
#include "platform/signin/SandboxLineLogin.h"
#include "platform/tls/TlsTrust.h"

#include <QElapsedTimer>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLoggingCategory>
#include <QMutex>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QScopeGuard>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTest>
#include <QUrlQuery>

#include <memory>
#include <optional>

namespace {

// Status 0 stands for no answer within the time allowed; the object is empty when the body is not
// a JSON object.
struct Http
{
    int status = 0;
    QJsonObject json;
};

// One provider behind one shape for the table-driven cases.
struct Provider
{
    // Both pointers are borrowed. The provider is a child of the test's `owner` and goes when
    // cleanup() resets that.
    QObject *object = nullptr;
    OAuthPkceFlow *flow = nullptr;
    std::function<void(std::function<void(const SignInResult &)>)> signIn;
    // Does nothing by default. Apple's provider delivers its answers only through Update(), so
    // there it has to run on each frame.
    std::function<void()> update = [] {};
    // The login form the credential yields for "/1.0/auth/login/<name>".
    std::function<QByteArray()> loginForm;
};

// Tokens can contain "+", "/" or "=", which a form body would misread unless they are
// percent-encoded.
QByteArray field(const char *name, const QString &value)
{
    return QByteArray(name) + '=' + QUrl::toPercentEncoding(value);
}

}

// Every test builds its providers through config(), which points them at the arcade and records
// the address they want opened in a browser. In place of a browser, either HeadlessConsent follows
// that address or a stub leaves it unanswered. pump() keeps frames and network going until the
// callback has run, and the test then compares the result, the listener's port and the arcade's
// count of token requests.
class TstSignIn : public QObject
{
    Q_OBJECT
    ArcadeControl arcade;
    QUrl base;
    QNetworkAccessManager net;
    std::unique_ptr<App> app;
    // Parent of all providers. cleanup() destroys it before the App, so no provider outlives the
    // frames it runs on.
    std::unique_ptr<QObject> owner;
    SandboxAppleSignIn *apple = nullptr;
    // The last address handed to an opener, fully encoded. The tests take the state and the
    // redirect address, with the listener's port, from it.
    QString lastAuthorizeUrl;

    // Real peers answer in real time; frames step virtual time in between, never ahead of it.
    bool pump(const std::function<bool()> &done, const std::function<void()> &perFrame = [] {}, int realMs = 20000)
    {
        // Each round steps the frame driver first and then runs perFrame, so an Update() in there
        // sees the frame just done. The result is false when realMs passes without `done` becoming
        // true.
        return AppHarness::pacedUntil(done, realMs, 16, [&](double ms) {
            FrameDriver::instance().step(ms);
            perFrame();
        });
    }

    // Waits by pumping, so frames go on while the answer is under way. It therefore needs the App
    // to exist.
    Http request(const QByteArray &verb, const QString &path, const QByteArray &body = {},
                 const QByteArray &type = "application/json")
    {
        QNetworkRequest req(base.resolved(QUrl(path)));
        req.setSslConfiguration(TlsTrust::configuration());
        // A null body, the default, means no content at all and gets no content type; an empty but
        // non-null body would get one.
        if (!body.isNull())
            req.setHeader(QNetworkRequest::ContentTypeHeader, type);
        QNetworkReply *reply = net.sendCustomRequest(req, verb, body);
        Http out;
        if (!pump([&] { return reply->isFinished(); }))
            return out;
        out.status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        out.json = QJsonDocument::fromJson(reply->readAll()).object();
        reply->deleteLater();
        return out;
    }
    // Sends settings to the arcade and returns its state. An empty object sets nothing, so
    // control({}) is the way to read the counters.
    QJsonObject control(const QJsonObject &body)
    {
        const Http r = request("POST", QStringLiteral("/__control/signin"), QJsonDocument(body).toJson(QJsonDocument::Compact));
        return r.json;
    }
    // Two tokens of one account differ as text but give the same hash, which makes this the way to
    // ask whether both belong to the same user.
    QString userIdHash(const QString &apiToken)
    {
        return request("GET", QStringLiteral("/1.0/auth/user_id_hash/?token=") + apiToken).json.value(QStringLiteral("data")).toString();
    }

    // Wraps the opener to note the address before passing it on. The ten-minute default keeps the
    // flow's own time-out out of the way of tests that are not about it.
    SandboxSignInConfig config(SignInUrlOpener opener, double timeout = 600)
    {
        SandboxSignInConfig c;
        c.base = base;
        c.timeoutSeconds = timeout;
        c.openUrl = [this, opener](const QUrl &url) {
            lastAuthorizeUrl = url.toString(QUrl::FullyEncoded);
            return opener(url);
        };
        return c;
    }

    // Hides the three providers' different calls behind the same functions. The form is built by a
    // lambda because the credentials exist only after the sign-in has finished.
    Provider make(const QString &name, SignInUrlOpener opener, double timeout = 600)
    {
        Provider p;
        if (name == QLatin1String("line")) {
            auto *line = new SandboxLineLogin(config(opener, timeout), owner.get());
            p.object = line;
            p.flow = line->Flow();
            p.signIn = [line](auto cb) { line->Login({QStringLiteral("profile"), QStringLiteral("openid"), QStringLiteral("email")}, cb); };
            p.loginForm = [line]() -> QByteArray { return field("access_token", line->AccessToken()) + '&' + field("id_token", line->IdToken()); };
        } else if (name == QLatin1String("facebook")) {
            auto *fb = new SandboxFacebookLogin(config(opener, timeout), owner.get());
            p.object = fb;
            p.flow = fb->Flow();
            p.signIn = [fb](auto cb) { fb->LogInWithReadPermissions({QStringLiteral("public_profile"), QStringLiteral("email")}, cb); };
            p.loginForm = [fb]() -> QByteArray { return field("access_token", fb->CurrentAccessToken()); };
        } else {
            apple = new SandboxAppleSignIn(config(opener, timeout), owner.get());
            // The Apple provider hands over its code in the callback alone, while the other two
            // keep their tokens for later reading. The shared buffer carries it from signIn to
            // loginForm and lives as long as either lambda does.
            auto code = std::make_shared<QByteArray>();
            auto *a = apple;
            p.object = a;
            p.flow = a->Flow();
            p.signIn = [a, code](auto cb) {
                a->LoginWithAppleId(AppleSignIn::IncludeFullName | AppleSignIn::IncludeEmail,
                                    [cb, code](const SignInResult &r, const AppleIdCredential &c) {
                                        *code = c.authorizationCode;
                                        cb(r);
                                    });
            };
            p.update = [a] { a->Update(); };
            p.loginForm = [code]() -> QByteArray { return field("authorization_code", QString::fromUtf8(*code)); };
        }
        return p;
    }

    // Runs one sign-in to its end. An empty optional means that the callback never came, which the
    // tests check apart from a failure that was reported.
    std::optional<SignInResult> run(Provider &p)
    {
        std::optional<SignInResult> result;
        p.signIn([&](const SignInResult &r) { result = r; });
        pump([&] { return result.has_value(); }, p.update);
        return result;
    }

    static void providerRows()
    {
        QTest::addColumn<QString>("provider");
        for (const char *name : {"line", "facebook", "apple"})
            QTest::newRow(name) << QString::fromLatin1(name);
    }
    quint16 listenerPortOfLastRequest() const
    {
        const QUrlQuery q(QUrl(lastAuthorizeUrl).query());
        // The redirect address is itself a value inside the query, so it has to be decoded fully
        // before its port can be read.
        return QUrl(q.queryItemValue(QStringLiteral("redirect_uri"), QUrl::FullyDecoded)).port();
    }
    // Tries a real connection to see whether the listener is closed. The wait blocks without
    // stepping frames, so it can only observe a state already reached.
    static bool portRefuses(quint16 port)
    {
        QTcpSocket probe;
        probe.connectToHost(QHostAddress::LocalHost, port);
        return !probe.waitForConnected(2000);
    }

private Q_SLOTS:
    void initTestCase()
    {
        QString error;
        QVERIFY2(arcade.start(&error), qPrintable(error));
        base = arcade.origin();
    }
    void cleanupTestCase() { arcade.stop(); }
    void init()
    {
        // The order matters: providers need the App, and the reset request at the end of init()
        // already steps frames.
        app = std::make_unique<App>(); // a fresh application: frames and routines start anew
        owner = std::make_unique<QObject>();
        apple = nullptr;
        lastAuthorizeUrl.clear();
        // Also sets the arcade's count of token requests back to zero, which the tests compare as
        // an absolute number.
        QCOMPARE(request("POST", QStringLiteral("/__control/reset"), "{}").status, 200);
    }
    void cleanup()
    {
        // Providers first, then the App beneath them.
        owner.reset();
        app.reset();
    }

    void pkceS256_data()
    {
        QTest::addColumn<QByteArray>("verifier");
        QTest::addColumn<QByteArray>("challenge");
        // The published pair pins the exact form: SHA-256 of the verifier's characters, in
        // base64url without padding. A hex digest or a trailing "=" would fail here.
        QTest::newRow("RFC 7636 appendix B") << QByteArrayLiteral("dBjftJeZ4CVP-mB92K27uhbUJU1p1r_wW1gFWFOEjXk")
                                              << QByteArrayLiteral("E9Melhoa2OwvFrEMTJguCHaoeK1t8URWbuGJSstw-cM");
    }
    void pkceS256()
    {
        QFETCH(QByteArray, verifier);
        QFETCH(QByteArray, challenge);
        QCOMPARE(Pkce::ChallengeS256(verifier), challenge);
        // Fresh verifiers: 43 base64url characters (32 random bytes), never the same twice.
        const QByteArray a = Pkce::NewVerifier();
        const QByteArray b = Pkce::NewVerifier();
        // 32 bytes are 256 bits; at 6 bits a character that is 42.67, so 43 without padding.
        QCOMPARE(a.size(), 43);
        QVERIFY(a != b);
        // The cast is needed because std::isalnum is undefined for negative values, which a plain
        // char can have.
        for (char c : a)
            QVERIFY(std::isalnum(static_cast<unsigned char>(c)) || c == '-' || c == '_');
    }

    // Auto-approve: the credential opens Dave's account, and the listener is gone afterwards.
    void signInOpensDavesAccount_data() { providerRows(); }
    void signInOpensDavesAccount()
    {
        QFETCH(QString, provider);
        if (provider == QLatin1String("apple") && !AppleSignIn::IsSupported())
            QSKIP("Sign in with Apple is not built in");
        // The arcade's consent page then redirects at once, with no form to press.
        control({{QStringLiteral("auto_approve"), true}});
        Provider p = make(provider, HeadlessConsent::Opener(owner.get()));
        const auto result = run(p);
        QVERIFY(result);
        QVERIFY2(result->IsSuccess(), qPrintable(result->error));

        // Read from the recorded address, so this checks what was really sent and not what the
        // flow claims.
        const QUrlQuery authorize(QUrl(lastAuthorizeUrl).query());
        QCOMPARE(authorize.queryItemValue(QStringLiteral("code_challenge_method")), QStringLiteral("S256"));
        QVERIFY(!authorize.queryItemValue(QStringLiteral("state")).isEmpty());
        QVERIFY(portRefuses(listenerPortOfLastRequest()));
        QVERIFY(!p.flow->IsRunning());

        // The credential has to be good for the app's own login call as well, not just reported as
        // a success by the provider.
        const Http login = request("POST", QStringLiteral("/1.0/auth/login/") + provider, p.loginForm() + "&language=en",
                                   "application/x-www-form-urlencoded");
        QCOMPARE(login.json.value(QStringLiteral("result")).toBool(), true);
        // "data" holds a token made for this login, so it cannot be compared with the known one
        // directly; the hashes show that both open the same account.
        QCOMPARE(userIdHash(login.json.value(QStringLiteral("data")).toString()), userIdHash(QStringLiteral("tok-dave")));
    }

    void outcomes_data()
    {
        QTest::addColumn<QString>("provider");
        QTest::addColumn<QString>("next");
        QTest::addColumn<int>("status");
        for (const char *name : {"line", "facebook", "apple"}) {
            // Declining must come back as Cancelled and a provider error as Failed, because
            // callers treat the two differently from a success and from each other.
            QTest::addRow("%s cancel", name) << QString::fromLatin1(name) << QStringLiteral("cancel") << int(SignInStatus::Cancelled);
            QTest::addRow("%s error", name) << QString::fromLatin1(name) << QStringLiteral("error") << int(SignInStatus::Failed);
        }
    }
    void outcomes()
    {
        QFETCH(QString, provider);
        QFETCH(QString, next);
        QFETCH(int, status);
        if (provider == QLatin1String("apple") && !AppleSignIn::IsSupported())
            QSKIP("Sign in with Apple is not built in");
        // "next" tells the arcade how to answer the coming consent instead of issuing a code.
        control({{QStringLiteral("auto_approve"), true}, {QStringLiteral("next"), next}});
        Provider p = make(provider, HeadlessConsent::Opener(owner.get()));
        const auto result = run(p);
        QVERIFY(result);
        QVERIFY2(int(result->status) == status, qPrintable(result->error));
        // No code was issued, so nothing was exchanged.
        QCOMPARE(control({}).value(QStringLiteral("token_requests")).toInt(), 0);
    }

    // Nobody answers: the sign-in fails when the time-out has passed on the frames' clock.
    void timeOut()
    {
        // The opener claims that the page was opened and then does nothing, like a user who walks
        // away. The limit is 5 seconds.
        Provider p = make(QStringLiteral("facebook"), [](const QUrl &) { return true; }, 5);
        std::optional<SignInResult> result;
        p.signIn([&](const SignInResult &r) { result = r; });
        // Can be read without a wait, since the opener was called within signIn().
        const quint16 port = listenerPortOfLastRequest();
        QVERIFY(port != 0);
        QVERIFY(p.flow->IsListening());
        // 4900 ms is just short of the limit and must not end the sign-in; 200 more make 5100 and
        // must. Stepping the driver moves virtual time only, so the test does not sit through five
        // real seconds.
        FrameDriver::instance().stepFor(4900, 100);
        QVERIFY(!result);
        FrameDriver::instance().stepFor(200, 100);
        QVERIFY(result);
        QVERIFY(result->IsFailed());
        QCOMPARE(result->error, QStringLiteral("timed out"));
        QVERIFY(portRefuses(port));
    }

    // Answers that are not the one this app asked for are refused without an exchange.
    void forgedRedirect_data()
    {
        QTest::addColumn<QString>("provider");
        QTest::addColumn<QString>("change");
        QTest::addColumn<QString>("error");
        QTest::newRow("other state") << QStringLiteral("line") << QStringLiteral("state") << QStringLiteral("state mismatch");
        QTest::newRow("no state") << QStringLiteral("facebook") << QStringLiteral("nostate") << QStringLiteral("state mismatch");
    }
    void forgedRedirect()
    {
        QFETCH(QString, provider);
        QFETCH(QString, change);
        QFETCH(QString, error);
        control({{QStringLiteral("auto_approve"), true}});
        // This hook receives the redirect the arcade produced and returns the one to deliver, so
        // all else in the answer stays genuine.
        Provider p = make(provider, HeadlessConsent::Opener(owner.get(), [change](const QUrl &back) {
            QUrl url = back;
            QUrlQuery q(url);
            if (change == QLatin1String("path")) {
                url.setPath(QStringLiteral("/elsewhere"));
                return url;
            }
            const QString state = q.queryItemValue(QStringLiteral("state"));
            // The state is taken out first. For "nostate" it stays out; for "state" a changed one
            // is put in.
            q.removeAllQueryItems(QStringLiteral("state"));
            // Only the last character changes: an "A" becomes "B" and anything else becomes "A".
            // The value therefore always differs while keeping its length, so a comparison of
            // lengths or beginnings would not notice.
            if (change == QLatin1String("state"))
                q.addQueryItem(QStringLiteral("state"), state.left(state.size() - 1) + QLatin1Char(state.endsWith(QLatin1Char('A')) ? 'B' : 'A'));
            url.setQuery(q);
            return url;
        }));
        const auto result = run(p);
        QVERIFY(result);
        QVERIFY(result->IsFailed());
        QCOMPARE(result->error, error);
        // The arcade did issue a code here, so a zero shows that the flow dropped it before the
        // exchange.
        QCOMPARE(control({}).value(QStringLiteral("token_requests")).toInt(), 0);
        // A refused answer ends the sign-in as well, and with it the listener.
        QVERIFY(portRefuses(listenerPortOfLastRequest()));
    }

    // The listener takes one answer on its callback path, on 127.0.0.1; a request on another path
    // is turned away and the sign-in goes on waiting for its own answer.
    void listenerTakesOneAnswerOnItsPath()
    {
        Provider p = make(QStringLiteral("line"), [](const QUrl &) { return true; });
        std::optional<SignInResult> result;
        p.signIn([&](const SignInResult &r) { result = r; });
        const QUrlQuery authorize(QUrl(lastAuthorizeUrl).query());
        const QUrl redirect(authorize.queryItemValue(QStringLiteral("redirect_uri"), QUrl::FullyDecoded));
        // The true state is used in both requests below, which leaves the path as the only
        // difference between them.
        const QString state = authorize.queryItemValue(QStringLiteral("state"), QUrl::FullyDecoded);
        QCOMPARE(redirect.host(), QStringLiteral("127.0.0.1"));
        QCOMPARE(redirect.port(), int(p.flow->ListenerPort()));

        // Carries an otherwise valid cancel answer. If the listener ignored the path, the sign-in
        // would end here as cancelled.
        QUrl stray = redirect;
        stray.setPath(QStringLiteral("/elsewhere"));
        stray.setQuery(QStringLiteral("error=access_denied&state=") + state);
        QNetworkReply *strayReply = net.get(QNetworkRequest(stray));
        QVERIFY(pump([&] { return strayReply->isFinished(); }));
        QVERIFY(strayReply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt() != 200);
        strayReply->deleteLater();
        QVERIFY(!result);
        QVERIFY(p.flow->IsListening());

        QUrl back = redirect;
        back.setQuery(QStringLiteral("error=access_denied&state=") + state);
        QNetworkReply *answer = net.get(QNetworkRequest(back));
        // The reply to the browser and the result for the app arrive separately, so both are
        // awaited.
        QVERIFY(pump([&] { return answer->isFinished() && result.has_value(); }));
        QCOMPARE(answer->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(), 200);
        answer->deleteLater();
        // "access_denied" is the standard OAuth error for a user who declines, which is why it
        // counts as a cancel and not as a failure.
        QVERIFY(result->IsCancelled());
        QVERIFY(!p.flow->IsListening());
        QVERIFY(portRefuses(redirect.port()));
        QCOMPARE(control({}).value(QStringLiteral("token_requests")).toInt(), 0);
    }

    void tokenChecks()
    {
        control({{QStringLiteral("auto_approve"), true}});
        auto *line = new SandboxLineLogin(config(HeadlessConsent::Opener(owner.get())), owner.get());
        std::optional<SignInResult> r;
        // Waits for the step just started and hands back its result. `r` is emptied on the way
        // out; otherwise the next wait would return at once with the old answer.
        auto wait = [&](const std::function<void()> &perFrame = [] {}) {
            pump([&] { return r.has_value(); }, perFrame);
            const SignInResult out = r.value_or(SignInResult::Failed(QStringLiteral("no answer")));
            if (!out.IsSuccess())
                qInfo("sign-in step: %s", qPrintable(out.error));
            r.reset();
            return out;
        };
        line->VerifyAccessToken([&](const SignInResult &x) { r = x; });
        QVERIFY(wait().IsFailed()); // nothing to verify yet
        line->Login({QStringLiteral("openid")}, [&](const SignInResult &x) { r = x; });
        QVERIFY(wait().IsSuccess());
        // An ID token is a JWT: header, payload and signature joined by two dots.
        QCOMPARE(line->IdToken().count(QLatin1Char('.')), 2);
        line->VerifyAccessToken([&](const SignInResult &x) { r = x; });
        QVERIFY(wait().IsSuccess());
        line->Logout([&](const SignInResult &x) { r = x; });
        QVERIFY(wait().IsSuccess());
        QVERIFY(!line->IsLoggedIn());

        auto *fb = new SandboxFacebookLogin(config(HeadlessConsent::Opener(owner.get())), owner.get());
        bool initialised = false;
        QList<bool> shown;
        // The second callback reports whether the app is in front. The list collects its calls in
        // order, and one sign-in is to give exactly false and then true.
        fb->Init([&] { initialised = true; }, [&](bool s) { shown << s; });
        QVERIFY(pump([&] { return initialised; }));
        fb->LogInWithReadPermissions({QStringLiteral("public_profile")}, [&](const SignInResult &x) { r = x; });
        QVERIFY(wait().IsSuccess());
        QCOMPARE(shown, (QList<bool>{false, true}));
        fb->CheckAccessToken([&](const SignInResult &x) { r = x; });
        QVERIFY(wait().IsSuccess());
        // Expires the tokens on the server alone. The provider learns of it only by asking, so the
        // next check must fail and also drop the login held locally.
        control({{QStringLiteral("expire_tokens"), true}});
        fb->CheckAccessToken([&](const SignInResult &x) { r = x; });
        QVERIFY(wait().IsFailed());
        QVERIFY(!fb->IsLoggedIn());

        if (!AppleSignIn::IsSupported())
            return;
        auto *a = new SandboxAppleSignIn(config(HeadlessConsent::Opener(owner.get())), owner.get());
        AppleIdCredential cred;
        a->LoginWithAppleId(AppleSignIn::IncludeEmail, [&](const SignInResult &x, const AppleIdCredential &c) {
            r = x;
            cred = c;
        });
        // Without Update() on each frame the callback would never run and the wait would end with
        // "no answer".
        QVERIFY(wait([a] { a->Update(); }).IsSuccess());
        QCOMPARE(cred.user, QStringLiteral("sandbox.dave"));
        int revoked = 0;
        a->SetCredentialsRevokedCallback([&] { ++revoked; });
        std::optional<AppleCredentialState> state;
        // Asks for one user's credential state and returns whether the question itself was
        // answered. `state` is emptied first, so a value from an earlier call cannot pass for the
        // new one.
        auto askState = [&](const QString &user) {
            state.reset();
            a->GetCredentialState(user, [&](const SignInResult &x, AppleCredentialState s) {
                r = x;
                state = s;
            });
            return wait([a] { a->Update(); }).IsSuccess();
        };
        QVERIFY(askState(cred.user));
        QCOMPARE(state, AppleCredentialState::Authorized);
        // An unknown user is a successful answer with the state NotFound, not an error.
        QVERIFY(askState(QStringLiteral("sandbox.nobody")));
        QCOMPARE(state, AppleCredentialState::NotFound);
        // Revoked on the server. The provider must report it both ways: as the state it returns
        // and through the callback, which may run only once.
        control({{QStringLiteral("revoke_apple"), QStringLiteral("dave")}});
        QVERIFY(askState(cred.user));
        QCOMPARE(state, AppleCredentialState::Revoked);
        QCOMPARE(revoked, 1);
        // Quick login relies on an existing authorisation, so it has to fail now that this one is
        // revoked.
        a->QuickLogin([&](const SignInResult &x, const AppleIdCredential &) { r = x; });
        QVERIFY(wait([a] { a->Update(); }).IsFailed());
    }

    // With every log category on, Qt's own included, a whole sign-in leaves neither the code nor
    // a token in any message.
    void noSecretInTheLog()
    {
        // Static because a Qt message handler is a plain function pointer: the lambda below cannot
        // capture, so it can reach only static or global variables.
        static QMutex lock;
        static QStringList messages;
        messages.clear();
        QLoggingCategory::setFilterRules(QStringLiteral("*=true"));
        const QtMessageHandler previous = qInstallMessageHandler([](QtMsgType, const QMessageLogContext &, const QString &m) {
            const QMutexLocker locked(&lock);
            messages << m;
        });
        // A failed check returns from the test early. The guard then still takes the handler and
        // the filter rules back, so later tests do not log into this list.
        auto restore = qScopeGuard([previous] {
            qInstallMessageHandler(previous);
            QLoggingCategory::setFilterRules(QString());
        });
        control({{QStringLiteral("auto_approve"), true}});
        QString code;
        // The hook notes the code from the redirect and passes it on unchanged; it is the only
        // place where the test can see it.
        auto *line = new SandboxLineLogin(config(HeadlessConsent::Opener(owner.get(), [&code](const QUrl &back) {
            code = QUrlQuery(back).queryItemValue(QStringLiteral("code"));
            return back;
        })), owner.get());
        std::optional<SignInResult> r;
        line->Login({QStringLiteral("openid")}, [&](const SignInResult &x) { r = x; });
        QVERIFY(pump([&] { return r.has_value(); }));
        // The normal path restores by hand and early. The handler must be gone before the lock is
        // taken below, as a message logged while it is held would wait on this same thread.
        restore.dismiss();
        qInstallMessageHandler(previous);
        QLoggingCategory::setFilterRules(QString());
        QVERIFY2(r->IsSuccess(), qPrintable(r->error));
        const QStringList secrets{code, line->AccessToken(), line->IdToken()};
        const QMutexLocker locked(&lock);
        for (const QString &secret : secrets) {
            // An empty string is contained in every message and a very short one could match by
            // chance, so the search means something only with secrets of some length.
            QVERIFY(secret.size() >= 16);
            for (const QString &m : std::as_const(messages))
                QVERIFY2(!m.contains(secret), qPrintable(m));
        }
    }

    // A second sign-in while one runs fails at once and leaves the first alone.
    void oneAtATime()
    {
        Provider p = make(QStringLiteral("line"), [](const QUrl &) { return true; }, 5);
        std::optional<SignInResult> first, second;
        p.signIn([&](const SignInResult &r) { first = r; });
        p.signIn([&](const SignInResult &r) { second = r; });
        // No frame has been stepped, so the refusal comes from within the second call itself.
        QVERIFY(second && second->IsFailed());
        QVERIFY(!first);
        QVERIFY(p.flow->IsRunning());
        // Cancelling reports to the first caller at once, which also shows that the refused
        // attempt did not replace its callback.
        p.flow->Cancel();
        QVERIFY(first && first->IsCancelled());
    }
};

QTEST_MAIN(TstSignIn)
#include "tst_signin.moc"
