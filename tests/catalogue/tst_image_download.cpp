// Picture download against loopback servers: the cap on downloads in flight, the caches
// (also across a restart), refusals and the placeholder, and the QML provider.
#include "ArcadeControl.h"
#include "frame/Environment.h"
#include "AppHarness.h"
#include "LoopbackHttpServer.h"
#include "api/ImageDownloader.h"
#include "api/ImageProvider.h"
#include "platform/tls/TlsTrust.h"

#include <QBuffer>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QSignalSpy>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTest>
#include <QtEndian>

#include <memory>

using Answer = LoopbackHttpServer::Answer;
// QFETCH and addColumn<Answer> keep each value in a QVariant, which needs the type registered. The
// macro specialises a Qt template, so it has to stand at global scope, outside the namespace
// below.
Q_DECLARE_METATYPE(LoopbackHttpServer::Answer)

namespace {
// Encodes a one-colour picture in memory: the buffer writes straight into out, which holds the
// complete PNG once save() returns. Equal arguments give equal bytes, which the disk cache test
// relies on when it treats its entries as alike in size.
QByteArray pngBytes(int w, int h, QColor colour = Qt::red)
{
    QImage image(w, h, QImage::Format_RGB32);
    image.fill(colour);
    QByteArray out;
    QBuffer buffer(&out);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return out;
}

QByteArray pngOf(const QImage &image)
{
    QByteArray out;
    QBuffer buffer(&out);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return out;
}

// The checksum PNG chunks carry, worked out bit by bit: start with all ones, fold in each byte
// from its lowest bit, invert at the end. The text "123456789" gives 0xcbf43926, and empty data
// gives 0.
quint32 crc32(const QByteArray &data)
{
    quint32 c = 0xffffffffu;
    for (const char ch : data) {
        // The cast matters where char is signed: a byte of 0x80 or more would otherwise be
        // sign-extended and flip the upper 24 bits of c as well.
        c ^= quint8(ch);
        for (int k = 0; k < 8; ++k)
            c = (c & 1) ? (0xedb88320u ^ (c >> 1)) : (c >> 1);
    }
    return c ^ 0xffffffffu;
}

// Lays out one PNG chunk: big-endian length, four-letter type, data, checksum. The length counts
// the data alone while the checksum covers type and data, so an empty IEND has length 0 and still
// takes 12 bytes.
QByteArray pngChunk(const char *type, const QByteArray &data)
{
    QByteArray out(4, '\0');
    qToBigEndian<quint32>(quint32(data.size()), out.data());
    const QByteArray body = QByteArray(type) + data;
    out += body;
    QByteArray crc(4, '\0');
    qToBigEndian<quint32>(crc32(body), crc.data());
    return out + crc;
}

// A PNG header claiming a huge picture; its pixels would take gigabytes.
QByteArray hugePngHeader(quint32 side)
{
    // IHDR is 13 bytes: width at 0, height at 4, bit depth at 8, colour type at 9 (2 is RGB). The
    // last three stay zero, which selects the standard compression and filter and no interlacing.
    QByteArray ihdr(13, '\0');
    qToBigEndian<quint32>(side, ihdr.data());
    qToBigEndian<quint32>(side, ihdr.data() + 4);
    ihdr[8] = 8;
    ihdr[9] = 2;
    // qCompress puts a four-byte length before the zlib stream; PNG wants the bare stream, so
    // mid(4) drops it. The checksums are correct, so a decoder can read the claimed size instead
    // of failing earlier on a damaged header.
    return QByteArray("\x89PNG\r\n\x1a\n", 8) + pngChunk("IHDR", ihdr) + pngChunk("IDAT", qCompress(QByteArray(64, '\0')).mid(4))
        + pngChunk("IEND", {});
}

// Has ffmpeg draw three 32 x 32 test frames and returns the GIF from its standard output. The
// result is empty when ffmpeg is missing, fails or takes over a minute, so callers check for that
// and leave out their animated part.
QByteArray gifBytes()
{
    QProcess p;
    p.start(QStringLiteral("ffmpeg"), {QStringLiteral("-hide_banner"), QStringLiteral("-nostdin"), QStringLiteral("-loglevel"), QStringLiteral("error"),
                                       QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"), QStringLiteral("testsrc=size=32x32:rate=5"),
                                       QStringLiteral("-frames:v"), QStringLiteral("3"), QStringLiteral("-f"), QStringLiteral("gif"), QStringLiteral("-")});
    if (!p.waitForFinished(60000) || p.exitCode() != 0)
        return {};
    return p.readAllStandardOutput();
}

// Builds a scripted answer. With hold set, the server keeps the request open and counts it in
// heldCount() until the test calls release(), which lets a test look at downloads while they are
// still running.
Answer picture(const QByteArray &bytes, bool hold = false, int status = 200)
{
    Answer a;
    a.status = status;
    a.body = bytes;
    a.hold = hold;
    return a;
}

// Answers every request with a picture that never ends and names no length, counting what it
// managed to send before the peer hung up.
class EndlessServer : public QObject
{
public:
    EndlessServer()
    {
        // Port 0 lets the system pick a free port; url() reads the chosen one back, so several
        // servers can run side by side.
        m_server.listen(QHostAddress::LocalHost, 0);
        connect(&m_server, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket *s = m_server.nextPendingConnection()) {
                connect(s, &QTcpSocket::readyRead, this, [this, s] {
                    // Answering starts once a read contains the blank line that ends the request
                    // headers. The property marks the socket as answered, so further data on it
                    // cannot start a second response in the middle of the body.
                    if (!s->readAll().contains("\r\n\r\n") || s->property("answering").toBool())
                        return;
                    s->setProperty("answering", true);
                    // Without a Content-Length the body ends only when the connection closes, so
                    // the client cannot know the size beforehand and has to count what it
                    // receives.
                    s->write("HTTP/1.1 200 OK\r\nContent-Type: image/png\r\nConnection: close\r\n\r\n");
                    // The first 33 bytes of a PNG are its 8-byte signature and the 25-byte IHDR
                    // chunk. The body thus begins as a believable 8 x 8 picture, leaving its
                    // length as the reason to refuse it.
                    s->write(pngBytes(8, 8).left(33));
                    more(s);
                });
                // Keeps the stream going: each time the socket has passed some bytes on, more()
                // may add another block.
                connect(s, &QTcpSocket::bytesWritten, this, [this, s] { more(s); });
                connect(s, &QTcpSocket::disconnected, s, &QObject::deleteLater);
            }
        });
    }
    QString url() const { return QStringLiteral("http://127.0.0.1:%1/endless.png").arg(m_server.serverPort()); }
    // Bytes of filler handed to the sockets, including those still buffered, so it runs somewhat
    // ahead of what the peer has read. The opening 33 bytes are not counted.
    qint64 sent = 0;
    // 20 MiB, or 320 blocks of 64 KiB. It has to stay well above the downloader's body cap plus
    // what the sockets can buffer, or the server would finish before being cut off and the test
    // would fail.
    static constexpr qint64 kTotal = 20ll << 20;

