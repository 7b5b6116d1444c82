#pragma once
// Pull to refresh on the catalogue grid: pulling the grid down past its top opens an area with
// a spinner that fills with the pull; from `m_ReloadPosition` on it turns, and lifting the
// finger then reloads the list while the tiles sit lower by `m_LoadingPosition`. Runs once per
// frame and reads the grid's Flickable (contentY, dragging).
#include "catalogue/LoadReducedScrollLayout.h"
#include "catalogue/ScenePrizeList.h"

#include <QPointer>
#include <QQuickItem>
#include <QtQml/qqmlregistration.h>

#include <functional>

class ReloadContents : public QQuickItem
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(PrizeAdLoadReducedScrollLayout *m_ContentsLayout MEMBER m_ContentsLayout)
    Q_PROPERTY(QQuickItem *m_ContentsRect MEMBER m_ContentsRect)
    Q_PROPERTY(QQuickItem *m_CoruselRect MEMBER m_CoruselRect)
    Q_PROPERTY(ScenePrizeList *m_ScenePrizeList MEMBER m_ScenePrizeList)
    Q_PROPERTY(int reloadState READ reloadState NOTIFY changed)
    Q_PROPERTY(qreal fill READ fill NOTIFY changed)
    Q_PROPERTY(int fillEighths READ fillEighths NOTIFY changed)
    Q_PROPERTY(bool enableLoad READ enableLoad NOTIFY changed)
    Q_PROPERTY(bool spinnerShown READ spinnerShown NOTIFY changed)
    Q_PROPERTY(qreal pullHeight READ pullHeight NOTIFY changed)
    Q_PROPERTY(qreal pullTop READ pullTop NOTIFY changed)
public:
    enum ReloadState { STATE_NONE = 0, STATE_MOVING = 1, STATE_ENABLE_RELOAD = 2, STATE_LOADING = 3, STATE_FINISH_LOADING = 4 };
    Q_ENUM(ReloadState)
    enum TouchState { TOUCH_NONE = 0, STATE_BEGAN = 1, STATE_ENDED = 2, TOUCH_MOVED = 3 };
    Q_ENUM(TouchState)

    explicit ReloadContents(QQuickItem *parent = nullptr);
    ~ReloadContents() override;

    ReloadState CurrentReloadState() const { return m_state; }
    TouchState CurrentTouchState() const { return m_touch; }
    int reloadState() const { return int(m_state); }
    qreal fill() const { return m_fill; }
    // The spinner shows its fill in eighths.
    int fillEighths() const { return int(m_fill * 8); }
    bool enableLoad() const { return m_enableLoad; }
    bool spinnerShown() const { return m_spinnerShown; }
    qreal pullHeight() const { return m_pullHeight; }
    // Where the pull area starts: below the carousel's area.
    qreal pullTop() const { return m_pullTop; }
    qreal ReloadPosition() const { return m_ReloadPosition; }
    qreal ContentPaddingTop() const { return m_ContentPaddingTop; }
    // One frame of the state machine (the frame driver calls it).
    void Update();

    static constexpr qreal kLoadingPosition = 120;

Q_SIGNALS:
    void changed();

private:
    bool fingerDown() const;
    qreal contentY() const;
    void UpdateReloadContents(qreal y);
    void ResetSpinner();
    void SetConfiguredTop(int top);

    QPointer<PrizeAdLoadReducedScrollLayout> m_ContentsLayout;
    QPointer<QQuickItem> m_ContentsRect;
    QPointer<QQuickItem> m_CoruselRect;
    QPointer<ScenePrizeList> m_ScenePrizeList;

    ReloadState m_state = STATE_NONE;
    TouchState m_touch = TOUCH_NONE;
    bool m_wasDown = false;
    qreal m_ReloadPosition = 240;
    qreal m_LoadingPosition = kLoadingPosition;
    qreal m_ContentPaddingTop = 27;
    bool m_paddingRead = false;
    int m_orientation = -1; // 0 portrait, 1 landscape
    qreal m_CoruselHeight = -1;

    qreal m_fill = 0;
    bool m_enableLoad = false;
    bool m_spinnerShown = true;
    qreal m_pullHeight = 0;
    qreal m_pullTop = 0;
    int m_frameCallback = -1;
};
