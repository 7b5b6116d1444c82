#pragma once
// A one-line text that scrolls sideways like a ticker, only while it does not fit its width.
// The template (Templates/TickerText.qml) draws the text twice, `space` apart, shifted left by
// `shift`; this item measures and advances it once per frame in game time.
#include <QQuickItem>
#include <QString>
#include <QtQml/qqmlregistration.h>

class TextScroll : public QQuickItem
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString text READ text WRITE setText NOTIFY textChanged)
    // The text's natural width, fed by the template's text item.
    Q_PROPERTY(qreal textWidth READ textWidth WRITE setTextWidth NOTIFY measured)
    Q_PROPERTY(qreal space MEMBER _space NOTIFY measured)
    Q_PROPERTY(qreal speed MEMBER _speed NOTIFY measured)
    Q_PROPERTY(bool scrolling READ isScroll NOTIFY measured)
    Q_PROPERTY(qreal shift READ shift NOTIFY shiftChanged)
public:
    explicit TextScroll(QQuickItem *parent = nullptr);
    ~TextScroll() override;

    QString text() const { return _text; }
    void setText(const QString &text);
    qreal textWidth() const { return _textWidth; }
    void setTextWidth(qreal w);
    bool isScroll() const { return _isScroll; }
    // Distance scrolled so far (units), and the shift it gives the text now.
    qreal offset() const { return _offset; }
    qreal shift() const;
    // Re-measures: scrolls only when the text is wider than the item.
    Q_INVOKABLE void Init();

Q_SIGNALS:
    void textChanged();
    void measured();
    void shiftChanged();

protected:
    void geometryChange(const QRectF &newGeometry, const QRectF &oldGeometry) override;

private:
    void onFrame();

    QString _text;
    qreal _textWidth = 0;
    qreal _space = 120;
    qreal _speed = 60;
    qreal _offset = 0;
    qreal _prevRectWidth = 0;
    bool _isScroll = false;
    int m_frameCallback = -1;
};
