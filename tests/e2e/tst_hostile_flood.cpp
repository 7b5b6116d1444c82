// Malformed and wrong-typed server input at scale: the real arcade sends 10 000 bad events on
// the play channel and 10 000 on the live video (through its control API) to a connected
// GameSocket and GameStreaming, and a loopback server gives the request pipeline 1 000 bad
// answers. Nothing may crash or hang, and each part still works afterwards.
#include "AppHarness.h"
#include "ArcadeControl.h"
#include "LoopbackHttpServer.h"
#include "api/ApiCalls.h"
#include "api/NetworkManager.h"
#include "api/records/Records.h"
#include "frame/DF.h"
#include "frame/Environment.h"
#include "play/GameSocket.h"
#include "play/GameStreaming.h"
#include "platform/socketio/SocketIoClient.h"
#include "platform/tls/TlsTrust.h"
#include "platform/video/VideoFrameItem.h"
#include "storage/Preferences.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>

// Sends a connected client long runs of bad input, then checks that a good message on the same
// path is still read. The play and video tests take a booth record from booth(), connect with it,
// and push batches through controlCall, stepping the app's frames so that the client reads while
// more arrives. httpFlood instead points the environment at a scripted loopback server and queues
// its requests on a new NetworkManager, with FloodRecord as its smallest record type. init and
// cleanup run around each test row, but one arcade serves the whole run, so the socket tests wait
// for their threads to end.
struct FloodRecord {
    Q_GADGET
    Q_PROPERTY(bool result MEMBER result)
    Q_PROPERTY(QString message MEMBER message)
public:
    // Starts false so that the final check in httpFlood proves something: a record whose fields
    // were never filled in cannot pass for the good answer.
    bool result = false;
    QString message;
};

namespace {
// Counts for the play channel and again for each of the two videoFlood rows, so the video part
// sends 20 000 events in all.
constexpr int kEvents = 10000;
constexpr int kBatch = 500; // events per control call, well inside its body limit
constexpr int kAnswers = 1000;

// Values of every JSON type, out of range, of the wrong type, nested deep, or huge.
QList<QJsonValue> badValues()
{
    // Starts as [1] and is wrapped 60 times, which gives 61 arrays inside one another.
    QJsonValue deep = QJsonArray{1};
    for (int i = 0; i < 60; ++i)
        deep = QJsonArray{deep};
    // Parses one literal into an object. A literal that does not parse gives an empty object
    // without any error, so a typing mistake here would quietly weaken the flood.
    auto obj = [](const char *json) { return QJsonDocument::fromJson(json).object(); };
    // There are 42 values. 2147483648 and -2147483649 are the first whole numbers outside a 32-bit
    // int on either side, and 1e300 is far outside any integer type. Both socket tests index this
    // list by its size, so entries can be added without touching their loops, but the size also
    // decides which event meets which value.
    return {
        QJsonValue(QJsonValue::Null), true, false, 0, -1, 1e300, -1e300, 1.5, 2147483648.0, -2147483649.0,
        QString(), QStringLiteral("x"), QString(10000, QLatin1Char('z')), QJsonArray{}, QJsonArray{1, QStringLiteral("a"), QJsonValue()},
        QJsonObject{}, deep,
        obj(R"({"point":"x"})"), obj(R"({"point":1e300})"), obj(R"({"point":-1e300})"), obj(R"({"point":null})"),
        obj(R"({"status":5})"), obj(R"({"status":"sold_out","data":7})"), obj(R"({"status":"error","data":"camera","cameraNo":1e300})"),
        obj(R"({"event":1})"), obj(R"({"event":"start","result":"yes"})"), obj(R"({"event":"move","button":1e300})"),
        obj(R"({"event":"reserve","result":[],"entries":-1e300})"), obj(R"({"event":"end","prize":{"a":{}}})"),
        obj(R"({"branch_prize":"x"})"), obj(R"({"branch_prize":{"":{"prize_stock":1e300}}})"), obj(R"({"branch_prize":{"a":null}})"),
        obj(R"({"maintenance":"no"})"), obj(R"({"vip_user_id":"x","vip_booth_status":1,"assist_booth_status":[]})"),
        obj(R"({"continue_limit":1e300})"), obj(R"({"continue_time":"x"})"), obj(R"({"keep_time":-1e300})"),
        obj(R"({"assist_ratio":{"x":1}})"), obj(R"({"width":1e300,"height":-1})"), obj(R"({"width":"640","height":[480]})"),
        obj(R"({"width":100000,"height":100000})"), obj(R"({"width":4096,"height":4096})"),
    };
}

// The upper bound of bounded() is exclusive, hence max + 1: the length runs from 0 to max, and an
// empty array is a possible result. The callers seed their generators with constants, so each run
// sends the same bytes and a failure can be repeated.
QByteArray randomBytes(QRandomGenerator &rng, int max)
{
    QByteArray b(int(rng.bounded(max + 1)), Qt::Uninitialized);
    for (char &c : b)
        c = char(rng.bounded(256));
    return b;
}
} // namespace