private:
    // Adds at most one block per call, and none while over 256 KiB is unsent, so no more than 320
    // KiB waits in the socket. Without this brake all 20 MiB would be queued at once and sent
    // would say nothing about when the peer hung up.
    void more(QTcpSocket *s)
    {
        if (s->bytesToWrite() > (256 << 10) || sent >= kTotal || s->state() != QAbstractSocket::ConnectedState)
            return;
        const QByteArray block(64 << 10, '\x55');
        s->write(block);
        sent += block.size();
        // Ends the stream if the client really takes everything; disconnectFromHost() first lets
        // the buffered bytes go out.
        if (sent >= kTotal)
            s->disconnectFromHost();
    }
    QTcpServer m_server;
};
}

// Each data row gets a fresh cache folder, loopback server and downloader from init(). A test
// scripts the server, starts downloads with get(), steps the application with waitDone() or
// settled(), then compares the recorded callbacks with the counters on both sides: what the server
// was asked for and what the downloader says it did.
class TstImageDownload : public QObject
{
    Q_OBJECT
    AppHarness h;
    // Holds the cache folder and outlives the downloader, so restart() can open the same files
    // again.
    std::unique_ptr<QTemporaryDir> dir;
    std::unique_ptr<LoopbackHttpServer> server;
    std::unique_ptr<ImageDownloader> dl;

    // Filled in by the download callback. The count is kept beside the picture so that a test can
    // tell no call, one call and a wrong second call apart.
    struct Result {
        int calls = 0;
        DownloadedPicture picture;
    };
    using ResultPtr = std::shared_ptr<Result>;

