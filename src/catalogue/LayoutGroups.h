#pragma once
// The catalogue's other layouts: flowing tag buttons, fixed-column grids (with and without the
// carousel's height above them), the banner row, and a row-or-column switch. The arithmetic
// is in free functions over child sizes; the items apply it to their visible children.
#include <QList>
#include <QPointF>
#include <QPointer>
#include <QQuickItem>
#include <QSizeF>
#include <QtQml/qqmlregistration.h>

#include "catalogue/ScrollWindow.h"

namespace LayoutMath {
using Insets = ScrollWindow::Insets;

enum class TagConstraint { Flexible = 0, FixedColumnCount = 1, FixedRowCount = 2 };

struct FlowResult {
    QList<QPointF> positions; // top-left corners, y downwards
    double totalWidth = 0;
    double totalHeight = 0;
};
// The tag flow for a group `width` wide.
FlowResult TagFlow(const QList<QSizeF> &children, double width, const Insets &padding, QPointF spacing,
                   TagConstraint constraint, int constraintCount);

struct GridResult {
    double cellWidth = 0;
    QList<QPointF> positions;
    double totalWidth = 0;
    double totalHeight = 0;
};
// Fixed-column grid: every child gets the cell width; rows are as tall as their tallest child.
// `extraTop` moves every child down and adds to the height (the carousel's area).
GridResult FixedColumns(const QList<double> &childHeights, double width, const Insets &padding, QPointF spacing,
                        int cols, double start, double extraTop = 0);
}

class TagLayoutGroup : public QQuickItem
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(int constraint MEMBER m_Constrait NOTIFY changed)
    Q_PROPERTY(int constraintCount MEMBER m_ConstraitCount NOTIFY changed)
    Q_PROPERTY(qreal spacingX READ spacingX WRITE setSpacingX NOTIFY changed)
    Q_PROPERTY(qreal spacingY READ spacingY WRITE setSpacingY NOTIFY changed)
    Q_PROPERTY(int paddingLeft MEMBER m_left NOTIFY changed)
    Q_PROPERTY(int paddingRight MEMBER m_right NOTIFY changed)
    Q_PROPERTY(int paddingTop MEMBER m_top NOTIFY changed)
    Q_PROPERTY(int paddingBottom MEMBER m_bottom NOTIFY changed)
    Q_PROPERTY(qreal flexibleMinWidth MEMBER m_FlexibleMinWidth NOTIFY changed)
    Q_PROPERTY(bool adjustFromParent MEMBER m_AdjustFromParent NOTIFY changed)
public:
    explicit TagLayoutGroup(QQuickItem *parent = nullptr);
    Q_INVOKABLE void SetLayout();
    qreal spacingX() const { return m_Spacing.x(); }
    qreal spacingY() const { return m_Spacing.y(); }
    void setSpacingX(qreal v) { m_Spacing.setX(v); Q_EMIT changed(); }
    void setSpacingY(qreal v) { m_Spacing.setY(v); Q_EMIT changed(); }

Q_SIGNALS:
    void changed();

protected:
    void itemChange(ItemChange change, const ItemChangeData &data) override;
    void updatePolish() override;

private:
    int m_Constrait = 0;
    int m_ConstraitCount = 1;
    QPointF m_Spacing;
    int m_left = 0, m_right = 0, m_top = 0, m_bottom = 0;
    qreal m_FlexibleMinWidth = 0;
    bool m_AdjustFromParent = true;
};

// Fixed-column grid of all its children (nothing recycled).
class PrizeLayoutGroup : public QQuickItem
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(int columnCount MEMBER m_ColumnCount NOTIFY changed)
    Q_PROPERTY(qreal spacingX READ spacingX WRITE setSpacingX NOTIFY changed)
    Q_PROPERTY(qreal spacingY READ spacingY WRITE setSpacingY NOTIFY changed)
    Q_PROPERTY(int paddingLeft MEMBER m_left NOTIFY changed)
    Q_PROPERTY(int paddingRight MEMBER m_right NOTIFY changed)
    Q_PROPERTY(int paddingTop MEMBER m_top NOTIFY changed)
    Q_PROPERTY(int paddingBottom MEMBER m_bottom NOTIFY changed)
    Q_PROPERTY(bool autoHorizontalSet MEMBER m_AutoHorizontalSet NOTIFY changed)
public:
    explicit PrizeLayoutGroup(QQuickItem *parent = nullptr);
    qreal spacingX() const { return m_Spacing.x(); }
    qreal spacingY() const { return m_Spacing.y(); }
    void setSpacingX(qreal v) { m_Spacing.setX(v); Q_EMIT changed(); }
    void setSpacingY(qreal v) { m_Spacing.setY(v); Q_EMIT changed(); }

Q_SIGNALS:
    void changed();

protected:
    virtual double ExtraTop() const { return 0; }
    void itemChange(ItemChange change, const ItemChangeData &data) override;
    void geometryChange(const QRectF &newGeometry, const QRectF &oldGeometry) override;
    void updatePolish() override;

private:
    int m_ColumnCount = 2;
    QPointF m_Spacing;
    int m_left = 0, m_right = 0, m_top = 0, m_bottom = 0;
    bool m_AutoHorizontalSet = false;
};

// The same grid below the carousel's area.
class PrizeAdLayoutGroup : public PrizeLayoutGroup
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QQuickItem *m_CoruselTransform MEMBER m_CoruselTransform NOTIFY changed)
public:
    using PrizeLayoutGroup::PrizeLayoutGroup;

protected:
    double ExtraTop() const override { return m_CoruselTransform ? m_CoruselTransform->height() : 0; }

private:
    QPointer<QQuickItem> m_CoruselTransform;
};

// Banners in one row, each at its own width, as tall as the group minus its insets.
class AdBannerLayoutGroup : public QQuickItem
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(qreal spacingX MEMBER m_SpacingX NOTIFY changed)
    Q_PROPERTY(int paddingLeft MEMBER m_left NOTIFY changed)
    Q_PROPERTY(int paddingTop MEMBER m_top NOTIFY changed)
    Q_PROPERTY(int paddingBottom MEMBER m_bottom NOTIFY changed)
public:
    explicit AdBannerLayoutGroup(QQuickItem *parent = nullptr);

Q_SIGNALS:
    void changed();

protected:
    void itemChange(ItemChange change, const ItemChangeData &data) override;
    void geometryChange(const QRectF &newGeometry, const QRectF &oldGeometry) override;
    void updatePolish() override;

private:
    qreal m_SpacingX = 0;
    int m_left = 0, m_top = 0, m_bottom = 0;
};

// A row or a column of its children, chosen at run time.
class HorizontalAndVerticalLayout : public QQuickItem
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool isVerticalLayout READ IsVerticalLayout WRITE SetIsVerticalLayout NOTIFY changed)
    Q_PROPERTY(qreal spacing MEMBER m_spacing NOTIFY changed)
public:
    explicit HorizontalAndVerticalLayout(QQuickItem *parent = nullptr);
    bool IsVerticalLayout() const { return m_vertical; }
    void SetIsVerticalLayout(bool v);

Q_SIGNALS:
    void changed();

protected:
    void itemChange(ItemChange change, const ItemChangeData &data) override;
    void updatePolish() override;

private:
    bool m_vertical = true;
    qreal m_spacing = 0;
};
