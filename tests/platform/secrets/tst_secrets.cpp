// Secrets at rest: the system keychain (a real Secret Service when the test runs under
// with-keyring.sh), the private file where none runs, and the token an older version left in
// the preferences, moved once.
#include "AppHarness.h"
#include "frame/DF.h"
#include "frame/FrameDriver.h"
#include "platform/crypto/AesCrypto.h"
#include "platform/secrets/SecretStore.h"
#include "storage/Preferences.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>

namespace {
QByteArray onDisk(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

int modeOf(const QString &path)
{
    struct stat st{};
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? int(st.st_mode & 07777) : -1;
}

bool keyringRuns() { return !qEnvironmentVariableIsEmpty("CATCHOVA_TEST_KEYRING"); }

// The keychain answers over D-Bus: frames run at the wall clock's pace until the routine is
// done, so its time-out cannot pass before the keyring had the time to answer.
bool settles(const std::function<bool()> &pred)
{
    return AppHarness::pacedUntil(pred, 20000, 1000.0 / 60.0, [](double ms) { FrameDriver::instance().step(ms); });
}

template <class T>
T await(Routine<T> r)
{
    settles([&] { return r.done(); });
    if constexpr (!std::is_void_v<T>) {
        if (!r.done())
            return T{};
        return *r.typedState()->value;
    }
}
}

class TstSecrets : public QObject
{
    Q_OBJECT
    QTemporaryDir dir;
    int notices = 0;
    QString prefs;
    QString files;

private Q_SLOTS:
    void init()
    {
        static int n = 0;
        ++n;
        prefs = dir.filePath(QStringLiteral("prefs-%1.ini").arg(n));
        files = dir.filePath(QStringLiteral("secrets-%1").arg(n));
        Preferences::SetStorePath(prefs);
        Secrets::SetFallbackFolder(files);
        Secrets::UseStore(nullptr);
        notices = 0;
        Secrets::SetFileNotice([this] { ++notices; });
    }

    void keychainKeepsWhatItIsGiven()
    {
        if (!keyringRuns())
            QSKIP("no Secret Service here (tst_secrets_keyring runs one)");
        const std::unique_ptr<SecretStore> store = SecretStore::Keychain(QStringLiteral("CatchovaTest"));
        QVERIFY(store->IsKeychain());
        // The routine waits for the answer; it does not block the thread nor run a nested loop.
        Routine<SecretAnswer> pending = store->Read(QStringLiteral("absent"));
        QVERIFY(!pending.done());
        SecretAnswer absent = await(std::move(pending));
        QVERIFY2(absent.ok, qPrintable(absent.error));
        QVERIFY(!absent.value);
        const QString secret = QStringLiteral("tøken-トークン-%1").arg(QCoreApplication::applicationPid());
        const SecretAnswer written = await(store->Write(QStringLiteral("apiToken"), secret));
        QVERIFY2(written.ok, qPrintable(written.error));
        QCOMPARE(await(store->Read(QStringLiteral("apiToken"))).value.value_or(QString()), secret);
        // It is the desktop's Secret Service that holds it, not a file of ours.
        QProcess tool;
        tool.start(QStringLiteral("secret-tool"), {QStringLiteral("search"), QStringLiteral("--all"), QStringLiteral("user"), QStringLiteral("apiToken")});
        QVERIFY(tool.waitForFinished(20000));
        QVERIFY2(tool.readAllStandardOutput().contains("CatchovaTest") || tool.readAllStandardError().contains("CatchovaTest"),
                 "secret-tool does not see the item");
        QVERIFY(await(store->Remove(QStringLiteral("apiToken"))).ok);
        const SecretAnswer gone = await(store->Read(QStringLiteral("apiToken")));
        QVERIFY(gone.ok);
        QVERIFY(!gone.value);
    }

