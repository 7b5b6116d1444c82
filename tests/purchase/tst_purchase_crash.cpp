// Purchases until the store has charged a hundred, each run of the app killed (SIGKILL) at a
// random step of the flow:
// before or while the server opens the payment, the store charges, the receipt is registered,
// the store is told. Afterwards the arcade's ledger and the account agree: every purchase the
// store charged was credited exactly once and confirmed, none lost, none twice.
#include "ArcadeControl.h"
#include "TestIsolation.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QMap>
#include <QProcess>
#include <QRandomGenerator>
#include <QTest>

#include <csignal>

class TstPurchaseCrash : public QObject
{
    Q_OBJECT
    ArcadeControl arcade;

    QString childPath() const { return QCoreApplication::applicationDirPath() + QStringLiteral("/purchase_crash_child"); }
    QJsonObject control(const QByteArray &verb, const QString &path) const { return arcade.call(verb, path).json.object(); }

    struct Run {
        bool killed = false;
        QString killedAt;  // the step, with "+" when killed while that step's work ran on
        int exitCode = -1;
        QString recordPath; // the store binding's record, as the app names it
    };

    // One app run. `killAt` > 0: killed at that step (counted from 1), at once or a little
    // after it went on; 0: runs to its end.
    Run runChild(const QString &mode, int killAt, bool afterStep, int afterMs)
    {
        Run run;
        QProcess child;
        child.setProgram(childPath());
        child.setArguments({arcade.settingsFile(), QStringLiteral("tok-dave"), QCoreApplication::applicationName(), mode});
        child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        child.start();
        if (!child.waitForStarted(30000))
            return run;
        int steps = 0;
        QByteArray pending;
        QElapsedTimer limit;
        limit.start();
        while (child.state() == QProcess::Running && limit.elapsed() < 120000) {
            if (!child.waitForReadyRead(1000))
                continue;
            pending += child.readAll();
            qsizetype nl;
            while ((nl = pending.indexOf('\n')) >= 0) {
                const QByteArray line = pending.left(nl);
                pending.remove(0, nl + 1);
                if (line.startsWith("record "))
                    run.recordPath = QString::fromUtf8(line.mid(7));
                if (!line.startsWith("step "))
                    continue;
                ++steps;
                const QString step = QString::fromUtf8(line.mid(5));
                if (killAt > 0 && steps == killAt) {
                    if (afterStep) {
                        child.write("go\n");
                        child.waitForBytesWritten(1000);
                        // Whatever the step set off (a request, a file write) is cut off midway.
                        child.waitForReadyRead(afterMs);
                    }
                    ::kill(pid_t(child.processId()), SIGKILL);
                    run.killed = true;
                    run.killedAt = step + (afterStep ? QStringLiteral("+") : QString());
                    child.waitForFinished(30000);
                    return run;
                }
                child.write("go\n");
            }
        }
        child.waitForFinished(30000);
        pending += child.readAll();
        for (const QByteArray &line : pending.split('\n')) {
            if (line.startsWith("record "))
                run.recordPath = QString::fromUtf8(line.mid(7));
        }
        run.exitCode = child.exitStatus() == QProcess::NormalExit ? child.exitCode() : -1;
        return run;
    }

private Q_SLOTS:
    void initTestCase()
    {
        QString error;
        QVERIFY2(arcade.start(&error), qPrintable(error));
        QVERIFY(QFile::exists(childPath()));
    }
    void cleanupTestCase() { arcade.stop(); }

