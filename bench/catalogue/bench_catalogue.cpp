// The catalogue screen against the local arcade, first with 100 entries, then with 10 000:
// the list answer parsed and laid out, frames while flinging from the top to the bottom
// (state, recycling, loading and a software render each frame), the live visual items, and
// the process's resident memory. The 100-entry catalogue is the baseline.
#include "api/NetworkManager.h"
#include "api/records/Records.h"
#include "catalogue/PrizeList.h"
#include "catalogue/PrizesResultParser.h"
#include "catalogue/ScenePrizeList.h"
#include "dialogs/DialogLayer.h"
#include "dialogs/DialogManager.h"
#include "frame/AppEngine.h"
#include "frame/CanvasScaler.h"
#include "frame/DF.h"
#include "frame/Environment.h"
#include "frame/FrameDriver.h"
#include "frame/Initializer.h"
#include "frame/JsonRecord.h"
#include "frame/SceneManager.h"
#include "platform/tls/TlsTrust.h"
#include "storage/Preferences.h"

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
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTimer>

#include <malloc.h>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {
constexpr double kFrameMs = 1000.0 / 60.0;

QString g_base;
QNetworkAccessManager *g_nam = nullptr;

// Runs a nested event loop until the answer is in, so the app's own queued events are handled
// meanwhile too. The path must start with a slash, since `g_base` is cut down to scheme, host and
// port in `main`.
QByteArray request(const QByteArray &verb, const QString &path, const QByteArray &body = {})
{
    return benchRequest(*g_nam, g_base + path, verb, body);
}

// Counts the item itself plus everything below it in the visual tree (`childItems`, not QObject
// children), so a lone item gives 1. The item must not be null.
int countItems(QQuickItem *item)
{
    int n = 1;
    const QList<QQuickItem *> children = item->childItems();
    for (QQuickItem *c : children)
        n += countItems(c);
    return n;
}

// Takes the samples by value, so sorting leaves the caller's order alone. `p` runs from 0 to 1 and
// picks the nearest rank without interpolating: with 200 samples, 0.99 gives 0.99 * 199 + 0.5 =
// 197.51, so index 197. No samples give 0.
double percentile(std::vector<double> v, double p)
{
    if (v.empty())
        return 0;
    std::sort(v.begin(), v.end());
    const size_t i = std::min(v.size() - 1, size_t(p * double(v.size() - 1) + 0.5));
    return v[i];
}

// Times are in milliseconds and memory in KiB. The zero defaults are what gets printed when
// `measure` gives up after a failed parse.
struct Figures {
    int entries = 0;
    double parseMs = 0;
    double genericParseMs = 0;
    double layoutMs = 0;
    int layoutFrames = 0;
    double p50 = 0, p99 = 0, worst = 0;
    int frames = 0;
    int liveTiles = 0;
    int maxLiveTiles = 0;
    int placed = 0;
    int items = 0;
    long rss = 0;
    long rssTrimmed = 0; // after the heap gave freed pages back
};

// One frame as the app runs it: queued events (network), the frame's work, a render.
double frame(QQuickWindow *window)
{
    QElapsedTimer t;
    t.start();
    QCoreApplication::processEvents();
    // What the event loop does between frames: objects deleted later go now.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // The step is a fixed 1/60 s however long the frame really took, and nothing here waits for
    // the clock. Frames run back to back, and a frame count stands for the same game time on a
    // slow and a fast machine.
    FrameDriver::instance().step(kFrameMs);
    // The picture is dropped; the call is here because it renders before it returns, which puts
    // the cost of the render inside the time measured below.
    window->grabWindow();
    return double(t.nsecsElapsed()) / 1e6;
}

