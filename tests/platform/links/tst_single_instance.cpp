// The socket a later start hands its link over: a well-formed message reaches the running
// instance and is answered; anything else (another greeting, too long, two messages) is cut off
// unheard; the socket is the user's own; a socket a dead instance left is taken over, a live
// one never. The peers are real local sockets; waits are bounded in wall-clock time.
#include "platform/links/SingleInstance.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QTemporaryDir>
#include <QTest>
#include <QStandardPaths>
#include <QThread>

#include <cstring>

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace {
// Runs the event loop until `pred` holds, at most `ms` of wall time.
bool spinUntil(const std::function<bool()> &pred, int ms)
{
    QDeadlineTimer deadline(ms);
    while (!pred()) {
        if (deadline.hasExpired())
            return false;
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    }
    return true;
}

// A raw peer on its own thread (the server answers on this one's event loop): sends `bytes`,
// then reads until the server closes or `ms` pass.
QByteArray speak(const QString &path, const QByteArray &bytes, int ms = 5000)
{
    QByteArray answer;
    bool done = false;
    QThread *t = QThread::create([&] {
        QLocalSocket s;
        s.connectToServer(path);
        if (s.waitForConnected(ms)) {
            s.write(bytes);
            s.waitForBytesWritten(ms);
            QDeadlineTimer deadline(ms);
            while (s.state() == QLocalSocket::ConnectedState && !deadline.hasExpired()) {
                if (s.waitForReadyRead(int(deadline.remainingTime())))
                    answer += s.readAll();
            }
            answer += s.readAll();
        }
        done = true;
    });
    t->start();
    spinUntil([&] { return t->isFinished(); }, ms * 3);
    t->wait();
    delete t;
    return done ? answer : QByteArrayLiteral("(peer hung)");
}
}

class TstSingleInstance : public QObject
{
    Q_OBJECT
    // Socket addresses are short (108 bytes): right under /tmp, not in the test's own folder.
    QTemporaryDir dir{QStringLiteral("/tmp/catchova-si-XXXXXX")};
    QString path() const { return dir.filePath(QStringLiteral("app.sock")); }

private Q_SLOTS:
    void initTestCase() { QVERIFY(dir.isValid()); }

    void messages_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<bool>("heard");
        QTest::addColumn<QString>("link");
        QTest::newRow("link") << QByteArray("catchova-link 1\ncatchova://open/charge\n") << true << "catchova://open/charge";
        QTest::newRow("no link: come forward") << QByteArray("catchova-link 1\n\n") << true << "";
        QTest::newRow("other greeting") << QByteArray("hello\ncatchova://open/charge\n") << false << "";
        QTest::newRow("greeting of another version") << QByteArray("catchova-link 2\ncatchova://open/charge\n") << false << "";
        QTest::newRow("two messages") << QByteArray("catchova-link 1\ncatchova://a/charge\ncatchova://b/charge\n") << false << "";
        QTest::newRow("too long") << QByteArray("catchova-link 1\n") + QByteArray(SingleInstance::kMaxMessageBytes, 'a') + '\n' << false << "";
        QTest::newRow("unfinished, then closed") << QByteArray("catchova-link 1\ncatchova://open/cha") << false << "";
    }
    void messages()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(bool, heard);
        QFETCH(QString, link);
        SingleInstance server;
        QStringList got;
        server.m_OnMessage = [&](const QString &l) { got << l; };
        QCOMPARE(server.Listen(path()), SingleInstance::Start::Listening);
        const QByteArray answer = speak(path(), bytes, heard ? 5000 : 1000);
        if (heard) {
            QCOMPARE(answer, QByteArray("ok\n"));
            QCOMPARE(got, QStringList{link});
        } else {
            QVERIFY2(!answer.contains("ok"), answer.constData());
            QVERIFY(got.isEmpty());
        }
    }

    // The socket is this user's only, and it goes with the instance.
    void socketIsPrivate()
    {
        {
            SingleInstance server;
            QCOMPARE(server.Listen(path()), SingleInstance::Start::Listening);
            const QFileInfo info(path());
            QVERIFY(info.exists());
            QCOMPARE(info.permissions() & (QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ReadOther | QFileDevice::WriteOther),
                     QFileDevice::Permissions());
        }
        QVERIFY(!QFileInfo::exists(path()));
    }

    // A live instance keeps its socket; a later one hands over to it. A dead one's socket is
    // taken over.
    void liveAndDeadInstances()
    {
        auto *first = new SingleInstance;
        QStringList got;
        first->m_OnMessage = [&](const QString &l) { got << l; };
        QCOMPARE(first->Listen(path()), SingleInstance::Start::Listening);
        // The later start blocks while it waits for the answer: it runs on a thread of its own.
        SingleInstance::Start second = SingleInstance::Start::Failed;
        QThread *t = QThread::create([&] {
            SingleInstance later;
            second = later.Listen(path(), QStringLiteral("catchova://open/freepoint"));
        });
        t->start();
        QVERIFY(spinUntil([&] { return t->isFinished(); }, 30000));
        t->wait();
        delete t;
        QCOMPARE(second, SingleInstance::Start::OtherInstance);
        QCOMPARE(got, QStringList{QStringLiteral("catchova://open/freepoint")});
        QVERIFY(first->IsListening());
        delete first;

        // A dead instance: its socket is there, bound once, nobody listens.
        {
            const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
            QVERIFY(fd >= 0);
            sockaddr_un addr{};
            addr.sun_family = AF_UNIX;
            const QByteArray name = QFile::encodeName(path());
            std::memcpy(addr.sun_path, name.constData(), size_t(name.size()));
            QCOMPARE(::bind(fd, reinterpret_cast<sockaddr *>(&addr), sizeof addr), 0);
            ::close(fd);
        }
        QVERIFY(QFileInfo::exists(path()));
        QCOMPARE(SingleInstance::HandOver(path(), QString(), 5000), SingleInstance::HandOverResult::NoOne);
        SingleInstance next;
        QCOMPARE(next.Listen(path()), SingleInstance::Start::Listening);
        got.clear();
        next.m_OnMessage = [&](const QString &l) { got << l; };
        QCOMPARE(speak(path(), "catchova-link 1\n\n"), QByteArray("ok\n"));
        QCOMPARE(got, QStringList{QString()});
    }

    // The path: in the private runtime folder, one per preference store.
    void socketPath()
    {
        QByteArray runtime("/tmp/catchova-si-XXXXXX");
        QVERIFY(::mkdtemp(runtime.data()));
        const QString folder = QFile::decodeName(runtime);
        const QByteArray oldRuntime = qgetenv("XDG_RUNTIME_DIR");
        const QByteArray oldConfig = qgetenv("XDG_CONFIG_HOME");
        qputenv("XDG_RUNTIME_DIR", runtime);
        QStandardPaths::setTestModeEnabled(false);
        const QString one = SingleInstance::SocketPath();
        qputenv("XDG_CONFIG_HOME", oldConfig + "/other");
        const QString other = SingleInstance::SocketPath();
        qputenv("XDG_CONFIG_HOME", oldConfig);
        qputenv("XDG_RUNTIME_DIR", oldRuntime);
        QStandardPaths::setTestModeEnabled(true);
        QDir(folder).removeRecursively();
        QVERIFY2(one.startsWith(folder + QStringLiteral("/catchova-")) && one.endsWith(QStringLiteral(".sock")), qPrintable(one));
        QVERIFY2(other.startsWith(folder + QLatin1Char('/')) && other != one, qPrintable(other));
    }
};

QTEST_MAIN(TstSingleInstance)
#include "tst_single_instance.moc"
