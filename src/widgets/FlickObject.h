#pragma once
// Tells a flick (a short, quick swipe) from a press: a release within a second of the press,
// at least 0.4 inch away along the watched axis, raises OnFlick with the direction.
#include <QPointF>
#include <QQuickItem>
#include <QtQml/qqmlregistration.h>

#include <functional>

class FlickObject : public QQuickItem
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(int m_Condition MEMBER m_Condition)
public:
    enum FlickConditions { Horizontal = 0, Vertical = 1, HorizontalAndVertical = 2 };
    Q_ENUM(FlickConditions)
    static constexpr double FlickInch = 0.4;
    static constexpr double FlickTime = 0.5;

    explicit FlickObject(QQuickItem *parent = nullptr);

    // Screen positions in pixels; times from the frame clock (unscaled).
    void Press(QPointF screenPos);
    void Release(QPointF screenPos);

    // Dots per inch of the screen; replaceable for a known screen.
    static inline std::function<double()> s_DotsPerInch;

Q_SIGNALS:
    // (-1, 0) left, (1, 0) right, (0, -1) down, (0, 1) up, or the normalised drag.
    void OnFlick(QPointF direction);

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    double dotsPerInch() const;

    int m_Condition = Horizontal;
    QPointF m_pressPos;
    double m_pressTime = -1;
};