// The screen has to be loaded and showing in the window already. The list is replaced in place, so
// a second call works on a process that has already held the first catalogue, and its memory
// figures include whatever that run left behind.
Figures measure(QQuickWindow *window, ScenePrizeList *screen, int count)
{
    Figures f;
    request("POST", QStringLiteral("/__control/catalogue/fill"), QStringLiteral("{\"count\":%1}").arg(count).toUtf8());
    // The answer as the screen gets it, parsed the same way.
    QByteArray body = request("GET", QStringLiteral("/1.0/prizes/?token=tok-alice"));
    QElapsedTimer t;
    t.start();
    std::optional<PrizesResult> parsed = ParsePrizesResult(body);
    f.parseMs = double(t.nsecsElapsed()) / 1e6;
    f.entries = parsed ? int(parsed->data.size()) : 0;
    // `entries` stays 0 here, and for the large catalogue `main` turns that into exit code 1.
    if (!parsed)
        return f;

    // First layout: the work of the frames from the new list until it is laid out.
    PrizeList *grid = screen->Grid();
    grid->InitializeList(parsed->data);
    parsed.reset(); // as in the screen: the answer goes once the list has it
    double work = 0;
    // Only the time spent inside `frame` is summed. The cap of 600 frames is 10 s of game time,
    // and a `layoutFrames` of 600 can mean that the list never reported itself ready.
    while (!grid->IsInitialize() && f.layoutFrames < 600) {
        work += frame(window);
        ++f.layoutFrames;
    }
    f.layoutMs = work;
    for (int i = 0; i < 120; ++i) // pictures of the first page
        frame(window);

    // A fling from the top to the bottom at 12 000 canvas px/s.
    QQuickItem *flick = window->contentItem()->findChild<QQuickItem *>(QStringLiteral("prizeFlick"));
    // The largest scroll offset: content height less the height of the view. If everything fits in
    // the view this is not above 0, the loop below never runs, and the fling figures stay 0.
    const qreal end = grid->Layout()->height() - flick->height();
    // 12000 * 16.667 / 1000 = 200 canvas px for each frame.
    const qreal perFrame = 12000.0 * kFrameMs / 1000.0;
    std::vector<double> times;
    // The position advances by frame count and not by elapsed time, so slow frames do not shorten
    // the fling. An `end` of 2000 gives the offsets 0, 200, up to 1800: ten frames.
    for (qreal y = 0; y < end; y += perFrame) {
        flick->setProperty("contentY", y);
        times.push_back(frame(window));
        f.maxLiveTiles = std::max(f.maxLiveTiles, grid->LiveTileCount());
    }
    // The loop stops short of `end`, so the last position is set here. The 60 frames after it are
    // not timed; they let the bottom of the list settle before tiles and items are counted.
    flick->setProperty("contentY", end);
    for (int i = 0; i < 60; ++i)
        frame(window);
    f.frames = int(times.size());
    f.p50 = percentile(times, 0.5);
    f.p99 = percentile(times, 0.99);
    // `max_element` on an empty vector returns the end iterator, which must not be dereferenced.
    f.worst = times.empty() ? 0 : *std::max_element(times.begin(), times.end());
    f.liveTiles = grid->LiveTileCount();
    f.placed = grid->Layout()->PlacedCount();
    f.items = countItems(window->contentItem());
    // Drops the raw answer held since the request, so that it does not count in the resident
    // memory read next.
    body = QByteArray(); // gone by now in the app

    // Read before and after `malloc_trim`: the first figure still includes free pages that the
    // heap keeps, the second leaves out those it could return.
    f.rss = benchRssKb();
    malloc_trim(0);
    f.rssTrimmed = benchRssKb();
    // For comparison, after the memory figures: the generic record parser on the same answer.
    const QByteArray again = request("GET", QStringLiteral("/1.0/prizes/?token=tok-alice"));
    t.restart();
    (void)JsonRecord::parse<PrizesResult>(again);
    f.genericParseMs = double(t.nsecsElapsed()) / 1e6;
    return f;
}

void print(const Figures &f)
{
    std::printf("%6d entries: parse %6.1f ms (generic record parser %6.1f ms), first layout %6.1f ms of work over %d frames"
                " (answer parsed and laid out %6.1f ms)\n",
                f.entries, f.parseMs, f.genericParseMs, f.layoutMs, f.layoutFrames, f.parseMs + f.layoutMs);
    std::printf("               fling %5d frames: p50 %5.2f ms, p99 %5.2f ms, worst %6.2f ms\n", f.frames, f.p50, f.p99, f.worst);
    std::printf("               tiles %d (at most %d during the fling, %d placed), visual items in the window %d, RSS %ld KiB (%ld KiB once freed pages are returned)\n",
                f.liveTiles, f.maxLiveTiles, f.placed, f.items, f.rss, f.rssTrimmed);
}
}

