// Every answer record read from JSON: full samples, empty objects, wrong types, extra keys,
// invalid text; then the accessors whose behaviour is more than returning the field.
// Samples live in tests/api/samples/<Record>.json with the documented defaults beside them in
// <Record>.defaults.json.
#include "api/records/Records.h"
#include "frame/JsonRecord.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QMetaProperty>
#include <QTest>

#include <functional>
#include <map>
#include <optional>

namespace {

// Hides the record's C++ type behind functions that speak only QJsonObject, so one loop or one
// data-driven test can run every class in allRecords(). Two records are compared as JSON objects,
// which needs no operator== on the record classes.
struct RecordKind {
    // Parsed and written back, so the comparison covers every property and its type.
    std::function<std::optional<QJsonObject>(const QByteArray &)> parse;
    // Builds a fresh record on each call and serialises it without going through the parser, so it
    // shows the member initialisers alone.
    std::function<QJsonObject()> defaults;
    // Points at the class's static meta-object, which lives as long as the program; nothing here
    // owns it.
    const QMetaObject *meta;
};

// Fills a RecordKind for one class. T must be default-constructible and carry a staticMetaObject,
// as a Q_GADGET does. The lambdas capture nothing, so the result can be copied and stored freely.
template <class T>
RecordKind kind()
{
    // The return type is spelled out because the two return statements, nullopt and a QJsonObject,
    // would otherwise deduce different types and not compile.
    return {[](const QByteArray &json) -> std::optional<QJsonObject> {
                const std::optional<T> r = JsonRecord::parse<T>(json);
                // Refused text must stay distinct from a record full of defaults: "[]" ends here
                // as nullopt, while "{}" goes on and comes back as an object holding the default
                // values.
                if (!r)
                    return std::nullopt;
                return JsonRecord::toJson(*r);
            },
            [] { return JsonRecord::toJson(T{}); }, &T::staticMetaObject};
}

// The one list that the generic tests walk. A record class is covered only once it is entered
// here, and an entry obliges you to add both of its sample files. Iteration follows the sorted
// names, not the order written below.
const std::map<QString, RecordKind> &allRecords()
{
// The macro uses one token for both the map key and the template argument, so they cannot drift
// apart. The key then also serves as the stem of the sample file names and as the expected
// meta-object class name.
#define K(T) {QStringLiteral(#T), kind<T>()}
    // Built on the first call and kept for the whole run, so references to entries, such as the
    // one everyRecord() holds, stay valid.
    static const std::map<QString, RecordKind> all = {
        K(InvalidTokenError), K(CheckTokenResult), K(IsValidTokenResult), K(LoginResult), K(GuestResult),
        K(LogoutResult), K(UserIdHashResult), K(UsersAddResult), K(UsersOldAppHandoverResult),
        K(VersionResultData), K(VersionResult), K(ConfigurationResult), K(SimpleResult),
        K(GetUserProfilesResult), K(phoneNumberCheckStatus), K(SubscriptionStatus),
        K(SplashTutorialResultData), K(SplashTutorialResult),
        K(PrizesResultData), K(PrizesResult), K(CategoryResultData), K(CategoryResult),
        K(PlayTypeResultData), K(PlayTypeResult), K(TopTagResultData), K(TopTagsResult), K(TagListData),
        K(SearchWindowTagResultData), K(SearchWindowTagsResult), K(EventResultData), K(EventResult),
        K(EventTagResultData), K(EventTagResult), K(SalesTimeResult), K(NotPrizeResult),
        K(GetPrizeDialogInfoResult),
        K(PaymentServicesResult), K(PaymentNormalPointsResultData), K(PaymentDiscountPointsResultData),
        K(PaymentPointsResultData), K(PaymentPointsResult), K(PaymentPurchaseResultData),
        K(PaymentPurchaseResult), K(PaymentResultResultData), K(PaymentResultResult),
        K(CheckPurchaseAmountResult), K(PointIndexResult), K(PointLoginResult), K(TicketIndexResult),
        K(TicketsLoginResultData), K(TicketsLoginResult), K(BonusTicketsResultData), K(BonusTicketsResult),
        K(TapjoyHistoryResult),
        K(BoothResultData), K(BoothResult), K(CameraStatus), K(BoothCameraStatusResult), K(TicketData),
        K(CheckPlayPaymentResult), K(CheckPlayPointTicketResult), K(SelectedPlayPaymentResult),
        K(DescriptionData), K(GetPlayHistoryDialogResult), K(PlayErrorRetryResult), K(CheckLimitPaymentResult),
    };
#undef K
    return all;
}

// API_SAMPLES_DIR has to be a string literal defined by the build, because it is joined to the
// slash at compile time.
QString samplePath(const QString &file)
{
    return QStringLiteral(API_SAMPLES_DIR "/") + file;
}

// QVERIFY cannot be used in a function that returns a value, since it expands to a bare return. A
// missing file therefore ends the whole run through qFatal instead of failing a single row.
QByteArray readSample(const QString &file)
{
    QFile f(samplePath(file));
    if (!f.open(QIODevice::ReadOnly))
        qFatal("missing sample %s", qPrintable(file));
    return f.readAll();
}

// Text that is invalid or not an object yields an empty object without any error. A caller that
// relies on the content has to check for that, as everyRecord() does for the full sample.
QJsonObject object(const QByteArray &json)
{
    return QJsonDocument::fromJson(json).object();
}

// A value of another JSON type than `v`.
QJsonValue wrongType(const QJsonValue &v)
{
    // The replacements are ones a lenient reader would convert: a number becomes the string "17",
    // a boolean the string "true". A reader that coerced types would thus fill the field and fail
    // the comparison. Null and undefined values end in the default branch.
    switch (v.type()) {
    case QJsonValue::String: return 17;
    case QJsonValue::Double: return QStringLiteral("17");
    case QJsonValue::Bool: return QStringLiteral("true");
    case QJsonValue::Array: return QJsonObject{{QStringLiteral("x"), 1}};
    case QJsonValue::Object: return QJsonArray{1, 2};
    default: return true;
    }
}

QByteArray bytes(const QJsonObject &o)
{
    return QJsonDocument(o).toJson(QJsonDocument::Compact);
}

// For tests whose JSON is known to be well formed. qFatal does not return, so the dereference
// below is reached only with a value; a mistyped literal stops the run and prints itself.
template <class T>
T parsed(const char *json)
{
    const std::optional<T> r = JsonRecord::parse<T>(QByteArray(json));
    if (!r)
        qFatal("test JSON did not parse: %s", json);
    return *r;
}

} // namespace

