// The recycling grid: its window arithmetic as tables (forwards, backwards, jumps, short lists,
// 2 and 4 columns, horizontal), the other layout groups' arithmetic, and the layout item on a
// real Flickable: parking before placing, one tile per frame, the carousel inset, resizing.
#include "AppHarness.h"
#include "catalogue/LayoutGroups.h"
#include "catalogue/LoadReducedScrollLayout.h"
#include "catalogue/ScrollWindow.h"
#include "frame/FrameDriver.h"

#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QTest>

#include <memory>
#include <set>

using namespace ScrollWindow;
Q_DECLARE_METATYPE(ScrollWindow::Direction)

namespace {
// The defaults give cells of 100 x 100 with no gaps or insets, so an offset of 340 is 3.4 pitches.
// cols counts the items across the scroll direction, which makes it a number of rows when the grid
// is horizontal.
Geometry grid(Direction d, int cols, int n, QSizeF cell = {100, 100}, QPointF spacing = {}, Insets padding = {})
{
    Geometry g;
    g.direction = d;
    g.cols = cols;
    g.count = n;
    g.cell = cell;
    g.spacing = spacing;
    g.padding = padding;
    return g;
}

// Applies ops to a set of placed items as the layout does (indices outside the list ignored)
// and tells whether every park of the step came before its first place.
struct Placed {
    std::set<int> items;
    // Once false it stays false over later apply calls, so a check after any step also covers the
    // earlier ones.
    bool parkBeforePlace = true;
    void apply(const std::vector<Op> &ops, const Geometry &g)
    {
        // Starts afresh for each step: parking now what an earlier step placed is normal, and the
        // order matters just within one list of ops.
        bool placedYet = false;
        for (const Op &op : ops) {
            if (op.kind == Op::Place)
                placedYet = true;
            else if (placedYet)
                parkBeforePlace = false;
            // ParkAll carries no row range to walk, so it empties the set. It has already been
            // through the order check above, like any other park.
            if (op.kind == Op::ParkAll) {
                items.clear();
                continue;
            }
            // Ops speak of rows while the set holds item indices: a Place of 2 rows from row 5 in
            // 2 columns covers items 10 to 13.
            for (int i = op.firstRow * g.cols; i < (op.firstRow + op.rows) * g.cols; ++i) {
                if (i < 0 || i >= g.count)
                    continue;
                if (op.kind == Op::Place)
                    items.insert(i);
                else
                    items.erase(i);
            }
        }
    }
};

// Works out from the state alone which items should be placed, so it can be held against what the
// ops really did. Start row 2 with 5 visible rows in 2 columns gives items 4 to 13; the count cuts
// off a last row that is not full.
std::set<int> window(const State &s, const Geometry &g)
{
    std::set<int> w;
    for (int i = s.startRow * g.cols; i < (s.startRow + s.visibleRows) * g.cols && i < g.count; ++i)
        w.insert(i);
    return w;
}

// A placed item that logs "place i" / "park i".
class LoggedElement : public LoadReducedScrollElement
{
public:
    // The element is hidden before the signal is connected, so building it logs nothing.
    // visibleChanged follows the effective visibility, so a move under a hidden parent counts as a
    // park as well.
    LoggedElement(int index, QStringList *log) : m_index(index), m_log(log)
    {
        setSize({500, 700});
        setVisible(false);
        OnActiveAction = [this] { m_log->append(QStringLiteral("place %1").arg(m_index)); };
        connect(this, &QQuickItem::visibleChanged, this, [this] {
            if (!isVisible())
                m_log->append(QStringLiteral("park %1").arg(m_index));
        });
    }

private:
    int m_index;
    // Not owned. It points at the test object's list, which outlives the elements because cleanup
    // deletes them with the Flickable.
    QStringList *m_log;
};
}