    // Acts as an application restart: the memory cache, the counters and any limits set on the old
    // downloader are gone, while the files in the cache folder remain. Tests that need a limit
    // must set it again afterwards.
    ImageDownloader *restart()
    {
        // Destroys the old downloader before the new one is built. Assigning alone would construct
        // the second while the first still had the same folder open.
        dl.reset();
        dl = std::make_unique<ImageDownloader>(dir->filePath(QStringLiteral("cache")));
        return dl.get();
    }
    QString at(const QString &path) const { return server->baseUrl() + path; }
    // Starts a download and returns its record straight away. The callback can run before this
    // returns, as it does for memory hits and refused URLs, so a test may find calls at 1 without
    // stepping. If context is destroyed first, the callback is not run.
    ResultPtr get(const QString &url, QObject *context = nullptr)
    {
        auto r = std::make_shared<Result>();
        // The lambda holds its own reference to the record, so a late callback still has somewhere
        // to write after the test has dropped its copy.
        dl->DownloadPicture(url, [r](const DownloadedPicture &p) {
            ++r->calls;
            r->picture = p;
        }, context);
        return r;
    }
    // Waits until each record has at least one call; an empty list is done at once. Repeated calls
    // go unnoticed here, so tests that care compare calls with 1 themselves.
    bool waitDone(const QList<ResultPtr> &results, double maxMs = 5000)
    {
        return h.stepUntil([&] { return std::all_of(results.begin(), results.end(), [](const ResultPtr &r) { return r->calls > 0; }); }, maxMs);
    }
    // PendingCount() covers running and queued downloads, so this also waits for work whose caller
    // has gone and which waitDone() could never see finish.
    bool settled() { return h.stepUntil([&] { return dl->PendingCount() == 0; }); }

private Q_SLOTS:
    void init()
    {
        h.setUp();
        dir = std::make_unique<QTemporaryDir>();
        QVERIFY(dir->isValid());
        server = std::make_unique<LoopbackHttpServer>();
        restart();
    }
    void cleanup()
    {
        // The downloader goes first, so that no request outlives the server and the cache folder
        // is not removed while in use.
        dl.reset();
        server.reset();
        dir.reset();
        h.tearDown();
    }

    void downloadsInFlightStayWithinTheCap_data()
    {
        QTest::addColumn<int>("limit");
        QTest::newRow("default 3") << 3;
        QTest::newRow("1 while the first list loads") << 1;
        QTest::newRow("2") << 2;
    }
    // Holds all eight answers, so the number held at the server is the number in flight, then
    // releases them a batch at a time and checks that each batch is replaced by no more than the
    // limit.
    void downloadsInFlightStayWithinTheCap()
    {
        QFETCH(int, limit);
        dl->SetLimitImageDownloadCount(limit);
        server->setDefault(picture(pngBytes(16, 16), true));
        QList<ResultPtr> results;
        for (int i = 0; i < 8; ++i)
            results << get(at(QStringLiteral("/p/%1.png").arg(i)));
        QVERIFY(h.stepUntil([&] { return server->heldCount() == limit; }));
        // Reaching the limit does not show that it stops there; the extra time gives a surplus
        // request the chance to turn up.
        h.stepFor(200);
        QCOMPARE(server->heldCount(), limit);
        QCOMPARE(dl->DownloadCount(), limit);
        QCOMPARE(dl->PendingCount(), 8);
        // The next ones start only as the first ones finish.
        auto completed = [&] { return int(std::count_if(results.begin(), results.end(), [](const ResultPtr &r) { return r->calls > 0; })); };
        int done = 0;
        while (done < 8) {
            const int before = int(server->requests().size());
            server->release();
            // With a limit of 3, the rounds end at 3, 6 and 8 pictures done, with 3, 2 and 0 held
            // afterwards. The min() calls cover the last round, which is smaller than the limit.
            const int expectDone = std::min(8, done + limit);
            QVERIFY(h.stepUntil([&] { return completed() >= expectDone && server->heldCount() == std::min(limit, 8 - expectDone); }));
            h.stepFor(50);
            QCOMPARE(server->heldCount(), std::min(limit, 8 - expectDone));
            done = completed();
            QVERIFY(server->requests().size() - before <= limit);
        }
        QVERIFY(waitDone(results));
        for (const ResultPtr &r : results) {
            QCOMPARE(r->calls, 1);
            QCOMPARE(r->picture.image.size(), QSize(16, 16));
        }
        // The server's peak must not exceed the limit, and the downloader's own peak must equal
        // it: the cap holds and the slots are really used.
        QVERIFY2(server->maxConcurrent() <= limit, qPrintable(QString::number(server->maxConcurrent())));
        QCOMPARE(dl->MaxInFlight(), limit);
        QCOMPARE(server->requests().size(), 8);
    }

    void limitIsNeverBelowOne_data()
    {
        QTest::addColumn<int>("set");
        QTest::addColumn<int>("stored");
        QTest::newRow("-5") << -5 << 1;
        QTest::newRow("0") << 0 << 1;
        QTest::newRow("1") << 1 << 1;
        QTest::newRow("2") << 2 << 2;
        QTest::newRow("10") << 10 << 10;
    }
    // With no slot at all, no picture would ever start, so low values are raised: -5 and 0 are
    // both stored as 1, while 2 and 10 are stored as given.
    void limitIsNeverBelowOne()
    {
        QFETCH(int, set);
        QFETCH(int, stored);
        dl->SetLimitImageDownloadCount(set);
        QCOMPARE(dl->LimitImageDownloadCount(), stored);
    }

