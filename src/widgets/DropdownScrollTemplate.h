#pragma once
// A drop-down list opens scrolled to its selected entry: the entry's offset over the distance
// the list can scroll, clamped. Put it beside the list's Flickable and call Apply when it opens.
#include <QPointer>
#include <QQuickItem>
#include <QtQml/qqmlregistration.h>

class DropdownScrollTemplate : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QQuickItem *m_scrollRect MEMBER m_scrollRect)
    Q_PROPERTY(bool horizontal MEMBER m_horizontal)
public:
    using QObject::QObject;
    // 1 at the top (first entry), 0 at the bottom: 1 − clamp01(item × index / (content − viewport)).
    static double NormalizedPosition(double itemExtent, int selectedIndex, double contentExtent, double viewportExtent);
    // Scrolls the list so the entry at `selectedIndex` (entries `itemExtent` apart) shows.
    Q_INVOKABLE void Apply(int selectedIndex, qreal itemExtent);

private:
    QPointer<QQuickItem> m_scrollRect;
    bool m_horizontal = false;
};