// The arcade comes first because its settings file supplies the address, then the environment and
// preferences, then the window, and last the screen, which needs all of them.
int main(int argc, char **argv)
{
    QTemporaryDir home;
    // Set before the application object exists, so paths that Qt derives from these variables
    // point into a temporary folder, which is removed when `home` goes out of scope.
    qputenv("HOME", home.path().toLocal8Bit());
    qputenv("XDG_CONFIG_HOME", (home.path() + QStringLiteral("/config")).toLocal8Bit());
    qputenv("XDG_CACHE_HOME", (home.path() + QStringLiteral("/cache")).toLocal8Bit());
    qputenv("XDG_DATA_HOME", (home.path() + QStringLiteral("/data")).toLocal8Bit());
    QGuiApplication app(argc, argv);
    QCoreApplication::setOrganizationName(QStringLiteral("CatchovaBench"));
    QCoreApplication::setApplicationName(QStringLiteral("CatchovaBench"));
    const QString root = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral(".");

    BenchArcade arcade;
    if (!arcade.start(root))
        return 1;
    const QString settingsPath = arcade.settingsPath;
    const QJsonObject settings = arcade.settings;
    Environment::SetSettingsOverride(settingsPath);
    Environment::Instance()->GetProductFlavors(true);
    TlsTrust::applyEnvironment();
    g_base = settings.value(QStringLiteral("m_UrlApi")).toString();
    // Leaves scheme, host and port, so that both the `/__control` and the `/1.0` paths can be
    // appended.
    g_base = QUrl(g_base).adjusted(QUrl::RemovePath).toString();
    QNetworkAccessManager nam;
    g_nam = &nam;

    QQmlEngine engine;
    AppEngine::setEngine(&engine);
    Initializer::Initialize();
    // The same token that `measure` puts in its own requests.
    Preferences::SetString(DF::PREFS_KEY_API_TOKEN, QStringLiteral("tok-alice"));
    Preferences::Save();

    QQuickWindow window;
    window.resize(450, 975);
    auto *canvas = new CanvasScaler;
    // Both parents are needed: the QObject parent owns the item and lets `findChild` in `measure`
    // reach the list, while the parent item puts it in the visual tree that is drawn and counted.
    canvas->setParent(window.contentItem());
    canvas->setParentItem(window.contentItem());
    auto *screens = new QQuickItem(canvas);
    // An item does not follow its parent's size by itself. Only changes are copied, so both
    // connections are made before the content item gets its size below.
    QObject::connect(canvas, &QQuickItem::widthChanged, screens, [screens, canvas] { screens->setWidth(canvas->width()); });
    QObject::connect(canvas, &QQuickItem::heightChanged, screens, [screens, canvas] { screens->setHeight(canvas->height()); });
    window.contentItem()->setSize(window.size());
    window.show();
    SceneManager::Instance()->SetUiParent(screens);
    auto *dialogs = new DialogLayer;
    dialogs->setParent(window.contentItem());
    dialogs->setParentItem(window.contentItem());
    DialogManager::Instance()->SetLayer(dialogs);

    // The screen on a 100-entry catalogue, entered as the app enters it.
    request("POST", QStringLiteral("/__control/catalogue/fill"), QByteArrayLiteral("{\"count\":100}"));
    const long rssBefore = benchRssKb();
    SceneManager::Instance()->CreateBootScene(QStringLiteral("ScenePrizeList"));
    auto *screen = qobject_cast<ScenePrizeList *>(SceneManager::Instance()->FindScene(QStringLiteral("ScenePrizeList")));
    if (!screen) {
        std::fprintf(stderr, "no catalogue screen\n");
        return 1;
    }
    for (int i = 0; i < 600 && !screen->isLoadPrizeElements(); ++i)
        frame(&window);

    // The small run goes first, so the growth computed later is what the large catalogue adds to a
    // process that is already warm.
    const Figures small = measure(&window, screen, 100);
    const Figures large = measure(&window, screen, 10000);
    std::printf("catalogue on a 450 x 975 window (2 columns), software rendering, pictures over HTTPS from the local arcade\n");
    std::printf("RSS before the screen: %ld KiB\n", rssBefore);
    print(small);
    print(large);
    const double firstMs = large.parseMs + large.layoutMs;
    // In KiB, from the figures taken before trimming.
    const long growth = large.rss - small.rss;
    // The lower bound of 0.001 keeps the divisions defined when the small run has no figures.
    std::printf("10 000 vs 100: parse+layout %.1fx, p99 %.2fx, tiles %d vs %d, RSS growth %.1f MiB\n",
                firstMs / std::max(0.001, small.parseMs + small.layoutMs), large.p99 / std::max(0.001, small.p99),
                large.maxLiveTiles, small.maxLiveTiles, growth / 1024.0);
    std::printf("goals: parsed and laid out <= 50 ms: %s; p99 frame <= 16 ms: %s; <= 60 live tiles: %s; RSS growth <= 30 MB: %s\n",
                firstMs <= 50 ? "met" : "missed", large.p99 <= 16 ? "met" : "missed", large.maxLiveTiles <= 60 ? "met" : "missed",
                growth <= 30 * 1000 ? "met" : "missed");
    // Deleted by hand while the engine, the window and the application object still exist; those
    // are locals and go only when `main` returns.
    delete SceneManager::Instance();
    delete DialogManager::Instance();
    delete NetworkManager::Instance();
    arcade.process.terminate();
    arcade.process.waitForFinished(5000);
    // The exit code says only whether the large answer was parsed in full. A missed goal is
    // printed but does not change it.
    return large.entries == 10000 ? 0 : 1;
}
