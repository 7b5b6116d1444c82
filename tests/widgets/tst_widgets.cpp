// The small display and input helpers, on a real window: the ticker text scrolls only when
// its text does not fit, flicks are told from presses and slow drags, a drag on an inner
// sideways scroller also moves the page, and a drop-down opens at its selected entry.
#include "AppHarness.h"
#include "frame/FrameDriver.h"
#include "widgets/DropdownScrollTemplate.h"
#include "widgets/FlickObject.h"
#include "widgets/MultiScroller.h"
#include "widgets/TextScroll.h"

#include <QQmlComponent>
#include <QQmlEngine>
#include <QSignalSpy>
#include <QTest>

#include <memory>

// These tests build small QML scenes in a real window, drive them with mouse events and stepped
// virtual time, then read the results back. Each test calls make(), which parents the new root to
// the harness window and keeps it in m_root, and child() finds named items below it. Qt Test runs
// init() and cleanup() around each test and each data row, so no row sees another's scene.
// cleanup() must drop the scene before the harness closes its window, and it also clears the
// static dpi hook that flicks() sets.
class TstWidgets : public QObject
{
    Q_OBJECT
    AppHarness h;
    // Owns the current scene. Another make() deletes the old root, so pointers taken from an
    // earlier scene dangle after it.
    std::unique_ptr<QQuickItem> m_root;

    // Returns the laid-out root, or null after a QML error, so callers check the result before
    // they use it. The two imports are put in front here, and the snippets leave them out.
    QQuickItem *make(const QByteArray &qml)
    {
        QQmlComponent component(AppHarness::engine());
        component.setData("import QtQuick\nimport Catchova\n" + qml, QUrl(QStringLiteral("qrc:/tst_widgets.qml")));
        QObject *o = component.create();
        if (!o)
            qWarning() << component.errors();
        auto *item = qobject_cast<QQuickItem *>(o);
        // A visual parent is needed for the item to be drawn and to receive the window's mouse
        // events. It does not own the item; m_root does.
        if (item)
            item->setParentItem(h.window()->contentItem());
        m_root.reset(item);
        h.settle();
        return item;
    }
    template <class T>
    T *child(const QString &name) const
    {
        // Searches descendants only, never the root itself. That is why flicks() casts the root
        // instead of looking it up by its objectName.
        return m_root->findChild<T *>(name);
    }

private Q_SLOTS:
    void init() { h.setUp({450, 975}); }
    void cleanup()
    {
        m_root.reset();
        FlickObject::s_DotsPerInch = {};
        h.tearDown();
    }

    // Short titles stand still; a long one moves at its speed and comes round after its
    // width plus the gap; widening the box until it fits stops it.
    void tickerScrollsOnlyWhenItDoesNotFit()
    {
        QQuickItem *root = make("Item { width: 400; height: 100\n"
                                "  TickerText { objectName: 'ticker'; width: 300; height: 60; speed: 60; space: 100; font.pixelSize: 30 } }");
        QVERIFY(root);
        auto *ticker = child<TextScroll>(QStringLiteral("ticker"));
        QVERIFY(ticker);
        ticker->setText(QStringLiteral("Bear"));
        h.settle();
        QVERIFY(ticker->textWidth() > 0 && ticker->textWidth() < 300);
        QVERIFY(!ticker->isScroll());
        // A full second passes, so a ticker that wrongly scrolled would stand at 60 by now.
        h.stepFor(1000, 100);
        QCOMPARE(ticker->shift(), 0.0);

        ticker->setText(QStringLiteral("A very long prize title that never fits in three hundred units"));
        h.settle();
        QVERIFY(ticker->textWidth() > 300);
        QVERIFY(ticker->isScroll());
        QCOMPARE(ticker->shift(), 0.0);
        h.stepFor(1000, 100);
        // One second at speed 60 gives exactly 60 units.
        QCOMPARE(ticker->shift(), 60.0);
        // The shift wraps after one text width plus the gap.
        const qreal period = ticker->textWidth() + 100;
        const double seconds = period / 60.0;
        // One more full period brings the shift from 60 back to about 60. The text is over 300
        // wide and the gap is 100, so without the wrap the shift would be past 460. The limit of
        // 70 leaves room for the odd step of one unit.
        h.stepFor(seconds * 1000, 1000.0 / 60.0);
        QVERIFY2(ticker->shift() < 70, qPrintable(QString::number(ticker->shift())));

        ticker->setWidth(ticker->textWidth() + 50);
        h.settle();
        QVERIFY(!ticker->isScroll());
        h.stepFor(500, 100);
        // Stopping also returns the text to its start; it does not freeze at the shift it had
        // reached.
        QCOMPARE(ticker->shift(), 0.0);
    }

