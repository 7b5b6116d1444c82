/*
 * Keeps an offset that grows with frame time while the text is wider than the item, and derives
 * the visible shift from it. Changes of text or of either width lead to Init, which decides
 * whether to scroll and restarts at zero.
 */
#include "widgets/TextScroll.h"

#include "frame/FrameDriver.h"

#include <cmath>

TextScroll::TextScroll(QQuickItem *parent) : QQuickItem(parent)
{
    // The callback captures this, so the destructor has to remove it.
    m_frameCallback = FrameDriver::instance().addFrameCallback([this] { onFrame(); });
}

TextScroll::~TextScroll()
{
    FrameDriver::instance().removeFrameCallback(m_frameCallback);
}

void TextScroll::setText(const QString &text)
{
    if (text == _text)
        return;
    _text = text;
    Q_EMIT textChanged();
    Init();
}

void TextScroll::setTextWidth(qreal w)
{
    if (qFuzzyCompare(w, _textWidth))
        return;
    _textWidth = w;
    Init();
}

void TextScroll::Init()
{
    _prevRectWidth = width();
    const bool scroll = !_text.isEmpty() && _textWidth > width() + 0.5;
    // A new text starts from its beginning.
    _offset = 0;
    _isScroll = scroll;
    Q_EMIT measured();
    Q_EMIT shiftChanged();
}

qreal TextScroll::shift() const
{
    if (!_isScroll)
        return 0;
    const qreal period = _textWidth + _space;
    // After one text and one gap the second copy stands where the first began: width 300, space
    // 120 and offset 450 give 30.
    return period > 0 ? std::fmod(_offset, period) : 0;
}

void TextScroll::geometryChange(const QRectF &newGeometry, const QRectF &oldGeometry)
{
    QQuickItem::geometryChange(newGeometry, oldGeometry);
    if (newGeometry.width() > 0 && !qFuzzyCompare(newGeometry.width(), _prevRectWidth))
        Init();
}

void TextScroll::onFrame()
{
    if (!_isScroll || !isVisible())
        return;
    _offset += FrameDriver::instance().deltaTime() * _speed;
    Q_EMIT shiftChanged();
}
