// Settings assets, constants, singletons, the application object and the tolerant JSON readers.
#include "AppHarness.h"
#include "frame/App.h"
#include "frame/FrameDriver.h"
#include "frame/Routine.h"
#include "frame/DF.h"
#include "frame/Environment.h"
#include "frame/JsonRecord.h"
#include "frame/MyExtensions.h"
#include "storage/Preferences.h"
#include "frame/SingletonComponent.h"

#include <QJsonDocument>
#include <QPointer>
#include <QQmlEngine>
#include <QTemporaryDir>
#include <QTest>

// Checks the App object with its per-App controllers, then the settings, language, colour and JSON
// helpers. init() gives each test a new App and cleanup() clears the settings override before
// destroying it, so controllers made through Instance() start afresh. The witness and counted
// types write their own destruction into variables of the test, which is how the teardown order
// becomes visible after an App is gone. The two gadget records serve the JSON reader, which
// matches keys to their Q_PROPERTY names.
class BareController : public QObject, public SingletonComponent<BareController>
{
    Q_OBJECT
};

// Notes, as it goes, which frame driver it had and what else of its App was still there.
class WitnessController : public QObject, public SingletonComponent<WitnessController>
{
    Q_OBJECT
public:
    ~WitnessController() override
    {
        // Null unless a test has attached a Seen, so a witness made for another purpose records
        // nothing.
        if (seen) {
            seen->driver = &FrameDriver::instance();
            seen->bareStillThere = BareController::HasInstance();
        }
    }
    // Kept apart from the controller so that the findings can be read after the controller is
    // destroyed.
    struct Seen {
        FrameDriver *driver = nullptr;
        bool bareStillThere = false;
    };
    // Not owned. It is written from the destructor, so the Seen must outlive the App that holds
    // this controller.
    Seen *seen = nullptr;
};

// Appends its number to the shared list when destroyed, so the list ends up in order of
// destruction. The list must outlive the object.
struct Counted {
    explicit Counted(QList<int> *ends, int n) : ends(ends), n(n) {}
    ~Counted() { ends->append(n); }
    QList<int> *ends;
    int n;
};
// Each N is a distinct type, so App::get() can hold several of these side by side.
template <int N>
struct CountedAs : Counted {
    using Counted::Counted;
};

class ConfiguredController : public QObject, public SingletonComponent<ConfiguredController>
{
    Q_OBJECT
    Q_PROPERTY(int level MEMBER level)
public:
    // Stays 0 unless an asset sets it, so any other value after loading comes from the asset.
    int level = 0;
};

struct InnerRecord {
    Q_GADGET
    Q_PROPERTY(int id MEMBER id)
    Q_PROPERTY(QString name MEMBER name)
public:
    // Neither default is a value that a missing key would give if the reader zeroed its fields: an
    // item with only an id must still say "none".
    int id = -1;
    QString name = QStringLiteral("none");
    bool operator==(const InnerRecord &) const = default;
};

// One property for each kind of value the reader handles: scalars, a nested gadget, a list of
// gadgets, and lists of strings and ints.
struct OuterRecord {
    Q_GADGET
    Q_PROPERTY(bool result MEMBER result)
    Q_PROPERTY(int count MEMBER count)
    Q_PROPERTY(qint64 big MEMBER big)
    Q_PROPERTY(double ratio MEMBER ratio)
    Q_PROPERTY(QString text MEMBER text)
    Q_PROPERTY(InnerRecord inner MEMBER inner)
    Q_PROPERTY(QList<InnerRecord> items MEMBER items)
    Q_PROPERTY(QStringList tags MEMBER tags)
    Q_PROPERTY(QList<int> numbers MEMBER numbers)
public:
    bool result = false;
    // Defaults such as 5, 1.5 and "default" are not zero or empty, so a field that was left alone
    // can be told from one that was cleared.
    int count = 5;
    qint64 big = 0;
    double ratio = 1.5;
    QString text = QStringLiteral("default");
    InnerRecord inner;
    QList<InnerRecord> items;
    QStringList tags;
    QList<int> numbers;
};

class TstEnvironment : public QObject
{
    Q_OBJECT
    AppHarness h;
    std::unique_ptr<App> app; // a fresh application per test

private Q_SLOTS:
    void initTestCase()
    {
        AppHarness::engine();
        // Makes the type available to QML under CatchovaTest 1.0, so that an asset can create it
        // and set its level.
        qmlRegisterType<ConfiguredController>("CatchovaTest", 1, 0, "ConfiguredController");
    }
    // The previous App is already gone, because cleanup() also runs after a failed test. Two Apps
    // overlap only where a test nests one itself.
    void init() { app = std::make_unique<App>(); }
    void cleanup()
    {
        // The override is set through a static function, so it is cleared by hand instead of being
        // left to the App's destruction.
        Environment::SetSettingsOverride({});
        app.reset();
    }