    void flicks_data()
    {
        // The condition travels as an int and is set through the property system in flicks().
        QTest::addColumn<int>("condition");
        QTest::addColumn<QPointF>("drag");  // screen pixels; 100 dpi
        QTest::addColumn<double>("heldMs");
        QTest::addColumn<QPointF>("expected"); // (0, 0): no flick
        QTest::newRow("right") << int(FlickObject::Horizontal) << QPointF(50, 0) << 200.0 << QPointF(1, 0);
        // The 3 pixels of vertical drift must be dropped before the direction is normalized.
        // Otherwise the result would be about (-0.998, 0.06), far outside the tolerance.
        QTest::newRow("left") << int(FlickObject::Horizontal) << QPointF(-50, 3) << 200.0 << QPointF(-1, 0);
        // At 100 dpi this is 0.3 inch and must not count, while the 50 pixel rows, 0.5 inch, must.
        QTest::newRow("0.3 inch") << int(FlickObject::Horizontal) << QPointF(30, 0) << 200.0 << QPointF();
        QTest::newRow("2 s press and drag") << int(FlickObject::Horizontal) << QPointF(80, 0) << 2000.0 << QPointF();
        QTest::newRow("just under a second") << int(FlickObject::Horizontal) << QPointF(80, 0) << 950.0 << QPointF(1, 0);
        // Screen y grows downwards but the reported direction grows upwards, so a drag of -60
        // gives +1.
        QTest::newRow("up") << int(FlickObject::Vertical) << QPointF(0, -60) << 100.0 << QPointF(0, 1);
        QTest::newRow("down") << int(FlickObject::Vertical) << QPointF(0, 60) << 100.0 << QPointF(0, -1);
        // Only the vertical 10 pixels count here, 0.1 inch, however long the sideways part is.
        QTest::newRow("sideways on a vertical one") << int(FlickObject::Vertical) << QPointF(80, 10) << 100.0 << QPointF();
        // The length is 50 pixels, from 30 and 40, so the unit direction is 30/50 and 40/50 with y
        // turned upwards.
        QTest::newRow("both axes") << int(FlickObject::HorizontalAndVertical) << QPointF(30, -40) << 100.0 << QPointF(0.6, 0.8);
    }
    void flicks()
    {
        QFETCH(int, condition);
        QFETCH(QPointF, drag);
        QFETCH(double, heldMs);
        QFETCH(QPointF, expected);
        // Fixes the density so that the pixel distances in the table mean the same on every
        // screen.
        FlickObject::s_DotsPerInch = [] { return 100.0; };
        QQuickItem *root = make("FlickObject { objectName: 'flick'; width: 450; height: 975 }");
        auto *flick = qobject_cast<FlickObject *>(root);
        QVERIFY(flick);
        flick->setProperty("m_Condition", condition);
        QSignalSpy spy(flick, &FlickObject::OnFlick);
        // Through the window: press, hold for the virtual time, release elsewhere.
        const QPoint from(200, 500);
        QTest::mousePress(h.window(), Qt::LeftButton, {}, from);
        h.stepFor(heldMs, 50);
        // The table holds screen pixels while QTest takes logical ones. At a ratio of 2, a drag of
        // 50 becomes 25 here.
        const qreal dpr = h.window()->devicePixelRatio();
        QTest::mouseRelease(h.window(), Qt::LeftButton, {}, from + (drag / dpr).toPoint());
        // A null point stands for no flick. Returning here also keeps spy.first() from being
        // called on an empty list.
        if (expected.isNull()) {
            QCOMPARE(spy.count(), 0);
            return;
        }
        QCOMPARE(spy.count(), 1);
        const QPointF got = spy.first().first().toPointF();
        QVERIFY2(qAbs(got.x() - expected.x()) < 1e-6 && qAbs(got.y() - expected.y()) < 1e-6,
                 qPrintable(QStringLiteral("%1,%2").arg(got.x()).arg(got.y())));
    }