class TstHostileFlood : public QObject
{
    Q_OBJECT
    AppHarness h;
    ArcadeControl arcade;
    // The arcade's origin, known only after it has started; controlCall resolves its paths against
    // it.
    QUrl controlBase;
    // Separate from the app's NetworkManager, so control calls do not queue behind the requests
    // under test. It is created in init and destroyed in cleanup for each test row.
    std::unique_ptr<QNetworkAccessManager> control;

    // One control call, answered within real seconds while the frames go on.
    QJsonObject controlCall(const QString &path, const QJsonObject &body)
    {
        // The leading slash makes the path absolute, so it replaces any path in the origin and
        // keeps the scheme, host and port.
        QNetworkRequest req(controlBase.resolved(QUrl(QStringLiteral("/__control/") + path)));
        req.setHeader(QNetworkRequest::ContentTypeHeader, QByteArray("application/json"));
        req.setSslConfiguration(TlsTrust::configuration());
        QNetworkReply *reply = control->post(req, QJsonDocument(body).toJson(QJsonDocument::Compact));
        // Stepping the app instead of blocking lets the client under test go on receiving events
        // while the arcade is still sending the batch.
        const bool done = h.stepUntil([&] { return reply->isFinished(); }, 60000);
        const QByteArray answer = reply->readAll();
        const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        // Deletion waits for the event loop, so the warning below can still read the reply's error
        // string.
        reply->deleteLater();
        // The status is 0 when no HTTP answer came. Every failure returns an empty object, in
        // which a missing count reads as 0, so the callers' comparisons of "sent" and "viewers"
        // fail without a check of their own.
        if (!done || status != 200) {
            qWarning("control %s: %d %s %s", qPrintable(path), status, qPrintable(reply->errorString()), answer.constData());
            return {};
        }
        return QJsonDocument::fromJson(answer).object();
    }

    // Returns a default record on a timeout or a refused request, because QVERIFY returns without
    // a value and cannot be used in a method that has a result. Callers must therefore check that
    // the token or the stream is not empty.
    BoothResultData booth()
    {
        std::optional<BoothResult> result;
        // Kept apart from result, since an answer may arrive without a record; waiting for result
        // alone would turn that into a full timeout.
        bool answered = false;
        NetworkManager *net = NetworkManager::Instance();
        // Booth 101 is also the booth that playChannelFlood names in its play/emit calls. The two
        // must stay the same, or the events go to a booth this client has not joined.
        net->Routines().start(net->Run(ApiCalls::BoothsIndex(101, 201), [&](std::optional<BoothResult> r) {
            answered = true;
            result = r;
        }));
        if (!h.stepUntil([&] { return answered; }, 30000) || !result || !result->Result())
            return {};
        return result->BoothData();
    }

private Q_SLOTS:
    void initTestCase()
    {
        QString error;
        QVERIFY2(arcade.start(&error), qPrintable(error));
        controlBase = arcade.origin();
    }
    void cleanupTestCase() { arcade.stop(); }
    void init()
    {
        h.setUp();
        arcade.applyToApp();
        control = std::make_unique<QNetworkAccessManager>();
        Preferences::SetString(DF::PREFS_KEY_API_TOKEN, QStringLiteral("tok-alice"));
    }
    void cleanup()
    {
        // Goes before the harness is torn down, and takes any reply it still owns with it.
        control.reset();
        Environment::SetSettingsOverride({});
        h.tearDown();
    }

