// The four shipped text tables against the record and against each other.
// (No raw string literals here: moc 6.4 loses the test class after one.)
#include "TableFiles.h"
#include "frame/JsonRecord.h"
#include "text/LocalizedText.h"
#include "text/RichText.h"

#include <QFile>
#include <QJsonArray>
#include <QSet>
#include <QTest>

namespace {

// Keys whose texts are identifiers the client compares or logs, never shows: the same in
// every language.
const QStringList kIdentifierKeys{
    QStringLiteral("app_name"), QStringLiteral("app_store_url"), QStringLiteral("apple_id"),
    QStringLiteral("booth_id"), QStringLiteral("booth_notice"), QStringLiteral("booth_play_status"),
    QStringLiteral("booth_type_name"), QStringLiteral("display"), QStringLiteral("eventName"),
    QStringLiteral("fragment_eventdialog"), QStringLiteral("fragment_loginpointdialog"),
    QStringLiteral("machine_id"), QStringLiteral("machine_name"), QStringLiteral("maintenance"),
    QStringLiteral("prize_id"), QStringLiteral("prize_name"), QStringLiteral("prize_play_point"),
    QStringLiteral("reserve_count"), QStringLiteral("token"), QStringLiteral("activity_game_002"),
    QStringLiteral("activity_game_003"), QStringLiteral("booth_no"), QStringLiteral("icp"),
    QStringLiteral("bonus"), QStringLiteral("booth_keep_after_dialog_description_timer"),
};

// The one key whose value is a list of pages rather than a single text. The loops over
// LocalizedText::Keys() treat it apart, since toString() on a list gives an empty string.
const QString kTutorial = QStringLiteral("tutorial_description");

// Covers hiragana, katakana, the small phonetic extensions and the half-width forms. The katakana
// middle dot (U+30FB) and the long vowel mark (U+30FC) lie inside the first range, so either one
// in a Chinese text counts as kana.
bool isKana(char32_t c)
{
    return (c >= 0x3040 && c <= 0x30FF) || (c >= 0x31F0 && c <= 0x31FF) || (c >= 0xFF66 && c <= 0xFF9D);
}

// The main block of CJK ideographs and Extension A. CJK punctuation, such as the corner brackets
// at U+300C, is in neither range and does not count.
bool isHan(char32_t c)
{
    return (c >= 0x4E00 && c <= 0x9FFF) || (c >= 0x3400 && c <= 0x4DBF);
}

// Flattens a table into its texts and drops the keys. List entries add one text per element; a
// value that is neither a string nor a list adds nothing, because toArray() then gives an empty
// list.
QStringList textsOf(const QJsonObject &table)
{
    QStringList out;
    for (auto it = table.begin(); it != table.end(); ++it) {
        if (it.value().isString())
            out << it.value().toString();
        else
            for (const QJsonValue &v : it.value().toArray())
                out << v.toString();
    }
    return out;
}

// Shared by the data functions of the tests that run once per language. The column name must match
// the name the tests fetch. Tests that compare against the Japanese table, or that look for
// leftover Japanese, leave that language out.
void addLanguageRows(bool withJapanese)
{
    QTest::addColumn<SystemLanguage>("language");
    for (SystemLanguage l : TableFiles::languages())
        if (withJapanese || l != SystemLanguage::Japanese)
            QTest::newRow(qPrintable(Environment::LanguageName(l))) << l;
}

} // namespace