// The slots share no members and need no init(), so each can be run alone by name. A slot ending
// in _data supplies the rows for the slot of the same name without that suffix.
class TstApiRecords : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void everyRecordHasBothSamples()
    {
        // Qt Test runs slots in the order they are declared. A missing sample is therefore
        // reported here as an ordinary failure with the record's name, before everyRecord() runs
        // into the qFatal of readSample().
        for (const auto &[name, k] : allRecords()) {
            QVERIFY2(QFile::exists(samplePath(name + QStringLiteral(".json"))), qPrintable(name));
            QVERIFY2(QFile::exists(samplePath(name + QStringLiteral(".defaults.json"))), qPrintable(name));
            // className() is the name moc wrote down for the class itself. An alias entered in
            // allRecords() would pass the compiler but fail here, because its key would differ
            // from the real name.
            QCOMPARE(QString::fromLatin1(k.meta->className()), name);
        }
    }

    void everyRecord_data()
    {
        QTest::addColumn<QString>("name");
        // One row per record keeps the checks apart: a failing record is named in the output and
        // the remaining rows still run.
        for (const auto &entry : allRecords())
            QTest::newRow(qPrintable(entry.first)) << entry.first;
    }

    // Every key of the sample lands in a property of the same name and type, and nothing else
    // is written: the record written back is the sample itself.
    void everyRecord()
    {
        QFETCH(QString, name);
        const RecordKind &k = allRecords().at(name);
        const QByteArray sample = readSample(name + QStringLiteral(".json"));
        const QJsonObject expectedFull = object(sample);
        const QJsonObject expectedDefaults = object(readSample(name + QStringLiteral(".defaults.json")));
        // Guards the loops below. With an unreadable sample object() returns nothing, and a loop
        // over no keys would pass without checking anything.
        QVERIFY(!expectedFull.isEmpty());

        const auto full = k.parse(sample);
        QVERIFY(full);
        QCOMPARE(*full, expectedFull);
        // The sample sets every field away from its default, so no key can go unnoticed.
        for (auto it = expectedFull.begin(); it != expectedFull.end(); ++it)
            QVERIFY2(expectedDefaults.value(it.key()) != it.value(), qPrintable(it.key()));

        // The documented defaults: from a fresh record and from an empty object alike.
        QCOMPARE(k.defaults(), expectedDefaults);
        // Unlike defaults(), this goes through the parser, so it also shows that reading an object
        // without keys leaves the member initialisers alone.
        const auto empty = k.parse(QByteArrayLiteral("{}"));
        QVERIFY(empty);
        QCOMPARE(*empty, expectedDefaults);

        // Unknown keys, and known ones spelled in another case, are ignored.
        QJsonObject extra = expectedFull;
        extra.insert(QStringLiteral("unknown_key"), 5);
        extra.insert(QStringLiteral("nested_unknown"), QJsonObject{{QStringLiteral("a"), 1}});
        for (auto it = expectedFull.begin(); it != expectedFull.end(); ++it) {
            QString other = it.key();
            // Flips only the first letter, for example "result" to "Result". This needs keys that
            // start with a letter: a leading underscore has no other case, so the insert would
            // overwrite the real value.
            other[0] = other[0].isUpper() ? other[0].toLower() : other[0].toUpper();
            // The misspelled key gets a value of the wrong type. A reader that ignored case could
            // not take it for the real one without the result drifting from expectedFull.
            extra.insert(other, wrongType(it.value()));
        }
        QCOMPARE(*k.parse(bytes(extra)), expectedFull);

        // Each value of the wrong JSON type leaves its field at the default; so does null.
        QJsonObject wrong;
        QJsonObject nulls;
        for (auto it = expectedFull.begin(); it != expectedFull.end(); ++it) {
            // Only top-level values are swapped: a list turns into an object, a nested object into
            // an array. The fields inside a nested record are exercised through that record's own
            // entry in allRecords().
            wrong.insert(it.key(), wrongType(it.value()));
            nulls.insert(it.key(), QJsonValue::Null);
        }
        QCOMPARE(*k.parse(bytes(wrong)), expectedDefaults);
        QCOMPARE(*k.parse(bytes(nulls)), expectedDefaults);

        // Text that is not a JSON object gives no record at all.
        for (const QByteArray &bad : {QByteArrayLiteral(""), QByteArrayLiteral("{"), QByteArrayLiteral("[]"),
                                      QByteArrayLiteral("null"), QByteArrayLiteral("\"x\""), sample.left(sample.size() / 2)})
            QVERIFY2(!k.parse(bad), bad.constData());
    }

    // Strings the contract leaves absent start null; every other string starts empty but set.
    void absentStringsStartNull()
    {
        // isNull() is asked rather than isEmpty(), because a set but empty QString is empty too
        // and only the null state marks a string as absent.
        const SalesTimeResult s;
        QVERIFY(s.sales_start_datetime.isNull());
        QVERIFY(s.sales_end_datetime.isNull());
        // (The reader hands an empty JSON string over as a null QString, so after parsing only
        // isEmpty() is meaningful; the distinction lives in the fresh record.)

        for (const auto &[name, k] : allRecords()) {
            if (name == QLatin1String("SalesTimeResult"))
                continue;
            // Constructing a QVariant from a QMetaType default-constructs a value of that type,
            // which gives a fresh record without naming its class. constData() then supplies the
            // gadget pointer that readOnGadget() expects.
            QVariant fresh(QMetaType(k.meta->metaType()));
            // Counting from 0 instead of propertyOffset() includes properties inherited from a
            // base gadget.
            for (int i = 0; i < k.meta->propertyCount(); ++i) {
                const QMetaProperty p = k.meta->property(i);
                // Lists and nested records are passed over; strings inside a nested record are
                // checked when the loop reaches that record itself.
                if (p.metaType().id() == QMetaType::QString)
                    QVERIFY2(!p.readOnGadget(fresh.constData()).toString().isNull(), qPrintable(name + QLatin1Char('.') + QString::fromLatin1(p.name())));
            }
        }
    }

    void nestedListsKeepPositionsOfBadElements()
    {
        // The list holds a good element, a bare number, an object with two wrongly typed fields,
        // and an object without kind. The second and third become records with default fields
        // instead of being dropped, so the ids read 1, 0, 0, 4 and the last element keeps index 3.
        const auto r = parsed<CheckPlayPaymentResult>("{\"listData\":[{\"id\":1,\"kind\":\"new\"},7,{\"id\":\"3\",\"kind\":5},{\"id\":4}]}");
        QCOMPARE(r.listData.size(), 4);
        QCOMPARE(r.getTicketIds(), (QList<int>{1, 0, 0, 4}));
        // QString equality treats null and empty as the same, so this checks only that the number
        // 5 did not become text.
        QCOMPARE(r.listData[2].kind, QString());
        QCOMPARE(r.listData[0].kind, QStringLiteral("new"));

        // Goes two lists deep: the outer data array holds panels, and each panel has a data array
        // of its own that holds the tags.
        const auto panel = parsed<SearchWindowTagsResult>("{\"data\":[{\"caption\":\"A\",\"data\":[{\"type\":\"event\",\"id\":2,\"name\":\"S\"}]}]}");
        QCOMPARE(panel.SearchWindowPanelList().size(), 1);
        QCOMPARE(panel.SearchWindowPanelList()[0].TagList()[0].Name(), QStringLiteral("S"));
    }

    void integersOutOfRangeOrFractionalKeepDefaults_data()
    {
        QTest::addColumn<QByteArray>("value");
        QTest::addColumn<int>("expected");
        // The -1 expected here is the field's own default, so it stands for a refused value and
        // not for one that was read.
        QTest::newRow("fraction") << QByteArray("1.5") << -1;
        // The largest int is 2147483647, so this value is refused outright; it is neither clamped
        // nor wrapped.
        QTest::newRow("above int range") << QByteArray("3000000000") << -1;
        // The lower bound itself is accepted. It is written as a subtraction because 2147483648
        // does not fit an int, and the minus sign would be applied only afterwards.
        QTest::newRow("int minimum") << QByteArray("-2147483648") << int(-2147483647 - 1);
        // What counts is the value and not its spelling: 2e2 is exactly 200 and has no fraction.
        QTest::newRow("exponent form of an integer") << QByteArray("2e2") << 200;
        QTest::newRow("numeric string") << QByteArray("\"5\"") << -1;
    }
    void integersOutOfRangeOrFractionalKeepDefaults()
    {
        QFETCH(QByteArray, value);
        QFETCH(int, expected);
        // The number is pasted in as raw text so that the parser sees the form under test. Going
        // through QJsonObject would rewrite 2e2 before it got there.
        const auto r = JsonRecord::parse<PrizesResultData>(QByteArrayLiteral("{\"prize_play_ticket\":") + value + '}');
        QVERIFY(r);
        QCOMPARE(r->PrizePlayTicket(), expected);
    }

    // ---- accessors

    void prizeListTellsMissingFromEmpty_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<bool>("hasList");
        QTest::addColumn<int>("count");
        // This row and the failure rows further down all have a count of 0, so the list size
        // cannot separate them; only HasPrizeDataList() can.
        QTest::newRow("empty list: an empty catalogue") << QByteArray("{\"result\":true,\"data\":[]}") << true << 0;
        // Empty objects still count as entries: each becomes a record with default fields.
        QTest::newRow("two entries") << QByteArray("{\"result\":true,\"data\":[{},{}]}") << true << 2;
        QTest::newRow("no data: a failure") << QByteArray("{\"result\":true}") << false << 0;
        QTest::newRow("null data") << QByteArray("{\"result\":true,\"data\":null}") << false << 0;
        QTest::newRow("data of the wrong type") << QByteArray("{\"result\":true,\"data\":{}}") << false << 0;
    }
    void prizeListTellsMissingFromEmpty()
    {
        QFETCH(QByteArray, json);
        QFETCH(bool, hasList);
        QFETCH(int, count);
        const auto r = JsonRecord::parse<PrizesResult>(json);
        QVERIFY(r);
        // Holds in every row, including the one with data of the wrong type: a bad field is
        // dropped by itself and does not spoil its neighbours.
        QVERIFY(r->Result());
        QCOMPARE(r->HasPrizeDataList(), hasList);
        QCOMPARE(r->PrizeDataList().size(), count);
        QVERIFY(!PrizesResult{}.HasPrizeDataList());
    }

    void prizeEntryDefaults()
    {
        const auto p = parsed<PrizesResultData>("{\"booth_id\":12}");
        QCOMPARE(p.PrizePlayTicket(), -1); // ticket price line stays hidden
        // Without a branch number the label is the bare booth id; with one, the two are joined by
        // a hyphen, as in 12 and "3" giving "12-3".
        QCOMPARE(p.BoothLabel(), QStringLiteral("12"));
        QCOMPARE(parsed<PrizesResultData>("{\"booth_id\":12,\"branch_num\":\"3\"}").BoothLabel(), QStringLiteral("12-3"));
    }

    void sideButton_data()
    {
        QTest::addColumn<QString>("value");
        QTest::addColumn<int>("expected");
        QTest::newRow("right") << QStringLiteral("right") << int(PrizesResultData::right);
        // Only the exact text "right" selects the right side. Another case, padding or an empty
        // string falls back to left.
        QTest::newRow("capital R") << QStringLiteral("Right") << int(PrizesResultData::left);
        QTest::newRow("left") << QStringLiteral("left") << int(PrizesResultData::left);
        QTest::newRow("empty") << QString() << int(PrizesResultData::left);
        QTest::newRow("padded") << QStringLiteral(" right") << int(PrizesResultData::left);
    }
    void sideButton()
    {
        QFETCH(QString, value);
        QFETCH(int, expected);
        PrizesResultData p;
        p.side_button = value;
        QCOMPARE(int(p.SideButton()), expected);
        // Pins the numeric values. Right is 0, so the fallback, left, is not the value a zeroed
        // enum would have.
        QCOMPARE(int(PrizesResultData::right), 0);
        QCOMPARE(int(PrizesResultData::left), 1);
    }

    void versionWithoutDataIsAnEmptyRecord()
    {
        // With data missing, the nested record holds its defaults, so accessors can be chained
        // without first asking whether the data was there.
        const auto v = parsed<VersionResult>("{\"result\":true}");
        QVERIFY(v.Result());
        QVERIFY(!v.VersionData().Show());
        QVERIFY(!v.VersionData().ForceUpdate());
        QVERIFY(v.VersionData().NotForceVersion().isEmpty());
        QVERIFY(v.VersionData().StoreUrl().isEmpty());
        QVERIFY(parsed<SplashTutorialResult>("{\"result\":true}").Data().Image().isEmpty());
    }

    void loginWithEmptyTokenIsStillARecord()
    {
        // The result flag and the token are independent: an answer can report true and still carry
        // no token, so a caller has to look at both.
        const auto l = parsed<LoginResult>("{\"result\":true,\"data\":\"\"}");
        QVERIFY(l.Result());
        QVERIFY(l.Token().isEmpty());
        const auto c = parsed<CheckTokenResult>("{\"error_message\":\"m\"}");
        // Both spellings of the accessor exist and must return the same error_message field.
        QCOMPARE(c.ErrorMassage(), QStringLiteral("m"));
        QCOMPARE(c.ErrorMessage(), QStringLiteral("m"));
    }

    void searchTypeFromString_data()
    {
        QTest::addColumn<QString>("type");
        QTest::addColumn<int>("expected");
        QTest::newRow("all") << QStringLiteral("all") << int(PrizeSearchData::All);
        QTest::newRow("category") << QStringLiteral("category") << int(PrizeSearchData::Category);
        QTest::newRow("playType") << QStringLiteral("playType") << int(PrizeSearchData::PlayType);
        QTest::newRow("event") << QStringLiteral("event") << int(PrizeSearchData::Event);
        QTest::newRow("popular") << QStringLiteral("popular") << int(PrizeSearchData::Popular);
        QTest::newRow("text") << QStringLiteral("text") << int(PrizeSearchData::Text);
        // Matching is case-sensitive: "playType" is known, while "playtype" falls to Other, as
        // does any text outside the six names above.
        QTest::newRow("playtype lower-case t") << QStringLiteral("playtype") << int(PrizeSearchData::Other);
        QTest::newRow("Category capital") << QStringLiteral("Category") << int(PrizeSearchData::Other);
        QTest::newRow("empty") << QString() << int(PrizeSearchData::Other);
        QTest::newRow("unknown") << QStringLiteral("ranking") << int(PrizeSearchData::Other);
    }
    void searchTypeFromString()
    {
        QFETCH(QString, type);
        QFETCH(int, expected);
        QCOMPARE(int(PrizeSearchData::getSearchTypeFromString(type)), expected);
    }

    void tagsBecomeSearches()
    {
        // The second tag has no type. Its type string is empty, which maps to Other, just as in
        // the "empty" row of searchTypeFromString().
        const auto top = parsed<TopTagsResult>("{\"result\":true,\"data\":[{\"type\":\"category\",\"id\":4,\"name\":\"Figures\"},{\"id\":9}]}");
        const PrizeSearchData a = PrizeSearchData::FromTag(top.TopTagList()[0]);
        QCOMPARE(a.Caption, QStringLiteral("Figures"));
        QCOMPARE(a.Id, 4);
        QCOMPARE(a.SearchType, PrizeSearchData::Category);
        QVERIFY(a.Keyword.isEmpty());
        QCOMPARE(PrizeSearchData::FromTag(top.TopTagList()[1]).SearchType, PrizeSearchData::Other);

        // FromTag() accepts this tag class as well. The record is filled by hand here, so the
        // conversion is tested without the parser.
        TagListData t;
        t.type = QStringLiteral("popular");
        t.id = 2;
        t.name = QStringLiteral("Top 10");
        const PrizeSearchData b = PrizeSearchData::FromTag(t);
        QCOMPARE(b.SearchType, PrizeSearchData::Popular);
        QCOMPARE(b.Caption, QStringLiteral("Top 10"));
        QCOMPARE(b.Id, 2);

        const PrizeSearchData fresh;
        QCOMPARE(fresh.SearchType, PrizeSearchData::Other);
        QCOMPARE(fresh.Id, 0);
        QVERIFY(fresh.Caption.isEmpty() && fresh.Keyword.isEmpty());
        // Fixes the number behind the name; inserting an enumerator ahead of Text would shift it
        // and fail here.
        QCOMPARE(int(PrizeSearchData::Text), 6);
    }

    // QML binds the search through lower-camel-case names over the capitalised members.
    void searchDataIsReachableByQmlNames()
    {
        PrizeSearchData d;
        const QMetaObject &mo = PrizeSearchData::staticMetaObject;
        // An unknown name makes indexOfProperty() return -1, and property(-1) is an invalid
        // property whose write returns false. A renamed property therefore fails the check instead
        // of crashing.
        QVERIFY(mo.property(mo.indexOfProperty("caption")).writeOnGadget(&d, QStringLiteral("Bears")));
        QVERIFY(mo.property(mo.indexOfProperty("id")).writeOnGadget(&d, 8));
        QVERIFY(mo.property(mo.indexOfProperty("keyword")).writeOnGadget(&d, QStringLiteral("bear")));
        QVERIFY(mo.property(mo.indexOfProperty("searchType")).writeOnGadget(&d, QVariant::fromValue(PrizeSearchData::Text)));
        QCOMPARE(d.Caption, QStringLiteral("Bears"));
        QCOMPARE(d.Id, 8);
        QCOMPARE(d.Keyword, QStringLiteral("bear"));
        QCOMPARE(d.SearchType, PrizeSearchData::Text);
        // Starts at propertyOffset() to look only at properties the class declares itself, and so
        // also covers ones added later that are not written above.
        for (int i = mo.propertyOffset(); i < mo.propertyCount(); ++i)
            QVERIFY(QChar::fromLatin1(mo.property(i).name()[0]).isLower());
    }

    void ticketKinds_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<int>("expected");
        QTest::newRow("new") << QByteArray("{\"kind\":\"new\"}") << int(TicketTypes::NEW);
        QTest::newRow("login") << QByteArray("{\"kind\":\"login\"}") << int(TicketTypes::LOGIN);
        QTest::newRow("event") << QByteArray("{\"kind\":\"event\"}") << int(TicketTypes::EVENT);
        QTest::newRow("subscription") << QByteArray("{\"kind\":\"subscription\"}") << int(TicketTypes::SUBSCRIPTION);
        QTest::newRow("hoten") << QByteArray("{\"kind\":\"hoten\"}") << int(TicketTypes::HOTEN);
        // EVENT doubles as the fallback, so an unrecognised or absent kind cannot be told from a
        // real event ticket by TicketType() alone.
        QTest::newRow("Login in another case") << QByteArray("{\"kind\":\"Login\"}") << int(TicketTypes::EVENT);
        QTest::newRow("unknown") << QByteArray("{\"kind\":\"gold\"}") << int(TicketTypes::EVENT);
        QTest::newRow("absent") << QByteArray("{}") << int(TicketTypes::EVENT);
    }
    void ticketKinds()
    {
        QFETCH(QByteArray, json);
        QFETCH(int, expected);
        // The optional is dereferenced unchecked, so each row has to hold a valid JSON object;
        // wrong kinds belong inside it.
        QCOMPARE(int(JsonRecord::parse<TicketData>(json)->TicketType()), expected);
    }

    void boothPaymentsAndCameras()
    {
        const auto none = parsed<BoothResultData>("{\"booth_id\":3}");
        QVERIFY(!none.AcceptsPoint());
        QVERIFY(!none.AcceptsTicket());
        QCOMPARE(none.BoothLabel(), QStringLiteral("3"));
        // The list decides each payment separately: "ticket" is found, "point" is not, and the
        // additional "card" entry disturbs neither.
        const auto some = parsed<BoothResultData>("{\"booth_id\":3,\"branch_num\":\"1\",\"play_payments\":[\"ticket\",\"card\"]}");
        QVERIFY(!some.AcceptsPoint());
        QVERIFY(some.AcceptsTicket());
        QCOMPARE(some.BoothLabel(), QStringLiteral("3-1"));
        const auto booth = parsed<BoothResult>("{\"result\":true,\"data\":{\"data_booth\":40,\"data_prize\":0}}");
        QCOMPARE(booth.BoothData().DataBooth(), 40);
        QCOMPARE(booth.BoothData().DataPrize(), 0);

        const auto cams = parsed<BoothCameraStatusResult>("{\"data\":[{\"cameraNo\":2},{\"cameraNo\":3,\"status\":false}]}");
        QCOMPARE(cams.CameraData().size(), 2);
        QVERIFY(cams.CameraData()[0].Status()); // no status: a working camera
        QVERIFY(!cams.CameraData()[1].Status());
        QVERIFY(parsed<BoothCameraStatusResult>("{}").CameraData().isEmpty());
    }

    void paymentDefaultsThatShow()
    {
        const auto packs = parsed<PaymentPointsResult>("{\"result\":true,\"data\":{\"normal\":[{\"id\":1,\"point\":100}]}}");
        QCOMPARE(packs.PaymentPoints().Normal().size(), 1);
        QCOMPARE(packs.PaymentPoints().Normal()[0].Bonus(), -1); // not 0: the label shows "-1"
        QVERIFY(packs.PaymentPoints().Discount().isEmpty());

        // The outer result says the request was answered; payment inside data says how the payment
        // stands. Here the first is true and the second false.
        const auto pay = parsed<PaymentResultResult>("{\"result\":true,\"data\":{\"payment\":false}}");
        QVERIFY(!pay.Data().Payment());
        QVERIFY(pay.Data().Status().isEmpty());

        // Only the login list is present in this answer, and the absent event list reads as an
        // empty one.
        const auto tickets = parsed<TicketsLoginResult>("{\"result\":true,\"loginTickets\":[{\"num\":1}]}");
        QCOMPARE(tickets.LoginTicketData().size(), 1);
        QVERIFY(tickets.EventTicketData().isEmpty());
        // In these two answers the number sits directly under its key, with no nested record
        // around it.
        QCOMPARE(parsed<PointIndexResult>("{\"data\":250}").UserPoint(), 250);
        QCOMPARE(parsed<TicketIndexResult>("{\"total\":3}").UserTicket(), 3);
    }
};

// The records need no window system, so a core application is enough. The moc output is included
// below because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_GUILESS_MAIN(TstApiRecords)
#include "tst_api_records.moc"