    void playChannelFlood()
    {
        const BoothResultData b = booth();
        QVERIFY(!b.token.isEmpty());
        GameSocket socket;
        int points = -1;
        int hooks = 0;
        bool disconnected = false;
        // Events reach the callbacks as soon as the main loop turns, many between two looks
        // of the test: what came after the good balance is kept, not only the latest value.
        bool good = false;
        // Filled only once good is set. The callback appends before it updates good, so the 4321
        // itself is not in the list and whatever is in it came later.
        QList<int> afterGood;
        socket.OnPointEvent = [&](int p) {
            points = p;
            if (good)
                afterGood.append(p);
            good = good || p == 4321;
        };
        // Every hook gets a handler, so bad events that pass the parsing also run the call into
        // the app's side.
        socket.OnEntryEvent = socket.OnAudienceEvent = socket.OnContinueLimitEvent = socket.OnStockEvent
            = socket.OnCameraErrorEvent = socket.OnCameraSuccessEvent = [&](int) { ++hooks; };
        socket.OnAlertEvent = [&](const QString &) { ++hooks; };
        socket.OnButtonEvent = socket.OnAssistRatioEvent = socket.OnVipStateEvent = [&](const QJsonObject &) { ++hooks; };
        socket.OnPlayStartEvent = socket.OnPlayStartingEvent = socket.OnReserveChanged = socket.OnGameAssist
            = socket.OnBoothKeep = [&](bool) { ++hooks; };
        socket.OnSuccessEvent = socket.OnEndEvent = socket.OnTimeoutEvent = socket.OnPlayStartingErrorEvent = [&] { ++hooks; };
        socket.OnContinueTimeEvent = socket.OnBoothKeepTimeEvent = [&](float) { ++hooks; };
        socket.OnStateEvent = [&](GameState) { ++hooks; };
        socket.OnDisconnect = [&] { disconnected = true; };
        // Comes after the hooks are set, so that the first events, such as the opening balance,
        // find their callbacks.
        socket.Initialize(b);
        QVERIFY(h.stepUntil([&] { return points == 500; }, 30000));
        const int balance = points; // what the server answers to each poll

        const QStringList names{QStringLiteral("entries"), QStringLiteral("audience"), QStringLiteral("point"),
                                QStringLiteral("booth_status"), QStringLiteral("status"), QStringLiteral("alert"),
                                QStringLiteral("play"), QStringLiteral("count"), QStringLiteral("changed_status"),
                                QStringLiteral("data_info"), QStringLiteral("get_init"), QStringLiteral("zz")};
        const QList<QJsonValue> values = badValues();
        QRandomGenerator rng(12345);
        int sent = 0;
        while (sent < kEvents) {
            QJsonArray events;
            for (int i = 0; i < kBatch && sent < kEvents; ++i, ++sent) {
                QJsonObject e{{QStringLiteral("event"), names.at(sent % names.size())}};
                // Moves to the next value only after all 12 names have had the current one, so
                // each name meets each of the 44 picks in 528 events, and 10 000 events go through
                // that more than 18 times. For example, event 504 gives 504 / 12 = 42, which sends
                // random bytes, and event 516 gives 43, which sends no argument.
                const int pick = (sent / int(names.size())) % int(values.size() + 2);
                if (pick == values.size())
                    e.insert(QStringLiteral("base64"), QString::fromLatin1(randomBytes(rng, 64).toBase64()));
                else if (pick < values.size())
                    e.insert(QStringLiteral("data"), values.at(pick)); // else: no argument at all
                events.append(e);
            }
            const QJsonObject answer = controlCall(QStringLiteral("play/emit"),
                                                   {{QStringLiteral("booth"), 101}, {QStringLiteral("events"), events}});
            // Confirms that the whole batch went out; otherwise the test could pass without having
            // sent its flood.
            QCOMPARE(answer.value(QLatin1String("sent")).toInt(), events.size());
            h.step();
        }
        // The channel still answers: a good balance after all that arrives and is read.
        controlCall(QStringLiteral("play/emit"), {{QStringLiteral("booth"), 101}, {QStringLiteral("event"), QStringLiteral("point")},
                                                  {QStringLiteral("data"), QJsonObject{{QStringLiteral("point"), 4321}}}});
        QVERIFY2(h.stepUntil([&] { return good; }, 60000), qPrintable(QString::number(points)));
        // Nothing of the flood overtook it: after it only the server's own poll answers.
        h.stepFor(3000);
        // The server's poll repeats the real balance of 500. Any other number here would be a
        // flood event handled after the good one, out of order.
        for (int p : afterGood)
            QCOMPARE(p, balance);
        // Checked before the deliberate Disconnect below, so it speaks for the flood alone.
        QVERIFY(!disconnected);
        // The number of hooks is only reported: a bad event may be dropped or passed on, and the
        // test demands neither.
        qInfo("play channel: %d bad events, %d hooks fired", kEvents, hooks);
        socket.Disconnect();
        QVERIFY(h.stepUntil([] { return SocketIoClient::liveThreads() == 0; }, 30000));
    }

