/*
 * Declares a spinner that turns in steps and the overlay that controls it. QML hands the overlay
 * its child items through MEMBER properties, and other code can reach the overlay through
 * IBusyIndicator. The overlay decides when the spinner runs; the spinner keeps its own angle and
 * fill.
 */
#pragma once
// The busy indicator shared by all requests, with its spinner.
#include "frame/NavigationHooks.h"

#include <QPointer>
#include <QQuickItem>
#include <QtQml/qqmlregistration.h>

class LoadingImage : public QQuickItem
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(double fillAmount READ FillAmount WRITE SetFillAmount NOTIFY changed)
    Q_PROPERTY(double angle READ Angle NOTIFY changed)
    Q_PROPERTY(bool rotationByUnit MEMBER m_RotationByUnit)
    Q_PROPERTY(double unitAngle MEMBER UnitAngle)
    Q_PROPERTY(double speed MEMBER m_Speed)
    Q_PROPERTY(bool startFull MEMBER m_StartFull)
public:
    static constexpr int PARTITION = 8;

    explicit LoadingImage(QQuickItem *parent = nullptr);
    ~LoadingImage() override;

    double FillAmount() const { return m_fill; }
    // Rounded down to eighths.
    void SetFillAmount(double amount);
    double Angle() const { return m_angle; }
    void SetImageAngle(double angle);
    void Initialize();
    void SetSpinning(bool spinning);
    bool IsSpinning() const { return m_spinning; }

    bool m_RotationByUnit = true;
    double UnitAngle = 45.0;
    // OnFrame multiplies this by 10, so 40 means 400 degrees per second, a little over one turn.
    double m_Speed = 40.0;
    bool m_StartFull = true;

Q_SIGNALS:
    void changed();

private:
    void OnFrame();
    double m_fill = 1.0;
    // The running angle before snapping. It may grow past 360 and returns to 0 when spinning
    // stops.
    double m_angle = 0;
    bool m_spinning = false;
    int m_frameCallback = 0;
};

class Indicator : public QQuickItem, public IBusyIndicator
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QQuickItem *backgroundImage MEMBER BackgroundImage)
    Q_PROPERTY(LoadingImage *m_LoadingImage MEMBER m_LoadingImage)
    Q_PROPERTY(QQuickItem *indicatorImage MEMBER IndicatorImage)
public:
    explicit Indicator(QQuickItem *parent = nullptr);
    ~Indicator() override;

    void Show(bool isTransparent = false) override;
    void Hide(bool isForceHide = false) override;
    void SetActivityIndicatorVisible(bool visible);

    // IBusyIndicator
    bool IsVisible() const override { return m_IsVisible; }
    void ForceHide() override { Hide(true); }

    // While true, Hide works only when forced, and that forced Hide also clears the lock.
    bool IsLock = false;
    QPointer<QQuickItem> BackgroundImage;
    QPointer<LoadingImage> m_LoadingImage;
    QPointer<QQuickItem> IndicatorImage;
    bool m_EnableVisibleActivityIndicator = true;

protected:
    void componentComplete() override;

private:
    // What Show and Hide last decided. QQuickItem::isVisible() also depends on the parent items,
    // so the two can differ.
    bool m_IsVisible = false;
};
