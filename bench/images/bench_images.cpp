// Tile pictures through the download cap against the local arcade (HTTPS, its own CA):
// wall time until every picture is decoded, and the main thread's CPU time per picture,
// against decoding the same bytes on the main thread. Then the same list again from memory
// and, after a restart, from the disk cache.
#include "api/ImageDownloader.h"
#include "platform/tls/TlsTrust.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include "../BenchArcade.h"

#include <QGuiApplication>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>

#include <cstdio>
#include <ctime>
#include <memory>

namespace {
constexpr int kPictures = 500;

double threadCpuMs()
{
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return ts.tv_sec * 1e3 + ts.tv_nsec / 1e6;
}

struct Pass {
    double wallMs = 0;
    double mainCpuMs = 0;
    int pictures = 0;
    int requests = 0;
    int maxInFlight = 0;
};

Pass run(ImageDownloader &dl, const QString &base, int limit)
{
    dl.SetLimitImageDownloadCount(limit);
    int done = 0;
    int good = 0;
    QEventLoop loop;
    QElapsedTimer wall;
    const double cpu0 = threadCpuMs();
    wall.start();
    for (int i = 0; i < kPictures; ++i) {
        dl.DownloadImage(base + QStringLiteral("/images/tiles/%1.png").arg(i), [&](const QImage &image) {
            ++done;
            good += image.isNull() ? 0 : 1;
            if (done == kPictures)
                loop.quit();
        });
    }
    if (done < kPictures) {
        QTimer::singleShot(120000, &loop, &QEventLoop::quit);
        loop.exec();
    }
    Pass p;
    p.wallMs = double(wall.nsecsElapsed()) / 1e6;
    p.mainCpuMs = threadCpuMs() - cpu0;
    p.pictures = good;
    p.requests = dl.NetworkRequestCount();
    p.maxInFlight = dl.MaxInFlight();
    return p;
}

void print(const char *name, const Pass &p)
{
    std::printf("%-28s %4d pictures  %8.1f ms wall  %7.3f ms main-thread CPU per picture  %4d requests  max %d in flight\n",
                name, p.pictures, p.wallMs, p.mainCpuMs / kPictures, p.requests, p.maxInFlight);
}
}

int main(int argc, char **argv)
{
    QGuiApplication app(argc, argv);
    const QString root = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral(".");
    BenchArcade arcade;
    if (!arcade.start(root))
        return 1;
    const QJsonObject settings = arcade.settings;
    TlsTrust::setExtraCaFile(settings.value(QStringLiteral("ca_file")).toString());
    const QString base = settings.value(QStringLiteral("m_UrlApi")).toString();

    {
        // The arcade draws each tile once; draw them before anything is measured.
        QTemporaryDir warmDir;
        ImageDownloader warm(warmDir.path());
        warm.SetTimeoutMs(30000);
        run(warm, base, 6);
    }

    // Baseline: the same bytes decoded on the main thread, one by one.
    QNetworkAccessManager nam;
    QByteArray sample;
    {
        QNetworkRequest request{QUrl(base + QStringLiteral("/images/tiles/7.png"))};
        request.setSslConfiguration(TlsTrust::configuration());
        QNetworkReply *reply = nam.get(request);
        QEventLoop loop;
        QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
        loop.exec();
        sample = reply->readAll();
        reply->deleteLater();
    }
    const double b0 = threadCpuMs();
    int decoded = 0;
    for (int i = 0; i < kPictures; ++i)
        decoded += QImage::fromData(sample).isNull() ? 0 : 1;
    const double baselineMs = (threadCpuMs() - b0) / kPictures;

    QTemporaryDir cacheDir;
    Pass cold, memory, disk;
    {
        ImageDownloader dl(cacheDir.path());
        cold = run(dl, base, 3);
        memory = run(dl, base, 3);
    }
    {
        ImageDownloader dl(cacheDir.path()); // a restart on the same cache folder
        disk = run(dl, base, 3);
    }
    std::printf("picture: %lld bytes PNG, 128 x 128; %d pictures, cap 3, over HTTPS from the local arcade\n", qlonglong(sample.size()), kPictures);
    print("network (cold)", cold);
    print("memory cache", memory);
    print("disk cache after restart", disk);
    std::printf("baseline: decoding on the main thread %7.3f ms per picture (%d decoded)\n", baselineMs, decoded);
    std::printf("main-thread time per picture vs baseline decode: network %.2fx, disk %.2fx; goal < 0.2 ms: %s\n",
                cold.mainCpuMs / kPictures / baselineMs, disk.mainCpuMs / kPictures / baselineMs,
                cold.mainCpuMs / kPictures < 0.2 ? "met" : "missed");
    arcade.process.terminate();
    arcade.process.waitForFinished(5000);
    return cold.pictures == kPictures && disk.pictures == kPictures ? 0 : 1;
}
