// One app per user: the built app runs headless against the local arcade, signed in; a second
// start with a link (directly, or through xdg-open and the desktop entry registered in a
// private data folder) hands the link over and ends at once, and the running app opens the
// charge page. A start with a link and no app running opens it after start-up. Every wait is
// bounded in wall-clock seconds (these are real processes).
#include "ArcadeControl.h"
#include "TestIsolation.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <cstdlib>

namespace {
const QString kApp = QStringLiteral(CATCHOVA_APP_PATH);
const QString kDesktopEntry = QStringLiteral(CATCHOVA_DESKTOP_ENTRY);
const QString kChargeLink = QStringLiteral("catchova://open/charge");

bool finish(QProcess &p, int ms)
{
    if (p.waitForFinished(ms))
        return true;
    p.kill();
    p.waitForFinished(10000);
    return false;
}

// Reads the process's error output until it holds `text`, at most `ms` of wall time.
bool waitForOutput(QProcess &p, const QByteArray &text, int ms, QByteArray *seen)
{
    QDeadlineTimer deadline(ms);
    while (!seen->contains(text)) {
        if (deadline.hasExpired() || p.state() != QProcess::Running)
            return false;
        p.waitForReadyRead(int(std::min<qint64>(deadline.remainingTime(), 1000)));
        *seen += p.readAllStandardError();
    }
    return true;
}
}

class TstLinkHandover : public QObject
{
    Q_OBJECT
    ArcadeControl arcade;
    QTemporaryDir home;
    QString runtimeDir;
    QString staleSocket;

