/*
 * Turns the grid's drag flag and scroll position into a pull-to-refresh gesture, once per frame.
 * Update() first derives a touch phase from two successive frames, then runs the state machine on
 * it, and last recomputes the arming distance, so a new distance counts from the next frame.
 * Lifting the finger while the pull is armed lowers the tiles and calls UpdatePrizeElements() on
 * the scene; the scene's isLoadPrizeElements() then ends the loading state.
 */
#include "catalogue/ReloadContents.h"

#include "catalogue/LoadReducedScrollLayout.h"
#include "catalogue/ScenePrizeList.h"
#include "frame/FrameDriver.h"

#include <QQuickWindow>
#include <QVariant>

#include <algorithm>

ReloadContents::ReloadContents(QQuickItem *parent) : QQuickItem(parent)
{
    m_frameCallback = FrameDriver::instance().addFrameCallback([this] { Update(); });
}

ReloadContents::~ReloadContents()
{
    FrameDriver::instance().removeFrameCallback(m_frameCallback);
}

bool ReloadContents::fingerDown() const
{
    return m_ContentsRect && m_ContentsRect->property("dragging").toBool();
}

qreal ReloadContents::contentY() const
{
    if (!m_ContentsRect)
        return 0;
    // Measured from originY, since a Flickable's origin need not be 0: the result is 0 at the top
    // and negative while pulled down.
    return m_ContentsRect->property("contentY").toReal() - m_ContentsRect->property("originY").toReal();
}

void ReloadContents::ResetSpinner()
{
    m_fill = 0;
    m_enableLoad = false;
    m_spinnerShown = true;
}

void ReloadContents::SetConfiguredTop(int top)
{
    if (m_ContentsLayout)
        m_ContentsLayout->SetPaddingTop(top);
}

void ReloadContents::UpdateReloadContents(qreal y)
{
    // y: the content's position, negative while pulled down.
    m_pullHeight = y > 0 ? 0 : std::min(m_ReloadPosition, m_ContentPaddingTop - y);
    // With a distance of 240, y = -60 gives a fill of 0.25 (two eighths) and y = -240 arms the
    // reload.
    if (-y >= m_ReloadPosition) {
        m_fill = 1;
        m_enableLoad = true;
        m_state = STATE_ENABLE_RELOAD;
    } else {
        m_enableLoad = false;
        m_fill = y > 0 ? 0 : -y / m_ReloadPosition;
    }
}

void ReloadContents::Update()
{
    if (!m_ContentsRect || !isVisible())
        return;
    // Read once, before SetConfiguredTop() changes this same padding; a later read could take the
    // widened value for the normal one.
    if (!m_paddingRead && m_ContentsLayout) {
        m_paddingRead = true;
        m_ContentPaddingTop = m_ContentsLayout->PaddingTop();
    }
    const bool down = fingerDown();
    if (down && !m_wasDown)
        m_touch = STATE_BEGAN;
    else if (!down && m_wasDown)
        m_touch = STATE_ENDED;
    else
        m_touch = down ? TOUCH_MOVED : TOUCH_NONE;
    m_wasDown = down;

    const qreal y = contentY();
    switch (m_state) {
    case STATE_NONE:
        if (m_touch == STATE_BEGAN) {
            ResetSpinner();
            m_state = STATE_MOVING;
        }
        UpdateReloadContents(y);
        // The pull is armed only while a finger holds it.
        if (m_state == STATE_ENABLE_RELOAD && m_touch == TOUCH_NONE)
            m_state = STATE_NONE;
        break;
    case STATE_MOVING:
        UpdateReloadContents(y);
        // The state is tested again because UpdateReloadContents() may have armed the pull in this
        // very frame.
        if (m_touch == STATE_ENDED && m_state == STATE_MOVING)
            m_state = STATE_NONE;
        break;
    case STATE_ENABLE_RELOAD:
        if (-y < m_ReloadPosition) {
            m_state = STATE_MOVING;
            UpdateReloadContents(y);
        } else if (m_touch == STATE_ENDED) {
            m_state = STATE_LOADING;
            // With a padding of 27 the tiles wait at 120 + 27 = 147.
            SetConfiguredTop(int(m_LoadingPosition + m_ContentPaddingTop));
            if (m_ScenePrizeList)
                m_ScenePrizeList->UpdatePrizeElements();
        } else {
            UpdateReloadContents(y);
        }
        break;
    case STATE_LOADING:
        m_pullHeight = std::max(m_pullHeight, m_LoadingPosition);
        if (m_ScenePrizeList && m_ScenePrizeList->isLoadPrizeElements()) {
            m_state = STATE_FINISH_LOADING;
            SetConfiguredTop(int(m_ContentPaddingTop));
            m_enableLoad = false;
            m_spinnerShown = false;
        }
        break;
    case STATE_FINISH_LOADING:
        m_pullHeight = y > 0 ? 0 : std::min(m_ReloadPosition, -y);
        // Waits for the tiles to slide back: with a padding of 27, y = -30 stays in this state and
        // y = -20 ends it.
        if (y > -m_ContentPaddingTop) {
            ResetSpinner();
            m_pullHeight = 0;
            m_state = STATE_NONE;
        }
        break;
    }

    // The arming distance follows the orientation and the carousel.
    const QSizeF screen = window() ? QSizeF(window()->size()) : size();
    const int orientation = screen.width() < screen.height() ? 0 : 1;
    const qreal carousel = m_CoruselRect && m_CoruselRect->isVisible() ? m_CoruselRect->height() : 0;
    // qFuzzyCompare() does not work against 0, hence the + 1 on both sides. The orientation starts
    // at -1, so the first pass always enters.
    if (orientation != m_orientation || !qFuzzyCompare(carousel + 1, m_CoruselHeight + 1)) {
        m_orientation = orientation;
        m_CoruselHeight = carousel;
        if (orientation == 0)
            m_ReloadPosition = 240;
        else
            m_ReloadPosition = carousel > 0 ? 120 : 200;
    }
    m_pullTop = carousel;
    Q_EMIT changed();
}
