/*
 * Computes which grid rows stay placed while a list scrolls, using plain numbers and no items.
 * Geometry gives the pitch, and positions and content length follow from it. Reset sizes the
 * window and anchors it at the start row; Recycle then shifts that same State as the offset
 * changes. Both return operations for the caller to carry out in order, so Reset has to come first
 * to give State its row count and start position.
 */
#include "catalogue/ScrollWindow.h"

#include <algorithm>
#include <cmath>

namespace ScrollWindow {

namespace {
bool vertical(const Geometry &g) { return g.direction == Direction::Vertical; }
}

double Geometry::Pitch() const
{
    return vertical(*this) ? cell.height() + spacing.y() : cell.width() + spacing.x();
}

double Geometry::LeadingInset() const
{
    return vertical(*this) ? padding.top : padding.left;
}

int Geometry::Rows() const
{
    // Rounds up so a partly filled last row counts: 7 items in 3 columns give (7 + 2) / 3 = 3.
    return cols > 0 ? (count + cols - 1) / cols : 0;
}

QSizeF CellSize(const Geometry &g, double crossSize, QSizeF previous)
{
    const int cols = std::max(g.cols, 1);
    if (vertical(g)) {
        // With 320 across, insets of 10 and 10, a gap of 20 and 2 columns, w is 140; a previous
        // 100 x 150 cell then becomes 140 x 210. A previous width of zero has no ratio, so the
        // height is kept.
        const double w = (crossSize - g.padding.left - g.padding.right - g.spacing.x() * (cols - 1)) / cols;
        const double h = previous.width() > 0 ? previous.height() * (w / previous.width()) : previous.height();
        return {w, h};
    }
    const double h = (crossSize - g.padding.top - g.padding.bottom - g.spacing.y() * (cols - 1)) / cols;
    const double w = previous.height() > 0 ? previous.width() * (h / previous.height()) : previous.width();
    return {w, h};
}

double ContentLength(const Geometry &g, double minContentSize)
{
    if (g.count <= 0)
        return minContentSize + (vertical(g) ? g.padding.top + g.padding.bottom : g.padding.left + g.padding.right);
    const int rows = g.Rows();
    if (vertical(g))
        return g.cell.height() * rows + g.padding.top + g.spacing.y() * (rows - 1) + g.padding.bottom;
    return g.cell.width() * rows + g.padding.left + g.spacing.x() * (rows - 1) + g.padding.right;
}

QPointF Position(const Geometry &g, int index)
{
    const int cols = std::max(g.cols, 1);
    // Index 7 with 3 cols is column 1, row 2 when vertical, and column 2, row 1 when horizontal.
    const int column = vertical(g) ? index % cols : index / cols;
    const int row = vertical(g) ? index / cols : index % cols;
    return {(g.cell.width() + g.spacing.x()) * column + g.padding.left,
            (g.cell.height() + g.spacing.y()) * row + g.padding.top};
}

int VisibleRowSize(double viewportLength, double pitch, int elementCount, int cols)
{
    const int shown = pitch > 0 ? int(std::floor(viewportLength / pitch)) : 0;
    // A viewport of 1000 at pitch 300 shows 3 whole rows, giving 6; 40 elements in 2 columns raise
    // that to 20.
    return std::max(shown + 3, cols > 0 ? elementCount / cols : 0);
}

std::vector<Op> Reset(State &state, const Geometry &g, double viewportLength, int elementCount)
{
    std::vector<Op> ops{{Op::ParkAll, 0, 0}};
    state.visibleRows = VisibleRowSize(viewportLength, g.Pitch(), elementCount, g.cols);
    state.startPosition = g.Pitch() * state.startRow + g.LeadingInset();
    ops.push_back({Op::Place, state.startRow, state.visibleRows});
    return ops;
}

std::vector<Op> Recycle(State &state, const Geometry &g, double scrollOffset)
{
    std::vector<Op> ops;
    const double p = g.Pitch();
    if (p <= 0 || g.cols <= 0)
        return ops;
    // Distance scrolled past the window's first row; negative means rows are missing before it.
    const double d = scrollOffset - state.startPosition;
    const int V = state.visibleRows;

    if (state.startRow > 0 && d < 0) {
        const int S = state.startRow;
        // With S = 5, V = 6, p = 100 and d = -250, b is 3: rows 8 to 10 are parked and rows 2 to 4
        // placed. When b exceeds V, only V rows move and the whole window is parked.
        const int b = std::min(S, int(std::ceil(-d / p)));
        const int moved = std::min(V, b);
        ops.push_back({Op::Park, std::max(S, S + V - b), moved});
        state.startRow = S - b;
        ops.push_back({Op::Place, state.startRow, moved});
        state.startPosition -= p * b;
    }

    // Read again because the backward step may have changed it. After that step d is still
    // negative, so the test below returns.
    const int S = state.startRow;
    if (S + V - 1 >= g.count / g.cols || d <= 2 * p)
        return ops;
    // Keeps more than one pitch of rows before the viewport: d = 350 at p = 100 gives a = 2,
    // leaving a distance of 150.
    const int a = std::min(g.Rows() - S, int(std::ceil(d / p)) - 2);
    if (a <= 0)
        return ops;
    const int moved = std::min(V, a);
    ops.push_back({Op::Park, S, moved});
    // A jump longer than the window starts at S + a, skipping the rows between that would never be
    // seen.
    ops.push_back({Op::Place, std::max(S + V, S + a), moved});
    state.startRow = S + a;
    state.startPosition += p * a;
    return ops;
}

}
