// What screens, covers and dialogs show comes from the table of the current language, and
// every key the code and the screens name is one the tables have.
// (No raw string literals here: moc 6.4 loses the test class after one.)
#include "AppHarness.h"
#include "TableFiles.h"
#include "dialogs/DialogManager.h"
#include "dialogs/MultiButtonDialog.h"
#include "dialogs/SimpleDialogs.h"
#include "frame/AppEngine.h"
#include "frame/DF.h"
#include "frame/Environment.h"
#include "frame/UiText.h"
#include "play/CoverImage.h"
#include "play/DevCovers.h"
#include "play/PlayHistoryDialog.h"
#include "storage/Preferences.h"
#include "text/LocalizedText.h"
#include "text/RichText.h"

#include <QDirIterator>
#include <QQmlComponent>
#include <QQuickItem>
#include <QRegularExpression>
#include <QSet>
#include <QTest>

#include <algorithm>
#include <memory>

namespace {

// Each cover picture and the keys of its word and subtitle (sold out has only a word).
struct CoverKeys {
    // Matched against the QML objectName by findChild, so a renamed badge fails the test by name.
    const char *objectName;
    // Stem of the text keys: "cover_lose" stands for cover_lose_word and cover_lose_subtitle.
    const char *prefix;
    // False does not skip the subtitle check: the badge must then have an empty subtitle.
    bool subtitle;
};
const CoverKeys kCovers[] = {
    {"coverDisconnect", "cover_disconnect", true}, {"coverLose", "cover_lose", true},
    {"coverMainte", "cover_mainte", true},         {"coverGameStart", "cover_game_start", true},
    {"coverTimerOver", "cover_timer_over", true},  {"coverWin", "cover_win", true},
    {"coverSoldOut", "cover_sold_out", false},     {"coverReplenish", "cover_replenish", true},
};

// The expected text, read straight from the table file and not through Environment or UiText, so
// that a mistake in the lookup under test cannot also change the expectation. A key the table
// lacks comes out as an empty string.
QString in(SystemLanguage language, const QString &key)
{
    return TableFiles::object(language).value(key).toString();
}

// One row per language, shared by the data slots below. The column name has to stay "language",
// because each test fetches it by that name.
void addLanguageRows()
{
    QTest::addColumn<SystemLanguage>("language");
    for (SystemLanguage l : TableFiles::languages())
        QTest::newRow(qPrintable(Environment::LanguageName(l))) << l;
}

// Gathers the text of all items below `root`, at any depth, but not of `root` itself. The search
// follows QObject children.
QStringList textsUnder(QQuickItem *root)
{
    QStringList out;
    // Items without a text property are left out; reading the property from them would add blank
    // entries to the list.
    for (QQuickItem *item : root->findChildren<QQuickItem *>())
        if (item->metaObject()->indexOfProperty("text") >= 0)
            out << item->property("text").toString();
    return out;
}

// Every match of `re`'s first group in the files under `dir` with one of `suffixes`.
QSet<QString> keysNamedIn(const QString &dir, const QStringList &suffixes, const QRegularExpression &re)
{
    // A set, so a key used in ten places counts once and the minimum sizes checked by the caller
    // are numbers of different keys.
    QSet<QString> keys;
    QDirIterator it(dir, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        if (!std::any_of(suffixes.begin(), suffixes.end(), [&](const QString &s) { return path.endsWith(s); }))
            continue;
        // A file that cannot be opened is passed over without a message. If that happened to many
        // files, the caller's minimum counts would fail.
        QFile f(path);
        if (!f.open(QIODevice::ReadOnly))
            continue;
        const QString text = QString::fromUtf8(f.readAll());
        for (auto m = re.globalMatch(text); m.hasNext();)
            keys.insert(m.next().captured(1));
    }
    return keys;
}

} // namespace

// The tests share one pattern: choose() sets the language, the screen, cover or dialog is asked
// for what it shows, and in() gives the text it has to equal. The harness is set up and torn down
// around each test row, so no window or stored language carries over.
class TstScreenTexts : public QObject
{
    Q_OBJECT
    AppHarness h;

