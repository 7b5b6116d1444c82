// What the log shows: a release build starts silent and QT_LOGGING_RULES turns single
// categories back on; a debug build shows everything. Each case runs this executable again as a
// child, because the environment's rules are read when the application starts.
#include "log/Log.h"

#include <QCoreApplication>
#include <QProcess>
#include <QTest>

namespace {
// Must be the first argument, because main looks only at argv[1].
constexpr char kChildFlag[] = "--log-child";

// Sends one message for each of three categories and one without a category, at differing levels,
// so that a rule can be seen to act on some and not on others.
int child(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    // Has to run before the first message. The parent passes the kind of build through the
    // environment; a value other than 1 counts as release.
    Log::Configure(qEnvironmentVariable("CATCHOVA_LOG_DEBUG_BUILD") == QLatin1String("1"));
    qCWarning(lcApi, "probe api warning");
    qCDebug(lcPlay, "probe play debug");
    qCInfo(lcStartup, "probe startup info");
    qWarning("probe uncategorised warning");
    return 0;
}
}

class TstLogging : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // Each row puts all four probes in either shown or hidden, so a rule that lets too much
    // through fails as surely as one that lets too little.
    void rulesDecide_data()
    {
        QTest::addColumn<bool>("debugBuild");
        QTest::addColumn<QString>("rules");
        QTest::addColumn<QStringList>("shown");
        QTest::addColumn<QStringList>("hidden");
        const QString api = QStringLiteral("probe api warning");
        const QString play = QStringLiteral("probe play debug");
        const QString startup = QStringLiteral("probe startup info");
        const QString plain = QStringLiteral("probe uncategorised warning");
        QTest::newRow("release, no rules") << false << QString() << QStringList{} << QStringList{api, play, startup, plain};
        QTest::newRow("release, one area") << false << QStringLiteral("catchova.api=true") << QStringList{api}
                                           << QStringList{play, startup, plain};
        // The plain warning belongs to Qt's category "default", which the pattern catchova.* does
        // not match.
        QTest::newRow("release, every area") << false << QStringLiteral("catchova.*=true") << QStringList{api, play, startup}
                                             << QStringList{plain};
        // A level at the end of the rule limits it to that level. The play probe is a debug
        // message, so it appears.
        QTest::newRow("release, one level of one area") << false << QStringLiteral("catchova.play.debug=true") << QStringList{play}
                                                        << QStringList{api, startup, plain};
        QTest::newRow("release, everything") << false << QStringLiteral("*=true") << QStringList{api, play, startup, plain}
                                             << QStringList{};
        QTest::newRow("debug build") << true << QString() << QStringList{api, play, startup, plain} << QStringList{};
        QTest::newRow("debug build, one area off") << true << QStringLiteral("catchova.api=false")
                                                   << QStringList{play, startup, plain} << QStringList{api};
    }
    // Starts the child with the row's environment and searches its standard error for the probe
    // texts.
    void rulesDecide()
    {
        QFETCH(bool, debugBuild);
        QFETCH(QString, rules);
        QFETCH(QStringList, shown);
        QFETCH(QStringList, hidden);
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // Logging settings of the developer's own shell would otherwise leak into the child and
        // change the outcome.
        env.remove(QStringLiteral("QT_LOGGING_RULES"));
        env.remove(QStringLiteral("QT_LOGGING_CONF"));
        env.insert(QStringLiteral("QT_MESSAGE_PATTERN"), QStringLiteral("%{message}"));
        env.insert(QStringLiteral("CATCHOVA_LOG_DEBUG_BUILD"), debugBuild ? QStringLiteral("1") : QStringLiteral("0"));
        // Without rules the variable stays unset, as for a user who never set it.
        if (!rules.isEmpty())
            env.insert(QStringLiteral("QT_LOGGING_RULES"), rules);
        QProcess p;
        p.setProcessEnvironment(env);
        p.start(QCoreApplication::applicationFilePath(), {QString::fromLatin1(kChildFlag)});
        // Also false when the child could not be started at all.
        QVERIFY(p.waitForFinished(30000));
        QCOMPARE(p.exitCode(), 0);
        const QString out = QString::fromUtf8(p.readAllStandardError());
        for (const QString &line : shown)
            QVERIFY2(out.contains(line), qPrintable(line + QStringLiteral(" missing from: ") + out));
        for (const QString &line : hidden)
            QVERIFY2(!out.contains(line), qPrintable(line + QStringLiteral(" shown in: ") + out));
    }
};

// Written out instead of a QTEST macro, because the child branch must come before Qt Test parses
// the arguments and before an application object exists: child makes its own, and a process may
// have only one.
int main(int argc, char **argv)
{
    if (argc > 1 && qstrcmp(argv[1], kChildFlag) == 0)
        return child(argc, argv);
    QCoreApplication app(argc, argv);
    TstLogging test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_logging.moc"
