// The preference store, the credential cipher and the earlier app's preference file.
#include "frame/DF.h"
#include "storage/Preferences.h"
#include "storage/SharedPreferencesUtil.h"
#include "account/AppUserAgent.h"
#include "platform/crypto/AesCrypto.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

#include <cstdio>
#include <functional>

#include <QScopeGuard>

#include <cerrno>
#include <csignal>
#include <cstring>

#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace {
// Sixteen one-byte characters, the length AES-128 needs for both its key and its IV. The hex
// strings in the openssl command of cipherKnownAnswer are these same characters.
const QString KEY = QStringLiteral("0123456789abcdef");
const QString IV = QStringLiteral("fedcba9876543210");

// The store file's text on disk. (A QSettings on the same path would share the store's
// unsaved values in memory and prove nothing.)
QByteArray onDisk(const QString &path)
{
    QFile f(path);
    // A path that cannot be opened gives an empty array, so a check that the disk does not contain
    // a value also holds when there is no file at all.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// A Unix socket at `path`: it exists, yet opening it for reading fails, even for root.
bool makeSocketAt(const QString &path)
{
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    if (fd < 0)
        return false;
    // Zeroed first, so the path copied in below is followed by a terminating zero.
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    const QByteArray p = QFile::encodeName(path);
    // sun_path is a small fixed array. A path that exactly fills it is refused too, since no room
    // would be left for the terminating zero.
    if (p.size() >= qsizetype(sizeof(addr.sun_path))) {
        ::close(fd);
        return false;
    }
    memcpy(addr.sun_path, p.constData(), size_t(p.size()));
    // It is bind that creates the file at the path; no listen is needed, as nothing ever connects.
    const bool ok = ::bind(fd, reinterpret_cast<sockaddr *>(&addr), sizeof(addr)) == 0;
    ::close(fd); // the socket file stays
    return ok;
}

using PathSetup = std::function<QString(const QString &dir)>;

// Child mode: writes numbered generations of two related values until it is killed, waiting
// for each save or handing it to the writer thread.
int runWriter(const QString &path, bool soon)
{
    Preferences::SetStorePath(path);
    const QString filler(4000, QLatin1Char('x'));
    for (int n = 1;; ++n) {
        Preferences::SetInt(QStringLiteral("generation"), n);
        Preferences::SetString(QStringLiteral("payload"), QString::number(n) + filler + QString::number(n));
        if (soon) {
            Preferences::SaveSoon();
            Preferences::Flush();
        } else {
            Preferences::Save();
        }
        std::printf("%d\n", n);
        std::fflush(stdout);
    }
}
}

// Lets the test tables carry functions as column values. The macro specialises a Qt template, so
// it has to stand outside the unnamed namespace.
Q_DECLARE_METATYPE(PathSetup)

class TstPreferences : public QObject
{
    Q_OBJECT
    QTemporaryDir dir;
    // One temporary folder serves all the tests of this object, so each test picks file names of
    // its own to start from a store nobody has written.
    QString path(const QString &name) const { return dir.filePath(name); }

private Q_SLOTS:
    void storeRoundTripAndDefaults()
    {
        Preferences::SetStorePath(path(QStringLiteral("a.ini")));
        QCOMPARE(Preferences::GetString(DF::PREFS_KEY_API_TOKEN), QString());
        QCOMPARE(Preferences::GetString(DF::PREFS_KEY_API_TOKEN, QStringLiteral("d")), QStringLiteral("d"));
        QCOMPARE(Preferences::GetInt(DF::PREFS_KEY_APP_LANGUAGE, 20), 20);
        Preferences::SetString(DF::PREFS_KEY_USER_ID, QStringLiteral("ユーザー@example.com"));
        Preferences::SetInt(DF::PREFS_KEY_BOOTH_ID, -1);
        // The largest 32-bit int, which has to survive being written as text and read back.
        Preferences::SetInt(QStringLiteral("big"), 2147483647);
        QVERIFY(Preferences::Save());
        QCOMPARE(Preferences::LastSaveError(), QString());
        // A new process reads what was saved.
        Preferences::SetStorePath(path(QStringLiteral("a.ini")));
        QCOMPARE(Preferences::GetString(DF::PREFS_KEY_USER_ID), QStringLiteral("ユーザー@example.com"));
        // The default of 5 differs from the stored -1, so a value lost on the way to disk cannot
        // pass for a saved one.
        QCOMPARE(Preferences::GetInt(DF::PREFS_KEY_BOOTH_ID, 5), -1);
        QCOMPARE(Preferences::GetInt(QStringLiteral("big")), 2147483647);
        Preferences::DeleteKey(DF::PREFS_KEY_USER_ID);
        QVERIFY(!Preferences::HasKey(DF::PREFS_KEY_USER_ID));
        // A string where a number is expected reads as the default.
        Preferences::SetString(QStringLiteral("notNumber"), QStringLiteral("abc"));
        QCOMPARE(Preferences::GetInt(QStringLiteral("notNumber"), 7), 7);
    }

