// A bare Qt Quick window: prints "first-frame Window <ms since the epoch> <RSS KiB>" at its
// first frame and quits. Built with BENCH_WITH_WEBENGINE it links Qt WebEngine and initialises
// it before the application object, as the app does.
#include <QDateTime>
#include <QFile>
#include <QGuiApplication>
#include <QQmlApplicationEngine>
#include <QQuickWindow>
#ifdef BENCH_WITH_WEBENGINE
#include <QtWebEngineQuick/qtwebenginequickglobal.h>
#endif

#include <cstdio>

namespace {
long rssKib()
{
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : f.readAll().split('\n'))
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').value(0).toLong();
    return -1;
}
}

int main(int argc, char *argv[])
{
#ifdef BENCH_WITH_WEBENGINE
    QtWebEngineQuick::initialize();
#endif
    QGuiApplication app(argc, argv);
    QQmlApplicationEngine engine;
    QByteArray qml = "import QtQuick\nWindow { visible: true; width: 450; height: 975; color: \"white\"\n"
                     "  Rectangle { anchors.centerIn: parent; width: 200; height: 200; color: \"#ff5a7a\" }\n"
                     "  Text { anchors.horizontalCenter: parent.horizontalCenter; y: 40; text: \"Catchova\" } }\n";
    engine.loadData(qml);
    if (engine.rootObjects().isEmpty())
        return 1;
    auto *window = qobject_cast<QQuickWindow *>(engine.rootObjects().constFirst());
    if (!window)
        return 1;
    // --hold: stay up after the first frame, so a benchmark can read the process's memory map.
    const bool hold = app.arguments().contains(QStringLiteral("--hold"));
    QObject::connect(window, &QQuickWindow::frameSwapped, &app, [&app, hold] {
        static bool done = false;
        if (done)
            return;
        done = true;
        std::printf("first-frame Window %lld %ld\n", QDateTime::currentMSecsSinceEpoch(), rssKib());
        std::fflush(stdout);
        if (!hold)
            app.exit(0);
    });
    return app.exec();
}