    // A slanted drag on a sideways row inside a page: the row scrolls sideways and the page
    // follows the vertical part.
    void dragOnAnInnerRowMovesThePage()
    {
        QQuickItem *root = make(
            "Flickable { objectName: 'page'; width: 450; height: 975; contentWidth: 450; contentHeight: 4000\n"
            "  flickableDirection: Flickable.VerticalFlick\n"
            "  MultiScroller { objectName: 'scroller'; y: 300; width: 450; height: 200\n"
            "    Flickable { objectName: 'row'; anchors.fill: parent; contentWidth: 3000; contentHeight: 200\n"
            "      flickableDirection: Flickable.HorizontalFlick } } }");
        QVERIFY(root);
        auto *page = root;
        auto *row = child<QQuickItem>(QStringLiteral("row"));
        auto *scroller = child<MultiScroller>(QStringLiteral("scroller"));
        QVERIFY(row && scroller);
        // Starts well inside the scroll range of 0 to 3025, so the expected move is not cut off at
        // an end.
        page->setProperty("contentY", 500.0);
        h.settle();
        QPoint p = row->mapToScene(QPointF(300, 100)).toPoint();
        QTest::mousePress(h.window(), Qt::LeftButton, {}, p);
        // Ten moves of (-20, -8) add up to (-200, -80). Stepping after each one makes it a gradual
        // drag rather than a single jump.
        for (int i = 1; i <= 10; ++i) {
            p += QPoint(-20, -8);
            QTest::mouseMove(h.window(), p);
            h.step();
        }
        QTest::mouseRelease(h.window(), Qt::LeftButton, {}, p);
        QCOMPARE(scroller->OuterCount(), 1);
        // A loose bound, because a Flickable starts to move only after its drag threshold and so
        // may lag behind the 200 pixels dragged.
        QVERIFY2(row->property("contentX").toReal() > 50, qPrintable(row->property("contentX").toString()));
        // 80 pixels up moved the page 80 further down.
        QCOMPARE(page->property("contentY").toReal(), 580.0);
    }

    void dropdownPosition_data()
    {
        QTest::addColumn<double>("item");
        QTest::addColumn<int>("index");
        QTest::addColumn<double>("content");
        QTest::addColumn<double>("viewport");
        QTest::addColumn<double>("normalized");
        QTest::newRow("first") << 100.0 << 0 << 1000.0 << 400.0 << 1.0;
        // The scroll range is 1000 - 400 = 600 and entry 3 starts at 300, so the position is 1 -
        // 300/600 = 0.5.
        QTest::newRow("middle") << 100.0 << 3 << 1000.0 << 400.0 << 0.5;
        // Entry 9 starts at 900, beyond the range of 600, so the position stops at 0, the bottom.
        QTest::newRow("past the end") << 100.0 << 9 << 1000.0 << 400.0 << 0.0;
        // With nothing to scroll the list stays at the top, and the negative range of -100 must
        // not leak into the result.
        QTest::newRow("fits") << 100.0 << 2 << 300.0 << 400.0 << 1.0;
    }
    void dropdownPosition()
    {
        QFETCH(double, item);
        QFETCH(int, index);
        QFETCH(double, content);
        QFETCH(double, viewport);
        QFETCH(double, normalized);
        QCOMPARE(DropdownScrollTemplate::NormalizedPosition(item, index, content, viewport), normalized);
        // On a list: 1 is the top.
        QQuickItem *root = make(QByteArray("Flickable { id: list; width: 300; height: ") + QByteArray::number(viewport) + "; contentHeight: "
                                + QByteArray::number(content) + "\n  property DropdownScrollTemplate opener: DropdownScrollTemplate { m_scrollRect: list } }");
        QVERIFY(root);
        auto *opener = qvariant_cast<DropdownScrollTemplate *>(root->property("opener"));
        QVERIFY(opener);
        opener->Apply(index, item);
        // Turns the position, where 1 is the top, into contentY, where 0 is the top. The middle
        // row gives 0.5 * 600 = 300, and the maximum keeps the fitting list at 0.
        QCOMPARE(root->property("contentY").toReal(), (1.0 - normalized) * std::max(0.0, content - viewport));
    }
};

// The moc include that follows is needed because the Q_OBJECT class is defined in this source file
// and not in a header.
QTEST_MAIN(TstWidgets)
#include "tst_widgets.moc"
