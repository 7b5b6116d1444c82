// Decoding the play channel's incoming events, without a socket: event name and payload in,
// typed message out. Wrong shapes are dropped (Ignored) or read as defaults, leniently.
#include "play/GameSocket.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QTest>

// Feeds GameSocket::Decode a table of event names and JSON payloads and compares the typed message
// that comes back, field by field. A row's payload text passes through json() to become the value
// a socket would hand over, while Want builds the expected message by setting just the fields the
// event is meant to fill. Fields left alone keep their defaults, so a row also fails when the
// decoder fills something it should not. A separate test pins the list of subscribed event names,
// which has to move together with the names Decode accepts.
Q_DECLARE_METATYPE(GameSocketMessage)

namespace {

using E = GameSocketEvent;

// Turns a row's payload text into one JSON value. Empty text stands for an event that came without
// an argument and gives Undefined, which is not the same as the text null.
QJsonValue json(const QString &text)
{
    if (text.isEmpty())
        return QJsonValue(QJsonValue::Undefined);
    // The brackets are needed because a QJsonDocument holds an array or an object at its top
    // level. With them a bare 5, "x" or null parses too, as element 0 of a one-element array.
    const QJsonDocument d = QJsonDocument::fromJson(QByteArray("[") + text.toUtf8() + "]");
    // Stops on a typing mistake in a row. In a build without assertions the malformed text would
    // give an empty array, and at(0) would then return Undefined, the same as a missing payload.
    Q_ASSERT(d.isArray());
    return d.array().at(0);
}

// The expected message, field by field.
struct Want {
    GameSocketMessage m;
    // The setters below return *this, so a row can chain them on a temporary, as in
    // Want(E::PlayKeep).result(true).text("fp-9").
    explicit Want(E e) { m.event = e; }
    Want &number(int v) { m.payload.number = v; return *this; }
    Want &ms(float v) { m.payload.ms = v; return *this; }
    Want &result(bool v) { m.payload.result = v; return *this; }
    Want &state(GameState v) { m.payload.state = v; return *this; }
    Want &text(const char *v) { m.payload.text = QString::fromUtf8(v); return *this; }
    // Text that does not parse to an object gives an empty object here without a warning, so a
    // typo in a row shows up later as a mismatch.
    Want &object(const char *v) { m.payload.object = QJsonDocument::fromJson(v).object(); return *this; }
};

} // namespace

// Q_OBJECT in a .cpp file needs the matching .moc include at the end, and the test slots are found
// through that generated code.
class TstGameSocketDecode : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // Qt Test pairs this with decode() by the _data suffix and runs decode() once per row.
    void decode_data();
    void decode();
    void listensToEveryDecodedEvent();
};