    // Switches the running app to `language`. The choice is stored first so that the forced reload
    // finds it; without the force the cached texts of the previous language would stay in use.
    void choose(SystemLanguage language)
    {
        Preferences::SetInt(DF::PREFS_KEY_APP_LANGUAGE, int(language));
        Environment::Instance()->GetLocalizedText(true); // what a language change does
    }
    // Creates a screen from the app's resources and places it in the harness window. The caller
    // owns the item: setParentItem only sets the visual parent. On failure the QML errors are
    // logged and null is returned, so callers check the result first.
    std::unique_ptr<QQuickItem> load(const char *asset)
    {
        QQmlComponent c(AppEngine::engine(), QUrl(QStringLiteral("qrc:/Catchova/") + QLatin1String(asset)));
        std::unique_ptr<QQuickItem> item(qobject_cast<QQuickItem *>(c.create()));
        if (!item)
            qWarning("%s", qPrintable(c.errorString()));
        else
            item->setParentItem(h.window()->contentItem());
        return item;
    }

private Q_SLOTS:
    void initTestCase()
    {
        // The tables differ where it matters, so a wrong table cannot pass for the right one.
        for (const char *key : {"cover_lose_subtitle", "splash_tagline", "dialog_cancel"}) {
            QSet<QString> seen;
            for (SystemLanguage l : TableFiles::languages())
                seen.insert(in(l, QLatin1String(key)));
            // Three different texts are enough, so two of the languages may share a wording.
            QVERIFY2(seen.size() >= 3, key);
        }
    }
    void init() { h.setUp(); }
    void cleanup()
    {
        // The stored choice is removed last, after the harness is down, so the next test does not
        // start in this test's language.
        h.tearDown();
        Preferences::DeleteKey(DF::PREFS_KEY_APP_LANGUAGE);
    }

    void coversSpeakTheLanguage_data() { addLanguageRows(); }
    void coversSpeakTheLanguage()
    {
        QFETCH(SystemLanguage, language);
        choose(language);
        // The QPointer turns null if the preview is destroyed elsewhere, and the delete at the end
        // then does nothing.
        QPointer<QQuickItem> preview = DevCovers::ShowIn(h.window()->contentItem(), QStringLiteral("None"));
        QVERIFY(preview);
        for (const CoverKeys &c : kCovers) {
            auto *badge = preview->findChild<QQuickItem *>(QLatin1String(c.objectName));
            QVERIFY2(badge, c.objectName);
            const QString prefix = QLatin1String(c.prefix);
            QCOMPARE(badge->property("word").toString(), in(language, prefix + QStringLiteral("_word")));
            // For coverSoldOut the expected subtitle is the empty string; for coverWin it is the
            // text of cover_win_subtitle.
            QCOMPARE(badge->property("subtitle").toString(),
                     c.subtitle ? in(language, prefix + QStringLiteral("_subtitle")) : QString());
            // The comparison above would also pass if badge and table were both empty, for
            // instance with a key missing from the table, so the word must have content too.
            QVERIFY2(!badge->property("word").toString().isEmpty(), c.objectName);
        }
        // The sold-out message under its badge.
        auto *cover = preview->property("cover").value<CoverImage *>();
        QVERIFY(cover);
        cover->UpdateCover(CoverTypes::SOLD_OUT, false, true);
        // The cover holds the message already converted to rich text, so the expected text goes
        // through the same conversion with the cover's own size scale. The raw table text need not
        // match.
        QCOMPARE(cover->titleText(), ToQtRichText(in(language, QStringLiteral("m_game_cover_text")), cover->titleSizeScale()));
        delete preview;
    }

    // A language chosen while a cover is up changes its texts at once.
    void coversFollowALanguageChange()
    {
        QPointer<QQuickItem> preview = DevCovers::ShowIn(h.window()->contentItem(), QStringLiteral("LOSE"));
        QVERIFY(preview);
        auto *lose = preview->findChild<QQuickItem *>(QStringLiteral("coverLose"));
        QVERIFY(lose);
        // Checks the starting text, so that the comparisons after choose() prove a change and not
        // just a final state.
        QCOMPARE(lose->property("subtitle").toString(), in(SystemLanguage::Japanese, QStringLiteral("cover_lose_subtitle")));
        choose(SystemLanguage::ChineseTraditional);
        // The same badge object is read again. Nothing is reopened or rebuilt by the test, so the
        // new text must have reached the existing item.
        QCOMPARE(lose->property("subtitle").toString(), in(SystemLanguage::ChineseTraditional, QStringLiteral("cover_lose_subtitle")));
        QCOMPARE(lose->property("word").toString(), in(SystemLanguage::ChineseTraditional, QStringLiteral("cover_lose_word")));
        delete preview;
    }

