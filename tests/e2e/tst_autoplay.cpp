// The flows a player meets, played through the screens by the app's own player against the
// local arcade: every scenario of its table is a row, run in an app process of its own from
// fresh settings. A row fails with the step that did not happen; its pictures and transcript
// stay in the test's output folder.
#include "ArcadeControl.h"
#include "TestIsolation.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

namespace {
const QString kApp = QStringLiteral(CATCHOVA_APP_PATH);

// Waits for the app in real time (a real process), bounded.
bool finish(QProcess &p, int ms)
{
    if (p.waitForFinished(ms))
        return true;
    p.kill();
    p.waitForFinished(10000);
    return false;
}
}

class TstAutoplay : public QObject
{
    Q_OBJECT
    ArcadeControl arcade;

private Q_SLOTS:
    void initTestCase()
    {
        QString error;
        QVERIFY2(arcade.start(&error), qPrintable(error));
    }
    void cleanupTestCase() { arcade.stop(); }

    void scenario_data()
    {
        QTest::addColumn<QString>("name");
        // The app's own table, so the rows are exactly the scenarios it plays.
        QProcess list;
        list.start(kApp, {QStringLiteral("--headless"), QStringLiteral("--autoplay-list")});
        QVERIFY2(finish(list, 60000) && list.exitCode() == 0, list.readAllStandardError().constData());
        const QStringList lines = QString::fromUtf8(list.readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        QVERIFY(lines.size() >= 8);
        for (const QString &line : lines) {
            const QString name = line.section(QLatin1Char(' '), 0, 0);
            QTest::newRow(qPrintable(name)) << name;
        }
    }
    void scenario()
    {
        QFETCH(QString, name);
        QVERIFY(arcade.reset());
        QTemporaryDir fresh;
        QVERIFY(fresh.isValid());
        const QString out = TestIsolation::outputPath(QStringLiteral("autoplay-") + name);
        QDir(out).removeRecursively();
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // A new user on a new device.
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), fresh.filePath(QStringLiteral("config")));
        env.insert(QStringLiteral("XDG_DATA_HOME"), fresh.filePath(QStringLiteral("data")));
        env.insert(QStringLiteral("XDG_CACHE_HOME"), fresh.filePath(QStringLiteral("cache")));
        // The web pages' engine cannot sandbox itself on a CI box that runs as root.
        env.insert(QStringLiteral("QTWEBENGINE_DISABLE_SANDBOX"), QStringLiteral("1"));
        env.insert(QStringLiteral("QTWEBENGINE_CHROMIUM_FLAGS"), QStringLiteral("--disable-gpu"));
        QProcess app;
        app.setProcessEnvironment(env);
        app.setProcessChannelMode(QProcess::SeparateChannels);
        app.start(kApp, {QStringLiteral("--headless"), QStringLiteral("--settings"), arcade.settingsFile(), QStringLiteral("--autoplay"), out,
                         QStringLiteral("--autoplay-scenario"), name});
        QVERIFY2(app.waitForStarted(30000), qPrintable(app.errorString()));
        // The player bounds every one of its own waits; this only catches a hung process.
        const bool ended = finish(app, 600000);
        const QString transcript = [&] {
            QFile f(QDir(out).filePath(QStringLiteral("transcript.txt")));
            return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
        }();
        const QString said = QString::fromUtf8(app.readAllStandardError()).trimmed();
        QVERIFY2(ended, qPrintable(QStringLiteral("the app did not end; transcript:\n") + transcript));
        const QString failure = said.section(QLatin1Char('\n'), -1);
        QVERIFY2(app.exitStatus() == QProcess::NormalExit && app.exitCode() == 0,
                 qPrintable(QStringLiteral("%1 (exit %2)\n%3").arg(failure).arg(app.exitCode()).arg(transcript.right(3000))));
        QVERIFY(transcript.contains(QStringLiteral("# every step happened")));
    }

    // Headless development flags wait for a screen a fresh install never reaches by itself
    // (it stops on the login screen): they give up after their limit, non-zero, saying why.
    void devFlagWaitsEnd_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<QString>("said");
        QTest::newRow("--booth") << QStringList{QStringLiteral("--booth"), QStringLiteral("101")}
                                 << QStringLiteral("--booth 101: the prize list was not shown within 4 s");
        QTest::newRow("--screenshot-screen") << QStringList{QStringLiteral("--screenshot"), TestIsolation::outputPath(QStringLiteral("never.png")),
                                                            QStringLiteral("--screenshot-screen"), QStringLiteral("SceneGame")}
                                             << QStringLiteral("--screenshot: SceneGame was not shown within 4 s");
    }
    void devFlagWaitsEnd()
    {
        QFETCH(QStringList, args);
        QFETCH(QString, said);
        QTemporaryDir fresh;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), fresh.filePath(QStringLiteral("config")));
        env.insert(QStringLiteral("XDG_DATA_HOME"), fresh.filePath(QStringLiteral("data")));
        env.insert(QStringLiteral("XDG_CACHE_HOME"), fresh.filePath(QStringLiteral("cache")));
        // A language is stored, so no dialog asks for one.
        QProcess app;
        app.setProcessEnvironment(env);
        app.start(kApp, QStringList{QStringLiteral("--headless"), QStringLiteral("--settings"), arcade.settingsFile(), QStringLiteral("--language"),
                                    QStringLiteral("en"), QStringLiteral("--wait-limit"), QStringLiteral("4")} + args);
        QVERIFY(finish(app, 120000));
        const QString err = QString::fromUtf8(app.readAllStandardError());
        QCOMPARE(app.exitCode(), 3);
        QVERIFY2(err.contains(said), qPrintable(err.right(600)));
    }
};

QTEST_MAIN(TstAutoplay)
#include "tst_autoplay.moc"