void TstGameSocketDecode::decode_data()
{
    QTest::addColumn<QString>("event");
    QTest::addColumn<QString>("payload");
    QTest::addColumn<GameSocketMessage>("want");
    // The values must be streamed in the order and with the exact types of the columns above. The
    // row name is what a failure prints, so it should stay unique.
    const auto row = [](const char *name, const char *event, const char *payload, const Want &w) {
        QTest::newRow(name) << QString::fromLatin1(event) << QString::fromUtf8(payload) << w.m;
    };
    // Lifecycle: the payload does not matter.
    row("connect", "connect", "", Want(E::Connect));
    row("close", "close", "", Want(E::Ended));
    row("reconnect", "reconnect", "3", Want(E::Ended));
    row("disconnect", "disconnect", "\"transport close\"", Want(E::Ended));
    row("get_init", "get_init", "null", Want(E::GetInit));
    row("connect_error is not heard", "connect_error", "\"refused\"", Want(E::Ignored));
    row("error is not heard", "error", "\"x\"", Want(E::Ignored));
    row("unknown event", "dance", "{\"event\":\"start\"}", Want(E::Ignored));
    row("names are exact", "Point", "5", Want(E::Ignored));

    // data_info: the first key present decides, in this order.
    row("continue limit before the rest", "data_info", "{\"keep_time\":1,\"continue_limit\":\"3\",\"assist_ratio\":4}",
        Want(E::ContinueLimit).number(3));
    row("continue limit not numeric", "data_info", "{\"continue_limit\":\"many\"}", Want(E::ContinueLimit).number(0));
    // A null value still counts as a present key, so the message is delivered with 0 and not
    // dropped.
    row("continue limit null", "data_info", "{\"continue_limit\":null}", Want(E::ContinueLimit).number(0));
    // The object is passed on whole, including keys the decoder does not know, such as x.
    row("assist ratio, whole object", "data_info", "{\"assist_ratio\":40,\"x\":1}",
        Want(E::AssistRatio).object("{\"assist_ratio\":40,\"x\":1}"));
    row("continue time", "data_info", "{\"continue_time\":15000.5}", Want(E::ContinueTime).ms(15000.5f));
    row("continue time as text", "data_info", "{\"continue_time\":\" 800 \"}", Want(E::ContinueTime).ms(800.0f));
    row("keep time", "data_info", "{\"keep_time\":60000}", Want(E::KeepTime).ms(60000.0f));
    row("keep time not numeric", "data_info", "{\"keep_time\":\"soon\"}", Want(E::KeepTime).ms(0.0f));
    // 1e300 is a valid double but far above the largest float, about 3.4e38. The expected result
    // is 0, not infinity.
    row("keep time beyond a float", "data_info", "{\"keep_time\":1e300}", Want(E::KeepTime).ms(0.0f));
    row("data_info without a known key", "data_info", "{\"point\":1}", Want(E::Ignored));
    row("data_info a string", "data_info", "\"point\"", Want(E::Ignored));
    row("data_info an array", "data_info", "[{\"continue_limit\":1}]", Want(E::Ignored));

    // Bare numbers: anything that does not read as an int is 0, and still delivered.
    row("entries", "entries", "4", Want(E::Entries).number(4));
    row("entries as text", "entries", "\" 4\"", Want(E::Entries).number(4));
    // A fraction is not truncated: 4.5 gives 0, not 4.
    row("entries fractional", "entries", "4.5", Want(E::Entries).number(0));
    // 3000000000 is above 2147483647, the largest 32-bit int. It must become 0 and not wrap to a
    // negative count.
    row("entries beyond 32 bits", "entries", "3000000000", Want(E::Entries).number(0));
    row("entries an object", "entries", "{}", Want(E::Entries).number(0));
    row("entries a bool", "entries", "true", Want(E::Entries).number(0));
    row("entries missing", "entries", "", Want(E::Entries).number(0));
    row("audience", "audience", "-9", Want(E::Audience).number(-9));
    row("audience null", "audience", "null", Want(E::Audience).number(0));

    // The number may come bare or under a "point" key, and both forms give the same message.
    row("point, bare number", "point", "120", Want(E::Point).number(120));
    row("point, object", "point", "{\"point\":120}", Want(E::Point).number(120));
    row("point, object with text", "point", "{\"point\":\"120\"}", Want(E::Point).number(120));
    row("point, not numeric", "point", "\"lots\"", Want(E::Point).number(0));
    // An object lacking the key still delivers 0, unlike booth_status below, where a missing flag
    // drops the event.
    row("point, object without point", "point", "{\"balance\":5}", Want(E::Point).number(0));
    row("point, array", "point", "[120]", Want(E::Point).number(0));

    row("booth in maintenance", "booth_status", "{\"maintenance\":true}", Want(E::BoothStatus).result(true));
    row("booth open", "booth_status", "{\"maintenance\":false}", Want(E::BoothStatus).result(false));
    // The text is matched without regard to case, and the number 1 counts as true as well. An
    // object is not a flag and reads as false.
    row("maintenance as text", "booth_status", "{\"maintenance\":\"TRUE\"}", Want(E::BoothStatus).result(true));
    row("maintenance as number", "booth_status", "{\"maintenance\":1}", Want(E::BoothStatus).result(true));
    row("maintenance an object", "booth_status", "{\"maintenance\":{}}", Want(E::BoothStatus).result(false));
    row("booth_status without the flag", "booth_status", "{}", Want(E::Ignored));
    row("booth_status not an object", "booth_status", "true", Want(E::Ignored));

    // count: branch "2" is ours.
    row("count, own branch", "count", "{\"branch_prize\":{\"1\":{\"prize_stock\":9},\"2\":{\"prize_stock\":5}}}",
        Want(E::Stock).number(5));
    row("count, stock as text", "count", "{\"branch_prize\":{\"2\":{\"prize_stock\":\"0\"}}}", Want(E::Stock).number(0));
    // A stock that is present but unreadable is delivered as 0, whereas an absent one, as in "no
    // stock" below, drops the event.
    row("count, stock not numeric", "count", "{\"branch_prize\":{\"2\":{\"prize_stock\":\"n/a\"}}}", Want(E::Stock).number(0));
    row("count, other branch only", "count", "{\"branch_prize\":{\"1\":{\"prize_stock\":9}}}", Want(E::Ignored));
    row("count, no stock", "count", "{\"branch_prize\":{\"2\":{}}}", Want(E::Ignored));
    row("count, branch not an object", "count", "{\"branch_prize\":{\"2\":5}}", Want(E::Ignored));
    row("count, branches not an object", "count", "{\"branch_prize\":[{\"prize_stock\":5}]}", Want(E::Ignored));
    row("count, no branches", "count", "{\"other\":1}", Want(E::Ignored));
    row("count not an object", "count", "5", Want(E::Ignored));

    // Two different words lead to the same MAINTENANCE state.
    row("status sys_maintenance", "status", "{\"status\":\"sys_maintenance\"}", Want(E::Unavailable).state(GameState::MAINTENANCE));
    row("status maintenance", "status", "{\"status\":\"maintenance\"}", Want(E::Unavailable).state(GameState::MAINTENANCE));
    row("status sold_out", "status", "{\"status\":\"sold_out\"}", Want(E::Unavailable).state(GameState::SOLD_OUT));
    row("status replenish", "status", "{\"status\":\"replenish\"}", Want(E::Unavailable).state(GameState::REPLENISH));
    row("status words are exact", "status", "{\"status\":\"Sold_Out\"}", Want(E::StatusOther));
    row("camera error", "status", "{\"status\":\"error\",\"data\":\"camera\",\"cameraNo\":2}", Want(E::CameraError).number(2));
    row("camera success as text", "status", "{\"status\":\"success\",\"data\":\"camera\",\"cameraNo\":\"3\"}",
        Want(E::CameraSuccess).number(3));
    // Zero, a missing number and unreadable text are all dropped, so 0 cannot reach the receiver
    // as a camera number.
    row("camera 0", "status", "{\"status\":\"error\",\"data\":\"camera\",\"cameraNo\":0}", Want(E::Ignored));
    row("camera number missing", "status", "{\"status\":\"success\",\"data\":\"camera\"}", Want(E::Ignored));
    row("camera number not numeric", "status", "{\"status\":\"error\",\"data\":\"camera\",\"cameraNo\":\"front\"}",
        Want(E::Ignored));
    row("error of something else", "status", "{\"status\":\"error\",\"data\":\"motor\",\"cameraNo\":2}", Want(E::StatusOther));
    // The status word decides before the camera data is looked at: sold_out stays Unavailable and
    // the camera number is not carried over.
    row("camera data, other status", "status", "{\"status\":\"sold_out\",\"data\":\"camera\",\"cameraNo\":2}",
        Want(E::Unavailable).state(GameState::SOLD_OUT));
    row("status open", "status", "{\"status\":\"open\"}", Want(E::StatusOther));
    // A status of the wrong type is still a status and gives StatusOther. Without the key the
    // event is dropped.
    row("status a number", "status", "{\"status\":5}", Want(E::StatusOther));
    row("status without status", "status", "{\"data\":\"camera\"}", Want(E::Ignored));
    row("status not an object", "status", "\"sold_out\"", Want(E::Ignored));

    row("alert text", "alert", "\"Come back later\"", Want(E::Alert).text("Come back later"));
    // Values that are not text are turned into text: a number as its digits, an object as compact
    // JSON, null as an empty string.
    row("alert number", "alert", "5", Want(E::Alert).text("5"));
    row("alert object", "alert", "{\"m\":\"x\"}", Want(E::Alert).text("{\"m\":\"x\"}"));
    row("alert null", "alert", "null", Want(E::Alert).text(""));

    // Mixed element types in vip_user_id pass through untouched, so whoever reads the object has
    // to cope with both 3 and "4".
    row("vip status", "changed_status", "{\"vip_booth_status\":true,\"vip_user_id\":[3,\"4\"]}",
        Want(E::VipState).object("{\"vip_booth_status\":true,\"vip_user_id\":[3,\"4\"]}"));
    row("changed_status not an object", "changed_status", "[true]", Want(E::Ignored));

    row("play reserve accepted", "play", "{\"event\":\"reserve\",\"result\":true}", Want(E::PlayReserve).result(true));
    row("play reserve refused", "play", "{\"event\":\"reserve\",\"result\":false}", Want(E::PlayReserve).result(false));
    row("play reserve without result", "play", "{\"event\":\"reserve\"}", Want(E::PlayReserve).result(false));
    // The text "true" is accepted as a result, but other words such as "yes" read as false, and so
    // does a missing result.
    row("play reserve result as text", "play", "{\"event\":\"reserve\",\"result\":\"true\"}", Want(E::PlayReserve).result(true));
    row("play reserve result other text", "play", "{\"event\":\"reserve\",\"result\":\"yes\"}", Want(E::PlayReserve).result(false));
    row("play keep", "play", "{\"event\":\"keep\",\"result\":true,\"firstPlayId\":\"fp-9\"}",
        Want(E::PlayKeep).result(true).text("fp-9"));
    // The number 1 is a true result, and a numeric id arrives as the text "19".
    row("play keep, id a number", "play", "{\"event\":\"keep\",\"result\":1,\"firstPlayId\":19}",
        Want(E::PlayKeep).result(true).text("19"));
    row("play keep without id", "play", "{\"event\":\"keep\",\"result\":false}", Want(E::PlayKeep));
    row("play assist", "play", "{\"event\":\"game_assist\",\"result\":\"true\"}", Want(E::PlayAssist).result(true));
    row("play start", "play", "{\"event\":\"start\",\"result\":true,\"mode\":\"free\"}", Want(E::PlayStart).result(true).text("free"));
    row("play start without mode", "play", "{\"event\":\"start\",\"result\":true}", Want(E::PlayStart).result(true));
    row("play starting", "play", "{\"event\":\"starting\",\"result\":true}", Want(E::PlayStarting).result(true));
    row("play starting error", "play", "{\"event\":\"starting_error\"}", Want(E::PlayStartingError));
    row("play success", "play", "{\"event\":\"success\"}", Want(E::PlaySuccess));
    row("play end", "play", "{\"event\":\"end\"}", Want(E::PlayEnd));
    row("play timeout", "play", "{\"event\":\"play_timeout\"}", Want(E::PlayTimeout));
    // Button events carry the whole object, and result is read from it as well. move, stop, time
    // and move_timeout share this one message type, so the receiver has to look at "event" inside
    // the object to tell them apart.
    row("play move echo", "play", "{\"event\":\"move\",\"button\":2,\"result\":true}",
        Want(E::PlayButton).result(true).object("{\"event\":\"move\",\"button\":2,\"result\":true}"));
    row("play stop echo", "play", "{\"event\":\"stop\",\"button\":\"catch\"}",
        Want(E::PlayButton).object("{\"event\":\"stop\",\"button\":\"catch\"}"));
    row("play time", "play", "{\"event\":\"time\",\"value\":7}", Want(E::PlayButton).object("{\"event\":\"time\",\"value\":7}"));
    row("play move_timeout", "play", "{\"event\":\"move_timeout\"}", Want(E::PlayButton).object("{\"event\":\"move_timeout\"}"));
    // The payload says true, but an ignored event must leave result at its default.
    row("play unknown event", "play", "{\"event\":\"dance\",\"result\":true}", Want(E::Ignored));
    row("play event names are exact", "play", "{\"event\":\"START\",\"result\":true}", Want(E::Ignored));
    row("play event empty", "play", "{\"event\":\"\",\"result\":true}", Want(E::Ignored));
    row("play event a number", "play", "{\"event\":5}", Want(E::Ignored));
    row("play without event", "play", "{\"result\":true}", Want(E::Ignored));
    row("play not an object", "play", "\"start\"", Want(E::Ignored));
    row("play missing", "play", "", Want(E::Ignored));
}