    void aSlowPictureDoesNotHoldUpTheOthers()
    {
        // The held picture keeps one slot for the whole test, so the other six have to pass
        // through the slots that are left.
        server->script("/slow.png", {picture(pngBytes(20, 10), true)});
        server->setDefault(picture(pngBytes(16, 16)));
        ResultPtr slow = get(at(QStringLiteral("/slow.png")));
        QList<ResultPtr> others;
        for (int i = 0; i < 6; ++i)
            others << get(at(QStringLiteral("/fast/%1.png").arg(i)));
        QVERIFY(waitDone(others));
        QCOMPARE(slow->calls, 0);
        // Under load the slow request may reach the server after the fast ones are done.
        QTRY_COMPARE_WITH_TIMEOUT(server->heldCount(), 1, 10000);
        QCOMPARE(slow->calls, 0);
        server->release();
        QVERIFY(waitDone({slow}));
        QCOMPARE(slow->picture.image.size(), QSize(20, 10));
    }

    void theCacheAnswersRepeatsWithoutTheNetwork()
    {
        const QByteArray bytes = pngBytes(24, 12, Qt::blue);
        server->setDefault(picture(bytes));
        // Built once while the server exists: at() reads the server's address, and the server is
        // destroyed further down. The query is part of the URL being looked up.
        const QString url = at(QStringLiteral("/prize/7.png?v=2"));
        ResultPtr first = get(url);
        QVERIFY(waitDone({first}));
        QCOMPARE(first->picture.image.size(), QSize(24, 12));
        QCOMPARE(server->requests().size(), 1);

        // Scrolled back into view: from memory, at once.
        ResultPtr again = get(url);
        // Nothing is stepped between get() and this check, so a memory hit has to call back before
        // DownloadPicture() returns.
        QCOMPARE(again->calls, 1);
        QCOMPARE(again->picture.image, first->picture.image);
        QCOMPARE(server->requests().size(), 1);

        // After a restart, with the server gone: from the disk.
        server.reset();
        restart();
        ResultPtr afterRestart = get(url);
        QVERIFY(waitDone({afterRestart}));
        // QImage comparison also looks at the format. Converting both sides leaves only the pixels
        // to compare.
        QCOMPARE(afterRestart->picture.image.convertToFormat(QImage::Format_RGB32), first->picture.image.convertToFormat(QImage::Format_RGB32));
        QCOMPARE(dl->NetworkRequestCount(), 0);
    }

    void sameUrlAtOnceIsOneDownload()
    {
        // The hold keeps the first download open while the second request joins it, so the second
        // cannot simply be a cache hit.
        server->setDefault(picture(pngBytes(8, 8), true));
        ResultPtr a = get(at(QStringLiteral("/twice.png")));
        ResultPtr b = get(at(QStringLiteral("/twice.png")));
        QVERIFY(h.stepUntil([&] { return server->heldCount() == 1; }));
        server->release();
        QVERIFY(waitDone({a, b}));
        QCOMPARE(server->requests().size(), 1);
        QCOMPARE(a->calls, 1);
        QCOMPARE(b->calls, 1);
        QVERIFY(!b->picture.image.isNull());
    }

    // Pictures are kept in the format the screen draws from (so the drawn copy can share the
    // pixels), with their colours unchanged.
    void picturesAreKeptInTheFormatTheyAreDrawnIn_data()
    {
        QTest::addColumn<QImage>("sent");
        QTest::addColumn<int>("format");
        QImage opaque(12, 10, QImage::Format_RGB32);
        opaque.fill(QColor(10, 200, 30));
        // The file has an alpha channel but each pixel is at 255. It is expected back as RGB32, so
        // the pixels decide the format kept, not the format sent.
        QImage alphaButOpaque(12, 10, QImage::Format_ARGB32);
        alphaButOpaque.fill(QColor(200, 20, 40, 255));
        QImage translucent(12, 10, QImage::Format_ARGB32);
        translucent.fill(QColor(200, 100, 50, 128));
        // One fully transparent pixel, whose colour cannot survive premultiplying; the comparison
        // therefore ignores colour where alpha is 0.
        translucent.setPixel(0, 0, qRgba(0, 0, 0, 0));
        QImage grey(12, 10, QImage::Format_Grayscale8);
        grey.fill(90);
        QTest::newRow("opaque") << opaque << int(QImage::Format_RGB32);
        QTest::newRow("alpha channel, every pixel opaque") << alphaButOpaque << int(QImage::Format_RGB32);
        QTest::newRow("translucent") << translucent << int(QImage::Format_ARGB32_Premultiplied);
        QTest::newRow("grey") << grey << int(QImage::Format_RGB32);
    }
    void picturesAreKeptInTheFormatTheyAreDrawnIn()
    {
        QFETCH(QImage, sent);
        QFETCH(int, format);
        server->setDefault(picture(pngOf(sent)));
        ResultPtr r = get(at(QStringLiteral("/format.png")));
        QVERIFY(waitDone({r}));
        const QImage got = r->picture.image;
        QCOMPARE(int(got.format()), format);
        QCOMPARE(got.size(), sent.size());
        for (const QPoint p : {QPoint(0, 0), QPoint(5, 5), QPoint(11, 9)}) {
            // pixelColor() divides the alpha out again, which rounds a second time. Red 200 at
            // alpha 128 is stored as about 100 and read back as about 199, hence the tolerance of
            // 2 on colours.
            const QRgb want = sent.pixelColor(p).rgba(), have = got.pixelColor(p).rgba();
            // Premultiplying rounds a channel by at most one step.
            QVERIFY2(qAbs(qAlpha(want) - qAlpha(have)) <= 1 && (qAlpha(want) == 0 || (qAbs(qRed(want) - qRed(have)) <= 2
                     && qAbs(qGreen(want) - qGreen(have)) <= 2 && qAbs(qBlue(want) - qBlue(have)) <= 2)),
                     qPrintable(QStringLiteral("%1 vs %2").arg(want, 8, 16).arg(have, 8, 16)));
        }
    }

