// Choosing the UI language: the dialog, the stored choice, the text reload and the server call.
#include "AppHarness.h"
#include "LoopbackHttpServer.h"
#include "analytics/Analytics.h"
#include "api/NetworkManager.h"
#include "frame/DF.h"
#include "dialogs/DialogManager.h"
#include "frame/Environment.h"
#include "storage/Preferences.h"
#include "frame/SceneManager.h"
#include "i18n/ApplicationLanguageUtil.h"
#include "i18n/SelectLanguageDialog.h"

#include <QQmlComponent>
#include <QTemporaryDir>
#include <QTest>

// Qt Test calls init before and cleanup after each test row, so rows share the harness and the
// folder but not the server. Stored preferences outlive a row, which is why the tests begin by
// calling store.
class TstLanguage : public QObject
{
    Q_OBJECT
    AppHarness h;
    QTemporaryDir dir;
    std::unique_ptr<LoopbackHttpServer> server;

    // The tests count on one key giving one dialog: storedOtherMeansEnglish initializes through
    // one call and reads the result through the next.
    SelectLanguageDialog *dialog()
    {
        return DialogManager::Instance()->GetOrCreateDialog<SelectLanguageDialog>(QStringLiteral("SelectLanguage"));
    }
    // Picks language calls by their body alone, so other requests reaching the same server do not
    // disturb the counts.
    QList<LoopbackHttpServer::Request> languageCalls() const
    {
        QList<LoopbackHttpServer::Request> out;
        for (const auto &r : server->requests())
            if (r.body.startsWith("code="))
                out << r;
        return out;
    }
    // Sets the starting point of a test. A negative value removes the key, as on a first start; 0
    // to 3 are rows of the language list.
    void store(int value)
    {
        if (value < 0)
            Preferences::DeleteKey(DF::PREFS_KEY_APP_LANGUAGE);
        else
            Preferences::SetInt(DF::PREFS_KEY_APP_LANGUAGE, value);
        // The text record is cached, so without the forced reload a test would still see the texts
        // of the language before.
        Environment::Instance()->GetLocalizedText(true);
    }

private Q_SLOTS:
    // The order matters: the server must exist before its address goes into the settings file, and
    // the file must be closed before Environment reads it.
    void init()
    {
        h.setUp();
        server = std::make_unique<LoopbackHttpServer>();
        LoopbackHttpServer::Answer ok;
        ok.body = "{\"result\":true}";
        // Requests without an answer of their own get this success, so a language call can finish.
        server->setDefault(ok);
        const QString path = dir.filePath(QStringLiteral("settings.json"));
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(QStringLiteral("{\"m_UrlApi\":\"%1\",\"m_BaseApiVersion\":\"1.0\"}").arg(server->baseUrl()).toUtf8());
        f.close();
        Environment::SetSettingsOverride(path);
        Environment::Instance()->GetProductFlavors(true);
        // Comes last, so that events recorded during the setup cannot satisfy a later check.
        Analytics::ClearRecorded();
    }
    // The server goes last, so that it is still there while the harness shuts down.
    void cleanup()
    {
        Environment::SetSettingsOverride({});
        h.tearDown();
        server.reset();
    }

    // The order of this list is part of the stored format: a row's index is the number kept in the
    // preferences, so English in second place is stored as 1.
    void tables()
    {
        QCOMPARE(ApplicationLanguageUtil::SelectableLanguageList(),
                 (QStringList{QStringLiteral("日本語"), QStringLiteral("English"), QStringLiteral("简体中文"), QStringLiteral("繁體中文")}));
        QCOMPARE(ApplicationLanguageUtil::LanguageProfileNames(SystemLanguage::ChineseTraditional), QStringLiteral("繁体字"));
    }

    // With no key the choice reads as Other, yet the code, the profile name, the selected row and
    // the caption are all the English ones.
    void storedOtherMeansEnglish()
    {
        store(-1);
        QCOMPARE(ApplicationLanguageUtil::getApplicationLanguage(), SystemLanguage::Other);
        QCOMPARE(Environment::Instance()->GetLanguageCode(), QStringLiteral("en"));
        QCOMPARE(ApplicationLanguageUtil::LanguageProfileNames(SystemLanguage::Other), QStringLiteral("英語"));
        dialog()->Initialize(false);
        QCOMPARE(dialog()->SelectedIndex(), 1);
        QCOMPARE(dialog()->m_Caption->property("text").toString(), QStringLiteral("Language"));
    }

