// The app's start scene, headless: boot screen, then the splash, with nothing stepped by hand
// beyond virtual frames.
#include "AppHarness.h"
#include "frame/App.h"
#include "frame/FrameDriver.h"
#include "frame/SceneBase.h"
#include "frame/SceneManager.h"

#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickWindow>
#include <QTest>

// Loads the real Main.qml under a fresh App and checks where start-up has arrived once the window
// is exposed: the splash is the current, visible scene, the boot scene still exists but is hidden,
// and no transition is running. The cover image is then shown and hidden around one stepped frame,
// and a pixel of the grabbed window tells whether the splash is painted.
class TstBoot : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void bootHandsOverToTheSplash()
    {
        QQmlEngine *engine = AppHarness::engine();
        // Declared before root, so the window is destroyed while the App still exists.
        App app;
        QQmlComponent main(engine, QUrl(QStringLiteral("qrc:/Catchova/Main.qml")));
        std::unique_ptr<QObject> root(main.create());
        QVERIFY2(root, qPrintable(main.errorString()));
        auto *window = qobject_cast<QQuickWindow *>(root.get());
        QVERIFY(window);
        QVERIFY(QTest::qWaitForWindowExposed(window));

        SceneManager *sm = SceneManager::Instance();
        QVERIFY(!sm->IsTransition());
        SceneBase *current = sm->CurrentScene();
        QVERIFY(current);
        QCOMPARE(current->Name(), QStringLiteral("SceneSplash"));
        QVERIFY(current->isVisible());
        SceneBase *boot = sm->FindScene(QStringLiteral("SceneBootApp"));
        QVERIFY(boot);
        QVERIFY(!boot->isVisible());
        QCOMPARE(current->parentItem(), boot->parentItem());
        QVERIFY(sm->CoverImage());
        QVERIFY(!sm->CoverImage()->isVisible());
        sm->ShowCoverImage();
        QVERIFY(sm->CoverImage()->isVisible());

        // It renders: the splash's brand colour fills the window.
        FrameDriver::instance().step();
        const QImage shot = window->grabWindow();
        QVERIFY(!shot.isNull());
        sm->HideCoverImage();
        const QImage splash = window->grabWindow();
        const QColor corner = splash.pixelColor(2, 2);
        // A tolerant match: #ff215d has red 255 and green 33 and passes, while white fails on
        // green and black on red.
        QVERIFY2(corner.red() > 200 && corner.green() < 120, qPrintable(corner.name()));
    }
};

QTEST_MAIN(TstBoot)
#include "tst_boot.moc"
