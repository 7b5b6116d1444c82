/*
 * Places child items in flows, grids, rows and columns. LayoutMath computes tag flows and prize
 * grids from plain sizes and returns positions; the banner strip and the simple row or column are
 * worked out in place. Child changes and the changed signal call polish(), and Qt Quick later
 * calls updatePolish(), which places the visible children and writes sizes back. Positions match
 * children by index, so both must come from the same shownChildren() list.
 */
#include "catalogue/LayoutGroups.h"

#include <algorithm>

namespace LayoutMath {

// Fills rows from left to right; totalHeight is the top of the current row until the last row and
// the padding are added at the end. Flexible example: width 100, no padding, spacing 10 and three
// children 40 wide give x 0 and 50, and the third wraps because no width is left.
FlowResult TagFlow(const QList<QSizeF> &children, double width, const Insets &padding, QPointF spacing,
                   TagConstraint constraint, int constraintCount)
{
    FlowResult r;
    const double W = width;
    double lastMaxHeight = children.isEmpty() ? 0 : children.first().height();
    double currentWidth = 0;
    int columnCount = 0;
    double fixedRowMaxWidth = 0;
    // Finds a row limit that needs at most constraintCount rows: four children 50 wide with
    // spacing 10 sum to 240, so two rows give 120. The limit does not drop below width, and the
    // inner std::max keeps a count of 0 from dividing by zero.
    if (constraint == TagConstraint::FixedRowCount) {
        double sum = 0;
        for (const QSizeF &c : children)
            sum += c.width() + spacing.x();
        fixedRowMaxWidth = std::max(sum / std::max(constraintCount, 1), width);
    }
    for (qsizetype i = 0; i < children.size(); ++i) {
        const QSizeF c = children[i];
        ++columnCount;
        const bool wrap = (constraint == TagConstraint::FixedColumnCount && columnCount > constraintCount)
                          || (constraint == TagConstraint::Flexible && W - padding.left - padding.right - currentWidth < c.width());
        if (wrap) {
            r.totalHeight += lastMaxHeight + spacing.y();
            currentWidth = 0;
            columnCount = 1;
            lastMaxHeight = c.height();
        }
        lastMaxHeight = std::max(lastMaxHeight, c.height());
        r.positions.append(QPointF(currentWidth + padding.left, r.totalHeight + padding.top));
        currentWidth += c.width() + spacing.x();
        r.totalWidth = std::max(r.totalWidth, currentWidth);
        // Checked after the child is placed, so a row ends with the child that crosses the limit:
        // at 120 the running width goes 60, 120, 180 and the row breaks after the third child. The
        // last child opens no empty row.
        if (constraint == TagConstraint::FixedRowCount && currentWidth > fixedRowMaxWidth && i + 1 < children.size()) {
            r.totalHeight += lastMaxHeight + spacing.y();
            currentWidth = 0;
            columnCount = 1;
            lastMaxHeight = 0;
        }
    }
    r.totalHeight += lastMaxHeight + padding.bottom + padding.top;
    r.totalWidth += padding.right + padding.left;
    return r;
}

// start offsets both axes, and totalWidth serves as the running x of the current row, so it goes
// back to 0 at each row break.
GridResult FixedColumns(const QList<double> &childHeights, double width, const Insets &padding, QPointF spacing,
                        int cols, double start, double extraTop)
{
    GridResult r;
    // Returns no positions, so a caller must not index the result when cols is 0 or less.
    if (cols <= 0)
        return r;
    // The cols - 1 gaps are shared by all cells: width 320, padding 10 on both sides, spacing 6
    // and 3 columns give 100 - 4 = 96, and 3 * 96 + 2 * 6 fills the 300 exactly. The floor of 1
    // keeps a narrow group from giving zero or negative widths.
    r.cellWidth = std::max((width - padding.left - padding.right) / cols - spacing.x() * (cols - 1) / cols, 1.0);
    double lastMaxHeight = childHeights.isEmpty() ? 0 : childHeights.first();
    for (qsizetype i = 0; i < childHeights.size(); ++i) {
        r.positions.append(QPointF(start + r.totalWidth, start + r.totalHeight + extraTop));
        r.totalWidth += r.cellWidth + spacing.x();
        lastMaxHeight = std::max(lastMaxHeight, childHeights[i]);
        // Starts a new row only when another child follows: six children in three columns make two
        // rows, without an empty third.
        if ((i + 1) % cols == 0 && i + 1 < childHeights.size()) {
            r.totalWidth = 0;
            r.totalHeight += lastMaxHeight + spacing.y();
            lastMaxHeight = 0;
        }
    }
    r.totalHeight += lastMaxHeight + padding.bottom + extraTop;
    return r;
}
}