// The tables are read here as plain JSON, apart from the application's own parser. The key list of
// LocalizedText says what must be present, and the Japanese table is the model for the other
// languages. Most tests gather their faults in a list and fail once at the end, so one run shows
// everything that has to be corrected.
class TstTextTables : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void keySetIsTheRecords_data() { addLanguageRows(true); }
    void keySetIsTheRecords()
    {
        QFETCH(SystemLanguage, language);
        const QJsonObject table = TableFiles::object(language);
        // Stops at a table that gave no entries and names its path, instead of reporting every key
        // as missing.
        QVERIFY2(!table.isEmpty(), qPrintable(TableFiles::path(language)));

        const QStringList keys = LocalizedText::Keys();
        // The count is fixed on purpose: a field added to or removed from the record must be
        // matched by a change here. It also notices a key listed twice, which the sets below would
        // hide.
        QCOMPARE(keys.size(), 270); // 269 texts and the tutorial list
        const QSet<QString> expected(keys.begin(), keys.end());
        const QStringList tableKeys = table.keys();
        const QSet<QString> actual(tableKeys.begin(), tableKeys.end());
        // Both differences are taken, so a misspelt key shows up twice: under its right name as
        // missing and under its wrong name as extra.
        QStringList missing = QStringList(expected.begin(), expected.end());
        missing.removeIf([&](const QString &k) { return actual.contains(k); });
        QStringList extra = tableKeys;
        extra.removeIf([&](const QString &k) { return expected.contains(k); });
        QVERIFY2(missing.isEmpty(), qPrintable(QStringLiteral("missing: ") + missing.join(u", ")));
        QVERIFY2(extra.isEmpty(), qPrintable(QStringLiteral("extra: ") + extra.join(u", ")));

        QStringList wrongType;
        for (const QString &key : keys) {
            const QJsonValue v = table.value(key);
            bool ok = v.isString();
            if (key == kTutorial) {
                // The list needs at least one page, and each page must be a string with text in
                // it.
                ok = v.isArray() && !v.toArray().isEmpty();
                for (const QJsonValue &e : v.toArray())
                    ok = ok && e.isString() && !e.toString().isEmpty();
            } else if (ok && v.toString().isEmpty()) {
                // Only texts that are empty in the built-in record may be empty.
                ok = LocalizedText().Text(key).isEmpty();
            }
            if (!ok)
                wrongType << key;
        }
        QVERIFY2(wrongType.isEmpty(), qPrintable(QStringLiteral("bad values: ") + wrongType.join(u", ")));
    }

    void translationsKeepPlaceholdersMarkupAndBreaks_data() { addLanguageRows(false); }
    void translationsKeepPlaceholdersMarkupAndBreaks()
    {
        QFETCH(SystemLanguage, language);
        const QJsonObject ja = TableFiles::object(SystemLanguage::Japanese);
        const QJsonObject table = TableFiles::object(language);
        // The checks below compare counts and lists but not positions, so a translation is free to
        // break its lines at other words.
        QStringList faults;
        for (const QString &key : LocalizedText::Keys()) {
            if (key == kTutorial) {
                // Same page count as the Japanese tutorial.
                if (table.value(key).toArray().size() != ja.value(key).toArray().size())
                    faults << key + QStringLiteral(": page count");
                // Read as strings, both lists would be empty and the checks below would pass
                // without having compared anything.
                continue;
            }
            const QString jt = ja.value(key).toString();
            const QString t = table.value(key).toString();
            // The reader returns placeholders in sorted order, so a translation may put them in
            // another order, as grammar often requires, but may not lose or add one.
            if (TableFiles::placeholders(jt) != TableFiles::placeholders(t))
                faults << key + QStringLiteral(": placeholders ") + TableFiles::placeholders(t).join(u' ');
            // Tags are compared in text order and with their values, so a changed colour or size
            // is a fault, and so are two tags that swap places.
            if (TableFiles::markupTags(jt) != TableFiles::markupTags(t))
                faults << key + QStringLiteral(": markup ") + TableFiles::markupTags(t).join(u' ');
            if (jt.count(QStringLiteral("\r\n")) != t.count(QStringLiteral("\r\n")))
                faults << key + QStringLiteral(": CRLF count");
            // Lone LFs are all LFs less those that belong to a CR LF. A text with one CR LF and
            // one lone LF has 2 minus 1, so 1.
            if (jt.count(u'\n') - jt.count(QStringLiteral("\r\n")) != t.count(u'\n') - t.count(QStringLiteral("\r\n")))
                faults << key + QStringLiteral(": LF count");
            // Where the CR LF counts already agree, a difference here can come only from lone CRs.
            if (jt.count(u'\r') != t.count(u'\r'))
                faults << key + QStringLiteral(": CR count");
        }
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(u'\n')));
    }

    void placeholderAndMarkupReadersSeeWhatTheyShould()
    {
        // The comparisons above are only as good as these readers.
        const QString t = QStringLiteral("<size=48><color=#FF0066>{1}件</color></size>「{0}」<b>x</b>");
        // The sample has {1} before {0}, so this expected value pins down the sorting. The tags
        // below are expected in the order they stand in the text.
        QCOMPARE(TableFiles::placeholders(t), (QStringList{QStringLiteral("{0}"), QStringLiteral("{1}")}));
        QCOMPARE(TableFiles::markupTags(t),
                 (QStringList{QStringLiteral("<size=48>"), QStringLiteral("<color=#FF0066>"), QStringLiteral("</color>"),
                              QStringLiteral("</size>"), QStringLiteral("<b>"), QStringLiteral("</b>")}));
        // A format suffix belongs to the placeholder, so {0:D2} and {0} would count as different,
        // and a two-digit index is read whole.
        QCOMPARE(TableFiles::placeholders(QStringLiteral("{0:D2} {10}")), (QStringList{QStringLiteral("{0:D2}"), QStringLiteral("{10}")}));
    }

    void identifiersAreTheSameEverywhere()
    {
        const QJsonObject ja = TableFiles::object(SystemLanguage::Japanese);
        QStringList faults;
        for (SystemLanguage l : TableFiles::languages()) {
            const QJsonObject table = TableFiles::object(l);
            // A key absent from both tables would compare as equal here; keySetIsTheRecords() is
            // the test that demands its presence.
            for (const QString &key : kIdentifierKeys)
                if (table.value(key) != ja.value(key))
                    faults << Environment::LanguageName(l) + u'.' + key;
        }
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(u", ")));
    }

    // A text copied from the Japanese table instead of translated shows up as kana (or, in
    // English, as any CJK character).
    void textsAreInTheirOwnScript_data() { addLanguageRows(false); }
    void textsAreInTheirOwnScript()
    {
        QFETCH(SystemLanguage, language);
        const QJsonObject table = TableFiles::object(language);
        QStringList faults;
        for (auto it = table.begin(); it != table.end(); ++it) {
            // A list entry is wrapped in a small object of its own so that textsOf() can take it
            // apart, while the key stays at hand for the message.
            const QStringList texts = it.value().isArray() ? textsOf(QJsonObject{{it.key(), it.value()}})
                                                           : QStringList{it.value().toString()};
            for (const QString &text : texts)
                for (char32_t c : text.toUcs4()) {
                    // Chinese texts are made of Han characters, so there kana alone gives away a
                    // Japanese leftover. A Japanese text written entirely in kanji passes this
                    // check. In the English table either script is wrong.
                    const bool foreign = language == SystemLanguage::English ? (isKana(c) || isHan(c)) : isKana(c);
                    if (foreign) {
                        faults << it.key() + QStringLiteral(": ") + text;
                        // One bad character is enough: each text is reported once, not once per
                        // character.
                        break;
                    }
                }
        }
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(u'\n')));
    }

    void simplifiedAndTraditionalUseTheirOwnCharacters()
    {
        // Pairs of simplified and traditional forms common in UI texts.
        const QStringList pairs = QStringLiteral(
            "们們 这這 为為 设設 账帳 号號 网網 络絡 页頁 择擇 选選 录錄 机機 奖獎 员員 务務 购購 买買 积積 发發 "
            "钮鈕 间間 时時 请請 认認 证證 误誤 码碼 说說 关關 开開 动動 单單 显顯 侧側 观觀 余餘 离離 应應 费費 额額 "
            "试試 户戶 资資 结結 专專 协協 确確 讯訊 龄齡 处處 错錯 数數 礼禮 过過 还還 进進 后後 里裡 无無 换換 键鍵 "
            "变變 线線 长長 从從 两兩 实實 现現 卖賣 于於 继繼 续續").split(u' ');
        // Joined by line breaks, the texts form one string to search, and a word cannot match
        // across the end of one text and the start of the next.
        const QString simplified = textsOf(TableFiles::object(SystemLanguage::ChineseSimplified)).join(u'\n');
        const QString traditional = textsOf(TableFiles::object(SystemLanguage::ChineseTraditional)).join(u'\n');
        QStringList faults;
        int simplifiedSeen = 0;
        int traditionalSeen = 0;
        for (const QString &pair : pairs) {
            // Guards the list itself: each entry must be exactly the simplified form at index 0
            // and the traditional form at index 1.
            QCOMPARE(pair.size(), 2);
            if (simplified.contains(pair.at(1)))
                faults << QStringLiteral("traditional ") + pair.at(1) + QStringLiteral(" in the simplified table");
            if (traditional.contains(pair.at(0)))
                faults << QStringLiteral("simplified ") + pair.at(0) + QStringLiteral(" in the traditional table");
            // The result of contains() adds 1 or 0, so each counter is the number of pairs whose
            // right form occurs at least once. With 73 pairs in the list, more than 40 is over
            // half.
            simplifiedSeen += simplified.contains(pair.at(0));
            traditionalSeen += traditional.contains(pair.at(1));
        }
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(u'\n')));
        // The tables really are written in their scripts, not just free of the other one.
        QVERIFY(simplifiedSeen > 40);
        QVERIFY(traditionalSeen > 40);
        // Usage, not only script: account, settings, network, log in, sign up, charge.
        for (const QString &word : {QStringLiteral("账号"), QStringLiteral("设置"), QStringLiteral("网络"), QStringLiteral("登录"),
                                    QStringLiteral("注册"), QStringLiteral("充值")})
            QVERIFY2(simplified.contains(word), qPrintable(word));
        // Some of these differ by word and not just by character: converting the simplified word
        // for network sign by sign would not give the traditional one asked for here.
        for (const QString &word : {QStringLiteral("帳號"), QStringLiteral("設定"), QStringLiteral("網路"), QStringLiteral("登入"),
                                    QStringLiteral("註冊"), QStringLiteral("儲值")})
            QVERIFY2(traditional.contains(word), qPrintable(word));
    }

    // The contact page link is found by its word inside the two descriptions.
    void contactLinkWordIsInsideTheDescriptions_data() { addLanguageRows(true); }
    void contactLinkWordIsInsideTheDescriptions()
    {
        QFETCH(SystemLanguage, language);
        const QJsonObject t = TableFiles::object(language);
        const QString word = t.value(QStringLiteral("contact_page_link_word")).toString();
        // Needed before the searches below, because every string contains the empty string and an
        // empty word would pass them all.
        QVERIFY(!word.isEmpty());
        QVERIFY(t.value(QStringLiteral("show_contact_page_description")).toString().contains(word));
        QVERIFY(t.value(QStringLiteral("show_contact_page_description_one_line")).toString().contains(word));
        QVERIFY(!t.value(QStringLiteral("show_contact_page_description_one_line")).toString().contains(u'\n'));
    }

    // Every tag in every table is one the converter knows, with a valid value; a typo such
    // as <color=#FF006> would otherwise be shown to the user as text.
    void everyMarkupIsRecognised_data() { addLanguageRows(true); }
    void everyMarkupIsRecognised()
    {
        QFETCH(SystemLanguage, language);
        QStringList faults;
        for (const QString &text : textsOf(TableFiles::object(language))) {
            // Stripping removes the tags the converter accepts and keeps the others, so a bracket
            // that is left marks a bad tag. It follows that a table text cannot use a bare angle
            // bracket as a character either.
            const QString plain = StripRichTextMarkup(text);
            if (plain.contains(u'<') || plain.contains(u'>'))
                faults << text;
        }
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(u'\n')));
    }

    // The built-in texts are generated from the Japanese table at build time: key by key
    // the same, so a stale or broken generation shows here.
    void builtInTextsAreTheJapaneseTable()
    {
        const QJsonObject ja = TableFiles::object(SystemLanguage::Japanese);
        // Default-constructed, so it holds the built-in texts with no table loaded over them.
        const LocalizedText builtIn;
        QStringList faults;
        for (const QString &key : LocalizedText::Keys())
            if (key != kTutorial && builtIn.Text(key) != ja.value(key).toString())
                faults << key;
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(u", ")));
        // The built-in record has no tutorial descriptions; the table gives them.
        QVERIFY(!builtIn.HasTutorialDescription());
        QVERIFY(ja.value(kTutorial).isArray());
    }

    // Each table fills every field by name, and every field reads back by name.
    void everyKeyReadsByName_data() { addLanguageRows(true); }
    void everyKeyReadsByName()
    {
        QFETCH(SystemLanguage, language);
        QFile file(TableFiles::path(language));
        QVERIFY(file.open(QIODevice::ReadOnly));
        // The raw bytes go through the parser into a record, which is then compared with the same
        // file read as plain JSON. A field that the parser missed keeps its old value and shows up
        // as a difference.
        const auto record = JsonRecord::parse<LocalizedText>(file.readAll());
        QVERIFY(record);
        const QJsonObject table = TableFiles::object(language);
        QStringList faults;
        for (const QString &key : LocalizedText::Keys()) {
            if (key == kTutorial)
                continue;
            if (record->Text(key) != table.value(key).toString())
                faults << key;
        }
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(u", ")));
        QStringList pages;
        for (const QJsonValue &v : table.value(kTutorial).toArray())
            pages << v.toString();
        // This check must come before the next line, which dereferences the tutorial list.
        QVERIFY(record->HasTutorialDescription());
        QCOMPARE(*record->tutorial_description, pages);

        // The members are what the names read, capitalised keys included.
        QCOMPARE(record->Text(QStringLiteral("Retry_dialog_ok")), record->Retry_dialog_ok);
        QCOMPARE(record->Text(QStringLiteral("Booth_keep_dialog_cancel")), record->Booth_keep_dialog_cancel);
        QCOMPARE(record->Text(QStringLiteral("m_dialog_continue")), record->m_dialog_continue);
        QCOMPARE(record->Text(QStringLiteral("eventName")), record->eventName);
        QCOMPARE(record->Text(QStringLiteral("booth_keep_after_dialog_description_message")), record->booth_keep_after_dialog_description_message);
    }
};

// Nothing here lays out or draws text, so the tests run without a GUI application and need no
// display.
QTEST_GUILESS_MAIN(TstTextTables)
#include "tst_texttables.moc"