    void damagedStoreIsKeptAsideAndStartsEmpty_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::newRow("binary") << QByteArray("\x00\xff\xfe[[[\x01", 7);
        // Partly readable (found by the fuzzer): nothing of it may show through, and the fresh
        // store must save.
        QTest::newRow("readable keys, broken section")
            << QByteArray("[Ge\xd8" "eral]\napiTok\nabbce=ntoohId=12\nuuid=1f0e\n");
        QTest::newRow("readable keys, broken line") << QByteArray("[General]\napiToken=old\nuuid=1f0e\nbroken\n");
        // A serialised object whose size field asks for 56 GB (found by the fuzzer): the app must
        // not even try to read it.
        QTest::newRow("object asking for gigabytes")
            << QByteArray("[General]\napiToken=\"quoma\"\nboothId=@Variant(\\0\\0\\0\\thI0\\0\\[G4~nl]Gen\\0\\jf)\nuuid=1f0e\n");
        QTest::newRow("escaped object") << QByteArray("[General]\nuuid=1f0e\nk=\"\\x40Vari\"ant(\\0\\0\\0\\x2\\0\\0\\0\\f)\n");
        QTest::newRow("far too big") << (QByteArray("[General]\nuuid=1f0e\nk=") + QByteArray(2 * 1024 * 1024, 'x') + "\n");
        // QSettings stops at a NUL or a broken character without a word; what follows is lost
        // at the next save unless the file is kept.
        QTest::newRow("NUL byte after the first key") << QByteArrayLiteral("[General]\napiToken=old\0\nuuid=1f0e\n");
        QTest::newRow("broken UTF-8") << QByteArray("[General]\napiToken=ab\xff\xfe cd\nuuid=1f0e\n");
    }
    void damagedStoreIsKeptAsideAndStartsEmpty()
    {
        QFETCH(QByteArray, content);
        const QString p = path(QStringLiteral("damaged-%1.ini").arg(QString::fromLatin1(QTest::currentDataTag()).replace(QLatin1Char(' '), QLatin1Char('_')).remove(QLatin1Char(','))));
        QFile f(p);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(content);
        f.close();
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("preference store was damaged")));
        if (content.contains("Vari") || content.size() > 1024 * 1024)
            QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("preferences: .* is not a store this app wrote")));
        Preferences::SetStorePath(p);
        QCOMPARE(Preferences::GetString(DF::PREFS_KEY_API_TOKEN), QString());
        const QString aside = Preferences::DamagedFileKeptAside();
        QVERIFY(!aside.isEmpty());
        QVERIFY(QFile::exists(aside));
        QCOMPARE(onDisk(aside), content);
        QCOMPARE(Preferences::SessionOnlyReason(), QString());
        QCOMPARE(Preferences::GetString(QStringLiteral("uuid")), QString());
        Preferences::SetString(DF::PREFS_KEY_API_TOKEN, QStringLiteral("t"));
        QVERIFY(Preferences::Save());
        QSettings check(p, QSettings::IniFormat);
        QCOMPARE(check.status(), QSettings::NoError);
        QCOMPARE(check.value(DF::PREFS_KEY_API_TOKEN).toString(), QStringLiteral("t"));
        QVERIFY(!onDisk(p).contains("1f0e"));
    }

    // Tests run as root, so permission bits stop nothing: each case blocks the write another
    // way that holds for root too. `fix` undoes it, and the next save must then write.
    void failedSaveIsReportedAndRetried_data()
    {
        // Both functions get the test's temporary folder. block returns the store path to use; the
        // result of fix is ignored, so it returns an empty string.
        QTest::addColumn<PathSetup>("block");
        QTest::addColumn<PathSetup>("fix");
        QTest::addColumn<QString>("reason");
        // A link into a folder that does not exist (a config folder moved or unmounted).
        QTest::newRow("dangling symlink") << PathSetup([](const QString &d) -> QString {
            // The link's target lies in a folder named gone, which fix then creates, so the
            // retried save can write through the link.
            QFile::link(d + QStringLiteral("/gone/prefs.ini"), d + QStringLiteral("/prefs.ini"));
            return d + QStringLiteral("/prefs.ini");
        }) << PathSetup([](const QString &d) -> QString { QDir().mkpath(d + QStringLiteral("/gone")); return QString(); })
                                          << QStringLiteral("cannot be reached");
        // A config folder that cannot be made: a regular file stands where a folder must be.
        QTest::newRow("folder cannot be made") << PathSetup([](const QString &d) -> QString {
            // Opening for writing is enough to create the empty file. fix just removes it, so the
            // next save has to make both cfg and sub itself.
            QFile f(d + QStringLiteral("/cfg"));
            f.open(QIODevice::WriteOnly);
            return d + QStringLiteral("/cfg/sub/prefs.ini");
        }) << PathSetup([](const QString &d) -> QString { QFile::remove(d + QStringLiteral("/cfg")); return QString(); })
                                               << QStringLiteral("cannot be made");
        // Opened fine, then a folder takes the file's place (root cannot write over it either).
        QTest::newRow("folder where the file goes") << PathSetup([](const QString &d) -> QString {
            const QString p = d + QStringLiteral("/prefs.ini");
            Preferences::SetStorePath(p);
            // Reads once while the path is still free, so the store is already open when the
            // folder appears and the save is what runs into it.
            Preferences::GetString(QStringLiteral("x"));
            QDir().mkpath(p);
            return p;
        }) << PathSetup([](const QString &d) -> QString { QDir().rmdir(d + QStringLiteral("/prefs.ini")); return QString(); })
                                                    << QStringLiteral("is a folder");
    }
    void failedSaveIsReportedAndRetried()
    {
        QFETCH(PathSetup, block);
        QFETCH(PathSetup, fix);
        QFETCH(QString, reason);
        QTemporaryDir d;
        const QString p = block(d.path());
        // The folder row has already opened the store in its block function. Setting the path
        // again would open it anew with the folder in place, which is the case
        // unreadableStoreIsLeftAlone covers.
        if (Preferences::StorePath() != p)
            Preferences::SetStorePath(p);
        Preferences::SetString(DF::PREFS_KEY_API_TOKEN, QStringLiteral("new-token"));
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("not saved, .*") + reason));
        QVERIFY(!Preferences::Save());
        QVERIFY2(Preferences::LastSaveError().contains(reason), qPrintable(Preferences::LastSaveError()));
        // The session keeps the value; nothing reached the disk.
        QCOMPARE(Preferences::GetString(DF::PREFS_KEY_API_TOKEN), QStringLiteral("new-token"));
        QVERIFY(!onDisk(p).contains("new-token"));

        fix(d.path());
        // No value is set again before this call, so a failed save must leave its changes pending
        // for the next one.
        QVERIFY(Preferences::Save());
        QCOMPARE(Preferences::LastSaveError(), QString());
        QVERIFY2(onDisk(p).contains("new-token"), onDisk(p).constData());
        // A further change and save shows that the store works normally after the failure, beyond
        // the one retry.
        Preferences::SetString(DF::PREFS_KEY_USER_ID, QStringLiteral("later"));
        QVERIFY(Preferences::Save());
        QVERIFY(onDisk(p).contains("later"));
        // The folder d is deleted when this function returns, so the store is first pointed at a
        // path that outlives it.
        Preferences::SetStorePath(path(QStringLiteral("after-%1.ini").arg(QString::fromLatin1(QTest::currentDataTag()))));
    }

    // The reader refuses a file over 1 MiB; a save that would make one is refused instead, and
    // the file and the store stay as they were.
    void oversizedSaveIsRefusedAndTheFileKept_data()
    {
        QTest::addColumn<int>("keys");
        QTest::addColumn<QString>("value");
        QTest::newRow("one 2 MiB value") << 1 << QString(2 * 1024 * 1024, QLatin1Char('x'));
        // Under the limit as text, over it once escaped in the file.
        QTest::newRow("control characters") << 1 << QString(400 * 1024, QChar(1));
        QTest::newRow("many values") << 300 << QString(4000, QLatin1Char('y'));
    }
    void oversizedSaveIsRefusedAndTheFileKept()
    {
        QFETCH(int, keys);
        QFETCH(QString, value);
        const QString p = path(QStringLiteral("big-%1.ini").arg(keys) + QString::number(value.size()));
        Preferences::SetStorePath(p);
        Preferences::SetString(DF::PREFS_KEY_API_TOKEN, QStringLiteral("keep-token"));
        Preferences::SetString(DF::PREFS_KEY_UUID, QStringLiteral("keep-uuid"));
        QVERIFY(Preferences::Save());
        const QByteArray before = onDisk(p);

        for (int i = 0; i < keys; ++i)
            Preferences::SetString(QStringLiteral("big%1").arg(i), value);
        Preferences::SetString(DF::PREFS_KEY_UUID, QStringLiteral("changed-with-it"));
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("not saved, the store would be \\d+ bytes")));
        QVERIFY(!Preferences::Save());
        QVERIFY2(Preferences::LastSaveError().contains(QStringLiteral("more than the 1048576")), qPrintable(Preferences::LastSaveError()));
        QCOMPARE(onDisk(p), before);
        // The store is what its file holds: the refused changes are not half kept.
        QVERIFY(!Preferences::HasKey(QStringLiteral("big0")));
        QCOMPARE(Preferences::GetString(DF::PREFS_KEY_UUID), QStringLiteral("keep-uuid"));

        // The next start reads every key, and a later small save works.
        Preferences::SetStorePath(p);
        QCOMPARE(Preferences::DamagedFileKeptAside(), QString());
        QCOMPARE(Preferences::GetString(DF::PREFS_KEY_API_TOKEN), QStringLiteral("keep-token"));
        Preferences::SetString(DF::PREFS_KEY_USER_ID, QStringLiteral("small"));
        QVERIFY(Preferences::Save());
        QVERIFY(onDisk(p).contains("small"));
    }

    // A full disk (a full small tmpfs where one can be mounted; a file size limit everywhere)
    // is named by its cause, and the file keeps what it held.
    void fullDiskNamesTheCause_data()
    {
        QTest::addColumn<bool>("tmpfs");
        QTest::newRow("file size limit") << false;
        QTest::newRow("full tmpfs") << true;
    }
    void fullDiskNamesTheCause()
    {
        QFETCH(bool, tmpfs);
        QTemporaryDir d;
        const QString mountPoint = d.filePath(QStringLiteral("small"));
        QVERIFY(QDir().mkpath(mountPoint));
        if (tmpfs && ::mount("tmpfs", QFile::encodeName(mountPoint).constData(), "tmpfs", 0, "size=64k") != 0)
            QSKIP("no tmpfs can be mounted here (needs root with the right to mount)");
        const auto unmount = qScopeGuard([&] {
            if (tmpfs)
                ::umount2(QFile::encodeName(mountPoint).constData(), MNT_DETACH);
        });
        const QString p = mountPoint + QStringLiteral("/prefs.ini");
        Preferences::SetStorePath(p);
        Preferences::SetString(DF::PREFS_KEY_API_TOKEN, QStringLiteral("keep-token"));
        QVERIFY(Preferences::Save());
        const QByteArray before = onDisk(p);

        rlimit saved{};
        QVERIFY(::getrlimit(RLIMIT_FSIZE, &saved) == 0);
        const auto restore = qScopeGuard([&] { ::setrlimit(RLIMIT_FSIZE, &saved); });
        QString cause;
        if (tmpfs) {
            QFile filler(mountPoint + QStringLiteral("/filler"));
            QVERIFY(filler.open(QIODevice::WriteOnly | QIODevice::Unbuffered));
            const QByteArray block(4096, 'f');
            while (filler.write(block) == block.size()) {
            }
            cause = QString::fromLocal8Bit(strerror(ENOSPC));
        } else {
            ::signal(SIGXFSZ, SIG_IGN);
            rlimit small = saved;
            small.rlim_cur = rlim_t(before.size() + 16);
            QVERIFY(::setrlimit(RLIMIT_FSIZE, &small) == 0);
            cause = QString::fromLocal8Bit(strerror(EFBIG));
        }
        Preferences::SetString(DF::PREFS_KEY_USER_ID, QString(8000, QLatin1Char('u')));
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("not saved, .*") + QRegularExpression::escape(cause)));
        QVERIFY(!Preferences::Save());
        QVERIFY2(Preferences::LastSaveError().contains(cause), qPrintable(Preferences::LastSaveError()));
        QCOMPARE(onDisk(p), before);
        Preferences::SetStorePath(path(QStringLiteral("after-full.ini")));
    }

    // A store that exists but cannot be read may be intact (install id, token): it stays where it
    // is, untouched, and the app runs on defaults for the session.
    void unreadableStoreIsLeftAlone_data()
    {
        QTest::addColumn<PathSetup>("make");
        QTest::addColumn<QString>("reason");
        QTest::newRow("folder in its place") << PathSetup([](const QString &d) -> QString {
            const QString p = d + QStringLiteral("/prefs.ini");
            QDir().mkpath(p);
            // With a file inside, the folder is not empty and a plain rmdir could not clear it out
            // of the way.
            QFile inside(p + QStringLiteral("/keep"));
            inside.open(QIODevice::WriteOnly);
            return p;
        }) << QStringLiteral("is a folder");
        QTest::newRow("socket in its place") << PathSetup([](const QString &d) -> QString {
            const QString p = d + QStringLiteral("/prefs.ini");
            // An empty path tells the test that the socket could not be made, for instance because
            // the temporary path is too long for a socket address.
            return makeSocketAt(p) ? p : QString();
        }) << QStringLiteral("cannot be read");
    }
    void unreadableStoreIsLeftAlone()
    {
        QFETCH(PathSetup, make);
        QFETCH(QString, reason);
        QTemporaryDir d;
        const QString p = make(d.path());
        QVERIFY(!p.isEmpty());
        const QFileInfo before(p);
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(reason + QStringLiteral(".*running on defaults for this session")));
        Preferences::SetStorePath(p);
        QCOMPARE(Preferences::GetString(DF::PREFS_KEY_UUID, QStringLiteral("default")), QStringLiteral("default"));
        QVERIFY2(Preferences::SessionOnlyReason().contains(reason), qPrintable(Preferences::SessionOnlyReason()));
        QCOMPARE(Preferences::DamagedFileKeptAside(), QString());
        // QDir::System is needed for the socket to be listed at all. Comparing the whole list also
        // shows that no copy, lock or new store was put beside it.
        QCOMPARE(QDir(d.path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries | QDir::System), QStringList{QStringLiteral("prefs.ini")});
        // The session works; a save says it did not write and leaves the file as it was.
        Preferences::SetInt(DF::PREFS_KEY_BOOTH_ID, 7);
        QCOMPARE(Preferences::GetInt(DF::PREFS_KEY_BOOTH_ID), 7);
        QVERIFY(Preferences::HasKey(DF::PREFS_KEY_BOOTH_ID));
        QVERIFY(!Preferences::Save());
        QVERIFY(Preferences::LastSaveError().contains(reason));
        const QFileInfo after(p);
        QCOMPARE(after.isDir(), before.isDir());
        QCOMPARE(after.isFile(), before.isFile());
        QVERIFY(after.exists());
        // QSettings takes a lock file of this name when it writes, so none may be left beside a
        // store that is not to be touched.
        QVERIFY(!QFileInfo::exists(p + QStringLiteral(".lock")));
        Preferences::SetStorePath(path(QStringLiteral("after-unreadable.ini")));
    }

    void killedWriterLeavesOldOrNewNeverTorn_data()
    {
        QTest::addColumn<bool>("soon");
        QTest::newRow("save") << false;
        QTest::newRow("writer thread") << true;
    }
    void killedWriterLeavesOldOrNewNeverTorn()
    {
        QFETCH(bool, soon);
        const QString p = path(QStringLiteral("killed-%1.ini").arg(int(soon)));
        for (int round = 0; round < 5; ++round) {
            QProcess writer;
            QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
            env.insert(QStringLiteral("CATCHOVA_PREFS_WRITER"), p);
            if (soon)
                env.insert(QStringLiteral("CATCHOVA_PREFS_WRITER_SOON"), QStringLiteral("1"));
            writer.setProcessEnvironment(env);
            writer.start(QCoreApplication::applicationFilePath(), {});
            QVERIFY(writer.waitForStarted(10000));
            // Let it get well into its writes, then kill it mid-stream.
            int seen = 0;
            while (seen < 20 + round * 15 && writer.waitForReadyRead(10000))
                seen += writer.readAll().count('\n');
            writer.kill();
            QVERIFY(writer.waitForFinished(10000));

            Preferences::SetStorePath(p); // opens as the app would after the crash
            QCOMPARE(Preferences::GetString(QStringLiteral("payload")).isEmpty(), false);
            QSettings check(p, QSettings::IniFormat);
            QCOMPARE(check.status(), QSettings::NoError);
            const int n = check.value(QStringLiteral("generation")).toInt();
            QVERIFY(n >= seen - 1);
            const QString payload = check.value(QStringLiteral("payload")).toString();
            QVERIFY2(payload.startsWith(QString::number(n)) && payload.endsWith(QString::number(n)),
                     qPrintable(QStringLiteral("generation %1 with a payload of %2 chars").arg(n).arg(payload.size())));
        }
    }

    // SaveSoon hands the whole store to the writer thread: the newest content lands, whole, and a
    // waiting save that follows is never overwritten by an older one.
    void saveSoonWritesTheNewestInOrder()
    {
        const QString p = path(QStringLiteral("soon.ini"));
        Preferences::SetStorePath(p);
        Preferences::SetString(DF::PREFS_KEY_USER_ID, QStringLiteral("first"));
        Preferences::SaveSoon();
        Preferences::SetString(DF::PREFS_KEY_USER_ID, QStringLiteral("second"));
        Preferences::SetInt(DF::PREFS_KEY_BOOTH_ID, 4711);
        Preferences::SaveSoon();
        Preferences::Flush();
        QByteArray disk = onDisk(p);
        QVERIFY2(disk.contains("second") && disk.contains("4711") && !disk.contains("first"), disk.constData());
        QVERIFY(!QFile::exists(p + QStringLiteral(".next")));

        for (int i = 0; i < 20; ++i) {
            Preferences::SetString(DF::PREFS_KEY_USER_ID, QStringLiteral("soon-%1").arg(i));
            Preferences::SaveSoon();
            Preferences::SetString(DF::PREFS_KEY_USER_ID, QStringLiteral("waited-%1").arg(i));
            QVERIFY(Preferences::Save());
            Preferences::Flush();
            disk = onDisk(p);
            QVERIFY2(disk.contains(QStringLiteral("waited-%1").arg(i).toUtf8()), disk.constData());
        }
        // Removals reach the file too, by either way, down to an empty store.
        Preferences::DeleteKey(DF::PREFS_KEY_BOOTH_ID);
        Preferences::SaveSoon();
        Preferences::Flush();
        QVERIFY(!onDisk(p).contains("4711"));
        Preferences::SetInt(QStringLiteral("added"), 31337);
        Preferences::SaveSoon();
        Preferences::Flush();
        Preferences::DeleteKey(QStringLiteral("added"));
        Preferences::DeleteKey(DF::PREFS_KEY_USER_ID);
        QVERIFY(Preferences::Save());
        QVERIFY(!Preferences::HasKey(QStringLiteral("added")));
        QVERIFY2(!onDisk(p).contains("31337") && !onDisk(p).contains("waited"), onDisk(p).constData());
        Preferences::SetStorePath(p);
        QCOMPARE(Preferences::SessionOnlyReason(), QString());
        QVERIFY(!Preferences::HasKey(QStringLiteral("added")));
    }

    // A value written again as it is changes nothing, so nothing is written.
    void unchangedValuesWriteNothing()
    {
        const QString p = path(QStringLiteral("same.ini"));
        QFile::remove(p);
        {
            QFile f(p);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("[General]\nlogin_type=5\nname=alice\n");
        }
        Preferences::SetStorePath(p);
        struct stat before {};
        QCOMPARE(::stat(QFile::encodeName(p).constData(), &before), 0);
        Preferences::SetInt(DF::PREFS_KEY_LOGIN_TYPE, 5); // read back from the file as text
        Preferences::SetString(QStringLiteral("name"), QStringLiteral("alice"));
        Preferences::SaveSoon();
        Preferences::Flush();
        QVERIFY(Preferences::Save());
        struct stat after {};
        QCOMPARE(::stat(QFile::encodeName(p).constData(), &after), 0);
        QCOMPARE(after.st_ino, before.st_ino); // never replaced
        // An empty text is a value of its own, not an absent key.
        Preferences::SetString(QStringLiteral("empty"), QString());
        QVERIFY(Preferences::HasKey(QStringLiteral("empty")));
    }

    // A write the writer thread could not make is made by a later one, with no new change.
    void failedWriteBehindIsWrittenLater()
    {
        const QString p = path(QStringLiteral("behind.ini"));
        Preferences::SetStorePath(p);
        Preferences::SetString(DF::PREFS_KEY_USER_ID, QStringLiteral("kept-later"));
        QVERIFY(QDir().mkpath(p + QStringLiteral(".next"))); // a folder where the writer's file goes
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("not saved, .*cannot be written")));
        Preferences::SaveSoon();
        Preferences::Flush();
        QVERIFY(!onDisk(p).contains("kept-later"));
        QVERIFY(QDir().rmdir(p + QStringLiteral(".next")));
        Preferences::SaveSoon();
        Preferences::Flush();
        QVERIFY2(onDisk(p).contains("kept-later"), onDisk(p).constData());
    }

    void lockLeftByAKilledWriterDoesNotHang()
    {
        const QString p = path(QStringLiteral("locked.ini"));
        QFile lock(p + QStringLiteral(".lock"));
        QVERIFY(lock.open(QIODevice::WriteOnly)); // empty, as a writer killed mid-lock leaves it
        lock.close();
        QElapsedTimer timer;
        timer.start();
        Preferences::SetStorePath(p);
        Preferences::SetString(DF::PREFS_KEY_API_TOKEN, QStringLiteral("t"));
        Preferences::Save();
        // The time covers opening the store as well as saving. The result of Save is not looked
        // at; the value read back below shows whether the write went through.
        QVERIFY2(timer.elapsed() < 10000, "save waited on a dead writer's lock");
        QSettings check(p, QSettings::IniFormat);
        QCOMPARE(check.value(DF::PREFS_KEY_API_TOKEN).toString(), QStringLiteral("t"));
    }

    void cipherRoundTrip_data()
    {
        QTest::addColumn<QString>("plain");
        QTest::newRow("ascii") << QStringLiteral("password123");
        QTest::newRow("japanese") << QStringLiteral("パスワード🔑ß");
        QTest::newRow("one block exactly") << QStringLiteral("0123456789abcdef");
        QTest::newRow("empty") << QString();
    }
    void cipherRoundTrip()
    {
        QFETCH(QString, plain);
        const QString enc = AesCrypto::Encrypt(plain, IV, KEY);
        QVERIFY(!enc.isEmpty());
        QVERIFY(enc != plain);
        QCOMPARE(AesCrypto::Decrypt(enc, IV, KEY), plain);
        // An empty text decrypts as a text, not as a failure.
        const std::optional<QString> back = AesCrypto::TryDecrypt(enc, IV, KEY);
        QVERIFY(back.has_value());
        QCOMPARE(*back, plain);
    }

    // Ties the cipher to what openssl produces. A round trip alone would also pass with a wrong
    // mode or padding, as long as both directions shared it.
    void cipherKnownAnswer()
    {
        // printf hello | openssl enc -aes-128-cbc -K 30313233343536373839616263646566 -iv 66656463626139383736353433323130 -base64
        QCOMPARE(AesCrypto::Encrypt(QStringLiteral("hello"), IV, KEY), QStringLiteral("e+3OsGVfOJQQaXifNkYgkQ=="));
    }

    void cipherFailuresGiveEmpty_data()
    {
        QTest::addColumn<QString>("data");
        QTest::addColumn<QString>("iv");
        QTest::addColumn<QString>("key");
        const QString good = AesCrypto::Encrypt(QStringLiteral("secret"), IV, KEY);
        QTest::newRow("not base64") << QStringLiteral("***not base64***") << IV << KEY;
        QTest::newRow("empty") << QString() << IV << KEY;
        QTest::newRow("not a whole block") << QStringLiteral("AAAA") << IV << KEY;
        QTest::newRow("wrong key") << good << IV << QStringLiteral("ffffffffffffffff");
        QTest::newRow("short key") << good << IV << QStringLiteral("short");
        QTest::newRow("short iv") << good << QStringLiteral("iv") << KEY;
    }
    void cipherFailuresGiveEmpty()
    {
        QFETCH(QString, data);
        QFETCH(QString, iv);
        QFETCH(QString, key);
        QCOMPARE(AesCrypto::Decrypt(data, iv, key), QString());
        QVERIFY(!AesCrypto::TryDecrypt(data, iv, key).has_value());
    }

    void defaultKeyAndIvAreBuildSettings()
    {
        // Measured in UTF-8 bytes, not characters: a key of 16 characters with one outside ASCII
        // would be too long.
        QCOMPARE(AesCrypto::DefaultKey().toUtf8().size(), 16);
        QCOMPARE(AesCrypto::DefaultIv().toUtf8().size(), 16);
        const QString enc = AesCrypto::Encrypt(QStringLiteral("pw"), AesCrypto::DefaultIv(), AesCrypto::DefaultKey());
        QCOMPARE(AesCrypto::Decrypt(enc, AesCrypto::DefaultIv(), AesCrypto::DefaultKey()), QStringLiteral("pw"));
    }

    void earlierAppFileIsReadAndCopied()
    {
        Preferences::SetStorePath(path(QStringLiteral("store.ini")));
        const QString legacy = path(QStringLiteral("AppData.ini"));
        {
            // The block ends before the file is read, because QSettings writes its values out at
            // the latest when it is destroyed.
            QSettings old(legacy, QSettings::IniFormat);
            old.setValue(DF::PREFS_KEY_UUID, QStringLiteral("old-uuid"));
            old.setValue(DF::PREFS_KEY_API_TOKEN, QString());
            old.setValue(DF::PREFS_KEY_APP_LOGIN_KEY, QStringLiteral("old-key"));
            old.setValue(QStringLiteral("count"), 12);
            // One half has an exact binary form, so it can be compared as a float without rounding
            // trouble.
            old.setValue(QStringLiteral("ratio"), 0.5);
            old.setValue(QStringLiteral("flag"), true);
        }
        SharedPreferencesUtil::setPath(legacy);
        QCOMPARE(SharedPreferencesUtil::getInt(QStringLiteral("count")), 12);
        QCOMPARE(SharedPreferencesUtil::getLong(QStringLiteral("count")), 12LL);
        QCOMPARE(SharedPreferencesUtil::getFloat(QStringLiteral("ratio")), 0.5f);
        QCOMPARE(SharedPreferencesUtil::getBool(QStringLiteral("flag")), true);
        QCOMPARE(SharedPreferencesUtil::getString(QStringLiteral("missing")), QString());
        QCOMPARE(SharedPreferencesUtil::getInt(QStringLiteral("missing"), 3), 3);

        // Set before the copy, so the check below can show that an empty value in the old file
        // does not wipe a current one. The uuid and login key are not in the new store yet and can
        // come just from the old file.
        Preferences::SetString(DF::PREFS_KEY_API_TOKEN, QStringLiteral("current-token"));
        AppUserAgent::getDataFromNative();
        QCOMPARE(Preferences::GetString(DF::PREFS_KEY_UUID), QStringLiteral("old-uuid"));
        QCOMPARE(Preferences::GetString(DF::PREFS_KEY_APP_LOGIN_KEY), QStringLiteral("old-key"));
        QCOMPARE(Preferences::GetString(DF::PREFS_KEY_API_TOKEN), QStringLiteral("current-token")); // old was empty
        SharedPreferencesUtil::setPath();
    }
};

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QString writer = qEnvironmentVariable("CATCHOVA_PREFS_WRITER");
    if (!writer.isEmpty())
        return runWriter(writer, qEnvironmentVariableIsSet("CATCHOVA_PREFS_WRITER_SOON"));
    TstPreferences test;
    return QTest::qExec(&test, argc, argv);
}
#include "tst_preferences.moc"
