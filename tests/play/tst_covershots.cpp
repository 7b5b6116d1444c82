// Every cover in portrait and landscape, rendered over the stand-in video and saved as PNG
// (to $CATCHOVA_COVER_SHOTS, else a temp folder) so a person can look at them.
#include "AppHarness.h"
#include "TestIsolation.h"
#include "play/CoverImage.h"
#include "play/DevCovers.h"
#include "api/records/BoothRecords.h"
#include "dialogs/DialogManager.h"
#include "play/PlayHistoryDialog.h"

#include <QDir>
#include <QImage>
#include <QTest>

// Pictures are taken by render, which puts up one preview, grabs the window and removes the
// preview again. The cover test compares each picture with the bare video at the same window size;
// the dialog test just saves its picture for the eye.
class TstCoverShots : public QObject
{
    Q_OBJECT
    AppHarness h;
    QString outDir;

    QImage render(const QString &type)
    {
        QQuickItem *preview = DevCovers::ShowIn(h.window()->contentItem(), type);
        // An unknown name gives a null image, which the caller reports together with the type.
        if (!preview)
            return {};
        h.settle();
        QImage img = h.window()->grabWindow();
        // Removed before the next call, so that covers do not pile up in the window and each
        // picture shows one.
        delete preview;
        return img;
    }

private Q_SLOTS:
    void initTestCase()
    {
        AppHarness::engine();
        outDir = qEnvironmentVariable("CATCHOVA_COVER_SHOTS", TestIsolation::outputFolder());
        // mkpath also succeeds when the folder is already there, so a second run writes into the
        // same place.
        QVERIFY(QDir().mkpath(outDir));
    }

    void everyCoverInBothOrientations_data()
    {
        QTest::addColumn<QSize>("size");
        QTest::newRow("portrait") << QSize(450, 975);
        QTest::newRow("landscape") << QSize(975, 450);
    }
    void everyCoverInBothOrientations()
    {
        QFETCH(QSize, size);
        h.setUp(size);
        const QString orientation = size.width() >= size.height() ? QStringLiteral("landscape") : QStringLiteral("portrait");
        // The yardstick for this orientation: the same preview with no cover raised.
        const QImage bare = render(QStringLiteral("None"));
        QVERIFY(!bare.isNull());
        const QPoint mid(bare.width() / 2, bare.height() / 2);
        for (const QString &type : DevCovers::Names()) {
            const QImage img = render(type);
            QVERIFY2(!img.isNull(), qPrintable(type));
            // Type and orientation are both in the name, as in cover_WIN_portrait.png, so the two
            // data rows do not overwrite each other.
            const QString file = QDir(outDir).filePath(QStringLiteral("cover_%1_%2.png").arg(type, orientation));
            QVERIFY2(img.save(file), qPrintable(file));
            // A cover is drawn over the middle of the video; None and PAUSE leave it bare.
            const bool covered = type != QStringLiteral("None") && type != QStringLiteral("PAUSE");
            // One pixel decides. It works as long as the video behind looks the same in both grabs
            // and the cover's colour at the centre differs from it.
            QCOMPARE(img.pixel(mid) != bare.pixel(mid), covered);
        }
        QVERIFY(!DevCovers::ShowIn(h.window()->contentItem(), QStringLiteral("NOT_A_COVER")));
        // The flag's entry point finds the app window by itself; names are case-blind.
        QVERIFY(!DevCovers::Show(QStringLiteral("NOT_A_COVER")));
        QVERIFY(DevCovers::Show(QStringLiteral("win")));
        auto *shown = h.window()->contentItem()->findChild<CoverImage *>();
        QVERIFY(shown);
        QCOMPARE(shown->ShownType(), CoverTypes::WIN);
        // The parent item is deleted, not just the cover, so nothing of this preview is left in
        // the window at tearDown.
        delete shown->parentItem();
        h.tearDown();
    }

    void playHistoryDialogInBothOrientations_data() { everyCoverInBothOrientations_data(); }
    void playHistoryDialogInBothOrientations()
    {
        QFETCH(QSize, size);
        h.setUp(size);
        QQuickItem *preview = DevCovers::ShowIn(h.window()->contentItem(), QStringLiteral("None"));
        preview->setZ(0); // under the dialog layer here
        auto *d = DialogManager::Instance()->GetOrCreateDialog<PlayHistoryDialog>();
        QVERIFY(d);
        // The result is filled in by hand, so the dialog is drawn without asking a server. Two
        // entries show how the list is spaced, and the br in the first one how a line break comes
        // out.
        GetPlayHistoryDialogResult res;
        res.result = true;
        res.title = QStringLiteral("プレイを開始できませんでした");
        DescriptionData a, b;
        a.msg = QStringLiteral("ただいまブースが混み合っています。<br>時間をおいて再度お試しください。");
        b.msg = QStringLiteral("消費されたポイントは返却されています。");
        res.listData = {a, b};
        d->Apply(res);
        d->ShowDialog(true);
        // Gives the dialog 400 ms after ShowDialog before the window settles and is grabbed.
        h.stepFor(400);
        h.settle();
        const QString orientation = size.width() >= size.height() ? QStringLiteral("landscape") : QStringLiteral("portrait");
        QVERIFY(h.window()->grabWindow().save(QDir(outDir).filePath(QStringLiteral("playhistory_%1.png").arg(orientation))));
        delete preview;
        h.tearDown();
    }
};

QTEST_MAIN(TstCoverShots)
#include "tst_covershots.moc"