    void videoFlood_data()
    {
        QTest::addColumn<bool>("startCodes");
        QTest::newRow("garbage and wrong types") << false;
        QTest::newRow("garbage behind start codes") << true;
    }
    void videoFlood()
    {
        QFETCH(bool, startCodes);
        // Start codes with garbage behind them announce pictures of odd sizes; their conversion
        // once wrote past the picture's buffer.
        const BoothResultData b = booth();
        QVERIFY(!b.stream.isEmpty());
        auto *view = new VideoFrameItem(h.screens());
        view->setSize(QSizeF(1125, 844));
        GameStreaming stream;
        stream.setView(view);
        const int station = b.data_booth > 0 ? b.data_booth : b.booth_id;
        stream.Initialize(b.stream, station, 1);
        // A first picture proves that the decoder and the view work before the flood starts, so a
        // later failure belongs to the flood.
        QVERIFY(h.stepUntil([&] { return view->hasFrame(); }, 30000));

        const QList<QJsonValue> values = badValues();
        // Both rows use this seed and draw in the same order, so they send the same random bytes
        // and differ only in what stands before them in case 1.
        QRandomGenerator rng(777);
        // A real access unit's start, cut short or corrupted, looks most like what the decoder expects.
        const QByteArray nalStarts[] = {QByteArray("\x00\x00\x00\x01\x67", 5), QByteArray("\x00\x00\x00\x01\x68", 5),
                                        QByteArray("\x00\x00\x00\x01\x65", 5), QByteArray("\x00\x00\x01\x41", 4)};
        int sent = 0;
        while (sent < kEvents) {
            QJsonArray events;
            for (int i = 0; i < kBatch && sent < kEvents; ++i, ++sent) {
                QJsonObject e;
                // Each kind gets a fifth of the events, 2 000 per row. In case 1, sent runs 1, 6,
                // 11, 16, and sent % 4 gives 1, 2, 3, 0, so all four start codes take their turn.
                switch (sent % 5) {
                case 0: // garbage bytes
                    e = {{QStringLiteral("event"), QStringLiteral("stream-data")},
                         {QStringLiteral("base64"), QString::fromLatin1(randomBytes(rng, 512).toBase64())}};
                    break;
                case 1: // a start code and garbage behind it, or more plain garbage
                    e = {{QStringLiteral("event"), QStringLiteral("stream-data")},
                         {QStringLiteral("base64"), QString::fromLatin1(QByteArray((startCodes ? nalStarts[sent % 4] : QByteArray("\xff", 1)) + randomBytes(rng, 200)).toBase64())}};
                    break;
                case 2: // stream data of the wrong type
                    // With 42 values and steps of 5, which share no factor, this case reaches
                    // every value within 210 events. If the list grew to 45 values, it would see
                    // only 9 of them; cases 3 and 4 depend on the size in the same way.
                    e = {{QStringLiteral("event"), QStringLiteral("stream-data")}, {QStringLiteral("data"), values.at(sent % values.size())}};
                    break;
                case 3: // a size announcement that is wrong, absurd or of the wrong type
                    e = {{QStringLiteral("event"), QStringLiteral("stream-init")}, {QStringLiteral("data"), values.at(sent % values.size())}};
                    break;
                default: // events the client does not know
                    e = {{QStringLiteral("event"), QStringLiteral("stream-%1").arg(sent % 7)}, {QStringLiteral("data"), values.at(sent % values.size())}};
                }
                events.append(e);
            }
            const QJsonObject answer = controlCall(QStringLiteral("streams/emit"),
                                                   {{QStringLiteral("station"), station}, {QStringLiteral("events"), events}});
            // This client must still be the station's one viewer after every batch, so a dropped
            // connection shows up here at once.
            QCOMPARE(answer.value(QLatin1String("viewers")).toInt(), 1);
            h.step();
        }
        // The real size again; then the arcade's own stream must show new pictures.
        controlCall(QStringLiteral("streams/emit"), {{QStringLiteral("station"), station}, {QStringLiteral("event"), QStringLiteral("stream-init")},
                                                     {QStringLiteral("data"), QJsonObject{{QStringLiteral("width"), 640}, {QStringLiteral("height"), 480}}}});
        // (Garbage with a start code can pass for a parameter set and resize the picture until
        // the next real key frame.)
        const uint64_t shown = view->framesShown();
        // Both conditions must hold at the same look: at least 11 pictures since the flood, and
        // the real size. New pictures alone could still come from garbage that had changed the
        // size.
        QVERIFY2(h.stepUntil([&] { return view->framesShown() > shown + 10 && view->videoSize() == QSize(640, 480); }, 60000),
                 qPrintable(QStringLiteral("%1 frames shown at %2x%3").arg(view->framesShown()).arg(view->videoSize().width()).arg(view->videoSize().height())));
        stream.Disconnect();
        QVERIFY(h.stepUntil([] { return SocketIoClient::liveThreads() == 0; }, 30000));
    }

