#pragma once
// The arithmetic of the recycling grid, apart from any item: cell and content sizes, where an
// item sits, and which rows to park and place when the window is reset or the view scrolls.
// Rows run along the scroll axis; "row r" is items r*cols .. r*cols + cols - 1 in both
// directions. Positions are top-left corners in item coordinates (y grows downwards).
#include <QPointF>
#include <QSizeF>

#include <vector>

namespace ScrollWindow {

enum class Direction { Vertical = 0, Horizontal = 1 };

struct Insets {
    int left = 0;
    int right = 0;
    int top = 0;
    int bottom = 0;
    bool operator==(const Insets &) const = default;
};

struct Geometry {
    Direction direction = Direction::Vertical;
    int cols = 2;
    int count = 0;      // items in the list
    QSizeF cell;        // one cell
    QPointF spacing;    // gaps between cells (x, y)
    Insets padding;

    double Pitch() const;        // cell + spacing along the axis
    double LeadingInset() const; // top (vertical) or left (horizontal)
    int Rows() const;            // ceil(count / cols)
};

// The cell for a content whose size across the axis is `crossSize`, keeping the aspect ratio
// of `previous`.
QSizeF CellSize(const Geometry &g, double crossSize, QSizeF previous);
// Content length along the axis: the grid, or `minContentSize` and the insets when empty.
double ContentLength(const Geometry &g, double minContentSize);
QPointF Position(const Geometry &g, int index);
// Rows placed at a time: what the viewport shows plus three, at least elementCount / cols.
int VisibleRowSize(double viewportLength, double pitch, int elementCount, int cols);

// One step of work on whole rows (the applier ignores items outside 0 .. count - 1).
struct Op {
    enum Kind { ParkAll, Park, Place };
    Kind kind = Place;
    int firstRow = 0;
    int rows = 0;
    bool operator==(const Op &) const = default;
};

struct State {
    int startRow = 0;            // StartRowCount
    int visibleRows = 0;         // VisibleRowSize
    double startPosition = 0;    // StartElementPosition
    bool operator==(const State &) const = default;
};

// Re-places the window from state.startRow: park everything, then the window's rows.
std::vector<Op> Reset(State &state, const Geometry &g, double viewportLength, int elementCount);
// After a scroll to `scrollOffset` (distance from the content's start to the viewport's):
// backwards first, then forwards with the same distance. Parking always precedes placing.
std::vector<Op> Recycle(State &state, const Geometry &g, double scrollOffset);

}