// The tests up to fixedColumns call the arithmetic directly with plain numbers, while the later
// ones build QML items and let the harness run frames. The arithmetic tables come first in reading
// order too: the same row and pitch rules explain the numbers expected from the real layout.
class TstScrollWindow : public QObject
{
    Q_OBJECT
    AppHarness h;

private Q_SLOTS:
    // The expected rows fit the larger of elementCount / cols and the whole rows in the viewport
    // plus 3. 250 / 100 gives 2 + 3 = 5, which beats 8 / 2 = 4; an exact 300 / 100 gives 3 + 3 =
    // 6.
    void visibleRowSize_data()
    {
        QTest::addColumn<double>("viewport");
        QTest::addColumn<double>("pitch");
        QTest::addColumn<int>("elementCount");
        QTest::addColumn<int>("cols");
        QTest::addColumn<int>("rows");
        QTest::newRow("2.5 rows, 2 columns") << 250.0 << 100.0 << 8 << 2 << 5;
        QTest::newRow("4 columns, a short viewport") << 120.0 << 100.0 << 8 << 4 << 4;
        QTest::newRow("element count wins") << 100.0 << 100.0 << 40 << 2 << 20;
        QTest::newRow("exact rows") << 300.0 << 100.0 << 8 << 2 << 6;
        // With a pitch of zero there is nothing to divide by, so the element count alone decides:
        // 8 / 2 = 4.
        QTest::newRow("no pitch yet") << 300.0 << 0.0 << 8 << 2 << 4;
    }
    void visibleRowSize()
    {
        QFETCH(double, viewport);
        QFETCH(double, pitch);
        QFETCH(int, elementCount);
        QFETCH(int, cols);
        QFETCH(int, rows);
        QCOMPARE(VisibleRowSize(viewport, pitch, elementCount, cols), rows);
    }

    // The insets are in the order left, right, top, bottom. A vertical length is the rows, the
    // gaps between them and the top and bottom insets; a horizontal one uses columns with the left
    // and right insets.
    void sizes_data()
    {
        QTest::addColumn<int>("direction");
        QTest::addColumn<int>("cols");
        QTest::addColumn<int>("count");
        QTest::addColumn<double>("cross");
        QTest::addColumn<QSizeF>("cell");
        QTest::addColumn<double>("length");
        // Vertical, 2 columns of (1000 - 20 - 20 - 40) / 2 = 460, aspect 500:700 kept.
        QTest::newRow("9 items, 2 columns") << 0 << 2 << 9 << 1000.0 << QSizeF(460, 644) << 644.0 * 5 + 10 + 30 * 4 + 50;
        // Four columns have three gaps: (1000 - 40 - 120) / 4 = 210, and 210 * 700 / 500 = 294.
        // Eight items fill 2 rows with one gap of 30.
        QTest::newRow("8 items, 4 columns") << 0 << 4 << 8 << 1000.0 << QSizeF(210, 294) << 294.0 * 2 + 10 + 30 + 50;
        // The cell is the untouched 500 x 700 that the test starts with, since no size is computed
        // for an empty list. The length is 300 + 10 + 50 = 360.
        QTest::newRow("empty: minimum and insets") << 0 << 2 << 0 << 1000.0 << QSizeF(500, 700) << 300.0 + 10 + 50;
        // Horizontal: rows across the height (600 - 10 - 50 - 30) / 2 = 255.
        QTest::newRow("horizontal, 2 rows") << 1 << 2 << 5 << 600.0 << QSizeF(500.0 * 255 / 700, 255) << 500.0 * 255 / 700 * 3 + 20 + 40 * 2 + 20;
    }
    void sizes()
    {
        QFETCH(int, direction);
        QFETCH(int, cols);
        QFETCH(int, count);
        QFETCH(double, cross);
        QFETCH(QSizeF, cell);
        QFETCH(double, length);
        Geometry g = grid(Direction(direction), cols, count, {500, 700}, {40, 30}, {20, 20, 10, 50});
        if (count > 0)
            g.cell = CellSize(g, cross, {500, 700});
        // The horizontal row expects a width of 500 * 255 / 700, which has no exact binary value,
        // so the cell is compared with a tolerance.
        QVERIFY2(std::abs(g.cell.width() - cell.width()) < 1e-6 && std::abs(g.cell.height() - cell.height()) < 1e-6,
                 qPrintable(QStringLiteral("%1 x %2").arg(g.cell.width()).arg(g.cell.height())));
        QCOMPARE(ContentLength(g, 300), length);
    }

