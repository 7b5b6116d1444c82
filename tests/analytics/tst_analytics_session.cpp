// A whole session of the app against the arcade, played through the screens by the app's own
// player in a process of its own from a fresh install: a guest signs in, wins a play, and
// earns free points on the offerwall's page. The events file the app wrote is checked against
// the table of what each step reports, and every line of it is scanned for the session's
// secrets and for mail addresses.
#include "ArcadeControl.h"
#include "TestIsolation.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QSettings>
#include <QSysInfo>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::Literals::StringLiterals;

namespace {
const QString kApp = QStringLiteral(CATCHOVA_APP_PATH);

struct Line {
    QString service, type, name;
    QJsonObject params;
    QByteArray raw;
};

// One step of the session as the marketing SDK hears it (plain name), with what the other
// services hear of the same step; a guest's rows with a guest form repeat under it.
struct Step {
    QString repro;
    QString adjust;   // "" = none
    QString facebook; // "" = none
    bool guestForm;
};

bool finish(QProcess &p, int ms)
{
    if (p.waitForFinished(ms))
        return true;
    p.kill();
    p.waitForFinished(10000);
    return false;
}
}

class TstAnalyticsSession : public QObject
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

    void guestSession()
    {
        QVERIFY(arcade.reset());
        QTemporaryDir fresh;
        QVERIFY(fresh.isValid());
        const QString out = TestIsolation::outputPath(QStringLiteral("session"));
        QDir(out).removeRecursively();
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), fresh.filePath(QStringLiteral("config")));
        env.insert(QStringLiteral("XDG_DATA_HOME"), fresh.filePath(QStringLiteral("data")));
        env.insert(QStringLiteral("XDG_CACHE_HOME"), fresh.filePath(QStringLiteral("cache")));
        // No keychain: the token goes to the private file, where this test can read it.
        env.remove(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"));
        env.insert(QStringLiteral("QTWEBENGINE_DISABLE_SANDBOX"), QStringLiteral("1"));
        env.insert(QStringLiteral("QTWEBENGINE_CHROMIUM_FLAGS"), QStringLiteral("--disable-gpu"));
        QProcess app;
        app.setProcessEnvironment(env);
        app.start(kApp, {QStringLiteral("--headless"), QStringLiteral("--settings"), arcade.settingsFile(), QStringLiteral("--autoplay"), out,
                         QStringLiteral("--autoplay-scenario"), QStringLiteral("guest-sign-in"), QStringLiteral("--autoplay-scenario"),
                         QStringLiteral("booth-won"), QStringLiteral("--autoplay-scenario"), QStringLiteral("free-points")});
        QVERIFY2(app.waitForStarted(30000), qPrintable(app.errorString()));
        const bool ended = finish(app, 600000);
        QFile transcriptFile(QDir(out).filePath(QStringLiteral("transcript.txt")));
        const QString transcript = transcriptFile.open(QIODevice::ReadOnly) ? QString::fromUtf8(transcriptFile.readAll()) : QString();
        QVERIFY2(ended && app.exitCode() == 0 && transcript.contains(QStringLiteral("# every step happened")),
                 qPrintable(QString::fromUtf8(app.readAllStandardError()).right(1500) + transcript.right(3000)));

        // The events file in the app's data folder.
        const QString appData = fresh.filePath(QStringLiteral("data/Catchova/Catchova"));
        QFile file(appData + QStringLiteral("/analytics/events.jsonl"));
        QVERIFY2(file.open(QIODevice::ReadOnly), qPrintable(file.fileName()));
        QList<Line> lines;
        for (const QByteArray &raw : file.readAll().split('\n')) {
            if (raw.isEmpty())
                continue;
            QJsonParseError error;
            const QJsonObject o = QJsonDocument::fromJson(raw, &error).object();
            QVERIFY2(error.error == QJsonParseError::NoError, raw.constData());
            lines.append({o.value(u"service"_s).toString(), o.value(u"type"_s).toString(), o.value(u"name"_s).toString(),
                          o.value(u"params"_s).toObject(), raw});
        }
        QFile copy(QDir(out).filePath(QStringLiteral("events.jsonl")));
        if (copy.open(QIODevice::WriteOnly))
            for (const Line &l : lines)
                copy.write(l.raw + '\n');

        // What the steps report, in order (other events may come between them).
        const QList<Step> table = {
            {u"click_ゲスト1"_s, u"AdjustTapGuest"_s, {}, false},
            {u"click_ゲスト2"_s, u"AdjustLoginStartGuest"_s, {}, false},
            {u"ログイン_【完了】ログイン"_s, u"AdjustCompleteLogin"_s, {}, true},
            {u"チュートリアル_【完了】登録"_s, u"AdjustRegistCompleted"_s, u"TutorialCompleteRegist"_s, true},
            {u"TOP_【表示】すべて"_s, u"AdjustTopShowPrizeAll"_s, u"TopShowPlizeAll"_s, true},
            {u"プレイ_【タップ】台"_s, u"AdjustPlayTapGame"_s, u"PlayTapGame"_s, true},
            {u"プレイ_【完了】予約"_s, u"AdjustPlayCompleteReserve"_s, u"PlayCompleteReserve"_s, true},
            {u"プレイ_【開始】プレイ開始"_s, u"AdjustStartPlaying"_s, u"PlayCompleteGameStart"_s, true},
            {u"プレイ_【表示】GET"_s, u"AdjustCompleteGamesuccess"_s, u"CompleteGamesuccess"_s, true},
            {u"プレイ_【表示】PGET"_s, u"AdjustCompleteGamesuccessPoint"_s, {}, true},
            {u"チャージ_【タップ】無料でポイントGET"_s, u"AdjustChargeTapTapjoyButton"_s, u"ChargeTapTapjoyButton"_s, true},
        };
        QStringList repro;
        for (const Line &l : lines)
            if (l.service == u"repro"_s && l.type == u"event"_s)
                repro << l.name;
        qInfo("marketing events: %s", qPrintable(repro.join(u" | "_s)));
        int at = 0;
        for (const Step &step : table) {
            at = int(repro.indexOf(step.repro, at));
            QVERIFY2(at >= 0, qPrintable(u"no "_s + step.repro + u" in order"_s));
            // A guest: the guest form right after the plain one.
            if (step.guestForm)
                QCOMPARE(repro.value(at + 1), step.repro + u"【ゲスト】"_s);
            else
                QVERIFY(!repro.value(at + 1).endsWith(u"【ゲスト】"_s));
            ++at;
        }
        // Each step's attribution and app events, and the guest's attribution form.
        const auto has = [&](const QString &service, const QString &name) {
            return std::any_of(lines.begin(), lines.end(), [&](const Line &l) { return l.service == service && l.type == u"event"_s && l.name == name; });
        };
        for (const Step &step : table) {
            QVERIFY2(has(u"adjust"_s, step.adjust), qPrintable(step.adjust));
            QCOMPARE(has(u"adjust"_s, step.adjust + u"Guest"_s), step.guestForm);
            if (!step.facebook.isEmpty())
                QVERIFY2(has(u"facebook"_s, step.facebook), qPrintable(step.facebook));
        }
        // A staging build: no analytics events or screens, but the user properties.
        for (const Line &l : lines)
            QVERIFY2(!(l.service == u"firebase"_s && l.type == u"event"_s), l.raw.constData());
        const auto value = [&](const QString &service, const QString &type, const QString &name) {
            QString v;
            for (const Line &l : lines)
                if (l.service == service && l.type == type && l.name == name)
                    v = l.params.value(u"value"_s).toVariant().toString();
            return v;
        };
        QCOMPARE(value(u"firebase"_s, u"user_property"_s, u"登録完了"_s), u"済"_s);
        QCOMPARE(value(u"repro"_s, u"profile"_s, u"登録完了"_s), u"済"_s);
        QVERIFY(QDate::fromString(value(u"firebase"_s, u"user_property"_s, u"ゲーム開始日"_s), u"yyyyMMdd"_s).isValid());
        QVERIFY(QStringList({u"0"_s, u"1"_s}).contains(value(u"firebase"_s, u"user_property"_s, u"効果測定フラグ_ABテスト"_s)));
        QVERIFY(QStringList({u"0"_s, u"1"_s}).contains(value(u"repro"_s, u"profile"_s, u"効果測定フラグ(A/Bテスト)"_s)));
        QCOMPARE(value(u"repro"_s, u"profile"_s, u"OS種別"_s), u"Android"_s);
        if (QSysInfo::productVersion().front().isDigit())
            QCOMPARE(value(u"repro"_s, u"profile"_s, u"version"_s), QSysInfo::productVersion());
        QCOMPARE(value(u"repro"_s, u"profile"_s, u"SMS認証ステータス"_s), u"未"_s);
        QCOMPARE(value(u"repro"_s, u"profile"_s, u"一万円以上課金"_s), u"未"_s);
        // The user id the services know is the offerwall's (the account's hash).
        const QString userId = value(u"firebase"_s, u"user_id"_s, QString());
        QVERIFY(!userId.isEmpty());

        // No line carries a secret of this session or a mail address.
        QStringList secrets;
        for (QDirIterator it(appData + QStringLiteral("/secrets"), QDir::Files); it.hasNext();) {
            QFile f(it.next());
            if (f.open(QIODevice::ReadOnly))
                secrets << QString::fromUtf8(f.readAll()).trimmed();
        }
        QVERIFY2(!secrets.isEmpty(), "the session's token was not found");
        for (QDirIterator it(fresh.filePath(QStringLiteral("config")), {QStringLiteral("*.conf")}, QDir::Files, QDirIterator::Subdirectories); it.hasNext();) {
            QSettings prefs(it.next(), QSettings::IniFormat);
            static const QRegularExpression secretKey(QStringLiteral("token|key|cookie|session|password|uuid|pass"), QRegularExpression::CaseInsensitiveOption);
            for (const QString &key : prefs.allKeys()) {
                const QString v = prefs.value(key).toString();
                if (secretKey.match(key).hasMatch() && v.size() >= 8)
                    secrets << v;
            }
        }
        static const QRegularExpression mail(QStringLiteral("[A-Za-z0-9._%+-]+@[A-Za-z0-9.-]+\\.[A-Za-z]{2,}"));
        static const QRegularExpression password(QStringLiteral("password|passwd"), QRegularExpression::CaseInsensitiveOption);
        for (const Line &l : lines) {
            const QString text = QString::fromUtf8(l.raw);
            QVERIFY2(!mail.match(text).hasMatch(), l.raw.constData());
            QVERIFY2(!password.match(text).hasMatch(), l.raw.constData());
            for (const QString &s : std::as_const(secrets))
                QVERIFY2(s.isEmpty() || !text.contains(s), qPrintable(u"a secret in: "_s + text));
        }
    }
};

QTEST_MAIN(TstAnalyticsSession)
#include "tst_analytics_session.moc"