    void failuresGiveThePlaceholder_data()
    {
        QTest::addColumn<Answer>("answer");
        QTest::addColumn<bool>("shown");
        QTest::addColumn<bool>("kept");
        Answer dropped;
        dropped.drop = true;
        const QByteArray png = pngBytes(30, 30);
        // The first 16 bytes keep the PNG signature and the start of the IHDR chunk, so the body
        // looks like a PNG and fails only when decoded.
        QTest::newRow("corrupt picture") << picture(png.left(16) + QByteArray(200, '\x7f')) << false << false;
        QTest::newRow("a page, not a picture") << picture("<html><body>maintenance</body></html>") << false << false;
        QTest::newRow("empty body") << picture({}) << false << false;
        QTest::newRow("404 page") << picture("<html>not found</html>", false, 404) << false << false;
        QTest::newRow("connection dropped") << dropped << false << false;
        // The status is not looked at: a picture is shown, but an error answer is not kept.
        QTest::newRow("404 with a picture") << picture(png, false, 404) << true << false;
        QTest::newRow("a good picture") << picture(png) << true << true;
    }
    void failuresGiveThePlaceholder()
    {
        QFETCH(Answer, answer);
        QFETCH(bool, shown);
        QFETCH(bool, kept);
        server->setDefault(answer);
        const QString url = at(QStringLiteral("/maybe.png"));
        ResultPtr r = get(url);
        QVERIFY(waitDone({r}));
        // Leaves time for a wrong second callback before the count is compared with 1.
        h.stepFor(50);
        QCOMPARE(r->calls, 1);
        QCOMPARE(!r->picture.image.isNull(), shown);
        QVERIFY(settled());
        QCOMPARE(dl->CachedFile(url).isEmpty(), !kept);

        // The base is the count so far, not an assumed 1, so the check rests only on whether the
        // repeat adds a request. A picture that was kept adds none; anything else must ask the
        // server again.
        const qsizetype firstRequests = server->requests().size();
        ResultPtr again = get(url);
        QVERIFY(waitDone({again}));
        if (kept)
            QCOMPARE(server->requests().size(), firstRequests);
        else
            QVERIFY(server->requests().size() > firstRequests);
    }

    void unreachableOrSilentServersGiveThePlaceholder()
    {
        // Listening and then closing yields a port that was free a moment ago, so connecting to it
        // is refused at once instead of timing out.
        QTcpServer closed;
        QVERIFY(closed.listen(QHostAddress::LocalHost, 0));
        const QString refused = QStringLiteral("http://127.0.0.1:%1/p.png").arg(closed.serverPort());
        closed.close();
        // Short enough for the held request to time out well within the five seconds waitDone()
        // allows.
        dl->SetTimeoutMs(300);
        server->setDefault(picture(pngBytes(8, 8), true));
        ResultPtr a = get(refused);
        ResultPtr b = get(at(QStringLiteral("/never.png")));
        QVERIFY(waitDone({a, b}));
        QVERIFY(a->picture.image.isNull());
        QVERIFY(b->picture.image.isNull());
        // A failed or timed-out download must give its slot back, or a few silent servers would
        // block the pictures after them.
        QCOMPARE(dl->DownloadCount(), 0);
        server->release(); // too late: nothing comes of it
        h.stepFor(100);
        QCOMPARE(b->calls, 1);
    }