    void positions_data()
    {
        QTest::addColumn<int>("direction");
        QTest::addColumn<int>("index");
        QTest::addColumn<QPointF>("position");
        // Cells 100 x 200, spacing (10, 20), insets left 5, top 7.
        QTest::newRow("first") << 0 << 0 << QPointF(5, 7);
        // The left inset, one cell and one gap: 5 + 100 + 10 = 115.
        QTest::newRow("second column") << 0 << 1 << QPointF(115, 7);
        QTest::newRow("9th of 9 in 2 columns: last row, column 0") << 0 << 8 << QPointF(5, 7 + 220 * 4);
        // A horizontal grid fills downwards first: 5 / 2 = 2 is the column and 5 % 2 = 1 the row,
        // the reverse of the vertical case.
        QTest::newRow("horizontal: index 5 is column 2, row 1") << 1 << 5 << QPointF(5 + 110 * 2, 7 + 220);
    }
    void positions()
    {
        QFETCH(int, direction);
        QFETCH(int, index);
        QFETCH(QPointF, position);
        const Geometry g = grid(Direction(direction), 2, 9, {100, 200}, {10, 20}, {5, 0, 7, 0});
        QCOMPARE(Position(g, index), position);
    }

    // A sequence of scroll offsets (in pitches) and the first placed row after each.
    void recycling_data()
    {
        // The start rows fit two rules. Going forwards the window moves once the offset passes
        // startRow + 2, to the offset rounded up minus 2, so 3.4 gives 2. Going back it moves once
        // the offset falls below startRow, to the offset rounded down. Between the two limits
        // nothing moves, so small movements to and fro cause no work.
        QTest::addColumn<int>("direction");
        QTest::addColumn<int>("cols");
        QTest::addColumn<int>("count");
        QTest::addColumn<QList<double>>("offsets");
        QTest::addColumn<QList<int>>("startRows");
        // Viewport 2.5 pitches: 5 rows live.
        QTest::newRow("forwards 3.4 pitches: 2 rows") << 0 << 2 << 100 << QList<double>{3.4} << QList<int>{2};
        // An offset of exactly 2 still keeps row 0; at 2.5 the limit is passed and the window
        // starts at 1.
        QTest::newRow("forwards in small steps") << 0 << 2 << 100 << QList<double>{1, 2, 2.5, 3.01, 4.2, 6} << QList<int>{0, 0, 1, 2, 3, 4};
        // From start row 4, 5.5 lies inside the still range. 3.9 falls below 4 and gives 3, and
        // 3.5 is not below 3.
        QTest::newRow("backwards refills at the first row") << 0 << 2 << 100 << QList<double>{6, 5.5, 3.9, 3.5} << QList<int>{4, 4, 3, 3};
        QTest::newRow("back to the top from far down") << 0 << 2 << 100 << QList<double>{30, 0} << QList<int>{28, 0};
        // 100 items in 2 columns are 50 rows, so 47.5 is the last offset of a 2.5 row viewport.
        // The window then covers rows 46 to 50, and row 50 holds no items.
        QTest::newRow("jump to the end") << 0 << 2 << 100 << QList<double>{47.5} << QList<int>{46};
        // At 49 the forward rule alone would give 47, but the window already reaches past the last
        // row, so it stays at 46.
        QTest::newRow("end stops further recycling") << 0 << 2 << 100 << QList<double>{47.5, 47.6, 49} << QList<int>{46, 46, 46};
        // 5 items make 3 rows, fewer than the 5 live ones, so everything is placed from the start.
        QTest::newRow("short list never moves") << 0 << 2 << 5 << QList<double>{0.5, 3, 0} << QList<int>{0, 0, 0};
        QTest::newRow("pull past the top") << 0 << 2 << 100 << QList<double>{-0.8, 0} << QList<int>{0, 0};
        // The return to 1 gives start row 1 and not 0, because going back places from the first
        // row in view without a spare row above it.
        QTest::newRow("4 columns") << 0 << 4 << 100 << QList<double>{3.4, 10, 1} << QList<int>{2, 8, 1};
        QTest::newRow("horizontal") << 1 << 2 << 100 << QList<double>{3.4, 10, 0} << QList<int>{2, 8, 0};
    }
    void recycling()
    {
        QFETCH(int, direction);
        QFETCH(int, cols);
        QFETCH(int, count);
        QFETCH(QList<double>, offsets);
        QFETCH(QList<int>, startRows);
        const Geometry g = grid(Direction(direction), cols, count);
        State s;
        Placed placed;
        // Reset is applied to an empty set, so its ops must place the whole first window by
        // themselves.
        placed.apply(Reset(s, g, 250, 8), g);
        QCOMPARE(s.visibleRows, 5);
        QCOMPARE(placed.items, window(s, g));
        for (qsizetype i = 0; i < offsets.size(); ++i) {
            // One State runs through all offsets, so each result depends on the steps before it
            // and the order within a row matters.
            placed.apply(Recycle(s, g, offsets[i] * g.Pitch()), g);
            QCOMPARE(s.startRow, startRows[i]);
            // The position is kept beside the row number and has to move with it, or the next step
            // would measure from the wrong place.
            QCOMPARE(s.startPosition, g.Pitch() * s.startRow);
            // Comparing whole sets catches both an item left behind outside the window and one
            // missing inside it.
            QCOMPARE(placed.items, window(s, g));
            QVERIFY(placed.parkBeforePlace);
        }
    }