    // A fresh application answers fresh controllers; the earlier one's stay as they were and
    // are answered again once the fresh one is gone, and go with their own App.
    void eachAppHasItsOwnControllers()
    {
        BareController *outer = BareController::Instance();
        // QPointer turns null when its object is destroyed, so the later checks never touch a
        // dangling pointer.
        QPointer<BareController> outerAlive = outer;
        FrameDriver *outerDriver = &FrameDriver::instance();
        QPointer<BareController> innerAlive;
        {
            App inner;
            QCOMPARE(App::current(), &inner);
            // Asked before Instance(), which would create the controller and make the answer true.
            QVERIFY(!BareController::HasInstance());
            innerAlive = BareController::Instance();
            QVERIFY(innerAlive && innerAlive.data() != outer);
            QVERIFY(&FrameDriver::instance() != outerDriver);
        }
        QVERIFY(innerAlive.isNull());
        QCOMPARE(App::current(), app.get());
        QCOMPARE(BareController::Instance(), outer);
        QCOMPARE(&FrameDriver::instance(), outerDriver);
        // Ends the outer App early to see its controller go too. cleanup() then resets an empty
        // pointer, which does nothing.
        app.reset();
        QVERIFY(outerAlive.isNull());
    }

    // Controllers go newest first, and all before the frame driver: whatever one cancels or
    // removes on its way out still reaches its own App's driver. A routine waiting in that
    // driver is dropped with it, never resumed.
    void controllersGoNewestFirstAndTheDriverLast()
    {
        // These variables are written by destructors that run when the inner App goes, so they are
        // declared outside its block.
        QList<int> ends;
        WitnessController::Seen seen;
        bool resumed = false;
        bool unwound = false;
        RoutineOwner owner;
        FrameDriver *driver = nullptr;
        {
            App inner;
            driver = &FrameDriver::instance();
            CountedAs<1> *first = &inner.get<CountedAs<1>>([&] { return new CountedAs<1>(&ends, 1); });
            WitnessController::Instance()->seen = &seen;
            BareController::Instance();
            inner.get<CountedAs<2>>([&] { return new CountedAs<2>(&ends, 2); });
            // The factory here would build number 9. Getting the first object back, with no 9 in
            // the list of ends, shows that an existing object is returned without running it.
            QCOMPARE(&inner.get<CountedAs<1>>([&] { return new CountedAs<1>(&ends, 9); }), first);
            auto wait = [&]() -> Routine<> {
                // The guard lives in the coroutine frame, so its destructor reports that the frame
                // was destroyed even though the body never went on. It holds its own pointer to
                // the flag because the lambda and its captures are gone before the inner App is.
                struct Unwind {
                    bool *flag;
                    ~Unwind() { *flag = true; }
                } guard{&unwound};
                co_await waitSeconds(1);
                resumed = true;
            };
            owner.start(wait());
            // One 16 ms frame is far short of the 1 s wait, so the routine is still suspended when
            // the inner App is destroyed.
            FrameDriver::instance().step(16);
        }
        // Number 2 was made last and so goes first.
        QCOMPARE(ends, (QList<int>{2, 1}));
        // Only the address is compared, since that driver no longer exists.
        QCOMPARE(seen.driver, driver);
        QVERIFY(!seen.bareStillThere); // made after the witness, so gone before it
        // The owner outlives the driver its routine waited in, so stopping must cope with a
        // routine that has already been dropped.
        owner.stopAll();
        // The outer App's driver is current again. Running it well past 1 s shows that the wait
        // was not carried over to it.
        FrameDriver::instance().stepFor(2000);
        QVERIFY(!resumed);
        QVERIFY(unwound);
    }

    void stagingAssetIsTheDefaultAndCached()
    {
        Environment *env = Environment::Instance();
        QVERIFY(env->m_UseStaging);
        const ProductFlavors &f = env->GetProductFlavors();
        QVERIFY(f.m_EnvStaging);
        QVERIFY(f.m_UrlApi.startsWith(QStringLiteral("https://127.0.0.1")));
        QCOMPARE(f.m_BaseApiVersion, QStringLiteral("1.0"));
        QVERIFY(!f.m_SessionKey.isEmpty());
        env->m_UseStaging = false; // cached until forced
        QVERIFY(env->GetProductFlavors().m_EnvStaging);
        // Passing true reads the settings again, and only then does the changed m_UseStaging take
        // effect.
        QVERIFY(env->GetProductFlavors(true).m_EnvProduction);
    }

