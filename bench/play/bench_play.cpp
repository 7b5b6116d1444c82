// The play screen against the local arcade with its real H.264 video, run in real time as the
// app runs (a frame every 1/60 s: events, the window's render, then the frame driver):
//   - a play in each orientation: RSS with the video running, CPU seconds per second (all
//     threads: socket threads, decoder, main), and the main thread's CPU time per frame
//     (median, p99, busiest; the render's share shown apart, since with a GPU it runs on the
//     render thread);
//   - just watching the booth, as the baseline for those figures;
//   - 50 visits of a booth (enter, first picture, leave) after a warm-up: RSS growth.
#include "api/NetworkManager.h"
#include "catalogue/ScenePrizeList.h"
#include "catalogue/SelectPrizeData.h"
#include "dialogs/DialogLayer.h"
#include "dialogs/DialogManager.h"
#include "frame/AppEngine.h"
#include "frame/CanvasScaler.h"
#include "frame/DF.h"
#include "frame/Environment.h"
#include "frame/FrameDriver.h"
#include "frame/Initializer.h"
#include "frame/SceneManager.h"
#include "platform/audio/SilentSoundBackend.h"
#include "platform/socketio/SocketIoClient.h"
#include "platform/tls/TlsTrust.h"
#include "platform/video/VideoFrameItem.h"
#include "play/SceneGame.h"
#include "play/controls/CraneButton.h"
#include "play/controls/CraneController.h"
#include "play/controls/CraneControllers.h"
#include "sound/SoundManager.h"
#include "storage/Preferences.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include "../BenchArcade.h"

#include <QGuiApplication>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMouseEvent>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QProcess>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTemporaryDir>
#include <QTimer>

#include <malloc.h>
#include <sys/resource.h>
#include <time.h>

#include <algorithm>
#include <cctype>
#include <map>
#include <cstdio>
#include <functional>
#include <vector>