    void forwardsOps()
    {
        // d = 3.4 pitches with S = 0: park rows 0-1, then place rows 5-6.
        const Geometry g = grid(Direction::Vertical, 2, 100);
        State s;
        (void)Reset(s, g, 250, 8);
        const std::vector<Op> ops = Recycle(s, g, 340);
        QCOMPARE(ops.size(), size_t(2));
        QCOMPARE(ops[0], (Op{Op::Park, 0, 2}));
        // The old window held rows 0 to 4 and the new one holds 2 to 6. Rows 2 to 4 belong to both
        // and appear in no op, so their tiles stay as they are.
        QCOMPARE(ops[1], (Op{Op::Place, 5, 2}));
    }

    void jumpBackParksTheWholeWindow()
    {
        const Geometry g = grid(Direction::Vertical, 2, 100);
        State s;
        (void)Reset(s, g, 250, 8);
        (void)Recycle(s, g, 4200); // S = 40
        // 4200 is 42 pitches, and 42 - 2 = 40.
        QCOMPARE(s.startRow, 40);
        const std::vector<Op> ops = Recycle(s, g, 0);
        QCOMPARE(ops.size(), size_t(2));
        // Rows 40 to 44 and rows 0 to 4 have none in common, so all five are parked and five are
        // placed, however long the jump. The rows between are not visited.
        QCOMPARE(ops[0], (Op{Op::Park, 40, 5}));
        QCOMPARE(ops[1], (Op{Op::Place, 0, 5}));
    }

