#pragma once
// The UI canvas: lays a reference resolution over the window, matching the width in
// portrait and the height in landscape, so layouts use reference coordinates.
#include <QQuickItem>
#include <QSizeF>
#include <QtQml/qqmlregistration.h>

class CanvasScaler : public QQuickItem
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QSizeF referenceResolution READ referenceResolution WRITE setReferenceResolution NOTIFY scalingChanged)
    Q_PROPERTY(bool matchHeight READ matchHeight WRITE setMatchHeight NOTIFY scalingChanged)
    Q_PROPERTY(qreal canvasScale READ canvasScale NOTIFY scalingChanged)
public:
    // How the reference resolution meets the screen: by width or height, or so that all of
    // it fits (expand) or so that it covers the screen (shrink).
    enum class ScreenMatchMode { MatchWidthOrHeight, Expand, Shrink };

    explicit CanvasScaler(QQuickItem *parent = nullptr);

    QSizeF referenceResolution() const { return m_reference; }
    void setReferenceResolution(QSizeF size);
    bool matchHeight() const { return m_matchHeight; }
    void setMatchHeight(bool match);
    qreal canvasScale() const { return m_scale; }
    // Reference size and match side for an orientation.
    void UpdateFor(bool isLandscape);
    ScreenMatchMode screenMatchMode() const { return m_mode; }
    void setScreenMatchMode(ScreenMatchMode mode);

Q_SIGNALS:
    void scalingChanged();

protected:
    void itemChange(ItemChange change, const ItemChangeData &value) override;

private:
    void relayout();
    QSizeF m_reference{1125, 2436};
    bool m_matchHeight = false;
    ScreenMatchMode m_mode = ScreenMatchMode::MatchWidthOrHeight;
    qreal m_scale = 1.0;
    QMetaObject::Connection m_wConn, m_hConn;
};
