#pragma once
// Fits a screen's content to the platform's safe area. Its panel (when set) is placed inside
// the safe area; the insets are also offered to the layout, so headers and footers can keep
// their backgrounds under a notch and their controls out of it. The fit runs only when the
// safe area or the size has changed since the last one applied, never per frame.
#include <QPointF>
#include <QPointer>
#include <QQuickItem>
#include <QRectF>
#include <QtQml/qqmlregistration.h>

class SafeAreaCanvas : public QQuickItem
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QQuickItem *m_Panel READ Panel WRITE SetPanel)
    Q_PROPERTY(qreal insetTop READ InsetTop NOTIFY insetsChanged)
    Q_PROPERTY(qreal insetBottom READ InsetBottom NOTIFY insetsChanged)
    Q_PROPERTY(qreal insetLeft READ InsetLeft NOTIFY insetsChanged)
    Q_PROPERTY(qreal insetRight READ InsetRight NOTIFY insetsChanged)
public:
    struct Anchors {
        // Fractions of the screen, y counted from the bottom (lower left, upper right).
        QPointF min;
        QPointF max;
        bool operator==(const Anchors &) const = default;
    };

    explicit SafeAreaCanvas(QQuickItem *parent = nullptr);

    // The panel's anchors for `safeArea` (origin top left) on a screen of `screen` size. In
    // landscape the panel reaches the bottom edge: the home indicator there covers nothing
    // that matters, and the height is short already.
    static Anchors AnchorsFor(const QRectF &safeArea, const QSizeF &screen);

    void UpdateSafeArea();
    QQuickItem *Panel() const { return m_Panel; }
    // Placed at once, whenever it comes (a screen's bindings may set it after the first fit).
    void SetPanel(QQuickItem *panel);

    qreal InsetTop() const { return m_insets.top(); }
    qreal InsetBottom() const { return m_insets.bottom(); }
    qreal InsetLeft() const { return m_insets.left(); }
    qreal InsetRight() const { return m_insets.right(); }
    // How many times a new safe area was applied (an unchanged one is skipped).
    int AppliedCount() const { return m_appliedCount; }

    QPointer<QQuickItem> m_Panel;

Q_SIGNALS:
    void insetsChanged();

protected:
    void componentComplete() override;
    void geometryChange(const QRectF &newGeometry, const QRectF &oldGeometry) override;
    // Not the windowChanged signal: it also fires from the base's destructor, after this part is gone.
    void itemChange(ItemChange change, const ItemChangeData &value) override;

private:
    void Apply();
    QSizeF ScreenSize() const;

    QRectF m_lastSafeArea;
    QSizeF m_lastScreen;
    QSizeF m_lastSize;
    Anchors m_anchors{{0, 0}, {1, 1}};
    QMarginsF m_insets;
    int m_appliedCount = 0;
};