    void oversizeBodiesAreRefusedUnread_data()
    {
        QTest::addColumn<bool>("declared");
        QTest::newRow("declared 20 MB") << true;
        QTest::newRow("20 MB with no length") << false;
    }
    // Sends 20 MiB either with a declared length or as an endless stream, and checks by the bytes
    // received that the downloader gave up early and kept nothing on disk.
    void oversizeBodiesAreRefusedUnread()
    {
        QFETCH(bool, declared);
        EndlessServer endless;
        QString url = endless.url();
        if (declared) {
            QByteArray body = pngBytes(8, 8).left(33);
            body.append(QByteArray(20 << 20, '\x55'));
            server->setDefault(picture(body));
            url = at(QStringLiteral("/huge.png"));
        }
        ResultPtr r = get(url);
        QVERIFY(waitDone({r}, 10000));
        QVERIFY(r->picture.image.isNull());
        // The extra 1 MiB allows for data already on its way when the download is stopped, since
        // bodies arrive in pieces and not byte by byte.
        const qint64 cap = ImageDownloader::kDefaultMaxBodyBytes;
        // A declared length is refused from the headers; an undeclared one at the cap.
        QVERIFY2(dl->BytesReceived() <= (declared ? (1 << 20) : cap + (1 << 20)), qPrintable(QString::number(dl->BytesReceived())));
        // Had the client read on to the end, sent would have reached kTotal; a smaller figure
        // shows that the connection was cut.
        if (!declared)
            QVERIFY2(endless.sent < EndlessServer::kTotal, qPrintable(QString::number(endless.sent)));
        QVERIFY(dl->CachedFile(url).isEmpty());
    }

