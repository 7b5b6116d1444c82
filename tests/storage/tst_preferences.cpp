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

namespace {
const QString KEY = QStringLiteral("0123456789abcdef");
const QString IV = QStringLiteral("fedcba9876543210");

// Child mode: writes numbered generations of two related values until it is killed.
int runWriter(const QString &path)
{
    Preferences::SetStorePath(path);
    const QString filler(4000, QLatin1Char('x'));
    for (int n = 1;; ++n) {
        Preferences::SetInt(QStringLiteral("generation"), n);
        Preferences::SetString(QStringLiteral("payload"), QString::number(n) + filler + QString::number(n));
        Preferences::Save();
        std::printf("%d\n", n);
        std::fflush(stdout);
    }
}
}

class TstPreferences : public QObject
{
    Q_OBJECT
    QTemporaryDir dir;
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
        Preferences::SetInt(QStringLiteral("big"), 2147483647);
        Preferences::Save();
        // A new process reads what was saved.
        Preferences::SetStorePath(path(QStringLiteral("a.ini")));
        QCOMPARE(Preferences::GetString(DF::PREFS_KEY_USER_ID), QStringLiteral("ユーザー@example.com"));
        QCOMPARE(Preferences::GetInt(DF::PREFS_KEY_BOOTH_ID, 5), -1);
        QCOMPARE(Preferences::GetInt(QStringLiteral("big")), 2147483647);
        Preferences::DeleteKey(DF::PREFS_KEY_USER_ID);
        QVERIFY(!Preferences::HasKey(DF::PREFS_KEY_USER_ID));
        // A string where a number is expected reads as the default.
        Preferences::SetString(QStringLiteral("notNumber"), QStringLiteral("abc"));
        QCOMPARE(Preferences::GetInt(QStringLiteral("notNumber"), 7), 7);
    }

    void damagedStoreIsKeptAsideAndStartsEmpty()
    {
        const QString p = path(QStringLiteral("damaged.ini"));
        QFile f(p);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(QByteArray("\x00\xff\xfe[[[\x01", 7));
        f.close();
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("preference store was damaged")));
        Preferences::SetStorePath(p);
        QCOMPARE(Preferences::GetString(DF::PREFS_KEY_API_TOKEN), QString());
        const QString aside = Preferences::DamagedFileKeptAside();
        QVERIFY(!aside.isEmpty());
        QVERIFY(QFile::exists(aside));
        Preferences::SetString(DF::PREFS_KEY_API_TOKEN, QStringLiteral("t"));
        Preferences::Save();
        QSettings check(p, QSettings::IniFormat);
        QCOMPARE(check.status(), QSettings::NoError);
        QCOMPARE(check.value(DF::PREFS_KEY_API_TOKEN).toString(), QStringLiteral("t"));
    }

    void killedWriterLeavesOldOrNewNeverTorn()
    {
        const QString p = path(QStringLiteral("killed.ini"));
        for (int round = 0; round < 5; ++round) {
            QProcess writer;
            QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
            env.insert(QStringLiteral("CATCHOVA_PREFS_WRITER"), p);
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
    }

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
    }

    void defaultKeyAndIvAreBuildSettings()
    {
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
            QSettings old(legacy, QSettings::IniFormat);
            old.setValue(DF::PREFS_KEY_UUID, QStringLiteral("old-uuid"));
            old.setValue(DF::PREFS_KEY_API_TOKEN, QString());
            old.setValue(DF::PREFS_KEY_APP_LOGIN_KEY, QStringLiteral("old-key"));
            old.setValue(QStringLiteral("count"), 12);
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
        return runWriter(writer);
    TstPreferences test;
    return QTest::qExec(&test, argc, argv);
}
#include "tst_preferences.moc"
