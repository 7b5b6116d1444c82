#pragma once
// The recycling grid on a Flickable: the content gets the size of the whole grid, so the
// scroll bar is right, but only the rows near the viewport hold placed items; the rest are
// parked, hidden, under a parking container. The arithmetic is ScrollWindow's.
//
//   Flickable { id: flick; contentHeight: grid.height
//       LoadReducedScrollLayout { id: grid; width: flick.width; m_ScrollRect: flick
//                                 m_ViewPortRect: flick; m_ElementPoolParent: parking } }
#include "catalogue/ScrollWindow.h"
#include "frame/Routine.h"

#include <QHash>
#include <QList>
#include <QPointer>
#include <QQuickItem>
#include <QtQml/qqmlregistration.h>

#include <functional>

// Base of every item the layout places.
class LoadReducedScrollElement : public QQuickItem
{
    Q_OBJECT
    QML_ELEMENT
public:
    explicit LoadReducedScrollElement(QQuickItem *parent = nullptr);

    void SetElementSize(QSizeF size) { setSize(size); }
    void SetElementHeight(qreal height) { setHeight(height); }
    void SetElementWidth(qreal width) { setWidth(width); }
    QSizeF GetRectSize() const { return size(); }
    void SetPosition(QPointF position) { setPosition(position); }
    // Called by the layout on every placement.
    virtual void OnActiveElement();

    std::function<void()> OnActiveAction;
};

// Hands out the item for a list index when the layout places it and takes it back when the
// layout parks it. The plain list source hands out one item per entry; a pooled source binds
// a few reusable items to entries, so items grow with the viewport, not with the list.
class ILoadReducedScrollSource
{
public:
    virtual ~ILoadReducedScrollSource() = default;
    virtual int ElementCount() const = 0;
    virtual LoadReducedScrollElement *AcquireElement(int index) = 0;
    virtual void ReleaseElement(int index, LoadReducedScrollElement *element) = 0;
};

class LoadReducedScrollLayout : public QQuickItem
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QQuickItem *m_ScrollRect READ ScrollRect WRITE SetScrollRect NOTIFY scrollRectChanged)
    Q_PROPERTY(QQuickItem *m_ViewPortRect MEMBER m_ViewPortRect)
    Q_PROPERTY(QQuickItem *m_ElementPoolParent MEMBER m_ElementPoolParent)
    Q_PROPERTY(int columnCount READ ColumnCount WRITE SetColumnCount NOTIFY layoutChanged)
    Q_PROPERTY(int direction READ DirectionValue WRITE SetDirectionValue NOTIFY layoutChanged)
    Q_PROPERTY(qreal spacingX READ SpacingX WRITE SetSpacingX NOTIFY layoutChanged)
    Q_PROPERTY(qreal spacingY READ SpacingY WRITE SetSpacingY NOTIFY layoutChanged)
    Q_PROPERTY(int paddingLeft READ PaddingLeft WRITE SetPaddingLeft NOTIFY layoutChanged)
    Q_PROPERTY(int paddingRight READ PaddingRight WRITE SetPaddingRight NOTIFY layoutChanged)
    Q_PROPERTY(int paddingTop READ PaddingTop WRITE SetPaddingTop NOTIFY layoutChanged)
    Q_PROPERTY(int paddingBottom READ PaddingBottom WRITE SetPaddingBottom NOTIFY layoutChanged)
    // Cell height over width; 0 keeps the first item's (a turned screen wants shorter cells).
    Q_PROPERTY(qreal cellAspect MEMBER m_CellAspect NOTIFY layoutChanged)
    Q_PROPERTY(bool isInitialize READ IsInitialize NOTIFY stateChanged)
    Q_PROPERTY(int startRowCount READ StartRowCount NOTIFY stateChanged)
    Q_PROPERTY(int visibleRowSize READ VisibleRowSize NOTIFY stateChanged)
    Q_PROPERTY(int placedCount READ PlacedCount NOTIFY stateChanged)