    // An older version kept the token in the preferences: the first read moves it into the
    // keychain and takes it out of the preferences file.
    void oldTokenMovesIntoTheKeychainOnce()
    {
        if (!keyringRuns())
            QSKIP("no Secret Service here (tst_secrets_keyring runs one)");
        Preferences::SetString(DF::PREFS_KEY_API_TOKEN, QStringLiteral("old-token"));
        Preferences::SetString(DF::PREFS_KEY_USER_PW, AesCrypto::Encrypt(QStringLiteral("old-pass&=+"), AesCrypto::DefaultIv(), AesCrypto::DefaultKey()));
        QVERIFY(Preferences::Save());
        await(Secrets::Load());
        QCOMPARE(Secrets::ApiToken(), QStringLiteral("old-token"));
        QCOMPARE(Secrets::MailPassword(), QStringLiteral("old-pass&=+"));
        QVERIFY(!Secrets::KeptInFile());
        // Out of the preferences once the keychain holds them.
        QVERIFY(settles([] { return !Preferences::HasKey(DF::PREFS_KEY_API_TOKEN) && !Preferences::HasKey(DF::PREFS_KEY_USER_PW); }));
        QVERIFY(!onDisk(prefs).contains("old-token"));
        QCOMPARE(notices, 0);
        QVERIFY(!QFileInfo::exists(files));
        // A new start reads them from the keychain; before it answers they are not known yet.
        Secrets::UseStore(nullptr);
        QCOMPARE(Secrets::ApiToken(), QString());
        await(Secrets::Load());
        QCOMPARE(Secrets::ApiToken(), QStringLiteral("old-token"));
        QCOMPARE(Secrets::MailPassword(), QStringLiteral("old-pass&=+"));
        QVERIFY(await(Secrets::SetApiToken(QStringLiteral("new-token"))));
        QVERIFY(await(Secrets::SetMailPassword(QString())));
        Secrets::UseStore(nullptr);
        await(Secrets::Load());
        QCOMPARE(Secrets::ApiToken(), QStringLiteral("new-token"));
        QCOMPARE(Secrets::MailPassword(), QString());
        QVERIFY(!onDisk(prefs).contains("new-token"));
        QVERIFY(await(Secrets::SetApiToken(QString())));
        Secrets::UseStore(nullptr);
        await(Secrets::Load());
        QCOMPARE(Secrets::ApiToken(), QString());
    }

    // No keychain (no session bus, or a bus with no Secret Service behind it): the token is kept
    // in a file only this user can read, and the app says so once.
    void withoutKeychainAPrivateFile_data()
    {
        QTest::addColumn<QByteArray>("bus");
        QTest::newRow("no session bus") << QByteArray();
        QTest::newRow("a bus that does not answer") << QByteArray("unix:path=/nonexistent/catchova-bus");
    }
    void withoutKeychainAPrivateFile()
    {
        QFETCH(QByteArray, bus);
        if (!bus.isEmpty() && keyringRuns())
            QSKIP("this process already holds a connection to its own bus");
        const QByteArray saved = qgetenv("DBUS_SESSION_BUS_ADDRESS");
        const auto restore = qScopeGuard([&] {
            if (saved.isEmpty())
                qunsetenv("DBUS_SESSION_BUS_ADDRESS");
            else
                qputenv("DBUS_SESSION_BUS_ADDRESS", saved);
            Secrets::UseStore(nullptr);
        });
        if (bus.isEmpty())
            qunsetenv("DBUS_SESSION_BUS_ADDRESS");
        else
            qputenv("DBUS_SESSION_BUS_ADDRESS", bus);
        Secrets::UseStore(nullptr);
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("secrets: no keychain")));
        Preferences::SetString(DF::PREFS_KEY_API_TOKEN, QStringLiteral("old-token"));
        QVERIFY(Preferences::Save());
        // Known at once from the preferences; the move ends once a store took it.
        QCOMPARE(Secrets::ApiToken(), QStringLiteral("old-token"));
        await(Secrets::Load());
        QVERIFY(settles([] { return !Preferences::HasKey(DF::PREFS_KEY_API_TOKEN); }));
        QCOMPARE(Secrets::ApiToken(), QStringLiteral("old-token"));
        QVERIFY(Secrets::KeptInFile());
        QVERIFY(!onDisk(prefs).contains("old-token"));
        const QString file = files + QStringLiteral("/apiToken");
        QCOMPARE(onDisk(file), QByteArray("old-token"));
        QCOMPARE(modeOf(file), 0600);
        QCOMPARE(modeOf(files), 0700);
        QCOMPARE(notices, 1);
        // A file answers at once: no frame is needed.
        Routine<bool> kept = Secrets::SetMailPassword(QStringLiteral("pass"));
        QVERIFY(kept.done());
        QVERIFY(*kept.typedState()->value);
        QCOMPARE(onDisk(files + QStringLiteral("/mailPassword")), QByteArray("pass"));
        QCOMPARE(modeOf(files + QStringLiteral("/mailPassword")), 0600);

        QVERIFY(await(Secrets::SetApiToken(QStringLiteral("new-token"))));
        QCOMPARE(onDisk(file), QByteArray("new-token"));
        QCOMPARE(modeOf(file), 0600);
        // Said once, not at every write nor at the next start.
        Secrets::UseStore(nullptr);
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("secrets: no keychain")));
        await(Secrets::Load());
        QCOMPARE(Secrets::ApiToken(), QStringLiteral("new-token"));
        QVERIFY(await(Secrets::SetApiToken(QStringLiteral("third"))));
        QCOMPARE(notices, 1);
    }
};

QTEST_GUILESS_MAIN(TstSecrets)
#include "tst_secrets.moc"
