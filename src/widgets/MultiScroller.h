#pragma once
// Wraps an inner scroller (say a sideways tag row) so that a drag on it also moves the
// scrollers around it along the axes the inner one does not scroll: a slanted drag on the
// row scrolls the row and the page at once. The outer scrollers are found once, the first
// time a drag starts: every Flickable among the ancestors.
#include <QList>
#include <QPointF>
#include <QPointer>
#include <QQuickItem>
#include <QtQml/qqmlregistration.h>

class MultiScroller : public QQuickItem
{
    Q_OBJECT
    QML_ELEMENT
public:
    explicit MultiScroller(QQuickItem *parent = nullptr);

    // The drag events, in scene coordinates.
    void OnBeginDrag(QPointF scenePos);
    void OnDrag(QPointF scenePos);
    void OnEndDrag();
    int OuterCount() const { return int(m_outer.size()); }

protected:
    bool childMouseEventFilter(QQuickItem *item, QEvent *event) override;

private:
    struct Outer {
        QPointer<QQuickItem> flick;
        bool horizontal = false; // forward x (the inner one does not scroll sideways)
        bool vertical = false;
        QPointF startContent;
    };
    void collect();

    QList<Outer> m_outer;
    bool m_collected = false;
    bool m_dragging = false;
    QPointF m_startPos;
};