    void oversizeDimensionsAreRefused_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<int>("maxSide");
        QTest::addColumn<bool>("shown");
        QTest::newRow("header claims 30000 x 30000") << hugePngHeader(30000) << int(ImageDownloader::kDefaultMaxSide) << false;
        // One side over the limit is enough to refuse, even with a height of only 10. The next row
        // shows that the limit itself is still allowed.
        QTest::newRow("65 wide over 64") << pngBytes(65, 10) << 64 << false;
        QTest::newRow("64 square at 64") << pngBytes(64, 64) << 64 << true;
    }
    void oversizeDimensionsAreRefused()
    {
        QFETCH(QByteArray, body);
        QFETCH(int, maxSide);
        QFETCH(bool, shown);
        dl->SetMaxSide(maxSide);
        server->setDefault(picture(body));
        ResultPtr r = get(at(QStringLiteral("/big.png")));
        QVERIFY(waitDone({r}));
        QCOMPARE(!r->picture.image.isNull(), shown);
    }

    void onlyHttpUrlsAreFetched_data()
    {
        QTest::addColumn<QString>("url");
        const QString hostPort = QStringLiteral("127.0.0.1:%1");
        QTest::newRow("empty") << QString();
        QTest::newRow("file") << QStringLiteral("file:///etc/hostname");
        QTest::newRow("qrc") << QStringLiteral("qrc:/Catchova/Templates/BusyIndicator.qml");
        QTest::newRow("ftp") << QStringLiteral("ftp://%1/p.png");
        QTest::newRow("data") << QStringLiteral("data:image/png;base64,") + QString::fromLatin1(pngBytes(2, 2).toBase64());
        QTest::newRow("javascript") << QStringLiteral("javascript:alert(1)");
        QTest::newRow("no host") << QStringLiteral("http:///p.png");
        QTest::newRow("scheme-relative") << QStringLiteral("//%1/p.png");
        QTest::newRow("no scheme") << QStringLiteral("%1/p.png");
    }
    void onlyHttpUrlsAreFetched()
    {
        QFETCH(QString, url);
        // Data functions run before init(), when there is no server yet, so the rows carry %1 and
        // get the address here. Those rows then name a port that does answer, and zero requests
        // means refused, not unreachable.
        url.replace(QStringLiteral("%1"), QStringLiteral("127.0.0.1:%1").arg(server->port()));
        server->setDefault(picture(pngBytes(2, 2)));
        ResultPtr r = get(url);
        QCOMPARE(r->calls, 1); // at once
        QVERIFY(r->picture.image.isNull());
        h.stepFor(100);
        QCOMPARE(r->calls, 1);
        QCOMPARE(dl->NetworkRequestCount(), 0);
        QCOMPARE(server->requests().size(), 0);
    }

    void aCallerThatWentAwayIsNotCalled()
    {
        // A single slot forces the second picture to wait in the queue, so one test covers a
        // caller leaving during a download and one leaving before it starts.
        dl->SetLimitImageDownloadCount(1);
        server->script("/first.png", {picture(pngBytes(8, 8), true)});
        server->setDefault(picture(pngBytes(8, 8)));
        auto tileA = std::make_unique<QObject>();
        auto tileB = std::make_unique<QObject>();
        ResultPtr a = get(at(QStringLiteral("/first.png")), tileA.get());
        QVERIFY(h.stepUntil([&] { return server->heldCount() == 1; }));
        ResultPtr b = get(at(QStringLiteral("/second.png")), tileB.get());
        QVERIFY(h.stepUntil([&] { return dl->QueuedCount() == 1; }));
        tileA.reset(); // scrolled away while downloading
        tileB.reset(); // scrolled away while waiting for a slot
        server->release();
        // waitDone() would run into its time limit here, because neither record is ever meant to
        // be called.
        QVERIFY(settled());
        h.stepFor(100);
        QCOMPARE(a->calls, 0);
        QCOMPARE(b->calls, 0);
        QCOMPARE(server->requests().size(), 1); // the waiting one was never sent
    }

    void animatedBadgesComeWithTheirFile()
    {
        const QByteArray gif = gifBytes();
        if (gif.isEmpty())
            QSKIP("ffmpeg cannot make a GIF here");
        server->script("/badge.gif", {picture(gif)});
        server->setDefault(picture(pngBytes(8, 8)));
        ResultPtr badge = get(at(QStringLiteral("/badge.gif")));
        ResultPtr still = get(at(QStringLiteral("/still.png")));
        QVERIFY(waitDone({badge, still}));
        QVERIFY(badge->picture.animated);
        QCOMPARE(badge->picture.image.size(), QSize(32, 32));
        // The file must hold the served bytes unchanged: the decoded image is one frame, and the
        // animation can only be played from the file.
        QFile f(badge->picture.file);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), gif);
        QVERIFY(!still->picture.animated);
        // From memory, still with its file.
        ResultPtr again = get(at(QStringLiteral("/badge.gif")));
        QCOMPARE(again->calls, 1);
        QVERIFY(again->picture.animated);
        QCOMPARE(again->picture.file, badge->picture.file);
    }

    void theDiskCacheKeepsToItsBound()
    {
        const QByteArray png = pngBytes(40, 40);
        server->setDefault(picture(png));
        const auto url = [this](int i) { return at(QStringLiteral("/d/%1.png").arg(i)); };
        // One stored picture's size on disk: its bytes and the record of its answer.
        ResultPtr first = get(url(0));
        QVERIFY(waitDone({first}));
        QVERIFY(settled());
        const qint64 entry = dl->DiskCacheBytes();
        QVERIFY(entry > png.size());
        // Room for three and a half: a full cache is trimmed to nine tenths of its bound.
        const qint64 bound = entry * 36 / 10;
        dl->SetDiskCacheBytes(bound);
        // Each picture is finished before the next begins, which gives the entries a definite
        // order of use. After the loop 3, 4 and 5 remain.
        for (int i = 1; i < 6; ++i) {
            ResultPtr r = get(url(i));
            QVERIFY(waitDone({r}));
            QVERIFY(settled());
            QVERIFY2(dl->DiskCacheBytes() <= bound, qPrintable(QString::number(i)));
        }
        for (int i = 0; i < 6; ++i)
            QCOMPARE(dl->CachedFile(url(i)).isEmpty(), i < 3);
        // The order of use survives a restart: reading 3 makes 4 the oldest.
        restart();
        // The bound belongs to the downloader object, so the new one has to be given it again.
        dl->SetDiskCacheBytes(bound);
        // Read from disk, this moves 3 to the end and leaves the order 4, 5, 3. Storing 6 then
        // pushes out 4.
        ResultPtr r3 = get(url(3));
        QVERIFY(waitDone({r3}));
        ResultPtr r6 = get(url(6));
        QVERIFY(waitDone({r6}));
        QVERIFY(settled());
        h.stepFor(50);
        QVERIFY(!dl->CachedFile(url(3)).isEmpty());
        QVERIFY(dl->CachedFile(url(4)).isEmpty());
        // Pictures 0 to 6 were requested once each; a second request for 3 would make it eight.
        QCOMPARE(server->requests().size(), 7);
    }

    void theProviderShowsPicturesInQml_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<bool>("shown");
        // The escaped slash checks that the URL passes through the provider's source string
        // without being decoded on the way.
        QTest::newRow("picture with a query") << QStringLiteral("/q.png?a=1&b=%2F2") << true;
        QTest::newRow("not a picture") << QStringLiteral("/page.png") << false;
    }
    void theProviderShowsPicturesInQml()
    {
        QFETCH(QString, path);
        QFETCH(bool, shown);
        server->script("/page.png", {picture("<html></html>")});
        server->setDefault(picture(pngBytes(33, 22)));
        // The engine must know the provider before the Image below is given a source that names
        // it.
        ImageProvider::Install(AppHarness::engine());
        QQmlComponent component(AppHarness::engine());
        component.setData("import QtQuick\nImage { asynchronous: true }", QUrl());
        std::unique_ptr<QObject> image(component.create());
        QVERIFY2(image, qPrintable(component.errorString()));
        image->setProperty("source", ImageProvider::SourceFor(at(path)));
        // Image.Ready is 1, Image.Error is 3.
        QVERIFY(h.stepUntil([&] { return image->property("status").toInt() == 1 || image->property("status").toInt() == 3; }));
        QCOMPARE(image->property("status").toInt(), shown ? 1 : 3);
        if (shown) {
            QCOMPARE(image->property("sourceSize").toSize(), QSize(33, 22));
            // Compares the path and query the server saw with those asked for, character by
            // character, so %2F must not have become a slash.
            QCOMPARE(server->requests().value(0).target, at(path).mid(server->baseUrl().size()).toUtf8());
        }
    }

    void theArcadeServesPicturesOverVerifiedTls()
    {
        ArcadeControl arcade;
        QString error;
        QVERIFY2(arcade.start(&error), qPrintable(error));
        const QString base = arcade.origin().toString();
        QVERIFY(base.startsWith(QStringLiteral("https://")));

        // Without the arcade's CA the peer is not trusted.
        TlsTrust::setExtraCaFile({});
        ResultPtr untrusted = get(base + QStringLiteral("/images/tiles/1.png"));
        QVERIFY(waitDone({untrusted}, 10000));
        QVERIFY(untrusted->picture.image.isNull());

        QVERIFY(TlsTrust::setExtraCaFile(arcade.caFile()));
        restart(); // the trust is set at start-up; a refused peer is not asked again on old connections
        ResultPtr tile = get(base + QStringLiteral("/images/tiles/1.png"));
        ResultPtr badge = get(base + QStringLiteral("/images/badges/new.gif"));
        QVERIFY(waitDone({tile, badge}, 10000));
        // Cleared before the size checks, because a failing check returns from the test and would
        // leave the extra CA in place for the tests that follow.
        TlsTrust::setExtraCaFile({});
        QCOMPARE(tile->picture.image.size(), QSize(128, 128));
        QCOMPARE(badge->picture.image.size(), QSize(96, 40));
        QVERIFY(badge->picture.animated);
        arcade.stop();
        Environment::SetSettingsOverride({});
    }

    void remotePictureReportsItsState()
    {
        const QByteArray gif = gifBytes();
        server->script("/badge.gif", {picture(gif)});
        server->script("/broken.png", {picture("nope")});
        // Held by default, so /slow.png stays unanswered while the URL is changed to the broken
        // picture.
        server->setDefault(picture(pngBytes(12, 12), true));
        RemotePicture pic;
        QSignalSpy changes(&pic, &RemotePicture::changed);
        pic.setUrl(at(QStringLiteral("/slow.png")));
        QCOMPARE(pic.status(), RemotePicture::Loading);
        QVERIFY(pic.source().isEmpty());
        // A new URL before the old one came: the old answer is ignored.
        pic.setUrl(at(QStringLiteral("/broken.png")));
        QVERIFY(h.stepUntil([&] { return pic.status() != RemotePicture::Loading; }));
        QCOMPARE(pic.status(), RemotePicture::Failed);
        // The replaced download still runs to its end. Its answer must not alter the Failed state,
        // but the picture reaches the memory cache, which is why the next setUrl() is Ready
        // without a step.
        QVERIFY(h.stepUntil([&] { return server->heldCount() == 1; }));
        server->release();
        QVERIFY(settled());
        h.stepFor(50);
        QCOMPARE(pic.status(), RemotePicture::Failed);

        pic.setUrl(at(QStringLiteral("/slow.png"))); // now in memory
        QCOMPARE(pic.status(), RemotePicture::Ready);
        QCOMPARE(pic.source(), ImageProvider::SourceFor(at(QStringLiteral("/slow.png"))));
        QCOMPARE(pic.pictureSize(), QSize(12, 12));
        QVERIFY(!pic.animated());
        // Without ffmpeg the badge answer has an empty body, so the animated part cannot be
        // checked.
        if (gif.isEmpty())
            return;
        pic.setUrl(at(QStringLiteral("/badge.gif")));
        QVERIFY(h.stepUntil([&] { return pic.status() != RemotePicture::Loading; }));
        QVERIFY(pic.animated());
        QVERIFY(pic.fileSource().isLocalFile());
        QVERIFY(QFile::exists(pic.fileSource().toLocalFile()));
    }
};

QTEST_MAIN(TstImageDownload)
#include "tst_image_download.moc"
