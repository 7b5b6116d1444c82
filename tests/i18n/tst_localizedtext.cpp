// Loading the text table of a language: fallbacks, partial tables, the stored choice and the
// cache that a forced reload refreshes.
// (No raw string literals here: moc 6.4 loses the test class after one.)
#include "TableFiles.h"
#include "frame/DF.h"
#include "storage/Preferences.h"
#include "i18n/LocalizedResource.h"
#include "text/LocalizedText.h"
#include "frame/LocalizedTextLoader.h"

#include <QCoreApplication>
#include <QImage>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

namespace {

const QString kApp = QStringLiteral("Catchova");

// Each language's own caption of the language dialog tells the tables apart.
QString descriptionIn(SystemLanguage language)
{
    return TableFiles::object(language).value(QStringLiteral("select_language_dialog_description")).toString();
}

void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    QCOMPARE(f.write(bytes), bytes.size());
}

} // namespace

class TstLocalizedText : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase()
    {
        // The four descriptions differ, so a wrong table cannot pass for the right one.
        QSet<QString> seen;
        for (SystemLanguage l : TableFiles::languages())
            seen.insert(descriptionIn(l));
        QCOMPARE(seen.size(), 4);
    }
    void cleanup() { Preferences::DeleteKey(DF::PREFS_KEY_APP_LANGUAGE); }

    void freshRecordIsJapaneseWithoutTutorial()
    {
        const LocalizedText t;
        QCOMPARE(t.app_lang_name, QStringLiteral("キャチョバ"));
        QCOMPARE(t.dialog_close, QStringLiteral("閉じる"));
        QCOMPARE(t.m_dialog_continue, QStringLiteral("CONTINUE?\n残り{0}秒"));
        QCOMPARE(t.Text(QStringLiteral("maintenance")), QStringLiteral("mente"));
        QVERIFY(t.booth_no.isEmpty());
        QVERIFY(!t.HasTutorialDescription());
        QVERIFY(t.TutorialDescriptionList().isEmpty());
        // Names that are not string fields read as null, never as some other text.
        QVERIFY(t.Text(QStringLiteral("tutorial_description")).isNull());
        QVERIFY(t.Text(QStringLiteral("no_such_key")).isNull());
        QVERIFY(t.Text(QString()).isNull());
        QVERIFY(t.Text(QStringLiteral("Ok")).isNull()); // names are case-sensitive
        QVERIFY(t.Text(QStringLiteral("言語")).isNull());
    }

    void loadsEachShippedTable_data()
    {
        QTest::addColumn<SystemLanguage>("language");
        QTest::addColumn<SystemLanguage>("table");
        QTest::newRow("Japanese") << SystemLanguage::Japanese << SystemLanguage::Japanese;
        QTest::newRow("English") << SystemLanguage::English << SystemLanguage::English;
        QTest::newRow("ChineseSimplified") << SystemLanguage::ChineseSimplified << SystemLanguage::ChineseSimplified;
        QTest::newRow("ChineseTraditional") << SystemLanguage::ChineseTraditional << SystemLanguage::ChineseTraditional;
        // No language chosen yet: there is no "Other" table, so English.
        QTest::newRow("Other") << SystemLanguage::Other << SystemLanguage::English;
    }
    void loadsEachShippedTable()
    {
        QFETCH(SystemLanguage, language);
        QFETCH(SystemLanguage, table);
        QCOMPARE(LocalizedTextPath(language, kApp),
                 QStringLiteral(":/Catchova/Settings/Texts/") + Environment::LanguageName(language) + QStringLiteral(".json"));
        const LocalizedText t = LoadLocalizedText(language, kApp);
        QCOMPARE(t.select_language_dialog_description, descriptionIn(table));
        QVERIFY(t.HasTutorialDescription());
    }

    // The stored choice picks the table, and the language code the server gets matches it.
    void storedChoicePicksTableAndCode_data()
    {
        QTest::addColumn<int>("stored");
        QTest::addColumn<SystemLanguage>("table");
        QTest::addColumn<QString>("code");
        QTest::newRow("Japanese") << 0 << SystemLanguage::Japanese << QStringLiteral("ja");
        QTest::newRow("English") << 1 << SystemLanguage::English << QStringLiteral("en");
        QTest::newRow("ChineseSimplified") << 2 << SystemLanguage::ChineseSimplified << QStringLiteral("zh");
        QTest::newRow("ChineseTraditional") << 3 << SystemLanguage::ChineseTraditional << QStringLiteral("zh-TW");
        QTest::newRow("Other") << 20 << SystemLanguage::English << QStringLiteral("en");
        QTest::newRow("nothing stored") << -1 << SystemLanguage::English << QStringLiteral("en");
        QTest::newRow("out of range") << 9 << SystemLanguage::English << QStringLiteral("en");
    }
    void storedChoicePicksTableAndCode()
    {
        QFETCH(int, stored);
        QFETCH(SystemLanguage, table);
        QFETCH(QString, code);
        if (stored >= 0)
            Preferences::SetInt(DF::PREFS_KEY_APP_LANGUAGE, stored);
        const SystemLanguage language = Environment::StoredLanguage();
        // What Environment::GetLanguageCode() answers (its own test covers the call; the
        // singleton is left alone here).
        QCOMPARE(Environment::LanguageCodeOf(language), code);
        QCOMPARE(LoadLocalizedText(language, kApp).select_language_dialog_description, descriptionIn(table));
    }

    void fallbacksInAFolder()
    {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString p = dir.path();
        // Nothing at all: the built-in Japanese texts, never an empty record.
        QCOMPARE(LoadLocalizedTextFrom(p, SystemLanguage::ChineseSimplified), LocalizedText());

        writeFile(p + QStringLiteral("/English.json"), QByteArrayLiteral("{\"ok\": \"Okay\"}"));
        writeFile(p + QStringLiteral("/Other.json"), QByteArrayLiteral("{\"ok\": \"Other table\"}"));
        writeFile(p + QStringLiteral("/Japanese.json"), QByteArrayLiteral("[\"not an object\"]"));
        writeFile(p + QStringLiteral("/ChineseTraditional.json"), QByteArrayLiteral("{\"ok\": \"broken"));

        // A missing table falls back to English; so does an unreadable one.
        QCOMPARE(LoadLocalizedTextFrom(p, SystemLanguage::ChineseSimplified).ok, QStringLiteral("Okay"));
        QCOMPARE(LoadLocalizedTextFrom(p, SystemLanguage::Japanese).ok, QStringLiteral("Okay"));
        QCOMPARE(LoadLocalizedTextFrom(p, SystemLanguage::ChineseTraditional).ok, QStringLiteral("Okay"));
        // "Other" loads its own table when one is there.
        QCOMPARE(LoadLocalizedTextFrom(p, SystemLanguage::Other).ok, QStringLiteral("Other table"));
    }

    void partialTableKeepsBuiltInsAndHasNoTutorial()
    {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        writeFile(dir.path() + QStringLiteral("/English.json"),
                  QByteArrayLiteral("{\"dialog_close\": \"Close\", \"tutorial_description\": null, \"ok\": 5, \"unknown_key\": \"x\"}"));
        const LocalizedText t = LoadLocalizedTextFrom(dir.path(), SystemLanguage::English);
        QCOMPARE(t.dialog_close, QStringLiteral("Close"));
        QCOMPARE(t.ok, QStringLiteral("OK")); // a number is not a text: the default stays
        QCOMPARE(t.dialog_cancel, QStringLiteral("キャンセル"));
        QVERIFY(!t.HasTutorialDescription());

        writeFile(dir.path() + QStringLiteral("/English.json"), QByteArrayLiteral("{\"tutorial_description\": []}"));
        const LocalizedText empty = LoadLocalizedTextFrom(dir.path(), SystemLanguage::English);
        QVERIFY(empty.HasTutorialDescription()); // given, though with no pages
        QVERIFY(empty.TutorialDescriptionList().isEmpty());
    }

    void cacheLoadsOnceAndForcedReloadReplacesIt()
    {
        std::optional<LocalizedText> cache;
        const LocalizedText first = CachedLocalizedText(cache, false, SystemLanguage::Japanese, kApp);
        QCOMPARE(first.select_language_dialog_description, descriptionIn(SystemLanguage::Japanese));
        QVERIFY(cache);

        // Without force the cached record is returned whatever language is asked for.
        const LocalizedText cached = CachedLocalizedText(cache, false, SystemLanguage::English, kApp);
        QCOMPARE(cached.select_language_dialog_description, descriptionIn(SystemLanguage::Japanese));

        // A language change reloads with force: later lookups get the new texts ...
        const LocalizedText after = CachedLocalizedText(cache, true, SystemLanguage::ChineseTraditional, kApp);
        QCOMPARE(after.select_language_dialog_description, descriptionIn(SystemLanguage::ChineseTraditional));
        QCOMPARE(CachedLocalizedText(cache, false, SystemLanguage::Japanese, kApp).select_language_dialog_description,
                 descriptionIn(SystemLanguage::ChineseTraditional));
        // ... and records fetched before keep theirs.
        QCOMPARE(first.select_language_dialog_description, descriptionIn(SystemLanguage::Japanese));
        QCOMPARE(cached.Text(QStringLiteral("dialog_close")), QStringLiteral("閉じる"));
    }
    // Tutorial pages follow the stored language like the texts; "Other" shows the English ones.
    void tutorialPagesPerLanguage_data()
    {
        QTest::addColumn<int>("stored");
        QTest::addColumn<QString>("dir");
        QTest::newRow("Japanese") << 0 << QStringLiteral("Catchova/ja");
        QTest::newRow("English") << 1 << QStringLiteral("Catchova/en");
        QTest::newRow("ChineseSimplified") << 2 << QStringLiteral("Catchova/zh");
        QTest::newRow("ChineseTraditional") << 3 << QStringLiteral("Catchova/zh-TW");
        QTest::newRow("Other") << 20 << QStringLiteral("Catchova/en");
    }
    void tutorialPagesPerLanguage()
    {
        QFETCH(int, stored);
        QFETCH(QString, dir);
        Preferences::SetInt(DF::PREFS_KEY_APP_LANGUAGE, stored);
        const QString code = Environment::LanguageCodeOf(Environment::StoredLanguage());
        QCOMPARE(LocalizedResource::ResourcesDirOf(kApp, code), dir);

        // As many pages as the language's table has descriptions.
        const int pageCount = int(LoadLocalizedText(Environment::StoredLanguage(), kApp).TutorialDescriptionList().size());
        QCOMPARE(pageCount, 4);
        const QList<QImage> pages = LocalizedResource::TutorialSprites(kApp, code, pageCount + 1);
        QCOMPARE(pages.size(), pageCount + 1);
        for (int i = 0; i < pageCount; ++i) {
            QVERIFY2(!pages.at(i).isNull(), qPrintable(QString::number(i + 1)));
            QCOMPARE(pages.at(i).size(), QSize(750, 1000));
        }
        QVERIFY(pages.last().isNull()); // past the last page: an empty entry, not a shorter list

        const QList<QUrl> urls = LocalizedResource::TutorialUrls(kApp, code, pageCount + 1);
        QCOMPARE(urls.size(), pageCount + 1);
        QCOMPARE(urls.first(), QUrl(QStringLiteral("qrc:/Catchova/Images/Tutorial/") + code + QStringLiteral("/tutorial_step01_3x.png")));
        QVERIFY(urls.last().isEmpty());

        QVERIFY(LocalizedResource::TutorialSprites(kApp, code, 0).isEmpty());
        QVERIFY(LocalizedResource::TutorialSprites(kApp, code, -3).isEmpty());
        QVERIFY(LocalizedResource::TutorialUrls(kApp, code, 1000000).isEmpty());
        // A language without pictures: every page an empty entry.
        const QList<QImage> none = LocalizedResource::TutorialSprites(kApp, QStringLiteral("xx"), 2);
        QCOMPARE(none.size(), 2);
        QVERIFY(none.at(0).isNull() && none.at(1).isNull());
    }

    void tutorialPagesDifferBetweenLanguages()
    {
        QSet<QByteArray> firstPages;
        for (const QString &code : {QStringLiteral("ja"), QStringLiteral("en"), QStringLiteral("zh"), QStringLiteral("zh-TW")}) {
            const QImage page(LocalizedResource::TutorialPagePath(kApp, code, 1));
            QVERIFY(!page.isNull());
            firstPages.insert(QByteArray(reinterpret_cast<const char *>(page.constBits()), page.sizeInBytes()));
        }
        QCOMPARE(firstPages.size(), 4);
    }
};

QTEST_GUILESS_MAIN(TstLocalizedText)
#include "tst_localizedtext.moc"