    // Constraint 0 wraps by width and takes no notice of the count, which is 1 here although two
    // tags share a row. Constraint 1 wraps after the given number of tags.
    void tagFlow_data()
    {
        QTest::addColumn<int>("constraint");
        QTest::addColumn<int>("count");
        QTest::addColumn<QList<QSizeF>>("tags");
        QTest::addColumn<QList<QPointF>>("positions");
        QTest::addColumn<double>("height");
        const QList<QSizeF> three{{100, 40}, {100, 40}, {100, 40}};
        // Width 300, insets 10 each side, spacing (5, 8): 280 fits two tags and 10 px of a third.
        QTest::newRow("flexible wraps the third") << 0 << 1 << three << QList<QPointF>{{10, 10}, {115, 10}, {10, 58}} << 10.0 + 40 + 8 + 40 + 10;
        // The third tag would fit beside the others in 280, yet it wraps because the row already
        // has two. The second starts at 10 + 20 + 5 = 35.
        QTest::newRow("two columns whatever the widths") << 1 << 2 << QList<QSizeF>{{20, 40}, {20, 40}, {20, 30}}
                                                         << QList<QPointF>{{10, 10}, {35, 10}, {10, 58}} << 10.0 + 40 + 8 + 30 + 10;
        // A row is as high as its tallest tag, so the total is 10 + 60 + 10 = 80.
        QTest::newRow("one row of narrow tags") << 0 << 1 << QList<QSizeF>{{50, 40}, {50, 60}} << QList<QPointF>{{10, 10}, {65, 10}} << 10.0 + 60 + 10;
    }
    void tagFlow()
    {
        QFETCH(int, constraint);
        QFETCH(int, count);
        QFETCH(QList<QSizeF>, tags);
        QFETCH(QList<QPointF>, positions);
        QFETCH(double, height);
        const LayoutMath::FlowResult r = LayoutMath::TagFlow(tags, 300, {10, 10, 10, 10}, {5, 8},
                                                            LayoutMath::TagConstraint(constraint), count);
        QCOMPARE(r.positions, positions);
        QCOMPARE(r.totalHeight, height);
    }

    void fixedColumns()
    {
        // Width 430, insets 10/10, spacing 10: cells (410 / 2) - 5 = 200; rows as tall as their tallest.
        const LayoutMath::GridResult r = LayoutMath::FixedColumns({100, 150, 80}, 430, {10, 10, 10, 20}, {10, 12}, 2, 10);
        QCOMPARE(r.cellWidth, 200.0);
        // The second cell starts at 10 + 200 + 10 = 220. The third item opens a new row below the
        // taller of the first two: 10 + 150 + 12 = 172.
        QCOMPARE(r.positions, (QList<QPointF>{{10, 10}, {220, 10}, {10, 10 + 150 + 12}}));
        // The total takes in the rows, the gap and the bottom inset, 262 in all. The top inset is
        // not part of it, unlike in TagFlow.
        QCOMPARE(r.totalHeight, 150.0 + 12 + 80 + 20);
        // Below a carousel of 300: everything moves down and the height grows by it.
        const LayoutMath::GridResult ad = LayoutMath::FixedColumns({100}, 430, {10, 10, 10, 20}, {10, 12}, 2, 10, 300);
        QCOMPARE(ad.positions.first().y(), 310.0);
        QCOMPARE(ad.totalHeight, 100.0 + 20 + 300);
        // Zero columns must give an empty result instead of a division by zero.
        QVERIFY(LayoutMath::FixedColumns({100}, 430, {}, {}, 0, 0).positions.isEmpty());
    }

    // --- the layout item on a real Flickable ---------------------------------------------

    void init()
    {
        // Qt Test calls init and cleanup around each test function and each data row, so the
        // arithmetic tables go through the harness as well.
        h.setUp();
    }
    void cleanup()
    {
        // The list holds plain pointers to elements owned by the Flickable, so it is emptied
        // before they are deleted. The Flickable goes before the harness is torn down, because it
        // sits in the harness window. In tests that built no grid the pointer is null and the
        // delete does nothing.
        items.clear();
        delete flick.data();
        h.tearDown();
    }