public:
    using Direction = ScrollWindow::Direction;
    using Insets = ScrollWindow::Insets;

    explicit LoadReducedScrollLayout(QQuickItem *parent = nullptr);
    ~LoadReducedScrollLayout() override;

    // A new list of items, one per entry (the items' first size sets the cell's aspect).
    void InitializeElementsList(const QList<LoadReducedScrollElement *> &elementList, int elementCount, bool useCroutine);
    // A new list behind a source; `elementSize` is the cell size the aspect ratio comes from.
    void InitializeElementsSource(ILoadReducedScrollSource *source, QSizeF elementSize, int elementCount, bool useCroutine);

    void SettingContentSize();
    void ResetElements(int elementCount);
    void CalcUpdateElements();
    void AddElement(int index);
    void RemoveElement(int index);
    void AddElements(int startIndex, int count);
    void RemoveElements(int startIndex, int count);
    void RemoveAllElements();
    void SetMinContentSize(qreal value);
    QQuickItem *GetElementsPool() const { return m_ElementPoolParent; }
    // The insets the layout works with (the carousel variant adds its area's height).
    virtual Insets padding() const { return m_Padding; }

    QQuickItem *ScrollRect() const { return m_ScrollRect; }
    void SetScrollRect(QQuickItem *rect);
    int ColumnCount() const { return m_ColumnCount; }
    void SetColumnCount(int count);
    Direction GetDirection() const { return m_Direction; }
    int DirectionValue() const { return int(m_Direction); }
    void SetDirectionValue(int value);
    qreal SpacingX() const { return m_Spacing.x(); }
    qreal SpacingY() const { return m_Spacing.y(); }
    void SetSpacingX(qreal v) { m_Spacing.setX(v); Q_EMIT layoutChanged(); }
    void SetSpacingY(qreal v) { m_Spacing.setY(v); Q_EMIT layoutChanged(); }
    int PaddingLeft() const { return m_Padding.left; }
    int PaddingRight() const { return m_Padding.right; }
    int PaddingTop() const { return m_Padding.top; }
    int PaddingBottom() const { return m_Padding.bottom; }
    void SetPaddingLeft(int v) { m_Padding.left = v; Q_EMIT layoutChanged(); }
    void SetPaddingRight(int v) { m_Padding.right = v; Q_EMIT layoutChanged(); }
    void SetPaddingTop(int v) { m_Padding.top = v; Q_EMIT layoutChanged(); }
    void SetPaddingBottom(int v) { m_Padding.bottom = v; Q_EMIT layoutChanged(); }

    bool IsInitialize() const { return m_IsInitialize; }
    int StartRowCount() const { return m_window.startRow; }
    int VisibleRowSize() const { return m_window.visibleRows; }
    double StartElementPosition() const { return m_window.startPosition; }
    QSizeF ElementSize() const { return m_ElementSize; }
    int PlacedCount() const { return int(m_placed.size()); }
    bool IsPlaced(int index) const { return m_placed.contains(index); }
    LoadReducedScrollElement *PlacedElement(int index) const { return m_placed.value(index); }
    int ElementCount() const { return m_source ? m_source->ElementCount() : 0; }

    // Derived values.
    ScrollWindow::Geometry Geometry() const;
    double ElementScale() const { return Geometry().Pitch(); }
    double ViewPortScale() const;
    double ContentSize() const; // across the axis
    double AnchoredPosition() const;
    // Scrolls the view back to the start.
    void ScrollToStart();
    void StopMotion();

    // Runs once per frame while laid out (size watch).
    virtual void OnFrame();

Q_SIGNALS:
    void scrollRectChanged();
    void layoutChanged();
    void stateChanged();
    // The scroll view's value changed.
    void scrolled();

protected:
    void apply(const std::vector<ScrollWindow::Op> &ops);
    Routine<> DoResetContent();
    // A new list was taken (before its first placement).
    virtual void OnListTaken() {}
    void SetInitialize(bool value);

    QPointer<QQuickItem> m_ScrollRect;
    QPointer<QQuickItem> m_ViewPortRect;
    QPointer<QQuickItem> m_ElementPoolParent;
    Insets m_Padding;
    QPointF m_Spacing;
    Direction m_Direction = Direction::Vertical;
    int m_ColumnCount = 2;
    qreal m_MinContentSize = 0;
    qreal m_CellAspect = 0;
    QSizeF m_ElementSize;
    ScrollWindow::State m_window;
    bool m_IsInitialize = false;
    qreal currentContentSize = 0;

private Q_SLOTS:
    void onScrollValueChanged();

private:
    class ListSource;
    void begin(ILoadReducedScrollSource *source, QSizeF elementSize, int elementCount, bool useCroutine);

    ILoadReducedScrollSource *m_source = nullptr;
    std::unique_ptr<ListSource> m_listSource;
    QHash<int, LoadReducedScrollElement *> m_placed;
    QMetaObject::Connection m_scrollConnection;
    RoutineOwner m_routines;
    int m_frameCallback = 0;
};

// The catalogue's grid: its top inset grows with the event carousel above the grid, and a
// change of that inset slides the placed tiles instead of re-placing them.
class PrizeAdLoadReducedScrollLayout : public LoadReducedScrollLayout
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QQuickItem *m_CoruselTransform MEMBER m_CoruselTransform)
public:
    using LoadReducedScrollLayout::LoadReducedScrollLayout;

    Insets padding() const override;
    Insets OriginPadding() const { return m_Padding; }
    void SetOriginPadding(const Insets &p) { m_Padding = p; }
    void OnFrame() override;
    void UpdatePaddingTop(int newTop);
    // The tiles were just placed for the current top inset.
    void SyncPaddingTop() { currentPaddingTop = padding().top; }

    QPointer<QQuickItem> m_CoruselTransform;

protected:
    void OnListTaken() override { currentPaddingTop = padding().top; }

private:
    int currentPaddingTop = 0;
};
