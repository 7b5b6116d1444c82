// Ticket pictures: the kind from the server's text, the picture per kind, and a list row.
#include "AppHarness.h"
#include "catalogue/TicketsImage.h"
#include "frame/ComponentLoader.h"

#include <QTest>

// Follows a ticket's kind through three stages: server text to TicketTypes, type to one of the
// sprites registered with a TicketsImage, and a whole row built from its QML template. Each _data
// method fills the table for the test that shares its name, and Qt Test runs that test once per
// table line. The harness is set up and torn down around every such run, so no line relies on what
// an earlier one left in it.
class TstTickets : public QObject
{
    Q_OBJECT
    AppHarness h;

private Q_SLOTS:
    void initTestCase() { AppHarness::engine(); }
    void init() { h.setUp(); }
    void cleanup() { h.tearDown(); }

    void kindFromText_data()
    {
        // The kind travels as a plain int, so the table needs no metatype for TicketTypes.
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("type");
        QTest::newRow("login") << QStringLiteral("login") << int(TicketTypes::LOGIN);
        QTest::newRow("new") << QStringLiteral("new") << int(TicketTypes::NEW);
        QTest::newRow("event") << QStringLiteral("event") << int(TicketTypes::EVENT);
        QTest::newRow("subscription") << QStringLiteral("subscription") << int(TicketTypes::SUBSCRIPTION);
        QTest::newRow("hoten") << QStringLiteral("hoten") << int(TicketTypes::HOTEN);
        // Matching is case-sensitive: "HOTEN" does not match "hoten" and falls back to EVENT, as
        // empty and unknown texts do.
        QTest::newRow("capitals are another word") << QStringLiteral("HOTEN") << int(TicketTypes::EVENT);
        QTest::newRow("empty") << QString() << int(TicketTypes::EVENT);
        QTest::newRow("unknown") << QStringLiteral("gift") << int(TicketTypes::EVENT);
    }
    void kindFromText()
    {
        QFETCH(QString, text);
        QFETCH(int, type);
        QCOMPARE(int(TicketElement::GetTicketTypes(text)), type);
    }

    // The first sprite of the kind is shown; a kind without one hides the picture.
    void pictureByKind()
    {
        TicketsImage image;
        QQmlComponent first(AppHarness::engine());
        QQmlComponent second(AppHarness::engine());
        QQmlComponent other(AppHarness::engine());
        auto *a = new TicketsSprite(&image);
        a->setTicketType(int(TicketTypes::LOGIN));
        a->setTicketSprite(&first);
        auto *b = new TicketsSprite(&image);
        b->setTicketType(int(TicketTypes::LOGIN));
        b->setTicketSprite(&second);
        auto *c = new TicketsSprite(&image);
        c->setTicketType(int(TicketTypes::NEW));
        c->setTicketSprite(&other);
        // Empty by default: nothing to show.
        image.UpdateTicket(TicketTypes::LOGIN);
        QVERIFY(!image.isVisible());
        QCOMPARE(image.TicketImage(), nullptr);
        // Passing the image to a sprite's constructor does not register it: the LOGIN update above
        // found nothing. The order of adding matters, because a and b are both LOGIN and the one
        // added first must win.
        image.AddSprite(a);
        image.AddSprite(b);
        image.AddSprite(c);
        image.UpdateTicket(TicketTypes::LOGIN);
        QVERIFY(image.isVisible());
        QCOMPARE(image.TicketImage(), &first);
        // No HOTEN sprite was added, so the picture hides again. The NEW update after it proves
        // that a miss does not keep later kinds hidden.
        image.UpdateTicket(TicketTypes::HOTEN);
        QVERIFY(!image.isVisible());
        image.UpdateTicket(TicketTypes::NEW);
        QVERIFY(image.isVisible());
        QCOMPARE(image.TicketImage(), &other);
    }

    // The app's row: a drawing for every kind, the expiry date exactly as sent.
    void row_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<int>("drawn");
        QTest::newRow("new") << QStringLiteral("new") << 0;
        QTest::newRow("login") << QStringLiteral("login") << 1;
        QTest::newRow("event") << QStringLiteral("event") << 2;
        QTest::newRow("subscription") << QStringLiteral("subscription") << 3;
        QTest::newRow("hoten") << QStringLiteral("hoten") << 4;
        QTest::newRow("unknown is drawn as event") << QStringLiteral("Login") << 2;
    }
    void row()
    {
        QFETCH(QString, kind);
        QFETCH(int, drawn);
        auto *row = ComponentLoader::create<TicketElement>(QStringLiteral("Catchova/Templates/TicketElement.qml"), h.screens());
        QVERIFY(row && row->m_TicketImage && row->m_ExpirationDateText);
        QCOMPARE(row->m_TicketImage->TicketsList().size(), 5);
        // The "<b>" tail would vanish as markup in a rich text field, so the text must arrive
        // unchanged and the field must be PlainText.
        row->initialize(TicketElement::GetTicketTypes(kind), QStringLiteral("2027/01/02 10:00 <b>"));
        QCOMPARE(row->ExpirationDate(), QStringLiteral("2027/01/02 10:00 <b>"));
        QCOMPARE(row->m_ExpirationDateText->property("textFormat").toInt(), int(Qt::PlainText));
        QVERIFY(row->m_TicketImage->isVisible());
        h.step();
        // The loader under the picture made the kind's drawing.
        QQuickItem *art = nullptr;
        // The drawing sits two levels below the picture, inside the loader's item. It is
        // recognised by its "kind" property, since property() gives an invalid value for a name
        // the item lacks.
        for (QQuickItem *child : row->m_TicketImage->childItems())
            for (QQuickItem *grand : child->childItems())
                if (grand->property("kind").isValid())
                    art = grand;
        QVERIFY(art);
        QCOMPARE(art->property("kind").toInt(), drawn);
        delete row;
    }
};

QTEST_MAIN(TstTickets)
#include "tst_tickets.moc"