    void layoutParksBeforePlacingWhileScrolling()
    {
        QQuickItem *content = makeGrid(QStringLiteral("LoadReducedScrollLayout"), 100);
        auto *layout = qobject_cast<LoadReducedScrollLayout *>(content);
        QVERIFY(layout);
        // With false as the last argument the whole window is placed inside this call, which is
        // why the checks below need no frame.
        layout->InitializeElementsList(items, 8, false);
        QVERIFY(layout->IsInitialize());
        // 1000 wide, insets 0, spacing 0: cells 500 x 700; viewport 1750 = 2.5 rows: 5 rows.
        QCOMPARE(layout->ElementSize(), QSizeF(500, 700));
        QCOMPARE(layout->height(), 700.0 * 50);
        QCOMPARE(layout->PlacedCount(), 10);
        // Drops the entries of the first fill, so the log below shows the scroll step alone.
        log.clear();
        // 3.4 rows of 700 give the forward case of the recycling table again. No frame is stepped
        // before the checks, so the layout has to react to the change of contentY at once.
        flick->setProperty("contentY", 700 * 3.4);
        QCOMPARE(layout->StartRowCount(), 2);
        QCOMPARE(log, (QStringList{QStringLiteral("park 0"), QStringLiteral("park 1"), QStringLiteral("park 2"), QStringLiteral("park 3"),
                                   QStringLiteral("place 10"), QStringLiteral("place 11"), QStringLiteral("place 12"), QStringLiteral("place 13")}));
        // Placing and parking also move an element between two parent items: under the grid while
        // in use, under the hidden parking item otherwise.
        QCOMPARE(items[10]->parentItem(), content);
        QCOMPARE(items[10]->position(), QPointF(0, 700 * 5));
        QCOMPARE(items[0]->parentItem(), parking.data());
        QVERIFY(!items[0]->isVisible());
        // Back up: the first row of the window came into view.
        log.clear();
        flick->setProperty("contentY", 700 * 1.5);
        QCOMPARE(layout->StartRowCount(), 1);
        // 1.5 is below start row 2, so the window becomes rows 1 to 5. Row 6, items 12 and 13, is
        // parked first, then row 1, items 2 and 3, is placed.
        QCOMPARE(log.first(), QStringLiteral("park 12"));
        QCOMPARE(log.last(), QStringLiteral("place 3"));
        QCOMPARE(layout->PlacedCount(), 10);
    }

    void oneTilePerFrameDuringTheSplash()
    {
        auto *layout = qobject_cast<LoadReducedScrollLayout *>(makeGrid(QStringLiteral("LoadReducedScrollLayout"), 30));
        layout->InitializeElementsList(items, 8, true);
        // Fully initialised means that the whole window is in place, so with true as the last
        // argument this stays false for several frames.
        QVERIFY(!layout->IsInitialize());
        // The fill goes through stages, one per frame. The first tile appears in the third step,
        // and one more follows with each step after it.
        h.step(); // sizes
        h.step(); // park
        h.step(); // window
        QCOMPARE(layout->PlacedCount(), 1);
        h.step();
        QCOMPARE(layout->PlacedCount(), 2);
        QVERIFY(h.stepUntil([&] { return layout->IsInitialize(); }, 2000));
        QCOMPARE(layout->PlacedCount(), 10);
    }

    void carouselInsetSlidesTilesWithoutReplacing()
    {
        auto *layout = qobject_cast<PrizeAdLoadReducedScrollLayout *>(makeGrid(QStringLiteral("PrizeAdLoadReducedScrollLayout"), 30));
        QVERIFY(layout);
        // Set before the list is initialised, while the carousel is still 0 high, so the first
        // positions contain no inset.
        layout->m_CoruselTransform = carousel;
        layout->InitializeElementsList(items, 8, false);
        h.step();
        // Item 2 is the first tile of the second row, so its shift shows that tiles below the
        // first row move as well.
        const QPointF before = items[2]->position();
        log.clear();
        carousel->setHeight(300);
        h.step();
        QCOMPARE(items[2]->position(), before + QPointF(0, 300));
        QVERIFY(log.isEmpty()); // nothing parked or placed
        // 30 items in 2 columns are 15 rows, and the height of the carousel is added to the scroll
        // length.
        QCOMPARE(layout->height(), 700.0 * 15 + 300);
    }