    // 1 000 answers with status 200 whose bodies are anything but the record: the pipeline
    // hands each caller a record or nothing, never hangs, and the next good answer is read.
    void httpFlood()
    {
        LoopbackHttpServer server;
        QTemporaryDir dir;
        const QString settings = dir.filePath(QStringLiteral("settings.json"));
        QFile f(settings);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(QStringLiteral("{\"m_UrlApi\":\"%1\",\"m_BaseApiVersion\":\"1.0\",\"m_UrlWWW\":\"https://www.example.test\",\"m_SessionKey\":\"catchova_session\"}")
                    .arg(server.baseUrl()).toUtf8());
        f.close();
        // Drops the manager that was in use with the arcade, so the one fetched further down
        // starts under the loopback settings.
        delete NetworkManager::Instance();
        Environment::SetSettingsOverride(settings);
        Environment::Instance()->GetProductFlavors(true);

        QList<QByteArray> bodies{"", "{", "}", "[]", "null", "true", "1e300", "\"text\"", "{\"result\":\"yes\"}",
                                 "{\"result\":1e300,\"data\":[]}", "{\"result\":true,\"data\":\"x\"}",
                                 "{\"result\":true,\"data\":{\"booth_id\":1e300,\"cameras\":\"x\",\"play_payments\":[1,{}]}}",
                                 "{\"result\":true,\"data\":[null,1,\"a\",{\"prize_id\":-1e300}]}",
                                 "{\"result\":true,\"data\":{\"token\":[],\"stream\":{},\"data_booth\":\"101abc\"}}",
                                 "<html>not json</html>", QByteArray("{\"a\":\"\xff\xfe\"}"), QByteArray(100000, '['),
                                 "{\"result\":true,\"message\":" + QByteArray(200000, '7') + "}",
                                 QByteArray("{\"result\":true}\0trailing", 24), "{\"__proto__\":{\"result\":true}}"};
        QRandomGenerator rng(99);
        QList<LoopbackHttpServer::Answer> answers;
        for (int i = 0; i < kAnswers; ++i) {
            LoopbackHttpServer::Answer a;
            // Answers 3, 7, 11 and so on are random bytes, from 0 to 300 of them.
            a.body = i % 4 == 3 ? randomBytes(rng, 300) : bodies.at(i % bodies.size());
            if (i % 7 == 0)
                a.headers.append(qMakePair(QByteArray("Content-Type"), QByteArray("image/png")));
            // The cookie has the name set as m_SessionKey above, with an oversized value and a
            // foreign domain.
            if (i % 11 == 0)
                a.headers.append(qMakePair(QByteArray("Set-Cookie"), QByteArray("catchova_session=" + QByteArray(5000, 'c') + "; Path=/; Domain=evil.example")));
            answers.append(a);
        }
        server.script("/1.0/flood", answers);
        NetworkManager *net = NetworkManager::Instance();
        RequestOptions options;
        // Without retries each call makes one request and uses up one scripted answer, which the
        // request count below relies on.
        options.retryCount = 0;
        options.errorRetry = false;
        const QString url = NetworkManager::ApiHost() + QStringLiteral("/flood");
        // All at once: the pipeline sends them one at a time, as the app's callers would meet it.
        int records = 0, empty = 0, failed = 0;
        // Counts whether a record was handed over at all, not whether its result is true.
        auto gotRecord = [&](bool has) { has ? ++records : ++empty; };
        auto fail = [&](long) { ++failed; };
        for (int i = 0; i < kAnswers; ++i) {
            switch (i % 4) {
            case 0:
                net->Routines().start(net->Get<BoothResult>(11, url, [&](std::optional<BoothResult> r) { gotRecord(bool(r)); }, fail, options));
                break;
            case 1:
                net->Routines().start(net->Get<PrizesResult>(11, url, [&](std::optional<PrizesResult> r) { gotRecord(bool(r)); }, fail, options));
                break;
            case 2:
                net->Routines().start(net->Get<LoginResult>(11, url, [&](std::optional<LoginResult> r) { gotRecord(bool(r)); }, fail, options));
                break;
            default:
                net->Routines().start(net->Get<FloodRecord>(11, url, [&](std::optional<FloodRecord> r) { gotRecord(bool(r)); }, fail, options));
            }
        }
        QVERIFY2(h.stepUntil([&] { return records + empty + failed == kAnswers; }, 600000),
                 qPrintable(QStringLiteral("%1 of %2 answers finished").arg(records + empty + failed).arg(kAnswers)));
        QCOMPARE(records + empty + failed, kAnswers);
        // Shows that each call reached the server exactly once.
        QCOMPARE(server.requests().size(), kAnswers);
        qInfo("pipeline: %d bad answers: %d records, %d empty, %d failed", kAnswers, records, empty, failed);

        server.script("/1.0/good", {LoopbackHttpServer::Answer{200, "{\"result\":true,\"message\":\"fine\"}", {}, false, false}});
        std::optional<FloodRecord> good;
        bool done = false;
        // Only the record callback sets done, so a failed request ends as a timeout in the wait
        // below.
        net->Routines().start(net->Get<FloodRecord>(11, NetworkManager::ApiHost() + QStringLiteral("/good"),
                                                    [&](std::optional<FloodRecord> r) { done = true; good = r; }, {}, options));
        QVERIFY(h.stepUntil([&] { return done; }, 30000));
        QVERIFY(good && good->result);
        QCOMPARE(good->message, QStringLiteral("fine"));
        // The settings file and the server end with this method, so the environment must not go on
        // pointing at them.
        Environment::SetSettingsOverride({});
        delete Environment::Instance();
    }
};

QTEST_MAIN(TstHostileFlood)
#include "tst_hostile_flood.moc"