namespace {
constexpr double kFrameMs = 1000.0 / 60.0;
constexpr int kBooth = 105; // points only: a press of play reserves at once
constexpr int kPrize = 205;

QString g_base;
QNetworkAccessManager *g_nam = nullptr;
// Set in `main` before the first use by `mouse` and `resizeWindow`.
QQuickWindow *g_window = nullptr;

// Waits in a nested event loop, so queued events are handled during the call. The path must start
// with a slash, as `g_base` has no path of its own.
QByteArray request(const QByteArray &verb, const QString &path, const QByteArray &body = {})
{
    return benchRequest(*g_nam, g_base + path, verb, body);
}

// Resident KiB per mapping (by start address and name), to see which kind of memory grows.
std::map<QByteArray, long> residentByMapping()
{
    std::map<QByteArray, long> out;
    QFile f(QStringLiteral("/proc/self/smaps"));
    if (!f.open(QIODevice::ReadOnly))
        return out;
    // The fields of a mapping follow its header line, so the key stays in force until the next
    // header is met.
    QByteArray key;
    for (const QByteArray &line : f.readAll().split('\n')) {
        if (line.isEmpty())
            continue;
        // A header starts with an address range in hex. The first letter alone is not enough:
        // `AnonHugePages:` also starts with a hex digit, but it has no dash and its line ends in
        // kB.
        if (std::isxdigit(static_cast<unsigned char>(line[0])) && line.contains('-') && !line.endsWith("kB")) {
            const QList<QByteArray> parts = line.simplified().split(' ');
            // Range, permissions, offset, device and inode come before the name, so the name
            // starts at field 5. It is joined again because it may contain spaces; a mapping with
            // no name is filed as `[anon]`.
            key = parts.value(0) + ' ' + (parts.size() > 5 ? parts.mid(5).join(' ') : QByteArray("[anon]"));
        } else if (line.startsWith("Rss:")) {
            out[key] = line.mid(4).trimmed().split(' ').first().toLong();
        }
    }
    return out;
}

// Sums the changes by name, with the address range cut off. A mapping that grew has a new range
// and so a new key: 1500 KiB under the new key less 1000 KiB under the old one still comes out as
// +500 for that name.
void printGrowth(const std::map<QByteArray, long> &before, const std::map<QByteArray, long> &after)
{
    std::map<QByteArray, long> byName;
    for (const auto &[k, v] : after) {
        const auto it = before.find(k);
        const long d = v - (it == before.end() ? 0 : it->second);
        byName[k.mid(k.indexOf(' ') + 1)] += d;
    }
    // Mappings that are gone count as negative growth; without this, one that moved would look
    // like new memory.
    for (const auto &[k, v] : before)
        if (after.find(k) == after.end())
            byName[k.mid(k.indexOf(' ') + 1)] -= v;
    for (const auto &[k, v] : byName)
        if (v > 256 || v < -256)
            std::printf("  resident change %+7ld KiB  %s\n", v, k.constData());
}

// Bytes the heap has handed out and not got back (small blocks and mapped large ones).
double heapInUseMiB()
{
    // Counts allocated blocks only, so unlike resident memory it does not include free pages that
    // the heap holds on to.
    const struct mallinfo2 m = mallinfo2();
    return double(m.uordblks + m.hblkhd) / (1024.0 * 1024.0);
}

// Counts the calling thread only, and time spent asleep does not add to it.
double threadCpuMs()
{
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return double(ts.tv_sec) * 1e3 + double(ts.tv_nsec) / 1e6;
}

// User and system time of all threads together, so over a stretch of time it can grow faster than
// the wall clock.
double processCpuMs()
{
    rusage ru{};
    getrusage(RUSAGE_SELF, &ru);
    const auto ms = [](const timeval &t) { return double(t.tv_sec) * 1e3 + double(t.tv_usec) / 1e3; };
    return ms(ru.ru_utime) + ms(ru.ru_stime);
}

// Sorts its own copy, which keeps the caller's samples in frame order. Nearest rank: with 240
// frames, 0.99 gives 0.99 * 239 + 0.5 = 237.11, so index 237. No samples give 0.
double percentile(std::vector<double> v, double p)
{
    if (v.empty())
        return 0;
    std::sort(v.begin(), v.end());
    const size_t i = std::min(v.size() - 1, size_t(p * double(v.size() - 1) + 0.5));
    return v[i];
}

// The frame clock: one frame per 1/60 s of real time. Between frames the main thread sleeps
// in the event loop, as the app's does, so its CPU time is its work.
struct Clock {
    QElapsedTimer wall;
    // `nextTick` and `lastStep` are milliseconds on `wall`, which `main` starts once before the
    // first frame.
    double nextTick = 0;
    double lastStep = 0;
    // Per frame while recording.
    bool recording = false;
    // The three vectors are filled together, so one index means the same frame in each;
    // `endRecording` relies on that.
    std::vector<double> mainCpu;   // the main thread's CPU time in the frame's period
    std::vector<double> driverMs;  // the frame driver's own work
    std::vector<double> renderMs;  // the window's polish, sync and draw (software)
    // -1 means that no render is under way.
    double renderStart = -1;
    double renderInFrame = 0;
    int rendered = 0;
} g_clock;

void frame()
{
    const double cpu0 = threadCpuMs();
    // Reset before the events are handled, because the window renders from inside that loop and
    // its signal handlers add to this sum.
    g_clock.renderInFrame = 0;
    const double tickEnd = g_clock.nextTick;
    for (;;) {
        const double now = double(g_clock.wall.nsecsElapsed()) / 1e6;
        if (now >= tickEnd)
            break;
        // The timer only wakes the event loop at the tick. With less than 1 ms left the cast would
        // give 0, so it waits at least 1 ms. Other events can end the wait sooner, which is why
        // the time is checked again in a loop.
        QTimer::singleShot(std::max(1, int(tickEnd - now)), Qt::PreciseTimer, [] {});
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }
    // `processEvents` called from outside a running event loop leaves objects marked with
    // `deleteLater` alone, so they are deleted here; otherwise they would pile up over the visits.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    const double now = double(g_clock.wall.nsecsElapsed()) / 1e6;
    QElapsedTimer t;
    t.start();
    // The step is the real time since the last one, so after a late frame the game catches up in
    // one longer step.
    FrameDriver::instance().step(now - g_clock.lastStep);
    const double driver = double(t.nsecsElapsed()) / 1e6;
    g_clock.lastStep = now;
    // Counted on from the planned tick and not from `now`, so small delays do not add up. A tick
    // at 100 ms reached at 100.4 is followed by 116.7; reached at 130, it is followed by 146.7.
    g_clock.nextTick += kFrameMs;
    if (g_clock.nextTick < now)
        g_clock.nextTick = now + kFrameMs; // fell behind: no burst of catch-up frames
    if (g_clock.recording) {
        // Covers the events, the render and the driver's step, as far as they ran on this thread.
        g_clock.mainCpu.push_back(threadCpuMs() - cpu0);
        g_clock.driverMs.push_back(driver);
        g_clock.renderMs.push_back(g_clock.renderInFrame);
    }
}

// The limit is a number of frames, 1800 for 30 s, so it lasts longer in real time if frames run
// late. The condition is tested before each frame and once more after the last.
bool framesUntil(const std::function<bool()> &pred, double maxSeconds)
{
    const int frames = int(maxSeconds * 60.0);
    for (int i = 0; i < frames; ++i) {
        if (pred())
            return true;
        frame();
    }
    return pred();
}

void framesFor(double seconds)
{
    // A condition that never holds makes it run the full count: 0.5 s is 30 frames.
    framesUntil([] { return false; }, seconds);
}

SceneGame *game()
{
    // Null while another screen is current, so callers test it.
    return qobject_cast<SceneGame *>(SceneManager::Instance()->CurrentScene());
}

QString current()
{
    SceneBase *s = SceneManager::Instance()->CurrentScene();
    return s ? s->Name() : QString();
}

// Looked up afresh on each call, because each visit may bring a new screen and a kept pointer
// could outlive the old one.
VideoFrameItem *video()
{
    SceneGame *g = game();
    return g ? g->findChild<VideoFrameItem *>(QStringLiteral("streamVideo")) : nullptr;
}

bool enterBooth()
{
    // The choice is stored before the transition starts, so it is in place when the play screen
    // comes up.
    PrizesResultData prize;
    prize.booth_id = kBooth;
    prize.prize_id = kPrize;
    SelectPrizeData::Instance().PrizeData = prize;
    SceneManager::Instance()->TransitionUngated(QStringLiteral("SceneGame"));
    // Entered means that the play screen is current, the transition has ended and the video has
    // shown a first picture. After 30 s without that the visit counts as failed.
    return framesUntil([] { return game() && !SceneManager::Instance()->IsTransition() && video() && video()->hasFrame(); }, 30);
}

bool leaveBooth()
{
    // An open dialog is closed before the back button's handler is called.
    if (DialogBase *d = DialogManager::Instance()->VisibleDialog())
        d->CloseDialog(false);
    if (SceneGame *g = game())
        g->onPrevButtonClicked();
    // Also waits until no socket thread is left, so that the next visit, or a memory reading, does
    // not overlap with the connection of this one.
    return framesUntil([] { return current() == QStringLiteral("ScenePrizeList") && !SceneManager::Instance()->IsTransition() && SocketIoClient::liveThreads() == 0; }, 30);
}

void mouse(QEvent::Type type, QPointF at)
{
    // A mouse event carries the buttons held after it, which is none for a release. It is sent
    // directly, so it has been handled when this returns.
    const Qt::MouseButtons held = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton;
    QMouseEvent e(type, at, at, g_window->mapToGlobal(at), Qt::LeftButton, held, Qt::NoModifier);
    QCoreApplication::sendEvent(g_window, &e);
}

// `rss` is in KiB and the frame figures are in ms. `busiestRender` and `busiestDriver` belong to
// the busiest frame, while `busiestWithoutRender` is a maximum of its own and may come from
// another frame.
struct PlayFigures {
    double seconds = 0;
    double cpuPerSecond = 0;
    long rss = 0;
    double p50 = 0, p99 = 0, busiest = 0;
    double busiestRender = 0, busiestDriver = 0, busiestWithoutRender = 0;
    int frames = 0;
    double fps = 0;
    bool played = false;
};

void beginRecording()
{
    g_clock.mainCpu.clear();
    g_clock.driverMs.clear();
    g_clock.renderMs.clear();
    g_clock.rendered = 0;
    g_clock.recording = true;
}

// `cpu0` and `wall0` are the process CPU time and the wall time in ms, read just before
// `beginRecording`.
PlayFigures endRecording(double cpu0, double wall0)
{
    g_clock.recording = false;
    PlayFigures f;
    f.seconds = (double(g_clock.wall.nsecsElapsed()) / 1e6 - wall0) / 1000.0;
    // CPU seconds per second of wall time: 2000 ms of CPU over 4 s gives 0.5. All threads count,
    // so it can exceed 1.
    f.cpuPerSecond = (processCpuMs() - cpu0) / 1000.0 / std::max(0.001, f.seconds);
    f.rss = benchRssKb();
    f.frames = int(g_clock.mainCpu.size());
    f.p50 = percentile(g_clock.mainCpu, 0.5);
    f.p99 = percentile(g_clock.mainCpu, 0.99);
    std::vector<double> withoutRender;
    for (size_t i = 0; i < g_clock.mainCpu.size(); ++i) {
        // The render is measured in wall time and the frame in CPU time, so the render can be the
        // larger of the two; the difference is then held at 0.
        withoutRender.push_back(std::max(0.0, g_clock.mainCpu[i] - g_clock.renderMs[i]));
        if (g_clock.mainCpu[i] > f.busiest) {
            f.busiest = g_clock.mainCpu[i];
            f.busiestRender = g_clock.renderMs[i];
            f.busiestDriver = g_clock.driverMs[i];
        }
    }
    f.busiestWithoutRender = withoutRender.empty() ? 0 : *std::max_element(withoutRender.begin(), withoutRender.end());
    // Counts the window's buffer swaps, not the driver's steps, so it is lower than the frame rate
    // when nothing needed drawing.
    f.fps = g_clock.rendered / std::max(0.001, f.seconds);
    return f;
}

// Watching: the booth's video only, for a few seconds.
PlayFigures watch(double seconds)
{
    const double cpu0 = processCpuMs();
    const double wall0 = double(g_clock.wall.nsecsElapsed()) / 1e6;
    beginRecording();
    framesFor(seconds);
    return endRecording(cpu0, wall0);
}

// One play: press play, hold each crane button in turn once it is enabled, until the play ends.
PlayFigures play()
{
    SceneGame *g = game();
    PlayFigures none;
    // The button may take a while to offer a play. If it never does, the returned figures have
    // `played` false, and so does a play that fails to start below.
    if (!g || !framesUntil([g] { return g->CurrentPlayButtonState() == SceneGame::PlayButtonState::Play; }, 20))
        return none;
    const double cpu0 = processCpuMs();
    const double wall0 = double(g_clock.wall.nsecsElapsed()) / 1e6;
    beginRecording();
    g->onPlayButton();
    if (!framesUntil([g] { return g->IsPlay(); }, 20)) {
        g_clock.recording = false;
        return none;
    }
    CraneController *controls = g->Controllers() ? g->Controllers()->current() : nullptr;
    // A copy of the list, holding guarded pointers: a button deleted during the play turns null
    // and does not dangle.
    const QList<QPointer<CraneButton>> buttons = controls ? controls->m_CraneButtons : QList<QPointer<CraneButton>>();
    for (const QPointer<CraneButton> &b : buttons) {
        // The wait ends when the button is gone, enabled, or the play is over, and the tests after
        // it find out which. Only an enabled button in a running play is pressed.
        if (!b || !framesUntil([b, g] { return !b || b->isActive() || !g->IsPlay(); }, 15) || !b || !g->IsPlay() || !b->isActive())
            continue;
        // Off the centre, so a lever leans one way; a button is pressed well inside.
        const QPointF at = b->mapToScene(QPointF(b->width() * 0.8, b->height() / 2));
        mouse(QEvent::MouseButtonPress, at);
        framesFor(2.5);
        // Uses the point worked out before the press, so it does not matter if the button has gone
        // in the meantime. The release is sent even if the play has ended, so the mouse is never
        // left held down.
        mouse(QEvent::MouseButtonRelease, at);
        framesFor(0.3);
    }
    framesUntil([g] { return !g->IsPlay(); }, 40);
    // Recording stops here, so the continue dialog and the way back to the play button are not
    // part of the figures.
    PlayFigures f = endRecording(cpu0, wall0);
    f.played = true;
    // The lost play's continue offer is declined; the run ends.
    framesUntil([] { return DialogManager::Instance()->VisibleDialog() != nullptr; }, 5);
    if (DialogBase *d = DialogManager::Instance()->VisibleDialog())
        d->CloseDialog(false);
    // Waits for the screen to offer a play again, so that the booth is not left in the middle of
    // the previous one.
    framesUntil([g] { return g->CurrentPlayButtonState() == SceneGame::PlayButtonState::Play; }, 10);
    return f;
}

void printPlay(const char *what, const PlayFigures &f)
{
    std::printf("%-22s %5.1f s, %4d frames (%4.1f drawn/s): RSS %6.1f MiB, CPU %.3f s/s; main thread per frame p50 %5.2f ms, p99 %5.2f ms, "
                "busiest %5.2f ms (render %5.2f wall, frame driver %5.2f); busiest without the render %5.2f ms\n",
                what, f.seconds, f.frames, f.fps, double(f.rss) / 1024.0, f.cpuPerSecond, f.p50, f.p99, f.busiest, f.busiestRender,
                f.busiestDriver, f.busiestWithoutRender);
}

void resizeWindow(QSize size)
{
    g_window->resize(size);
    // The content item is sized by hand along with the window, as in `main`, and 30 frames then
    // let the layout follow.
    g_window->contentItem()->setSize(size);
    framesFor(0.5);
}
}

