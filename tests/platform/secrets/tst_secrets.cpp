// Secrets at rest: the system keychain (a real Secret Service when the test runs under
// with-keyring.sh), the private file where none runs, and the token an older version left in
// the preferences, moved once.
#include "frame/DF.h"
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
        bool failed = true;
        QVERIFY(!store->Read(QStringLiteral("absent"), &failed));
        QVERIFY2(!failed, qPrintable(store->LastError()));
        const QString secret = QStringLiteral("tøken-トークン-%1").arg(QCoreApplication::applicationPid());
        QVERIFY2(store->Write(QStringLiteral("apiToken"), secret), qPrintable(store->LastError()));
        QCOMPARE(store->Read(QStringLiteral("apiToken")).value_or(QString()), secret);
        // It is the desktop's Secret Service that holds it, not a file of ours.
        QProcess tool;
        tool.start(QStringLiteral("secret-tool"), {QStringLiteral("search"), QStringLiteral("--all"), QStringLiteral("user"), QStringLiteral("apiToken")});
        QVERIFY(tool.waitForFinished(20000));
        QVERIFY2(tool.readAllStandardOutput().contains("CatchovaTest") || tool.readAllStandardError().contains("CatchovaTest"),
                 "secret-tool does not see the item");
        QVERIFY(store->Remove(QStringLiteral("apiToken")));
        QVERIFY(!store->Read(QStringLiteral("apiToken"), &failed));
        QVERIFY(!failed);
    }

    // An older version kept the token in the preferences: the first read moves it into the
    // keychain and takes it out of the preferences file.
    void oldTokenMovesIntoTheKeychainOnce()
    {
        if (!keyringRuns())
            QSKIP("no Secret Service here (tst_secrets_keyring runs one)");
        Preferences::SetString(DF::PREFS_KEY_API_TOKEN, QStringLiteral("old-token"));
        QVERIFY(Preferences::Save());
        QCOMPARE(Secrets::ApiToken(), QStringLiteral("old-token"));
        QVERIFY(!Secrets::KeptInFile());
        QVERIFY(!Preferences::HasKey(DF::PREFS_KEY_API_TOKEN));
        QVERIFY(!onDisk(prefs).contains("old-token"));
        QCOMPARE(notices, 0);
        QVERIFY(!QFileInfo::exists(files));
        // A new start reads it from the keychain.
        Secrets::UseStore(nullptr);
        QCOMPARE(Secrets::ApiToken(), QStringLiteral("old-token"));
        QVERIFY(Secrets::SetApiToken(QStringLiteral("new-token")));
        Secrets::UseStore(nullptr);
        QCOMPARE(Secrets::ApiToken(), QStringLiteral("new-token"));
        QVERIFY(!onDisk(prefs).contains("new-token"));
        QVERIFY(Secrets::SetApiToken(QString()));
        Secrets::UseStore(nullptr);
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
        QCOMPARE(Secrets::ApiToken(), QStringLiteral("old-token"));
        QVERIFY(Secrets::KeptInFile());
        QVERIFY(!onDisk(prefs).contains("old-token"));
        const QString file = files + QStringLiteral("/apiToken");
        QCOMPARE(onDisk(file), QByteArray("old-token"));
        QCOMPARE(modeOf(file), 0600);
        QCOMPARE(modeOf(files), 0700);
        QCOMPARE(notices, 1);

        QVERIFY(Secrets::SetApiToken(QStringLiteral("new-token")));
        QCOMPARE(onDisk(file), QByteArray("new-token"));
        QCOMPARE(modeOf(file), 0600);
        // Said once, not at every write nor at the next start.
        Secrets::UseStore(nullptr);
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("secrets: no keychain")));
        QCOMPARE(Secrets::ApiToken(), QStringLiteral("new-token"));
        QVERIFY(Secrets::SetApiToken(QStringLiteral("third")));
        QCOMPARE(notices, 1);
    }
};

QTEST_GUILESS_MAIN(TstSecrets)
#include "tst_secrets.moc"