    void resizeKeepsAspectAndReplaces()
    {
        auto *layout = qobject_cast<LoadReducedScrollLayout *>(makeGrid(QStringLiteral("LoadReducedScrollLayout"), 30));
        layout->InitializeElementsList(items, 8, false);
        // Width and column count double together, so the cell stays 500 x 700 and what changes is
        // the number of rows and the positions. Both are set before the one step that applies
        // them.
        layout->setWidth(2000);
        layout->SetColumnCount(4);
        h.step();
        QCOMPARE(layout->ElementSize(), QSizeF(500, 700));
        QCOMPARE(layout->height(), 700.0 * 8); // ceil(30 / 4) rows
        // Item 5 in 4 columns is row 1, column 1.
        QCOMPARE(items[5]->position(), QPointF(500, 700));
        // Wider still: same aspect.
        layout->setWidth(4000);
        h.step();
        QCOMPARE(layout->ElementSize(), QSizeF(1000, 1400));
    }

    void emptyListUsesTheMinimumLength()
    {
        auto *layout = qobject_cast<LoadReducedScrollLayout *>(makeGrid(QStringLiteral("LoadReducedScrollLayout"), 0));
        layout->SetPaddingTop(10);
        layout->SetPaddingBottom(20);
        layout->InitializeElementsList({}, 0, false);
        QCOMPARE(layout->PlacedCount(), 0);
        // The two insets alone, 10 + 20, so the minimum starts out as 0.
        QCOMPARE(layout->height(), 30.0);
        layout->SetMinContentSize(500);
        // The new minimum takes effect without a frame, and the insets come on top of it: 500 +
        // 30.
        QCOMPARE(layout->height(), 530.0);
    }

