// The prize list reader gives exactly what the generic record parser gives, for well-formed
// answers, odd values, bad elements, escapes and text that is not JSON, and for a large list.
#include "catalogue/PrizesResultParser.h"
#include "frame/JsonRecord.h"

#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRandomGenerator>
#include <QTest>

namespace {
// JSON written with single quotes, so the tables read without escaped quotes.
QByteArray j(const char *text)
{
    // Every single quote is replaced, so text passed here cannot hold an apostrophe of its own. A
    // backslash before the quote survives, so a\'b reaches the parsers as a\"b, an escaped double
    // quote.
    return QByteArray(text).replace('\'', '"');
}
}

// The generic parser serves as the oracle. No row states an expected value, so a change in what
// JsonRecord::parse accepts also changes what ParsePrizesResult has to do to pass.
class TstPrizesParser : public QObject
{
    Q_OBJECT

    static QByteArray entry(int i)
    {
        // Each arg call fills the lowest marker still left, at all its places, so the order of the
        // calls must follow the numbers. The remainders vary the fields independently: i = 6 gives
        // is_new false, branch_num 2, an empty booth_play_status and a prize_play_ticket of 2.
        return QString::fromUtf8(j("{'booth_prize_id':%1,'booth_type_name':'2本爪','prize_name':'くま No.%1','is_new':%2,'booth_id':%1,")
                              + j("'branch_num':'%3','booth_notice':'','booth_play_status':'%4','machine_id':3,'machine_name':'m',")
                              + j("'booth_type_id':3,'prize_id':%1,'prize_play_point':100,'prize_play_ticket':%5,")
                              + j("'prize_image_path':'https://127.0.0.1:1/images/tiles/%1.png','reserve_count':0,'side_button':'right','prize_badge':''}"))
            .arg(i).arg(i % 2 ? QStringLiteral("true") : QStringLiteral("false")).arg(i % 3 ? QString() : QStringLiteral("2"))
            .arg(i % 5 ? QString() : QStringLiteral("get")).arg(i % 4)
            .toUtf8();
    }

private Q_SLOTS:
    void sameAsTheRecordParser_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::newRow("list") << QByteArray(j("{'result':true,'data':[") + entry(1) + "," + entry(2) + j("],'errors':{'token':''}}"));
        QTest::newRow("empty list") << QByteArray(j("{'result':true,'data':[]}"));
        QTest::newRow("no data") << QByteArray(j("{'result':true}"));
        QTest::newRow("data null") << QByteArray(j("{'result':true,'data':null}"));
        QTest::newRow("data not a list") << QByteArray(j("{'result':true,'data':{'prize_id':1}}"));
        QTest::newRow("refused") << QByteArray(j("{'result':false,'errors':{'token':'expired'}}"));
        // Elements are compared by index, so a reader that dropped a non-object while the other
        // kept it would fail on the size.
        QTest::newRow("bad elements keep their place") << QByteArray(j("{'result':true,'data':[1,'x',null,{'prize_id':7},[]]}"));
        // The numbers are chosen at the edges: 1.5 is not whole, 3e9 is above the signed 32-bit
        // maximum of 2147483647, and 2e0 is a whole number in exponent form.
        QTest::newRow("wrong types keep defaults") << QByteArray(
            j("{'result':'yes','data':[{'prize_id':'7','booth_id':1.5,'prize_name':12,'is_new':1,'prize_play_point':3e9,")
            + j("'prize_play_ticket':2e0,'reserve_count':-0,'branch_num':null,'side_button':['r'],'prize_badge':{}}]}"));
        QTest::newRow("escapes and unicode") << QByteArray(
            j("{'result':true,'data':[{'prize_name':'a\\'b\\\\c\\/d\\n\\t\\u00e9\\u30af\\ud83d\\ude00 é','booth_type_name':'\\u0041'}]}"));
        QTest::newRow("escaped key") << QByteArray(j("{'result':true,'data':[{'prize\\u005fname':'x'}]}"));
        // The second prize_id has the wrong type. A reader that stores values as it meets them
        // could be left holding the 1 from the first.
        QTest::newRow("repeated keys: the last one") << QByteArray(j("{'result':true,'data':[{'prize_id':1,'prize_id':'x','prize_name':'a','prize_name':'b'}],'result':false}"));
        QTest::newRow("unknown keys and nesting") << QByteArray(j("{'x':[{'y':[1,2,{'z':null}]}],'result':true,'data':[{'extra':{'a':[true,false]},'prize_id':3}]}"));
        QTest::newRow("whitespace") << QByteArray(" \n{ \"result\" : true ,\r\n \"data\" : [ { \"prize_id\" : 4 } ] }\t ");
        QTest::newRow("not JSON") << QByteArray("<html>maintenance</html>");
        QTest::newRow("empty") << QByteArray();
        QTest::newRow("an array") << QByteArray("[1,2]");
        QTest::newRow("cut short") << QByteArray(j("{'result':true,'data':[{'prize_id':1},"));
        QTest::newRow("trailing text") << QByteArray(j("{'result':true} x"));
        QTest::newRow("trailing comma") << QByteArray(j("{'result':true,'data':[{'prize_id':1},]}"));
        // JSON allows no leading zero in a number.
        QTest::newRow("bad number") << QByteArray(j("{'result':true,'data':[{'prize_id':01}]}"));
        QTest::newRow("bad escape") << QByteArray(j("{'result':true,'data':[{'prize_name':'\\x'}]}"));
        // JSON wants control characters escaped inside strings; here the byte 0x01 stands raw.
        QTest::newRow("control character") << QByteArray("{\"result\":true,\"data\":[{\"prize_name\":\"a\x01\"}]}");
        // The bytes 0xFF and 0xFE occur in no valid UTF-8 sequence.
        QTest::newRow("bad UTF-8") << QByteArray("{\"result\":true,\"data\":[{\"prize_name\":\"\xff\xfe\"}]}");
        QTest::newRow("bad literal") << QByteArray(j("{'result':tru}"));
    }
    void sameAsTheRecordParser()
    {
        QFETCH(QByteArray, body);
        const std::optional<PrizesResult> generic = JsonRecord::parse<PrizesResult>(body);
        const std::optional<PrizesResult> fast = ParsePrizesResult(body);
        // This must come first: a failed QCOMPARE returns, so once generic holds a value below,
        // fast is known to hold one too.
        QCOMPARE(fast.has_value(), generic.has_value());
        if (generic) {
            QCOMPARE(fast->result, generic->result);
            QCOMPARE(fast->hasData, generic->hasData);
            QCOMPARE(fast->errors, generic->errors);
            // Equal sizes keep the index into fast->data within range in the loop, which compares
            // one by one so that a failure names the element.
            QCOMPARE(fast->data.size(), generic->data.size());
            for (qsizetype i = 0; i < generic->data.size(); ++i)
                QVERIFY2(fast->data[i] == generic->data[i], qPrintable(QString::number(i)));
        }
    }

    void largeListIsTheSameAndFaster()
    {
        QByteArray body = j("{'result':true,'data':[");
        for (int i = 0; i < 10000; ++i) {
            // The comma goes before each entry except the first, as a trailing comma would make
            // the body invalid JSON.
            if (i)
                body += ',';
            body += entry(i);
        }
        body += j("],'errors':{'token':''}}");
        QElapsedTimer t;
        t.start();
        const std::optional<PrizesResult> generic = JsonRecord::parse<PrizesResult>(body);
        const qint64 genericNs = t.nsecsElapsed();
        // Restarting sets the clock back to zero, so the second reading leaves out the generic
        // parse.
        t.restart();
        const std::optional<PrizesResult> fast = ParsePrizesResult(body);
        const qint64 fastNs = t.nsecsElapsed();
        QVERIFY(generic && fast);
        QVERIFY(*fast == *generic);
        // The times are logged and not compared, so a busy machine cannot fail the test.
        qInfo("10 000 entries: %.1f ms generic, %.1f ms direct", genericNs / 1e6, fastNs / 1e6);
    }
};

QTEST_MAIN(TstPrizesParser)
#include "tst_prizes_parser.moc"