    void dialogButtonsSpeakTheLanguage_data() { addLanguageRows(); }
    void dialogButtonsSpeakTheLanguage()
    {
        QFETCH(SystemLanguage, language);
        choose(language);
        const QString ok = in(language, QStringLiteral("ok"));
        const QString cancel = in(language, QStringLiteral("dialog_cancel"));

        // Dialogs are requested only after choose(), so this test covers the labels for the
        // language in force at that time, not a change while a dialog is open.
        PlayHistoryDialog *history = DialogManager::Instance()->GetOrCreateDialog<PlayHistoryDialog>();
        QVERIFY(history);
        QCOMPARE(history->OkText(), ok);
        QCOMPARE(history->CancelText(), cancel);

        auto *okCancel = DialogManager::Instance()->GetOrCreateDialog<OkCancelDialog>();
        QVERIFY(okCancel);
        QCOMPARE(okCancel->findChild<QQuickItem *>(QStringLiteral("okButton"))->property("text").toString(), ok);
        QCOMPARE(okCancel->findChild<QQuickItem *>(QStringLiteral("cancelButton"))->property("text").toString(), cancel);
        auto *okOnly = DialogManager::Instance()->GetOrCreateDialog<OkDialog>();
        QVERIFY(okOnly);
        QCOMPARE(okOnly->findChild<QQuickItem *>(QStringLiteral("okButton"))->property("text").toString(), ok);

        // The two-button dialog's default labels.
        auto *multi = DialogManager::Instance()->GetOrCreateDialog<MultiButtonDialog>();
        QVERIFY(multi);
        multi->OkCancelInitialize(QStringLiteral("c"), QStringLiteral("d"));
        // Checked before the list is indexed, since the next two lines need both entries.
        QCOMPARE(multi->Buttons().size(), 2);
        QCOMPARE(multi->Buttons()[0].Button->property("text").toString(), ok);
        QCOMPARE(multi->Buttons()[1].Button->property("text").toString(), cancel);
        multi->OkCancelInitialize(QStringLiteral("c"), QStringLiteral("d"), QStringLiteral("Yes"), QStringLiteral("No"));
        // Initializing the same dialog again must replace its buttons. Had they been appended,
        // index 1 would still hold the Cancel label of the first call.
        QCOMPARE(multi->Buttons()[1].Button->property("text").toString(), QStringLiteral("No"));
    }

    void splashAndCameraSpeakTheLanguage_data() { addLanguageRows(); }
    void splashAndCameraSpeakTheLanguage()
    {
        QFETCH(SystemLanguage, language);
        choose(language);
        const auto splash = load("Scenes/SceneSplash.qml");
        QVERIFY(splash);
        // The tagline must be the whole text of some item, as the list is searched for an equal
        // string, not for a part of one. On failure the message shows all texts found.
        QVERIFY2(textsUnder(splash.get()).contains(in(language, QStringLiteral("splash_tagline"))),
                 qPrintable(textsUnder(splash.get()).join(u'|')));

        const auto camera = load("Templates/CameraSwitch.qml");
        QVERIFY(camera);
        for (const char *key : {"front", "side", "top"}) {
            // Builds the object name by raising the first ASCII letter: "front" gives 'F' plus
            // "ront", so the button looked up is "cameraFront". The key must start with a
            // lower-case letter.
            const QString name = QStringLiteral("camera") + QLatin1Char(char(key[0] - 'a' + 'A')) + QLatin1String(key + 1);
            auto *button = camera->findChild<QQuickItem *>(name);
            QVERIFY2(button, qPrintable(name));
            QCOMPARE(button->property("buttonText").toString(), in(language, QLatin1String(key)));
        }
    }