void TstGameSocketDecode::decode()
{
    QFETCH(QString, event);
    QFETCH(QString, payload);
    QFETCH(GameSocketMessage, want);
    // The last argument is the own branch, the "2" that the count rows rely on.
    const GameSocketMessage got = GameSocket::Decode(event, json(payload), QStringLiteral("2"));
    QCOMPARE(int(got.event), int(want.event));
    QCOMPARE(got.payload.number, want.payload.number);
    // QCOMPARE on floats is approximate, so this tolerates tiny rounding differences.
    QCOMPARE(got.payload.ms, want.payload.ms);
    QCOMPARE(got.payload.result, want.payload.result);
    QCOMPARE(int(got.payload.state), int(want.payload.state));
    QCOMPARE(got.payload.text, want.payload.text);
    // Objects compare by content, so the order of keys in a row does not matter.
    QCOMPARE(got.payload.object, want.payload.object);
}

// The connection subscribes to exactly the events that decode to something.
void TstGameSocketDecode::listensToEveryDecodedEvent()
{
    const QStringList names = GameSocket::IncomingEvents();
    // The extra parentheses keep the commas inside the braces from splitting the macro's
    // arguments. A set is used because the order of subscription is not part of the rule, but it
    // also hides duplicates, hence the size check after it.
    QCOMPARE(QSet<QString>(names.begin(), names.end()),
             (QSet<QString>{QStringLiteral("connect"), QStringLiteral("close"), QStringLiteral("reconnect"),
                            QStringLiteral("disconnect"), QStringLiteral("get_init"), QStringLiteral("data_info"),
                            QStringLiteral("entries"), QStringLiteral("audience"), QStringLiteral("point"),
                            QStringLiteral("booth_status"), QStringLiteral("count"), QStringLiteral("status"),
                            QStringLiteral("alert"), QStringLiteral("play"), QStringLiteral("changed_status")}));
    QCOMPARE(names.size(), 15); // no name twice
}

// No application object is created: the tests call static functions and need no event loop.
QTEST_APPLESS_MAIN(TstGameSocketDecode)
#include "tst_game_socket_decode.moc"