    // The layout groups apply their arithmetic to their shown children on the layout pass.
    void layoutGroupsPlaceTheirChildren()
    {
        QQmlComponent c(AppHarness::engine());
        c.setData("import QtQuick\nimport Catchova\nItem { width: 300; height: 600\n"
                  " property alias tags: tags; property alias grid: grid; property alias row: row; property alias flip: flip\n"
                  " TagLayoutGroup { id: tags; paddingLeft: 10; paddingRight: 10; paddingTop: 10; paddingBottom: 10; spacingX: 5; spacingY: 8\n"
                  "  Item { width: 100; height: 40 } Item { width: 100; height: 40 } Item { width: 100; height: 40 } }\n"
                  " PrizeLayoutGroup { id: grid; y: 200; width: 430; columnCount: 2; spacingX: 10; spacingY: 12; autoHorizontalSet: true\n"
                  "  Item { height: 100 } Item { height: 150 } Item { height: 80 } Item { visible: false; height: 999 } }\n"
                  " AdBannerLayoutGroup { id: row; y: 500; width: 300; height: 90; spacingX: 6; paddingTop: 5; paddingBottom: 5\n"
                  "  Item { width: 120 } Item { width: 80 } }\n"
                  " HorizontalAndVerticalLayout { id: flip; isVerticalLayout: false; spacing: 4\n"
                  "  Item { width: 30; height: 10 } Item { width: 20; height: 50 } } }",
                  QUrl());
        // create hands its object to the caller, so the unique_ptr deletes the tree at the end of
        // the test. setParentItem below sets just the visual parent and takes no ownership.
        std::unique_ptr<QQuickItem> root(qobject_cast<QQuickItem *>(c.create()));
        QVERIFY2(root, qPrintable(c.errorString()));
        root->setParentItem(h.window()->contentItem());
        // The groups place their children in the layout pass, so positions may be read only after
        // the window has settled.
        h.settle();
        // Children come in the order they are declared, so index 2 is the third Item in the QML
        // text.
        const auto kids = [&](const char *name) { return root->property(name).value<QQuickItem *>()->childItems(); };
        QCOMPARE(kids("tags")[2]->position(), QPointF(10, 58));
        QCOMPARE(root->property("tags").value<QQuickItem *>()->height(), 10.0 + 40 + 8 + 40 + 10);
        QCOMPARE(kids("grid")[1]->position(), QPointF(220, 0));
        // This grid has no insets: 430 / 2 - 5 = 210, and the second cell starts at 210 + 10 =
        // 220.
        QCOMPARE(kids("grid")[1]->width(), 210.0);
        QCOMPARE(kids("grid")[2]->position(), QPointF(0, 162));
        // The fourth child is hidden, so neither its height of 999 nor a gap for it is counted.
        QCOMPARE(root->property("grid").value<QQuickItem *>()->height(), 150.0 + 12 + 80);
        QCOMPARE(kids("row")[1]->position(), QPointF(126, 5));
        // The children give no height; the group stretches them to its own height less the insets,
        // 90 - 5 - 5 = 80.
        QCOMPARE(kids("row")[1]->height(), 80.0);
        QCOMPARE(kids("flip")[1]->position(), QPointF(34, 0));
        root->property("flip").value<QQuickItem *>()->setProperty("isVerticalLayout", true);
        h.settle();
        // The same children stacked: the second one starts below the first, at 10 + 4 = 14, and
        // its x returns to 0.
        QCOMPARE(kids("flip")[1]->position(), QPointF(0, 14));
    }

private:
    // Builds the Flickable with a carousel, a grid of the given type and a hidden parking item,
    // then fills the parking with count elements. It stores the parts in the members and returns
    // the grid with no list handed to it yet, so the caller still has to call
    // InitializeElementsList.
    QQuickItem *makeGrid(const QString &type, int count)
    {
        QQmlComponent c(AppHarness::engine());
        c.setData(QStringLiteral("import QtQuick\nimport Catchova\nFlickable { width: 1000; height: 1750; contentWidth: width;"
                                 " contentHeight: grid.height; property alias grid: grid; property alias parking: parking;"
                                 " property alias carousel: carousel;"
                                 " Item { id: carousel; height: 0 }"
                                 " %1 { id: grid; objectName: \"grid\"; width: 1000; m_ScrollRect: parent.parent;"
                                 " m_ElementPoolParent: parking }"
                                 " Item { id: parking; visible: false } }").arg(type).toUtf8(), QUrl());
        auto *f = qobject_cast<QQuickItem *>(c.create());
        if (!f)
            qWarning() << c.errors();
        f->setParentItem(h.window()->contentItem());
        flick = f;
        parking = f->property("parking").value<QQuickItem *>();
        carousel = f->property("carousel").value<QQuickItem *>();
        auto *content = f->property("grid").value<QQuickItem *>();
        // The cast to the base type also works for the carousel variant, so both grid types are
        // connected here in the same way.
        qobject_cast<LoadReducedScrollLayout *>(content)->SetScrollRect(f);
        for (int i = 0; i < count; ++i) {
            auto *e = new LoggedElement(i, &log);
            // The Flickable becomes the owner, so deleting it in cleanup frees the elements
            // wherever they are shown. The visual parent set next changes each time an element is
            // placed or parked.
            e->setParent(f);
            e->setParentItem(parking);
            items.append(e);
        }
        return content;
    }

    // The QPointers turn null when cleanup deletes the Flickable, so no test is left with a
    // pointer from the one before.
    QPointer<QQuickItem> flick;
    QPointer<QQuickItem> parking;
    QPointer<QQuickItem> carousel;
    QList<LoadReducedScrollElement *> items;
    // Shared by all elements, so it records the order across tiles. cleanup does not empty it; a
    // test that reads it clears it first.
    QStringList log;
};

QTEST_MAIN(TstScrollWindow)
#include "tst_scroll_window.moc"