    void missingSettingsAssetReadsEmpty()
    {
        Environment *env = Environment::Instance();
        // The application name takes part in finding the settings, so a name without an asset
        // makes the forced read come up empty. The caller still gets a usable object whose fields
        // have their defaults.
        env->m_ApplicationName = QStringLiteral("NoSuchApp");
        const ProductFlavors &f = env->GetProductFlavors(true);
        QVERIFY(f.m_UrlApi.isEmpty());
        QVERIFY(f.m_UrlWs.isEmpty());
        QVERIFY(f.m_UrlWWW.isEmpty());
        QVERIFY(f.m_SessionKey.isEmpty());
        QVERIFY(!f.m_EnvStaging);
    }

    void settingsFileOverridesTheAsset()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("settings.json"));
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        // The key "extra" matches no field and must be ignored. m_UrlWs is left out on purpose: it
        // must read as empty and not be filled in from the asset.
        file.write("{\"m_UrlApi\":\"https://127.0.0.1:4000\",\"m_SessionKey\":\"sk\",\"ca_file\":\"/tmp/ca.pem\",\"extra\":1}");
        // Closing flushes the text to disk before the settings reader opens the same path.
        file.close();
        Environment::SetSettingsOverride(path);
        const ProductFlavors &f = Environment::Instance()->GetProductFlavors(true);
        QCOMPARE(f.m_UrlApi, QStringLiteral("https://127.0.0.1:4000"));
        QCOMPARE(f.m_SessionKey, QStringLiteral("sk"));
        QCOMPARE(f.ca_file, QStringLiteral("/tmp/ca.pem"));
        QVERIFY(f.m_UrlWs.isEmpty());

        // An unreadable override reads as empty, never as the other asset.
        Environment::SetSettingsOverride(dir.filePath(QStringLiteral("missing.json")));
        // Must come before the call that warns. QtTest also fails the test if the announced
        // message never arrives, so this checks the warning as well as hiding it.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("cannot be read")));
        QVERIFY(Environment::Instance()->GetProductFlavors(true).m_UrlApi.isEmpty());
    }

    void languageCodes_data()
    {
        QTest::addColumn<int>("stored");
        QTest::addColumn<QString>("code");
        QTest::newRow("Japanese") << 0 << QStringLiteral("ja");
        QTest::newRow("English") << 1 << QStringLiteral("en");
        QTest::newRow("ChineseSimplified") << 2 << QStringLiteral("zh");
        QTest::newRow("ChineseTraditional") << 3 << QStringLiteral("zh-TW");
        QTest::newRow("Other") << 20 << QStringLiteral("en");
        // A number without a mapping falls back to English, as 20 and a missing key do.
        QTest::newRow("unknown value") << 7 << QStringLiteral("en");
        // The value -1 is never written: languageCodes() takes a negative number as a request to
        // delete the key.
        QTest::newRow("nothing stored") << -1 << QStringLiteral("en");
    }
    void languageCodes()
    {
        QFETCH(int, stored);
        QFETCH(QString, code);
        if (stored < 0)
            Preferences::DeleteKey(DF::PREFS_KEY_APP_LANGUAGE);
        else
            Preferences::SetInt(DF::PREFS_KEY_APP_LANGUAGE, stored);
        QCOMPARE(Environment::Instance()->GetLanguageCode(), code);
        Preferences::DeleteKey(DF::PREFS_KEY_APP_LANGUAGE);
    }

    void colours_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QColor>("colour");
        QTest::newRow("brand") << QStringLiteral("#ff215d") << QColor(0xff, 0x21, 0x5d);
        // Text that is not a colour gives opaque black, which is a valid QColor, so callers need
        // not test for an invalid one.
        QTest::newRow("garbage") << QStringLiteral("pink-ish") << QColor(0, 0, 0, 255);
        QTest::newRow("empty") << QString() << QColor(0, 0, 0, 255);
    }
    void colours()
    {
        QFETCH(QString, text);
        QFETCH(QColor, colour);
        QCOMPARE(DF::GetColorFromRgbString(text), colour);
        QCOMPARE(DF::BaseColor, QColor(0xff, 0x21, 0x5d));
    }

    void attributionEventTokensAreBuildSettings()
    {
        // Only names are compared, so the outcome does not depend on the token values. Login has a
        // guest variant and the subscription purchase has none.
        const QStringList &names = DF::AdjustEventTokenNames();
        QVERIFY(names.contains(QStringLiteral("AdjustCompleteLogin")));
        QVERIFY(names.contains(QStringLiteral("AdjustCompleteLoginGuest")));
        QVERIFY(names.contains(QStringLiteral("AdjustPurchaseSubscription")));
        QVERIFY(!names.contains(QStringLiteral("AdjustPurchaseSubscriptionGuest")));
        // An unknown name answers with an empty string instead of failing.
        QCOMPARE(DF::AdjustEventToken(QStringLiteral("AdjustNoSuchEvent")), QString());
    }

    void secondSingletonDestroysItself()
    {
        // The first one constructed takes the place of the instance. The second finds it taken,
        // marks itself as a duplicate and leaves the first registered.
        auto *first = new BareController;
        QPointer<BareController> second = new BareController;
        QCOMPARE(BareController::Instance(), first);
        QVERIFY(second->IsDuplicate());
        QCoreApplication::sendPostedEvents(); // the duplicate schedules its own removal
        // Deferred deletions normally wait until control returns to the event loop. Naming the
        // event type delivers them here, where no loop is running.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(second.isNull());
        QCOMPARE(BareController::Instance(), first);
        delete first;
        // Deleting the controller by hand must also unregister it, otherwise Instance() would hand
        // out a dangling pointer.
        QVERIFY(!BareController::HasInstance());
    }

    void instanceWithoutAssetIsBareAndNamed()
    {
        BareController *c = BareController::Instance();
        QVERIFY(c);
        QCOMPARE(c->objectName(), QStringLiteral("BareController"));
        QCOMPARE(BareController::Instance(), c);
        delete c;
    }

    void instanceLoadsItsConfiguredAsset()
    {
        ConfiguredController *c = ConfiguredController::Instance();
        // The member starts at 0, so 7 can only have come from the asset.
        QCOMPARE(c->level, 7);
        QCOMPARE(c->objectName(), QStringLiteral("ConfiguredController"));
        delete c;
    }

    void tolerantReaders_data()
    {
        // Each row holds one JSON object and what the four readers must make of key "k". No input
        // is an error: a value that does not fit gives 0, an empty string or false.
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<QString>("key");
        QTest::addColumn<int>("asInt");
        QTest::addColumn<float>("asFloat");
        QTest::addColumn<QString>("asString");
        QTest::addColumn<bool>("asBool");
        QTest::newRow("number") << QByteArray("{\"k\":42}") << "k" << 42 << 42.0f << "42" << true;
        // A string holding a number is converted by the numeric readers, but GetBool does not
        // treat it as a non-zero number.
        QTest::newRow("numeric string") << QByteArray("{\"k\":\"17\"}") << "k" << 17 << 17.0f << "17" << false;
        QTest::newRow("abc") << QByteArray("{\"k\":\"abc\"}") << "k" << 0 << 0.0f << "abc" << false;
        // GetInt gives 0 here and not 2: a fraction is refused, not truncated. GetBool still sees
        // a non-zero number.
        QTest::newRow("fraction") << QByteArray("{\"k\":2.5}") << "k" << 0 << 2.5f << "2.5" << true;
        QTest::newRow("absent") << QByteArray("{\"x\":1}") << "k" << 0 << 0.0f << "" << false;
        QTest::newRow("bool") << QByteArray("{\"k\":true}") << "k" << 0 << 0.0f << "true" << true;
        // The text is matched without regard to this capital T.
        QTest::newRow("string true") << QByteArray("{\"k\":\"True\"}") << "k" << 0 << 0.0f << "True" << true;
        QTest::newRow("null") << QByteArray("{\"k\":null}") << "k" << 0 << 0.0f << "" << false;
        // A nested object comes back from GetString as compact JSON text.
        QTest::newRow("object") << QByteArray("{\"k\":{\"a\":1}}") << "k" << 0 << 0.0f << "{\"a\":1}" << false;
        QTest::newRow("zero") << QByteArray("{\"k\":0}") << "k" << 0 << 0.0f << "0" << false;
    }
    void tolerantReaders()
    {
        QFETCH(QByteArray, json);
        QFETCH(QString, key);
        const QJsonObject obj = QJsonDocument::fromJson(json).object();
        QTEST(MyExtensions::GetInt(obj, key), "asInt");
        QTEST(MyExtensions::GetFloat(obj, key), "asFloat");
        QTEST(MyExtensions::GetString(obj, key), "asString");
        QTEST(MyExtensions::GetBool(obj, key), "asBool");
        // Presence depends on the key alone. In the "null" row the key exists, so there is a value
        // even though the four readers give their defaults.
        QCOMPARE(MyExtensions::SafeGetValue(obj, key).has_value(), obj.contains(key));
    }
    void tolerantReadersOnMissingObject()
    {
        // With no object at all the readers give the same defaults as for an absent key.
        QCOMPARE(MyExtensions::GetInt(nullptr, QStringLiteral("k")), 0);
        QCOMPARE(MyExtensions::GetString(nullptr, QStringLiteral("k")), QString());
        QCOMPARE(MyExtensions::GetBool(nullptr, QStringLiteral("k")), false);
        QVERIFY(!MyExtensions::SafeGetValue(nullptr, QStringLiteral("k")));
    }

    void recordReaderFillsByName()
    {
        // Two traits of this text matter: 12345678901 is above the 32-bit limit of 2147483647, so
        // it tests the 64-bit path, and unknown keys appear both at the top and inside an item,
        // where they must be skipped.
        const auto r = JsonRecord::parse<OuterRecord>("{             \"result\": true, \"count\": 3, \"big\": 12345678901, \"ratio\": 0.25, \"text\": \"hi\",             \"inner\": {\"id\": 9, \"name\": \"n\"},             \"items\": [{\"id\": 1}, {\"id\": 2, \"name\": \"two\", \"unknown\": 0}],             \"tags\": [\"a\", \"b\"], \"numbers\": [4, 5], \"ignored\": {\"deep\": [1]}         }");
        QVERIFY(r);
        QCOMPARE(r->result, true);
        QCOMPARE(r->count, 3);
        QCOMPARE(r->big, 12345678901LL);
        QCOMPARE(r->ratio, 0.25);
        QCOMPARE(r->text, QStringLiteral("hi"));
        QCOMPARE(r->inner, (InnerRecord{9, QStringLiteral("n")}));
        QCOMPARE(r->items.size(), 2);
        // The first item has no name, so it keeps the default of InnerRecord.
        QCOMPARE(r->items[0], (InnerRecord{1, QStringLiteral("none")}));
        QCOMPARE(r->items[1], (InnerRecord{2, QStringLiteral("two")}));
        QCOMPARE(r->tags, QStringList({QStringLiteral("a"), QStringLiteral("b")}));
        QCOMPARE(r->numbers, QList<int>({4, 5}));
    }

    void recordReaderKeepsDefaultsOnWrongTypes()
    {
        // Every value here has the wrong JSON type for its field. Unlike MyExtensions::GetInt,
        // which turns "17" into 17, this reader does not convert: "3" leaves count at 5, and 1.5
        // leaves big at 0.
        const auto r = JsonRecord::parse<OuterRecord>("{             \"result\": \"yes\", \"count\": \"3\", \"big\": 1.5, \"ratio\": null, \"text\": 12,             \"inner\": [1], \"items\": {\"id\": 1}, \"tags\": \"a\"         }");
        QVERIFY(r);
        const OuterRecord d;
        QCOMPARE(r->result, d.result);
        QCOMPARE(r->count, d.count);
        QCOMPARE(r->big, d.big);
        QCOMPARE(r->ratio, d.ratio);
        QCOMPARE(r->text, d.text);
        QCOMPARE(r->inner, d.inner);
        QVERIFY(r->items.isEmpty());
        QVERIFY(r->tags.isEmpty());
    }

    void recordReaderRejectsInvalidJson_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::newRow("empty") << QByteArray();
        QTest::newRow("html") << QByteArray("<html>502</html>");
        QTest::newRow("truncated") << QByteArray("{\"count\": 3");
        // Valid JSON, yet refused because a record needs an object at the top level.
        QTest::newRow("array") << QByteArray("[1,2]");
    }
    void recordReaderRejectsInvalidJson()
    {
        QFETCH(QByteArray, json);
        QVERIFY(!JsonRecord::parse<OuterRecord>(json));
    }

    void recordRoundTrip()
    {
        OuterRecord r;
        r.count = 11;
        r.items = {InnerRecord{3, QStringLiteral("x")}};
        // toJson() gives an object that fromObject() takes directly, so no text is written or
        // parsed in between.
        const auto back = JsonRecord::fromObject<OuterRecord>(JsonRecord::toJson(r));
        QCOMPARE(back.count, 11);
        QCOMPARE(back.items, r.items);
    }
};

QTEST_MAIN(TstEnvironment)
#include "tst_environment.moc"
