#include "AppHarness.h"

#include "frame/AppEngine.h"
#include "frame/CanvasScaler.h"
#include "dialogs/DialogLayer.h"
#include "dialogs/DialogManager.h"
#include "dialogs/Indicator.h"
#include "storage/Preferences.h"
#include "frame/DF.h"
#include "frame/Environment.h"
#include "api/ApiCalls.h"
#include "api/NetworkManager.h"
#include "chrome/SafeAreaPlugin.h"
#include "frame/FrameDriver.h"
#include "frame/SceneBase.h"
#include "frame/SceneManager.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QSettings>
#include <QStandardPaths>
#include <QTest>
#include <QTimer>

#include <algorithm>

QQmlEngine *AppHarness::engine()
{
    static QQmlEngine *engine = [] {
        // Tests never touch the user's real preferences; the store is the default one, in this
        // process's own folder (TestIsolation), so tests running side by side never share it.
        QStandardPaths::setTestModeEnabled(true);
        QCoreApplication::setOrganizationName(QStringLiteral("CatchovaTest"));
        QCoreApplication::setApplicationName(QStringLiteral("CatchovaTest"));
        auto *e = new QQmlEngine;
        AppEngine::setEngine(e);
        // Freed before the application object, so leak checks see only what tests leak.
        qAddPostRoutine([] {
            delete AppEngine::engine();
            AppEngine::setEngine(nullptr);
        });
        return e;
    }();
    return engine;
}

void AppHarness::setUp(QSize windowSize)
{
    engine();
    // Tests see the app in Japanese, its default language, unless they choose another.
    Preferences::SetInt(DF::PREFS_KEY_APP_LANGUAGE, 0);
    Preferences::Save();
    m_app.reset(); // a setUp without its tearDown
    m_app = std::make_unique<App>();
    Environment::Instance()->GetLocalizedText(true);
    m_window = new QQuickWindow;
    m_window->resize(windowSize);
    m_canvas = new CanvasScaler; // parented after construction so it follows the window's size
    m_canvas->setParent(m_window->contentItem());
    m_canvas->setParentItem(m_window->contentItem());
    m_canvas->setObjectName(QStringLiteral("UiRoot"));
    m_screens = new QQuickItem(m_canvas);
    m_screens->setObjectName(QStringLiteral("Screens"));
    QObject::connect(m_canvas, &QQuickItem::widthChanged, m_screens, [s = m_screens.data(), c = m_canvas.data()] { s->setWidth(c->width()); });
    QObject::connect(m_canvas, &QQuickItem::heightChanged, m_screens, [s = m_screens.data(), c = m_canvas.data()] { s->setHeight(c->height()); });
    m_window->contentItem()->setSize(windowSize);
    QObject::connect(m_window, &QWindow::widthChanged, m_window->contentItem(), [w = m_window.data()] { w->contentItem()->setWidth(w->width()); });
    QObject::connect(m_window, &QWindow::heightChanged, m_window->contentItem(), [w = m_window.data()] { w->contentItem()->setHeight(w->height()); });
    m_window->show();
    if (!QTest::qWaitForWindowExposed(m_window))
        qWarning("test window was not exposed");
    SceneManager::Instance()->SetUiParent(m_screens);
    // Over the screens, as the start scene has it: overlays such as the purchase window.
    auto *plugins = new QQuickItem(m_canvas);
    plugins->setObjectName(QStringLiteral("PluginHolder"));
    plugins->setZ(50);
    QObject::connect(m_canvas, &QQuickItem::widthChanged, plugins, [plugins, c = m_canvas.data()] { plugins->setWidth(c->width()); });
    QObject::connect(m_canvas, &QQuickItem::heightChanged, plugins, [plugins, c = m_canvas.data()] { plugins->setHeight(c->height()); });
    plugins->setSize(m_canvas->size());
    SceneManager::Instance()->SetPluginObject(plugins);

    // The dialog layer and the busy indicator, as the start scene has them.
    m_dialogs = new DialogLayer;
    m_dialogs->setParent(m_window->contentItem());
    m_dialogs->setParentItem(m_window->contentItem());
    m_dialogs->setObjectName(QStringLiteral("DialogLayer"));
    m_dialogs->setZ(10);
    DialogManager::Instance()->SetLayer(m_dialogs);
    QQmlComponent indicator(engine(), QUrl(QStringLiteral("qrc:/Catchova/Templates/BusyIndicator.qml")));
    QObject *obj = indicator.beginCreate(engine()->rootContext());
    if (auto *item = qobject_cast<QQuickItem *>(obj)) {
        item->setParentItem(m_canvas);
        item->setParent(m_canvas);
        item->setZ(200);
    }
    indicator.completeCreate();
    if (!obj)
        qWarning("%s", qPrintable(indicator.errorString()));
}

void AppHarness::tearDown()
{
    // The screens go while their application still runs: what they stop on the way out
    // (socket and decoder threads handing work to the main thread) still finds its driver.
    if (m_screens)
        for (QQuickItem *child : m_screens->childItems())
            if (auto *scene = qobject_cast<SceneBase *>(child))
                delete scene;
    // The dialogs go with their manager, before the window they are drawn in; the frame
    // driver goes last, with every routine and queued action of this app.
    m_app.reset();
    // Pictures that QML images no longer show stay in Qt's picture cache with textures of this
    // window; they are let go, and the scene graph frees those textures with a frame of its own.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    if (m_window) {
        m_window->releaseResources();
        settle();
    }
    delete m_window;
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