namespace {
QList<QQuickItem *> shownChildren(const QQuickItem *item)
{
    QList<QQuickItem *> list;
    const QList<QQuickItem *> children = item->childItems();
    // isVisible() also reflects hidden ancestors, so a hidden group sees no children;
    // visibleChanged brings a new layout once it is shown.
    for (QQuickItem *c : children)
        if (c->isVisible())
            list.append(c);
    return list;
}

// Re-lays out when a child comes, goes or changes size.
void watchChild(QQuickItem *group, QQuickItem *child)
{
    // polish() just marks the group, so many child changes before the next frame lead to one
    // layout.
    QObject::connect(child, &QQuickItem::widthChanged, group, &QQuickItem::polish);
    QObject::connect(child, &QQuickItem::heightChanged, group, &QQuickItem::polish);
    QObject::connect(child, &QQuickItem::visibleChanged, group, &QQuickItem::polish);
}
}

TagLayoutGroup::TagLayoutGroup(QQuickItem *parent) : QQuickItem(parent)
{
    connect(this, &TagLayoutGroup::changed, this, &QQuickItem::polish);
}

void TagLayoutGroup::itemChange(ItemChange change, const ItemChangeData &data)
{
    QQuickItem::itemChange(change, data);
    if (change == ItemChildAddedChange && data.item)
        watchChild(this, data.item);
    // A new parent matters too, because SetLayout() may take its width from the parent.
    if (change == ItemChildAddedChange || change == ItemChildRemovedChange || change == ItemParentHasChanged)
        polish();
}

void TagLayoutGroup::updatePolish()
{
    SetLayout();
}

void TagLayoutGroup::SetLayout()
{
    // Clearing the flag keeps the next test from dereferencing a null parent; m_FlexibleMinWidth
    // then keeps its last value.
    if (!parentItem())
        m_AdjustFromParent = false;
    if (m_AdjustFromParent)
        m_FlexibleMinWidth = parentItem()->width();
    setWidth(m_FlexibleMinWidth);
    const QList<QQuickItem *> children = shownChildren(this);
    QList<QSizeF> sizes;
    for (QQuickItem *c : children)
        sizes.append(c->size());
    // Values outside 0 to 2 are pulled to the nearest end before the cast, so the enum stays in
    // range.
    const auto constraint = LayoutMath::TagConstraint(std::clamp(m_Constrait, 0, 2));
    const LayoutMath::FlowResult r = LayoutMath::TagFlow(sizes, width(), {m_left, m_right, m_top, m_bottom}, m_Spacing,
                                                        constraint, m_ConstraitCount);
    for (qsizetype i = 0; i < children.size(); ++i)
        children[i]->setPosition(r.positions[i]);
    setHeight(r.totalHeight);
    setImplicitHeight(r.totalHeight);
    setImplicitWidth(r.totalWidth);
    // In the fixed modes the content decides the width, replacing the one set above for the
    // calculation.
    if (constraint != LayoutMath::TagConstraint::Flexible)
        setWidth(r.totalWidth);
}

PrizeLayoutGroup::PrizeLayoutGroup(QQuickItem *parent) : QQuickItem(parent)
{
    connect(this, &PrizeLayoutGroup::changed, this, &QQuickItem::polish);
}

void PrizeLayoutGroup::itemChange(ItemChange change, const ItemChangeData &data)
{
    QQuickItem::itemChange(change, data);
    if (change == ItemChildAddedChange && data.item)
        watchChild(this, data.item);
    if (change == ItemChildAddedChange || change == ItemChildRemovedChange)
        polish();
}

void PrizeLayoutGroup::geometryChange(const QRectF &newGeometry, const QRectF &oldGeometry)
{
    QQuickItem::geometryChange(newGeometry, oldGeometry);
    // Height changes are ignored because updatePolish() may set the height itself.
    if (newGeometry.width() != oldGeometry.width())
        polish();
}

