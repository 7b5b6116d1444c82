// Every control set in portrait and landscape over a decoded H.264 frame, waiting for a press
// and pressed, saved as PNG in the test's output folder so a person can look at them.
#include "AppHarness.h"
#include "CraneRig.h"
#include "TestIsolation.h"
#include "VideoClips.h"

#include "platform/audio/SilentSoundBackend.h"
#include "platform/video/VideoFrameItem.h"
#include "play/H264Decoader.h"
#include "play/controls/CraneButton.h"
#include "sound/SoundManager.h"

#include <QDir>
#include <QJsonObject>
#include <QTest>

class TstCraneShots : public QObject
{
    Q_OBJECT
    AppHarness h;
    CraneRig rig;

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY2(VideoClips::make(640, 480, 10, 10, QStringLiteral("testsrc2")), "ffmpeg could not make the clip");
    }

    void everySetInBothOrientations_data()
    {
        QTest::addColumn<QSize>("size");
        QTest::newRow("portrait") << QSize(450, 975);
        QTest::newRow("landscape") << QSize(975, 450);
    }
    void everySetInBothOrientations()
    {
        QFETCH(QSize, size);
        const QString orientation = QString::fromLatin1(QTest::currentDataTag());
        h.setUp(size);
        // As the play screen lays its canvas out for the orientation.
        h.canvas()->UpdateFor(size.width() > size.height());
        SoundManager::Instance()->UseBackend(std::make_unique<SilentSoundBackend>());

        // The booth's live picture: a real H.264 clip through the play screen's decoder.
        auto *view = new VideoFrameItem(h.screens());
        view->setSize(h.screens()->size());
        H264Decoader decoder;
        decoder.SetSize(640, 480);
        decoder.SetRawImage(view);
        // Held here: a range over a member of a temporary outlives the temporary.
        const auto clip = VideoClips::make(640, 480, 10, 10, QStringLiteral("testsrc2"));
        for (const QByteArray &unit : clip->units)
            decoder.Decode(unit);
        QTRY_VERIFY_WITH_TIMEOUT(view->hasFrame(), 20000);
        h.settle();
        const QImage bare = h.window()->grabWindow();

        QVERIFY(rig.make(h.screens()));
        struct Shot {
            int machine;
            const char *name;
        };
        for (const Shot shot : {Shot{1, "normal"}, Shot{3, "triple"}, Shot{4, "lever"}, Shot{7, "sweetland"}}) {
            CraneController *set = rig.sets()->GetControllerFromId(shot.machine);
            set->Initialize(rig.camera());
            set->ReceiveEventData({{QStringLiteral("event"), QStringLiteral("time")}, {QStringLiteral("value"), 24}});
            h.settle();
            const QString base = QStringLiteral("controls_%1_%2").arg(QLatin1String(shot.name), orientation);
            const auto save = [&](const QString &state) {
                h.settle();
                const QImage img = h.window()->grabWindow();
                const QString file = QDir(TestIsolation::outputFolder()).filePath(base + state + QStringLiteral(".png"));
                if (!img.save(file))
                    qWarning("cannot save %s", qPrintable(file));
                return img;
            };
            save(QStringLiteral("_idle"));
            set->GameStart();
            h.stepFor(1000); // the blink at its brightest
            const QImage ready = save(QStringLiteral("_ready"));

            // Every button is drawn over the video and stays inside the window.
            for (CraneButton *b : set->m_CraneButtons) {
                const QRectF r = AppHarness::sceneRect(b);
                QVERIFY2(QRectF(QPointF(0, 0), QSizeF(size)).contains(r), qPrintable(base + b->objectName()));
                const QPoint ring = (r.center() + QPointF(0, r.height() / 2 - 3)).toPoint();
                QVERIFY2(ready.pixel(ring) != bare.pixel(ring), qPrintable(base + b->objectName()));
                // Portrait: the bottom third; landscape: the sides.
                if (size.height() > size.width())
                    QVERIFY2(r.top() >= size.height() * 2 / 3 - 40, qPrintable(base + b->objectName()));
                else
                    QVERIFY2(r.right() <= size.width() * 0.3 || r.left() >= size.width() * 0.7, qPrintable(base + b->objectName()));
            }

            // Pressed looks: the first step's button, the lever in each direction.
            CraneButton *first = set->m_CraneButtons.first();
            if (shot.machine == 4) {
                for (const char *dir : {"up", "right", "down", "left"}) {
                    const QPointF offset = QMap<QString, QPointF>{{QStringLiteral("up"), {0, -140}}, {QStringLiteral("right"), {140, 0}},
                                                                  {QStringLiteral("down"), {0, 140}}, {QStringLiteral("left"), {-140, 0}}}
                                               .value(QLatin1String(dir));
                    first->TouchDown({0, QPointF(first->width() / 2, first->height() / 2) + offset});
                    QCOMPARE(first->sprite(), QStringLiteral("lever:") + QLatin1String(dir));
                    save(QStringLiteral("_pressed_") + QLatin1String(dir));
                    first->TouchUp({0, QPointF(first->width() / 2, first->height() / 2) + offset});
                }
            } else {
                first->Press();
                save(QStringLiteral("_pressed"));
                first->Release(true);
            }
            set->ResetButtons();
        }
        rig.destroy();
        decoder.Release();
        delete view;
        h.tearDown();
    }
};

QTEST_MAIN(TstCraneShots)
#include "tst_crane_shots.moc"