    void hundredKilledPurchases()
    {
        QVERIFY(arcade.reset());
        const int wanted = qEnvironmentVariableIntValue("CATCHOVA_CRASH_PURCHASES") > 0 ? qEnvironmentVariableIntValue("CATCHOVA_CRASH_PURCHASES") : 100;
        const quint32 seed = qEnvironmentVariableIsSet("CATCHOVA_CRASH_SEED") ? quint32(qEnvironmentVariableIntValue("CATCHOVA_CRASH_SEED"))
                                                                             : QRandomGenerator::global()->generate();
        QRandomGenerator random(seed);
        qInfo("seed %u (CATCHOVA_CRASH_SEED repeats it)", seed);
        const int before = control("GET", QStringLiteral("/accounts/1004")).value(QStringLiteral("account")).toObject().value(QStringLiteral("points")).toInt();
        QMap<QString, int> kills;
        int finished = 0;
        QElapsedTimer clock;
        clock.start();
        int rounds = 0;
        // A kill before the store charged leaves no purchase: runs go on until enough were charged.
        while (int(control("GET", QStringLiteral("/store")).value(QStringLiteral("ledger")).toArray().size()) < wanted && rounds < wanted * 5) {
            ++rounds;
            // A clean purchase passes eight steps; runs that first finish what a killed run
            // left pass more, so every step is hit, the later ones a little more rarely.
            const int killAt = 1 + int(random.bounded(8));
            const bool afterStep = random.bounded(2) == 1;
            const Run run = runChild(QStringLiteral("buy"), killAt, afterStep, int(random.bounded(30)));
            if (run.killed)
                ++kills[run.killedAt];
            else {
                QCOMPARE(run.exitCode, 0);
                ++finished;
            }
        }
        // One more start finishes whatever the last kill left.
        const Run last = runChild(QStringLiteral("recover"), 0, false, 0);
        QCOMPARE(last.exitCode, 0);
        const qint64 elapsed = clock.elapsed();

        const QJsonArray ledger = control("GET", QStringLiteral("/store")).value(QStringLiteral("ledger")).toArray();
        const QJsonObject account = control("GET", QStringLiteral("/accounts/1004")).value(QStringLiteral("account")).toObject();
        int credited = 0;
        int confirmed = 0;
        for (const QJsonValue &v : ledger) {
            credited += v.toObject().value(QStringLiteral("creditedPaymentId")).isNull() ? 0 : 1;
            confirmed += v.toObject().value(QStringLiteral("confirmed")).toBool() ? 1 : 0;
        }
        const int charged = int(ledger.size());
        const int points = account.value(QStringLiteral("points")).toInt();
        const int spent = account.value(QStringLiteral("spent_this_month")).toInt();

        QStringList byStep;
        for (auto it = kills.cbegin(); it != kills.cend(); ++it)
            byStep << QStringLiteral("%1 %2").arg(it.key()).arg(it.value());
        const QString figures = QStringLiteral(
            "rounds %1 (killed %2, ran to the end %3), seed %4, %5 s\n"
            "store charged %6, credited %7, confirmed %8; points +%9 (expected +%10), spent %11 yen (expected %12)\n"
            "kills by step: %13\n")
            .arg(rounds).arg(rounds - finished).arg(finished).arg(seed).arg(double(elapsed) / 1000.0, 0, 'f', 1)
            .arg(charged).arg(credited).arg(confirmed).arg(points - before).arg(charged * 100).arg(spent).arg(charged * 120)
            .arg(byStep.join(QStringLiteral(", ")));
        qInfo("%s", qPrintable(figures));
        QFile out(TestIsolation::outputPath(QStringLiteral("figures.txt")));
        if (out.open(QIODevice::WriteOnly))
            out.write(figures.toUtf8());

        QVERIFY(charged >= wanted);
        // The store binding's own record holds nothing unconfirmed any more.
        QFile record(last.recordPath);
        QVERIFY(record.open(QIODevice::ReadOnly));
        QCOMPARE(QJsonDocument::fromJson(record.readAll()).object().value(QStringLiteral("transactions")).toArray().size(), 0);
        QCOMPARE(credited, charged);          // none lost
        QCOMPARE(confirmed, charged);         // none left hanging at the store
        QCOMPARE(points - before, charged * 100); // none twice
        QCOMPARE(spent, charged * 120);
    }
};

QTEST_GUILESS_MAIN(TstPurchaseCrash)
#include "tst_purchase_crash.moc"