    QProcessEnvironment appEnv() const
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), home.filePath(QStringLiteral("config")));
        env.insert(QStringLiteral("XDG_DATA_HOME"), home.filePath(QStringLiteral("data")));
        env.insert(QStringLiteral("XDG_CACHE_HOME"), home.filePath(QStringLiteral("cache")));
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtimeDir);
        env.insert(QStringLiteral("QTWEBENGINE_CHROMIUM_FLAGS"), QStringLiteral("--disable-gpu"));
        env.insert(QStringLiteral("QT_LOGGING_RULES"), QStringLiteral("catchova.platform.info=true"));
        return env;
    }
    // The app, headless against the arcade, ending (0) once the web-view screen is shown.
    void startApp(QProcess &app, const QStringList &extra = {})
    {
        app.setProcessEnvironment(appEnv());
        app.start(kApp, QStringList{QStringLiteral("--headless"), QStringLiteral("--settings"), arcade.settingsFile(),
                                    QStringLiteral("--screenshot"), TestIsolation::outputPath(QStringLiteral("webview.png")),
                                    QStringLiteral("--screenshot-screen"), QStringLiteral("SceneCustomWebView"),
                                    QStringLiteral("--wait-limit"), QStringLiteral("150")} + extra);
        QVERIFY2(app.waitForStarted(30000), qPrintable(app.errorString()));
    }
    void expectChargePage(QProcess &app, QByteArray &said)
    {
        const bool ended = finish(app, 180000);
        said += app.readAllStandardError();
        QVERIFY2(ended, said.right(3000).constData());
        QVERIFY2(app.exitStatus() == QProcess::NormalExit && app.exitCode() == 0, said.right(3000).constData());
        QVERIFY(arcade.requestsTo(QStringLiteral("/points/index")) >= 1);
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(home.isValid());
        // Socket addresses are short: the runtime folder sits right under /tmp, private.
        QByteArray templ("/tmp/catchova-rt-XXXXXX");
        QVERIFY(::mkdtemp(templ.data()));
        runtimeDir = QFile::decodeName(templ);
        QString error;
        QVERIFY2(arcade.start(&error), qPrintable(error));
        // A guest signs in once; every start after that goes straight to the catalogue.
        QProcess signIn;
        signIn.setProcessEnvironment(appEnv());
        signIn.start(kApp, {QStringLiteral("--headless"), QStringLiteral("--settings"), arcade.settingsFile(), QStringLiteral("--autoplay"),
                            TestIsolation::outputPath(QStringLiteral("sign-in")), QStringLiteral("--autoplay-scenario"), QStringLiteral("guest-sign-in")});
        QVERIFY(signIn.waitForStarted(30000));
        const bool ended = finish(signIn, 300000);
        QVERIFY2(ended && signIn.exitCode() == 0, signIn.readAllStandardError().right(3000).constData());
    }
    void cleanupTestCase()
    {
        arcade.stop();
        QDir(runtimeDir).removeRecursively();
    }
    // The second start, as a desktop starts it for a link, or through xdg-open.
    void secondStartHandsOver_data()
    {
        QTest::addColumn<bool>("viaXdgOpen");
        QTest::newRow("second start") << false;
        QTest::newRow("xdg-open") << true;
    }
    void secondStartHandsOver()
    {
        QFETCH(bool, viaXdgOpen);
        const QString xdgOpen = QStandardPaths::findExecutable(QStringLiteral("xdg-open"));
        const QString xdgMime = QStandardPaths::findExecutable(QStringLiteral("xdg-mime"));
        if (viaXdgOpen && (xdgOpen.isEmpty() || xdgMime.isEmpty()))
            QFAIL("xdg-utils is not installed (scripts/install-deps installs it)");
        const int pagesBefore = arcade.requestsTo(QStringLiteral("/points/index"));
        QProcess running;
        startApp(running);
        QByteArray said;
        QVERIFY2(waitForOutput(running, "listening for links at", 120000, &said), said.right(3000).constData());

        QProcess second;
        QProcessEnvironment env = appEnv();
        if (viaXdgOpen) {
            // The desktop entry, registered for the user as scripts/run does it, in private folders.
            const QString apps = home.filePath(QStringLiteral("data/applications"));
            QVERIFY(QDir().mkpath(apps));
            const QString entry = QDir(apps).filePath(QFileInfo(kDesktopEntry).fileName());
            QFile::remove(entry);
            QVERIFY(QFile::copy(kDesktopEntry, entry));
            // A plain desktop: xdg-open asks the user's mime defaults; the entry's "catchova" is
            // found on the path. The display is only a marker for xdg-open (the app is headless).
            for (const char *var : {"XDG_CURRENT_DESKTOP", "DESKTOP_SESSION", "KDE_FULL_SESSION", "GNOME_DESKTOP_SESSION_ID", "WAYLAND_DISPLAY"})
                env.remove(QString::fromLatin1(var));
            env.insert(QStringLiteral("DISPLAY"), QStringLiteral(":0"));
            env.insert(QStringLiteral("PATH"), QFileInfo(kApp).absolutePath() + QLatin1Char(':') + env.value(QStringLiteral("PATH")));
            QProcess mime;
            mime.setProcessEnvironment(env);
            mime.start(xdgMime, {QStringLiteral("default"), QFileInfo(kDesktopEntry).fileName(), QStringLiteral("x-scheme-handler/catchova")});
            QVERIFY(finish(mime, 30000) && mime.exitCode() == 0);
            second.setProcessEnvironment(env);
            second.start(xdgOpen, {kChargeLink});
        } else {
            second.setProcessEnvironment(env);
            second.start(kApp, {kChargeLink});
        }
        QVERIFY(second.waitForStarted(30000));
        // It ends at once: no screens, no network.
        const bool secondEnded = finish(second, 60000);
        const QByteArray secondSaid = second.readAllStandardError();
        QVERIFY2(secondEnded, secondSaid.right(3000).constData());
        QVERIFY2(second.exitStatus() == QProcess::NormalExit && second.exitCode() == 0, secondSaid.constData());
        QVERIFY2(secondSaid.contains("the link was handed to it"), secondSaid.constData());
        expectChargePage(running, said);
        QVERIFY(arcade.requestsTo(QStringLiteral("/points/index")) > pagesBefore);
    }

    // A start without a link while the app runs brings it forward and ends. The socket is the
    // user's own; a killed app leaves it behind.
    void plainSecondStartEnds()
    {
        QProcess running;
        startApp(running);
        QByteArray said;
        QVERIFY2(waitForOutput(running, "listening for links at ", 120000, &said), said.right(3000).constData());
        QByteArray line = said.mid(said.indexOf("listening for links at ") + 23);
        while (!line.contains('\n') && running.waitForReadyRead(5000))
            line += running.readAllStandardError();
        const QString socket = QString::fromUtf8(line.left(line.indexOf('\n')).trimmed());
        QVERIFY2(socket.startsWith(runtimeDir + QLatin1Char('/')), qPrintable(socket));
        const QFileInfo info(socket);
        QVERIFY(info.exists());
        QCOMPARE(info.permissions() & (QFileDevice::ReadOther | QFileDevice::WriteOther | QFileDevice::ReadGroup | QFileDevice::WriteGroup),
                 QFileDevice::Permissions());
        QProcess second;
        second.setProcessEnvironment(appEnv());
        second.start(kApp, QStringList{});
        QVERIFY(finish(second, 60000));
        const QByteArray secondSaid = second.readAllStandardError();
        QCOMPARE(second.exitCode(), 0);
        QVERIFY2(secondSaid.contains("brought it to the front"), secondSaid.constData());
        running.kill();
        QVERIFY(finish(running, 30000));
        QVERIFY(QFileInfo::exists(socket));
        staleSocket = socket;
    }

    // No app running, only the socket a killed one left: the start takes its place and opens
    // the link on its command line once the catalogue is up.
    void firstStartWithLink()
    {
        QVERIFY(QFileInfo::exists(staleSocket));
        const int pagesBefore = arcade.requestsTo(QStringLiteral("/points/index"));
        QProcess app;
        startApp(app, {kChargeLink});
        QByteArray said;
        expectChargePage(app, said);
        QVERIFY(arcade.requestsTo(QStringLiteral("/points/index")) > pagesBefore);
    }
};

QTEST_MAIN(TstLinkHandover)
#include "tst_link_handover.moc"
