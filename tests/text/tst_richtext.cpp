// Text markup to Qt rich text, checked as strings and as Qt's text engine lays them out.
// (No raw string literals here: moc 6.4 loses the test class after one.)
#include "TableFiles.h"
#include "text/RichText.h"

#include <QColor>
#include <QTest>
#include <QTextBlock>
#include <QTextCharFormat>
#include <QTextDocument>
#include <QTextFragment>

namespace {

// A stretch of text that has one character format throughout, copied out so that it outlives the
// document it came from.
struct Run {
    QString text;
    QTextCharFormat format;
};

// Character runs as the rich-text engine lays them out.
QList<Run> runsOf(const QString &html)
{
    QTextDocument doc;
    doc.setHtml(html);
    QList<Run> out;
    // Blocks are paragraphs and a block's fragments are its pieces of uniform format, so a change
    // of colour, weight or size starts a new entry.
    for (QTextBlock b = doc.begin(); b.isValid(); b = b.next())
        for (auto it = b.begin(); !it.atEnd(); ++it)
            out.append({it.fragment().text(), it.fragment().charFormat()});
    return out;
}

// Gives the first run that contains the piece. With no match the result has empty text and a
// default format, so a check for a special colour or for bold then fails.
Run runContaining(const QList<Run> &runs, const QString &piece)
{
    for (const Run &r : runs)
        if (r.text.contains(piece))
            return r;
    return {};
}

QString renderedText(const QString &html)
{
    QTextDocument doc;
    doc.setHtml(html);
    // toRawText() leaves the engine's own separator characters in place, and the next line turns
    // them into plain ones. Line breaks and paragraph ends both become a newline, and a no-break
    // space becomes an ordinary space, because the converter writes no-break spaces to keep runs
    // of spaces. Without that last step no indented text would equal its stripped markup.
    QString t = doc.toRawText();
    t.replace(QChar::LineSeparator, u'\n').replace(QChar::ParagraphSeparator, u'\n').replace(QChar::Nbsp, u' ');
    return t;
}

} // namespace