void AppHarness::tearDownApp(const QStringList &screens)
{
    if (SceneManager::HasInstance())
        for (const QString &name : screens)
            delete SceneManager::Instance()->FindScene(name);
    if (DialogManager::HasInstance())
        delete DialogManager::Instance();
    settle();
    Environment::SetSettingsOverride({});
    tearDown();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

QString AppHarness::signInAsGuest(const QString &uuid, const QString &loginKey)
{
    Preferences::SetString(DF::PREFS_KEY_UUID, uuid);
    Preferences::SetString(DF::PREFS_KEY_APP_LOGIN_KEY, loginKey);
    Preferences::SetInt(DF::PREFS_KEY_LOGIN_TYPE, 4); // guest
    Preferences::SetString(DF::PREFS_KEY_USER_AGENT, QStringLiteral("catchova-test/1.0 UUID:") + uuid);
    Preferences::Save();
    bool done = false;
    QString token;
    auto login = [&]() -> Routine<> {
        const ApiReply<LoginResult> r = co_await NetworkManager::Instance()->Run(ApiCalls::AuthLogin());
        if (r.record && r.record->Result())
            token = r.record->data;
        done = true;
    };
    NetworkManager::Instance()->Routines().start(login());
    if (!stepUntil([&] { return done; }, 20000))
        return {};
    Preferences::SetString(DF::PREFS_KEY_API_TOKEN, token);
    Preferences::Save();
    return token;
}

void AppHarness::waitForLoader()
{
    // Screen assets compile on the QML loader thread, a real peer: wait for it (bounded)
    // without advancing virtual time, so loading costs no frames in tests.
    QElapsedTimer timer;
    timer.start();
    while (SceneManager::HasInstance() && SceneManager::Instance()->IsLoadingScene() && timer.elapsed() < 20000) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        if (SceneManager::Instance()->IsLoadingScene())
            FrameDriver::instance().step(0); // lets the waiting routine see the result
    }
}

void AppHarness::step(double ms)
{
    waitForLoader();
    FrameDriver::instance().step(ms);
}

void AppHarness::stepFor(double ms, double frameMs)
{
    for (double left = ms; left > 1e-9; left -= frameMs)
        step(std::min(frameMs, left));
}

bool AppHarness::stepUntil(const std::function<bool()> &pred, double maxMs, double frameMs)
{
    return pacedUntil(pred, maxMs, frameMs, [this](double ms) { step(ms); });
}

bool AppHarness::pacedUntil(const std::function<bool()> &pred, double maxMs, double frameMs,
                            const std::function<void(double)> &stepFrame)
{
    // Real peers (HTTP threads, servers, the web engine, decoders) move in wall-clock time. Frames
    // are never stepped ahead of it, so an app time-out cannot fire in virtual time before a slow
    // peer had the real time to answer. The wait ends once maxMs have passed on both clocks: a
    // peer gets maxMs of wall time, the app's own timers maxMs of frames even when frames lag.
    QElapsedTimer real;
    real.start();
    double steppedMs = 0;
    QTimer wake;
    wake.setSingleShot(true);
    wake.setTimerType(Qt::PreciseTimer);
    while (!pred()) {
        const qint64 now = real.elapsed();
        if (double(now) >= maxMs && steppedMs >= maxMs)
            return pred();
        if (steppedMs + frameMs <= double(now)) {
            QCoreApplication::processEvents();
            stepFrame(frameMs);
            steppedMs += frameMs;
            continue;
        }
        // Sleep in the event loop until the next frame is due or something arrives.
        wake.start(std::max(1, int(steppedMs + frameMs - double(now))));
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }
    return true;
}

void AppHarness::resize(QSize size)
{
    m_window->resize(size);
    QCoreApplication::processEvents();
}

QQuickItem *AppHarness::find(const QString &objectName) const
{
    return m_window ? m_window->contentItem()->findChild<QQuickItem *>(objectName) : nullptr;
}

void AppHarness::settle()
{
    // Positioners lay out on polish, which only a rendered frame runs.
    QCoreApplication::processEvents();
    m_window->grabWindow();
}

void AppHarness::click(QQuickItem *item)
{
    settle();
    const QPointF centre = item->mapToScene(QPointF(item->width() / 2, item->height() / 2));
    QTest::mouseClick(m_window, Qt::LeftButton, {}, centre.toPoint());
}

QRectF AppHarness::sceneRect(const QQuickItem *item)
{
    return item->mapRectToScene(QRectF(0, 0, item->width(), item->height()));
}

QRectF AppHarness::safeArea() const
{
    return SafeAreaPlugin::Instance()->GetSafeArea(QSizeF(m_window->size()));
}

bool AppHarness::insideSafeArea(const QQuickItem *item) const
{
    return safeArea().adjusted(-0.5, -0.5, 0.5, 0.5).contains(sceneRect(item));
}

void AppHarness::tapAt(QPoint windowPoint)
{
    settle();
    QTest::mouseClick(m_window, Qt::LeftButton, {}, windowPoint);
}