void PrizeLayoutGroup::updatePolish()
{
    // FixedColumns would return no positions here, and the loop below indexes one for each child.
    if (m_ColumnCount <= 0)
        return;
    const QList<QQuickItem *> children = shownChildren(this);
    QList<double> heights;
    for (QQuickItem *c : children)
        heights.append(c->height());
    const LayoutMath::GridResult r = LayoutMath::FixedColumns(heights, width(), {m_left, m_right, m_top, m_bottom}, m_Spacing,
                                                             m_ColumnCount, m_left, ExtraTop());
    for (qsizetype i = 0; i < children.size(); ++i) {
        // The heights were read before this. A child whose height follows its width emits
        // heightChanged and so gets another pass; once the sizes stop changing, no more passes are
        // asked for.
        children[i]->setWidth(r.cellWidth);
        // m_left went in as start and so shifted y as well; this swaps it for m_top. With m_left
        // 10 and m_top 4 a first-row y of 10 becomes 4.
        children[i]->setPosition(QPointF(r.positions[i].x(), r.positions[i].y() - m_left + m_top));
    }
    // FixedColumns counts the bottom padding and the extra top but not m_top, so it is added here.
    setImplicitHeight(r.totalHeight + m_top);
    if (m_AutoHorizontalSet)
        setHeight(r.totalHeight + m_top);
}

AdBannerLayoutGroup::AdBannerLayoutGroup(QQuickItem *parent) : QQuickItem(parent)
{
    connect(this, &AdBannerLayoutGroup::changed, this, &QQuickItem::polish);
}

void AdBannerLayoutGroup::itemChange(ItemChange change, const ItemChangeData &data)
{
    QQuickItem::itemChange(change, data);
    if (change == ItemChildAddedChange && data.item)
        watchChild(this, data.item);
    if (change == ItemChildAddedChange || change == ItemChildRemovedChange)
        polish();
}

void AdBannerLayoutGroup::geometryChange(const QRectF &newGeometry, const QRectF &oldGeometry)
{
    QQuickItem::geometryChange(newGeometry, oldGeometry);
    // Height counts here as well, since the children are stretched to the height of the strip.
    if (newGeometry.size() != oldGeometry.size())
        polish();
}

void AdBannerLayoutGroup::updatePolish()
{
    double x = m_left;
    const QList<QQuickItem *> children = shownChildren(this);
    for (QQuickItem *c : children) {
        c->setPosition(QPointF(x, m_top));
        c->setHeight(std::max(0.0, height() - m_top - m_bottom));
        x += c->width() + m_SpacingX;
    }
    // Takes off the gap after the last child: m_left 10, two children 100 wide and spacing 8 end
    // at x 226, which gives 218.
    setImplicitWidth(children.isEmpty() ? m_left : x - m_SpacingX);
}

HorizontalAndVerticalLayout::HorizontalAndVerticalLayout(QQuickItem *parent) : QQuickItem(parent)
{
    connect(this, &HorizontalAndVerticalLayout::changed, this, &QQuickItem::polish);
}

void HorizontalAndVerticalLayout::SetIsVerticalLayout(bool v)
{
    if (v == m_vertical)
        return;
    m_vertical = v;
    // The constructor connected changed to polish(), so this also asks for the new layout.
    Q_EMIT changed();
}

void HorizontalAndVerticalLayout::itemChange(ItemChange change, const ItemChangeData &data)
{
    QQuickItem::itemChange(change, data);
    if (change == ItemChildAddedChange && data.item)
        watchChild(this, data.item);
    if (change == ItemChildAddedChange || change == ItemChildRemovedChange)
        polish();
}

void HorizontalAndVerticalLayout::updatePolish()
{
    double along = 0;
    double across = 0;
    const QList<QQuickItem *> children = shownChildren(this);
    for (QQuickItem *c : children) {
        c->setPosition(m_vertical ? QPointF(0, along) : QPointF(along, 0));
        along += (m_vertical ? c->height() : c->width()) + m_spacing;
        across = std::max(across, m_vertical ? c->width() : c->height());
    }
    // Removes the trailing gap: heights 20 and 30 with spacing 5 add up to 60, which gives 55.
    // Without the check an empty group would get a negative size.
    if (!children.isEmpty())
        along -= m_spacing;
    setImplicitWidth(m_vertical ? across : along);
    setImplicitHeight(m_vertical ? along : across);
}