int main(int argc, char **argv)
{
    QTemporaryDir home;
    // Set before the application object exists, so paths that Qt takes from these variables lie in
    // a temporary folder that is removed at the end.
    qputenv("HOME", home.path().toLocal8Bit());
    qputenv("XDG_CONFIG_HOME", (home.path() + QStringLiteral("/config")).toLocal8Bit());
    qputenv("XDG_CACHE_HOME", (home.path() + QStringLiteral("/cache")).toLocal8Bit());
    qputenv("XDG_DATA_HOME", (home.path() + QStringLiteral("/data")).toLocal8Bit());
    QGuiApplication app(argc, argv);
    QCoreApplication::setOrganizationName(QStringLiteral("CatchovaBench"));
    QCoreApplication::setApplicationName(QStringLiteral("CatchovaBench"));
    const QString root = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral(".");
    // At least one visit; an argument that is not a number reads as 0 and becomes 1.
    const int cycles = argc > 2 ? std::max(1, QString::fromLocal8Bit(argv[2]).toInt()) : 50;

    BenchArcade arcade;
    if (!arcade.start(root))
        return 1;
    const QString settingsPath = arcade.settingsPath;
    const QJsonObject settings = arcade.settings;
    Environment::SetSettingsOverride(settingsPath);
    Environment::Instance()->GetProductFlavors(true);
    TlsTrust::applyEnvironment();
    g_base = QUrl(settings.value(QStringLiteral("m_UrlApi")).toString()).adjusted(QUrl::RemovePath).toString();
    QNetworkAccessManager nam;
    g_nam = &nam;

    // Short plays that always lose, and points for all of them.
    request("POST", QStringLiteral("/__control/booths/%1").arg(kBooth),
            QByteArrayLiteral("{\"starting_time_ms\":1000,\"play_time_ms\":9000,\"drop_ms\":1500}"));
    request("POST", QStringLiteral("/__control/booths/%1/result").arg(kBooth), QByteArrayLiteral("{\"result\":\"lose\",\"count\":100}"));
    request("POST", QStringLiteral("/__control/accounts/1001"), QByteArrayLiteral("{\"points\":1000000}"));

    QQmlEngine engine;
    AppEngine::setEngine(&engine);
    Initializer::Initialize();
    SoundManager::Instance()->UseBackend(std::make_unique<SilentSoundBackend>());
    Preferences::SetString(DF::PREFS_KEY_API_TOKEN, QStringLiteral("tok-alice"));
    // The id of the account that was given its points above.
    Preferences::SetString(DF::PREFS_KEY_TAPJOY_USER_ID, QStringLiteral("1001"));
    Preferences::Save();

    QQuickWindow window;
    g_window = &window;
    window.resize(450, 975);
    auto *canvas = new CanvasScaler;
    canvas->setParent(window.contentItem());
    canvas->setParentItem(window.contentItem());
    auto *screens = new QQuickItem(canvas);
    QObject::connect(canvas, &QQuickItem::widthChanged, screens, [screens, canvas] { screens->setWidth(canvas->width()); });
    QObject::connect(canvas, &QQuickItem::heightChanged, screens, [screens, canvas] { screens->setHeight(canvas->height()); });
    window.contentItem()->setSize(window.size());
    // The window's own frame: polish, sync and draw, timed from the first to the swap.
    QObject::connect(&window, &QQuickWindow::beforeFrameBegin, &window, [] { g_clock.renderStart = double(g_clock.wall.nsecsElapsed()) / 1e6; }, Qt::DirectConnection);
    QObject::connect(&window, &QQuickWindow::frameSwapped, &window, [] {
        // A swap with no recorded start adds nothing. Several renders within one frame are added
        // together.
        if (g_clock.renderStart >= 0)
            g_clock.renderInFrame += double(g_clock.wall.nsecsElapsed()) / 1e6 - g_clock.renderStart;
        g_clock.renderStart = -1;
        ++g_clock.rendered;
    }, Qt::DirectConnection);
    window.show();
    SceneManager::Instance()->SetUiParent(screens);
    auto *dialogs = new DialogLayer;
    dialogs->setParent(window.contentItem());
    dialogs->setParentItem(window.contentItem());
    DialogManager::Instance()->SetLayer(dialogs);
    // Started before the first call of `frame`, which reads it. `nextTick` is still 0 then, so the
    // first frame does not wait.
    g_clock.wall.start();

    // The catalogue first, as the app enters a booth from it.
    SceneManager::Instance()->CreateBootScene(QStringLiteral("ScenePrizeList"));
    auto *list = qobject_cast<ScenePrizeList *>(SceneManager::Instance()->FindScene(QStringLiteral("ScenePrizeList")));
    if (!list || !framesUntil([list] { return list->isLoadPrizeElements() && !SceneManager::Instance()->IsTransition(); }, 30)) {
        std::fprintf(stderr, "no catalogue screen\n");
        return 1;
    }
    const long rssCatalogue = benchRssKb();
    std::printf("play screen, booth %d against the local arcade (real H.264 640 x 480 at 15 fps over TLS), software rendering, silent sound\n", kBooth);
    std::printf("RSS on the catalogue before any booth: %.1f MiB\n", double(rssCatalogue) / 1024.0);

    bool ok = true;
    for (const QSize size : {QSize(450, 975), QSize(975, 450)}) {
        resizeWindow(size);
        if (!enterBooth()) {
            std::fprintf(stderr, "the booth did not open\n");
            return 1;
        }
        // A second that is not recorded, so the work of opening the booth stays out of the
        // watching figures.
        framesFor(1.0);
        const char *orientation = size.width() > size.height() ? "landscape" : "portrait";
        char label[64];
        std::snprintf(label, sizeof label, "watching (%s)", orientation);
        printPlay(label, watch(4.0));
        const PlayFigures p = play();
        std::snprintf(label, sizeof label, "a play (%s)", orientation);
        if (p.played)
            printPlay(label, p);
        else
            std::printf("%s: the play did not start\n", label);
        // The goal is judged on the busiest frame with its render included, and both orientations
        // have to meet it.
        ok = ok && p.played && p.busiest <= 8.0;
        if (!leaveBooth()) {
            std::fprintf(stderr, "the booth was not left\n");
            return 1;
        }
    }

    // Visits: a warm-up, then `cycles` more; RSS as it is and once freed pages went back.
    resizeWindow(QSize(450, 975));
    // The first visits fill caches and create things that are kept from then on; counted, they
    // would look like growth.
    for (int i = 0; i < 3; ++i)
        if (!enterBooth() || !leaveBooth())
            return 1;
    framesFor(1.0);
    // Both ends measured alike: the script engine's garbage collected, then as the OS sees the
    // process, then once the heap gave its free pages back.
    engine.collectGarbage();
    const long warmRaw = benchRssKb();
    malloc_trim(0);
    const long warm = benchRssKb();
    // Taken after trimming, like its counterpart at the end, so that the two can be compared
    // mapping by mapping.
    const auto mappingsWarm = residentByMapping();
    const double heapWarm = heapInUseMiB();
    QElapsedTimer visits;
    visits.start();
    std::printf("heap in use after warm-up %.2f MiB", heapWarm);
    for (int i = 0; i < cycles; ++i) {
        if (!enterBooth() || !leaveBooth()) {
            std::fprintf(stderr, "visit %d failed\n", i + 1);
            return 1;
        }
        if ((i + 1) % 10 == 0)
            std::printf(", after %d: %.2f", i + 1, heapInUseMiB());
    }
    std::printf("\n");
    framesFor(1.0);
    engine.collectGarbage();
    const long afterRaw = benchRssKb();
    malloc_trim(0);
    const long after = benchRssKb();
    // The breakdown by mapping is printed only on request, through this environment variable.
    if (qEnvironmentVariableIsSet("CATCHOVA_BENCH_MAPPINGS"))
        printGrowth(mappingsWarm, residentByMapping());
    // KiB to MiB, from the trimmed readings at both ends.
    const double growth = double(after - warm) / 1024.0;
    std::printf("%d visits (enter, first picture, leave; %.2f s each): RSS after warm-up %.1f MiB (%.1f before trimming), after %.1f MiB (%.1f before trimming): growth %.2f MiB (%.2f before trimming)\n",
                cycles, double(visits.elapsed()) / 1000.0 / cycles, double(warm) / 1024.0, double(warmRaw) / 1024.0, double(after) / 1024.0,
                double(afterRaw) / 1024.0, growth, double(afterRaw - warmRaw) / 1024.0);
    const double rawGrowth = double(afterRaw - warmRaw) / 1024.0;
    // The goal is in MB and the growth in MiB, hence the factor 1.048576: 4.7 MiB is 4.93 MB and
    // meets it, 4.8 MiB is 5.03 MB and misses it.
    std::printf("goals: busiest main-thread frame during a play <= 8 ms: %s; growth over %d visits < 5 MB: %s (as the OS sees it: %s)\n",
                ok ? "met" : "missed", cycles, growth * 1.048576 < 5.0 ? "met" : "missed", rawGrowth * 1.048576 < 5.0 ? "met" : "missed");

    // Deleted by hand while the engine, the window and the application object, which are locals,
    // still exist.
    delete SceneManager::Instance();
    delete DialogManager::Instance();
    delete NetworkManager::Instance();
    arcade.process.terminate();
    arcade.process.waitForFinished(5000);
    // Missed goals, and a play that did not start, are only printed. Exit code 1 is kept for a run
    // that could not be carried through.
    return 0;
}