// Two kinds of check: the exact HTML string for small inputs, and the laid-out result for real
// table texts. The second kind compares the engine's output with StripRichTextMarkup(), so the two
// converters must agree on which tags are valid.
class TstRichText : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void converts_data()
    {
        QTest::addColumn<QString>("markup");
        QTest::addColumn<QString>("html");
        QTest::newRow("plain") << QStringLiteral("残り{0}秒") << QStringLiteral("残り{0}秒");
        QTest::newRow("empty") << QString() << QString();
        QTest::newRow("escapes") << QStringLiteral("a < b & c > \"d\"") << QStringLiteral("a &lt; b &amp; c &gt; &quot;d&quot;");
        // An entity in the markup has no meaning of its own: its ampersand is escaped like any
        // other, so the user sees the entity's letters.
        QTest::newRow("entity stays text") << QStringLiteral("&lt;") << QStringLiteral("&amp;lt;");
        // CR LF counts as one break, and a lone LF or a lone CR as one each. The pair of CR LFs
        // before the e therefore gives two breaks, five in all.
        QTest::newRow("line breaks") << QStringLiteral("a\r\nb\nc\rd\r\n\r\ne") << QStringLiteral("a<br>b<br>c<br>d<br><br>e");
        QTest::newRow("color") << QStringLiteral("<color=#FF0066>{0}件</color>がヒット")
                               << QStringLiteral("<font color=\"#FF0066\">{0}件</font>がヒット");
        QTest::newRow("size") << QStringLiteral("<size=48>x</size>") << QStringLiteral("<span style=\"font-size:48px\">x</span>");
        QTest::newRow("quoted size") << QStringLiteral("<size=\"40\">{0}</size><size='28'>{1}</size>")
                                     << QStringLiteral("<span style=\"font-size:40px\">{0}</span><span style=\"font-size:28px\">{1}</span>");
        QTest::newRow("bold") << QStringLiteral("<b>x</b>y") << QStringLiteral("<b>x</b>y");
        QTest::newRow("nested") << QStringLiteral("<color=#ff0066><size=81>{0}</size></color> {1}")
                                << QStringLiteral("<font color=\"#ff0066\"><span style=\"font-size:81px\">{0}</span></font> {1}");
        // The markup puts alpha last (RRGGBBAA) while Qt reads it first (AARRGGBB), so the final
        // 80 moves to the front.
        QTest::newRow("alpha colour reordered") << QStringLiteral("<color=#FF006680>x</color>") << QStringLiteral("<font color=\"#80FF0066\">x</font>");
        // Three digits pass through as they are. Four digits carry alpha, so each is doubled, F068
        // to FF006688, and then the alpha pair 88 goes first.
        QTest::newRow("short colours") << QStringLiteral("<color=#F06>a</color><color=#F068>b</color>")
                                       << QStringLiteral("<font color=\"#F06\">a</font><font color=\"#88FF0066\">b</font>");
        // Tag names match in any case and a colour name comes out in lower case, whereas hex
        // digits keep the case they were written in.
        QTest::newRow("named colour, any case") << QStringLiteral("<COLOR=Red>x</Color>") << QStringLiteral("<font color=\"red\">x</font>");
        QTest::newRow("fractional size") << QStringLiteral("<size=12.5>x</size>") << QStringLiteral("<span style=\"font-size:12.5px\">x</span>");
        // Tags still open at the end are closed in reverse order of opening, the font before the
        // bold.
        QTest::newRow("unclosed tags closed at the end") << QStringLiteral("<b><color=#000>x")
                                                         << QStringLiteral("<b><font color=\"#000\">x</font></b>");
        QTest::newRow("stray closing tag dropped") << QStringLiteral("</color>x</b>") << QStringLiteral("x");
        // Closing the bold while the colour is open inside it closes both and opens the colour
        // again, so c stays coloured but is no longer bold.
        QTest::newRow("crossing tags stay well formed")
            << QStringLiteral("<b>a<color=#FF0066>b</b>c</color>")
            << QStringLiteral("<b>a<font color=\"#FF0066\">b</font></b><font color=\"#FF0066\">c</font>");
        QTest::newRow("unknown tag is text") << QStringLiteral("<i>x</i><br>") << QStringLiteral("&lt;i&gt;x&lt;/i&gt;&lt;br&gt;");
        QTest::newRow("attribute injection is text")
            << QStringLiteral("<color=\"red\" onclick=x>y")
            << QStringLiteral("&lt;color=&quot;red&quot; onclick=x&gt;y");
        // A refused tag becomes text up to its closing bracket, and reading goes on after it, so
        // the bold tag that follows still works.
        QTest::newRow("quote in colour is text") << QStringLiteral("<color=#FF0066\"><b>x</b>")
                                                 << QStringLiteral("&lt;color=#FF0066&quot;&gt;<b>x</b>");
        QTest::newRow("css injection in size is text") << QStringLiteral("<size=4px;color:red>x")
                                                       << QStringLiteral("&lt;size=4px;color:red&gt;x");
        // A size must be a number above zero: a word, a negative number, zero and a missing value
        // all leave the tag as text.
        QTest::newRow("bad sizes are text") << QStringLiteral("<size=abc><size=-3><size=0><size=>")
                                            << QStringLiteral("&lt;size=abc&gt;&lt;size=-3&gt;&lt;size=0&gt;&lt;size=&gt;");
        // Five digits match none of the accepted lengths, G is no hex digit, and the last tag has
        // no value.
        QTest::newRow("bad colours are text") << QStringLiteral("<color=#12345><color=#GG0000><color=>")
                                              << QStringLiteral("&lt;color=#12345&gt;&lt;color=#GG0000&gt;&lt;color=&gt;");
        QTest::newRow("bold with a value is text") << QStringLiteral("<b=1>x") << QStringLiteral("&lt;b=1&gt;x");
        QTest::newRow("lone angle brackets") << QStringLiteral("a <") << QStringLiteral("a &lt;");
        QTest::newRow("angle before a tag") << QStringLiteral("<<b>x</b>") << QStringLiteral("&lt;<b>x</b>");
        // A tag may not span lines. The break inside it is still converted like any other.
        QTest::newRow("tag split by a line break is text") << QStringLiteral("<b\r\n>x") << QStringLiteral("&lt;b<br>&gt;x");
        // At a line start each space becomes a no-break space. Between words the first space of a
        // run stays ordinary, so the line can still wrap there, and the second is made no-break.
        QTest::newRow("space runs and line starts kept") << QStringLiteral(" a  b\r\n   * c")
                                                         << QStringLiteral("&nbsp;a &nbsp;b<br>&nbsp;&nbsp;&nbsp;* c");
        // The full-width space stays the same character and is protected by a style instead.
        // Replacing it with a no-break space would change the text.
        QTest::newRow("ideographic space kept") << QStringLiteral("\r\n　※最大5分") << QStringLiteral("<br><span style=\"white-space:pre-wrap\">　</span>※最大5分");
        QTest::newRow("continue prompt") << QStringLiteral("CONTINUE?\n残り{0}秒") << QStringLiteral("CONTINUE?<br>残り{0}秒");
    }
    void converts()
    {
        QFETCH(QString, markup);
        QFETCH(QString, html);
        QCOMPARE(ToQtRichText(markup), html);
    }

    void scalesSizes()
    {
        // The scale multiplies the pixel size: 48 times 0.5 is 24. The next check shows that
        // leaving the argument out means a scale of 1.
        QCOMPARE(ToQtRichText(QStringLiteral("<size=48>x</size>"), 0.5), QStringLiteral("<span style=\"font-size:24px\">x</span>"));
        QCOMPARE(ToQtRichText(QStringLiteral("<size=10>x</size>"), 1.0), ToQtRichText(QStringLiteral("<size=10>x</size>")));
        // A scale that makes no size at all leaves the tag as text rather than emit nonsense.
        QCOMPARE(ToQtRichText(QStringLiteral("<size=10>x"), 0.0), QStringLiteral("&lt;size=10&gt;x"));
    }

    void strips_data()
    {
        QTest::addColumn<QString>("markup");
        QTest::addColumn<QString>("plain");
        // Stripping applies the same rules as converting: valid tags vanish, CR LF becomes one LF,
        // and an unknown tag stays as text.
        QTest::newRow("tags and breaks") << QStringLiteral("<b>a</b>\r\n<color=#FF0066>b</color> & <i>")
                                         << QStringLiteral("a\nb & <i>");
        QTest::newRow("spaces untouched") << QStringLiteral("  a\r\n　b") << QStringLiteral("  a\n　b");
        QTest::newRow("invalid tag kept") << QStringLiteral("<size=abc>x") << QStringLiteral("<size=abc>x");
    }
    void strips()
    {
        QFETCH(QString, markup);
        QFETCH(QString, plain);
        QCOMPARE(StripRichTextMarkup(markup), plain);
    }

    // The sold-out cover text as Qt lays it out: bold title, the pink word, small grey notes.
    void engineRendersTheMarkup()
    {
        const QString markup = TableFiles::object(SystemLanguage::Japanese).value(QStringLiteral("m_game_cover_text")).toString();
        const QString html = ToQtRichText(markup);
        // Qt uses this guess wherever the text format is detected automatically; a text that
        // failed it would be shown with its tags visible.
        QVERIFY(Qt::mightBeRichText(html));
        const QList<Run> runs = runsOf(html);

        const Run title = runContaining(runs, QStringLiteral("ありがとうございます"));
        QCOMPARE(title.format.fontWeight(), int(QFont::Bold));
        const Run soldOut = runContaining(runs, QStringLiteral("完売"));
        // Comparing the whole run, not just a part of it, shows that the colour begins and ends
        // exactly at this word.
        QCOMPARE(soldOut.text, QStringLiteral("完売"));
        QCOMPARE(soldOut.format.foreground().color(), QColor(QStringLiteral("#FF0066")));
        QCOMPARE(soldOut.format.fontWeight(), int(QFont::Bold));
        const Run note = runContaining(runs, QStringLiteral("別のブース"));
        QCOMPARE(note.format.foreground().color(), QColor(QStringLiteral("#7B7B7B")));
        QCOMPARE(note.format.font().pixelSize(), 10);
        // A run that was not found would pass this check too; the colour check above is what rules
        // that out.
        QVERIFY(note.format.fontWeight() != int(QFont::Bold));

        QCOMPARE(renderedText(html), StripRichTextMarkup(markup));
    }

    void engineKeepsAlphaAndSpaces()
    {
        // Passed on unchanged, the value would be read by Qt as alpha FF, red 00, green 66, blue
        // 80. The colour below proves the reordering against the engine itself.
        const Run faded = runContaining(runsOf(ToQtRichText(QStringLiteral("<color=#FF006680>x</color>"))), QStringLiteral("x"));
        QCOMPARE(faded.format.foreground().color(), QColor(0xFF, 0x00, 0x66, 0x80));
        // Indents of the assist text survive the HTML whitespace rules.
        const QString assist = TableFiles::object(SystemLanguage::English).value(QStringLiteral("assist_dialog_description")).toString();
        QCOMPARE(renderedText(ToQtRichText(assist)), StripRichTextMarkup(assist));
        const QString jaAssist = TableFiles::object(SystemLanguage::Japanese).value(QStringLiteral("assist_dialog_description")).toString();
        QCOMPARE(renderedText(ToQtRichText(jaAssist)), StripRichTextMarkup(jaAssist));
    }

    // Every shipped text comes out of the engine as exactly its words and breaks.
    void everyTableTextRendersAsItsPlainText_data()
    {
        QTest::addColumn<SystemLanguage>("language");
        for (SystemLanguage l : TableFiles::languages())
            QTest::newRow(qPrintable(Environment::LanguageName(l))) << l;
    }
    void everyTableTextRendersAsItsPlainText()
    {
        QFETCH(SystemLanguage, language);
        const QJsonObject table = TableFiles::object(language);
        // Faults are collected rather than checked one by one, so a single run names every bad key
        // of the language.
        QStringList faults;
        for (auto it = table.begin(); it != table.end(); ++it) {
            // Entries that are lists are passed over, so this test says nothing about their pages.
            if (!it.value().isString())
                continue;
            const QString markup = it.value().toString();
            const QString html = ToQtRichText(markup);
            if (renderedText(html) != StripRichTextMarkup(markup))
                faults << it.key() + QStringLiteral(": ") + renderedText(html);
        }
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(u'\n')));
    }
};

// Documents and fonts need a GUI application object, so the main without one would not do here.
QTEST_MAIN(TstRichText)
#include "tst_richtext.moc"