    void okStoresReloadsAndTellsTheServer_data()
    {
        QTest::addColumn<int>("stored");
        QTest::addColumn<int>("chosen");
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QString>("captionBefore");
        QTest::newRow("Japanese to English") << 0 << 1 << "en" << "Language" << "言語設定";
        QTest::newRow("English to simplified") << 1 << 2 << "zh" << "语言设置" << "Language";
        // Row 3 is chosen while 3 is stored: nothing changes locally, but one call with code=zh-TW
        // must still go out.
        QTest::newRow("the same again still calls") << 3 << 3 << "zh-TW" << "語言設定" << "語言設定";
    }
    void okStoresReloadsAndTellsTheServer()
    {
        QFETCH(int, stored);
        QFETCH(int, chosen);
        QFETCH(QString, code);
        QFETCH(QString, caption);
        QFETCH(QString, captionBefore);
        store(stored);
        // Held by value across the change, to show later that the reload leaves records already
        // handed out alone.
        const LocalizedText before = Environment::Instance()->GetLocalizedText();
        SelectLanguageDialog *d = dialog();
        d->Initialize(true);
        QCOMPARE(d->SelectedIndex(), stored);
        bool closed = false;
        // Starts as true, so the later check passes only if the callback really delivered false.
        bool reportedOk = true;
        d->ShowDialog([&](bool ok) { closed = true; reportedOk = ok; });
        h.stepFor(200);
        d->SetSelectedIndex(chosen);
        h.click(h.find(QStringLiteral("okButton")));
        QVERIFY(closed);
        QVERIFY(!reportedOk); // closing is reported as not OK, as the cross
        QCOMPARE(Preferences::GetInt(DF::PREFS_KEY_APP_LANGUAGE), chosen);
        QCOMPARE(Environment::Instance()->GetLocalizedText().select_language_dialog_caption, caption);
        // A record fetched before keeps its texts.
        QCOMPARE(before.select_language_dialog_caption, captionBefore);
        // The call runs asynchronously. Counting requests before the flag drops could miss it.
        QVERIFY(h.stepUntil([&] { return !ApplicationLanguageUtil::IsRunChangeServerLanguage(); }));
        const auto calls = languageCalls();
        QCOMPARE(calls.size(), 1);
        QCOMPARE(calls[0].method, QByteArray("POST"));
        QCOMPARE(calls[0].body, QStringLiteral("code=%1").arg(code).toUtf8());
        bool profiled = false;
        for (const auto &e : Analytics::RecordedEvents())
            profiled = profiled || (e.type == QStringLiteral("user_property") && e.name == QStringLiteral("言語"));
        QVERIFY(profiled);
    }

    // The selection moves to row 2 without OK, so the stored 0 must stay and no request may go
    // out.
    void cancellingChangesNothing()
    {
        store(0);
        SelectLanguageDialog *d = dialog();
        d->Initialize(true);
        d->ShowDialog();
        h.stepFor(200);
        d->SetSelectedIndex(2);
        h.click(h.find(QStringLiteral("headerCloseButton")));
        // Leaves time for the dialog to close and for an unwanted request to show up.
        h.stepFor(500);
        QVERIFY(!d->IsActive());
        QCOMPARE(Preferences::GetInt(DF::PREFS_KEY_APP_LANGUAGE), 0);
        QVERIFY(languageCalls().isEmpty());
    }

    void firstStartTakesTheDeviceLanguage_data()
    {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<int>("stored");
        QTest::addColumn<bool>("chosen");
        QTest::newRow("ja_JP") << "ja_JP" << 0 << true;
        QTest::newRow("en_GB") << "en_GB" << 1 << true;
        QTest::newRow("zh_CN") << "zh_CN" << 2 << true;
        QTest::newRow("zh_TW") << "zh_TW" << 3 << true;
        QTest::newRow("zh_Hant_HK") << "zh_Hant_HK" << 3 << true;
        // 20 is also the default passed to GetInt below, so this row expects no usable choice: the
        // dialog has to ask.
        QTest::newRow("fr_FR asks") << "fr_FR" << 20 << false;
    }
    void firstStartTakesTheDeviceLanguage()
    {
        QFETCH(QString, locale);
        QFETCH(int, stored);
        QFETCH(bool, chosen);
        store(-1);
        QCOMPARE(ApplicationLanguageUtil::ChooseFromDevice(QLocale(locale)), chosen);
        QCOMPARE(Preferences::GetInt(DF::PREFS_KEY_APP_LANGUAGE, 20), stored);
        QVERIFY(h.stepUntil([&] { return !ApplicationLanguageUtil::IsRunChangeServerLanguage(); }));
        QCOMPARE(languageCalls().size(), chosen ? 1 : 0);
        // A stored choice is never replaced by the device's.
        QVERIFY(ApplicationLanguageUtil::ChooseFromDevice(QLocale(QStringLiteral("fr_FR"))) || !chosen);
    }

    // Goes through a real QML Text, which shows that the RichText helper can be reached from QML
    // and turns the color tag into a font tag.
    void markupReachesQmlText()
    {
        QQmlComponent c(AppHarness::engine());
        c.setData("import QtQuick\nimport Catchova\nText { textFormat: Text.RichText; text: RichText.toQt(\"<color=#FF0066>sold</color> out\") }", QUrl());
        std::unique_ptr<QObject> text(c.create());
        QVERIFY2(text, qPrintable(c.errorString()));
        const QString html = text->property("text").toString();
        QVERIFY2(html.contains(QStringLiteral("<font color=")) && html.contains(QStringLiteral("sold")), qPrintable(html));
    }

    // Initialize(false) hides the close button. A tap near the window corner and the back key must
    // then leave the dialog open too.
    void firstStartDialogCannotBeDismissed()
    {
        store(-1);
        SelectLanguageDialog *d = dialog();
        d->Initialize(false);
        d->ShowDialog();
        QVERIFY(!d->m_HeaderCloseButton->isVisible());
        h.stepFor(600);
        h.tapAt(QPoint(5, 5));
        SceneManager::Instance()->NotifyBackKeyDown();
        h.stepFor(100);
        QVERIFY(d->IsActive());
    }
};

QTEST_MAIN(TstLanguage)
#include "tst_language.moc"