    // A key misspelt in code or in a screen would show as the key itself.
    void everyNamedKeyIsInTheTables()
    {
        // The test reads the source tree itself, so the environment has to name it. Without the
        // variable the test fails and is not skipped.
        const QString source = qEnvironmentVariable("CATCHOVA_SOURCE_DIR");
        QVERIFY(!source.isEmpty());
        // Names are checked against the key list of the LocalizedText record, not against the JSON
        // files.
        const QStringList recordKeys = LocalizedText::Keys();
        const QSet<QString> known(recordKeys.begin(), recordKeys.end());
        // Finds only keys written as literals directly in the call:
        // UiText::Get(QStringLiteral("ok")) yields "ok". The \s* also spans a line break after the
        // bracket. Keys put together at run time are not seen.
        const QSet<QString> inCode = keysNamedIn(source + QStringLiteral("/src"), {QStringLiteral(".cpp"), QStringLiteral(".h")},
                                                 QRegularExpression(QStringLiteral("UiText::Get\\(\\s*QStringLiteral\\(\"(\\w+)\"\\)")));
        // In screens a key is a property name: UiText.table.dialog_cancel yields "dialog_cancel".
        const QSet<QString> inScreens = keysNamedIn(source + QStringLiteral("/assets"), {QStringLiteral(".qml")},
                                                    QRegularExpression(QStringLiteral("UiText\\.table\\.(\\w+)")));
        // The readers see the uses there are (so an empty result cannot pass).
        QVERIFY2(inCode.size() >= 15, qPrintable(QString::number(inCode.size())));
        QVERIFY2(inScreens.size() >= 20, qPrintable(QString::number(inScreens.size())));
        // Collects every unknown key before failing, with a prefix for where it was named, so one
        // run lists them all.
        QStringList unknown;
        for (const QString &key : inCode)
            if (!known.contains(key))
                unknown << QStringLiteral("src: ") + key;
        for (const QString &key : inScreens)
            if (!known.contains(key))
                unknown << QStringLiteral("assets: ") + key;
        QVERIFY2(unknown.isEmpty(), qPrintable(unknown.join(u", ")));
    }

    void uiTextAnswers()
    {
        choose(SystemLanguage::English);
        QCOMPARE(UiText::Get(QStringLiteral("dialog_cancel")), in(SystemLanguage::English, QStringLiteral("dialog_cancel")));
        QCOMPARE(UiText::Get(QStringLiteral("Retry_dialog_ok")), in(SystemLanguage::English, QStringLiteral("Retry_dialog_ok")));
        // Screens read the same text as a field of the record, so this route is compared with the
        // lookup by name.
        QCOMPARE(UiTextQml::instance()->table().Retry_dialog_ok, in(SystemLanguage::English, QStringLiteral("Retry_dialog_ok")));
        // An unknown key shows itself, never a blank.
        QTest::ignoreMessage(QtWarningMsg, "no UI text has the key \"no_such_text\"");
        // The message announced above is part of the check: QTest fails the test if an ignored
        // message never arrives.
        QCOMPARE(UiText::Get(QStringLiteral("no_such_text")), QStringLiteral("no_such_text"));
        QTest::ignoreMessage(QtWarningMsg, "no UI text has the key \"tutorial_description\"");
        // The record does have tutorial_description, but it is a list of pages and not a string
        // field, so it is treated like an unknown key.
        QCOMPARE(UiText::Get(QStringLiteral("tutorial_description")), QStringLiteral("tutorial_description"));

        // Without a provider the built-in texts answer: the Japanese table's.
        UiText::SetProvider({});
        // English is still the stored language here, so a Japanese answer can only come from the
        // built-in texts.
        QCOMPARE(UiText::Get(QStringLiteral("dialog_cancel")), in(SystemLanguage::Japanese, QStringLiteral("dialog_cancel")));
        QCOMPARE(UiText::Get(QStringLiteral("m_game_cover_text")), in(SystemLanguage::Japanese, QStringLiteral("m_game_cover_text")));
        // Puts back a provider that reads the current record. The stored choice was not touched,
        // so the answers are English again.
        UiText::SetProvider([] { return Environment::Instance()->GetLocalizedText(); });
        QCOMPARE(UiText::Get(QStringLiteral("dialog_cancel")), in(SystemLanguage::English, QStringLiteral("dialog_cancel")));
    }
};

// The screens and dialogs need a GUI application, so the guiless main will not do here.
QTEST_MAIN(TstScreenTexts)
#include "tst_screentexts.moc"
