/*
 * Keeps items placed for the rows around the viewport of a scrolling grid, while the layout item
 * itself takes the length of the whole grid. A new list enters through begin(), which parks the
 * old items, fits the cell size and fills the window either at once or one item per frame. After
 * that, scrolling and changes of the cross size ask ScrollWindow for park and place operations,
 * and apply() turns their rows into list indexes. m_window holds the row window and m_placed the
 * placed items by index; both triggers stay idle until m_IsInitialize is set.
 */
#include "catalogue/LoadReducedScrollLayout.h"

#include "frame/FrameDriver.h"

#include <QMetaMethod>
#include <QMetaProperty>

#include <cmath>

LoadReducedScrollElement::LoadReducedScrollElement(QQuickItem *parent) : QQuickItem(parent)
{
    // Positions are top-left corners; scaling and rotation turn around the same corner.
    setTransformOrigin(QQuickItem::TopLeft);
}

void LoadReducedScrollElement::OnActiveElement()
{
    if (OnActiveAction)
        OnActiveAction();
}

// One item per entry, handed out as they are.
class LoadReducedScrollLayout::ListSource : public ILoadReducedScrollSource
{
public:
    explicit ListSource(QList<LoadReducedScrollElement *> list) : m_list(std::move(list)) {}
    int ElementCount() const override { return int(m_list.size()); }
    LoadReducedScrollElement *AcquireElement(int index) override { return m_list.value(index); }
    void ReleaseElement(int, LoadReducedScrollElement *) override {}
    const QList<LoadReducedScrollElement *> &List() const { return m_list; }

private:
    QList<LoadReducedScrollElement *> m_list;
};

LoadReducedScrollLayout::LoadReducedScrollLayout(QQuickItem *parent) : QQuickItem(parent)
{
    // The size watch is held back during a build: a reset then would fill the window while
    // DoResetContent() is still placing item by item.
    m_frameCallback = FrameDriver::instance().addFrameCallback([this] {
        if (m_IsInitialize)
            OnFrame();
    });
}

LoadReducedScrollLayout::~LoadReducedScrollLayout()
{
    FrameDriver::instance().removeFrameCallback(m_frameCallback);
}

void LoadReducedScrollLayout::SetScrollRect(QQuickItem *rect)
{
    if (m_ScrollRect == rect)
        return;
    disconnect(m_scrollConnection);
    m_ScrollRect = rect;
    if (rect) {
        const QMetaObject *mo = rect->metaObject();
        const char *name = m_Direction == Direction::Vertical ? "contentY" : "contentX";
        const QMetaProperty prop = mo->property(mo->indexOfProperty(name));
        if (prop.hasNotifySignal())
            m_scrollConnection = connect(rect, prop.notifySignal(), this,
                                         metaObject()->method(metaObject()->indexOfSlot("onScrollValueChanged()")));
    }
    Q_EMIT scrollRectChanged();
}

void LoadReducedScrollLayout::SetColumnCount(int count)
{
    if (count == m_ColumnCount || count <= 0)
        return;
    m_ColumnCount = count;
    Q_EMIT layoutChanged();
}

void LoadReducedScrollLayout::SetDirectionValue(int value)
{
    const Direction d = value == 1 ? Direction::Horizontal : Direction::Vertical;
    if (d == m_Direction)
        return;
    m_Direction = d;
    // SetScrollRect() ignores the item it already has, so the pointer is cleared first to make it
    // reconnect to the other axis's signal.
    QQuickItem *rect = m_ScrollRect;
    m_ScrollRect = nullptr;
    SetScrollRect(rect);
    Q_EMIT layoutChanged();
}

ScrollWindow::Geometry LoadReducedScrollLayout::Geometry() const
{
    ScrollWindow::Geometry g;
    g.direction = m_Direction;
    g.cols = m_ColumnCount;
    g.count = ElementCount();
    g.cell = m_ElementSize;
    g.spacing = m_Spacing;
    g.padding = padding();
    return g;
}

double LoadReducedScrollLayout::ViewPortScale() const
{
    QQuickItem *view = m_ViewPortRect ? m_ViewPortRect.data() : m_ScrollRect.data();
    if (!view)
        return 0;
    return m_Direction == Direction::Vertical ? view->height() : view->width();
}

double LoadReducedScrollLayout::ContentSize() const
{
    return m_Direction == Direction::Vertical ? width() : height();
}

double LoadReducedScrollLayout::AnchoredPosition() const
{
    if (!m_ScrollRect)
        return 0;
    return m_ScrollRect->property(m_Direction == Direction::Vertical ? "contentY" : "contentX").toDouble();
}

void LoadReducedScrollLayout::ScrollToStart()
{
    if (!m_ScrollRect)
        return;
    // A flick still running would move the content on after the position is written.
    StopMotion();
    m_ScrollRect->setProperty(m_Direction == Direction::Vertical ? "contentY" : "contentX", 0.0);
}

void LoadReducedScrollLayout::StopMotion()
{
    if (m_ScrollRect && m_ScrollRect->metaObject()->indexOfMethod("cancelFlick()") >= 0)
        QMetaObject::invokeMethod(m_ScrollRect, "cancelFlick");
}

void LoadReducedScrollLayout::SetInitialize(bool value)
{
    if (m_IsInitialize == value)
        return;
    m_IsInitialize = value;
    Q_EMIT stateChanged();
}

void LoadReducedScrollLayout::InitializeElementsList(const QList<LoadReducedScrollElement *> &elementList, int elementCount, bool useCroutine)
{
    m_listSource = std::make_unique<ListSource>(elementList);
    const QSizeF first = elementList.isEmpty() ? m_ElementSize : elementList.first()->size();
    begin(m_listSource.get(), first, elementCount, useCroutine);
}

void LoadReducedScrollLayout::InitializeElementsSource(ILoadReducedScrollSource *source, QSizeF elementSize, int elementCount, bool useCroutine)
{
    begin(source, elementSize, elementCount, useCroutine);
}

void LoadReducedScrollLayout::begin(ILoadReducedScrollSource *source, QSizeF elementSize, int elementCount, bool useCroutine)
{
    m_routines.stopAll();
    // Setting the content size can move the scroll position; with the flag down, such signals do
    // not recycle rows of a half-built window.
    SetInitialize(false);
    // Items of the previous list go back first, so the new source starts with none placed.
    RemoveAllElements();
    m_source = source;
    m_window.startRow = 0;
    m_MinContentSize = 0;
    // Runs after the new source is set and before anything is sized, so a subclass can note the
    // inset the tiles will be placed with.
    OnListTaken();
    if (ElementCount() > 0)
        m_ElementSize = elementSize;
    if (!useCroutine) {
        SettingContentSize();
        ResetElements(elementCount);
        StopMotion();
        SetInitialize(true);
        return;
    }
    m_window.visibleRows = elementCount; // for DoResetContent
    m_routines.start(DoResetContent());
}

Routine<> LoadReducedScrollLayout::DoResetContent()
{
    const int elementCount = m_window.visibleRows;
    co_await nextFrame();
    SettingContentSize();
    co_await nextFrame();
    RemoveAllElements();
    co_await nextFrame();
    const ScrollWindow::Geometry g = Geometry();
    m_window.visibleRows = ScrollWindow::VisibleRowSize(ViewPortScale(), g.Pitch(), elementCount, g.cols);
    m_window.startPosition = g.Pitch() * m_window.startRow + g.LeadingInset();
    // The window may reach past the list: 4 rows of 2 columns give indexes 0 to 7, and with 5
    // entries AddElement() refuses 5 to 7, though each still takes a frame.
    const int last = m_window.visibleRows * m_ColumnCount;
    for (int i = 0; i < last; ++i) {
        AddElement(i);
        co_await nextFrame();
    }
    StopMotion();
    SetInitialize(true);
}

void LoadReducedScrollLayout::SettingContentSize()
{
    ScrollWindow::Geometry g = Geometry();
    if (g.count > 0) {
        m_ElementSize = ScrollWindow::CellSize(g, ContentSize(), m_ElementSize);
        // A given aspect overrides the fitted height: a width of 200 with 1.5 gives 300.
        if (m_CellAspect > 0)
            m_ElementSize.setHeight(m_ElementSize.width() * m_CellAspect);
        g.cell = m_ElementSize;
    }
    const qreal length = ScrollWindow::ContentLength(g, m_MinContentSize);
    if (m_Direction == Direction::Vertical)
        setHeight(length);
    else
        setWidth(length);
    // OnFrame() compares against this cross size; a stale value would cause another reset on the
    // next frame.
    currentContentSize = ContentSize();
}

// Resizes at once to the value plus the insets, whatever the cells need: 500 with insets 20 and 30
// gives 550. The stored value then takes part in later SettingContentSize() calls until begin()
// zeroes it.
void LoadReducedScrollLayout::SetMinContentSize(qreal value)
{
    m_MinContentSize = value;
    const Insets p = padding();
    if (m_Direction == Direction::Vertical)
        setHeight(value + p.top + p.bottom);
    else
        setWidth(value + p.left + p.right);
    currentContentSize = ContentSize();
}

void LoadReducedScrollLayout::ResetElements(int elementCount)
{
    apply(ScrollWindow::Reset(m_window, Geometry(), ViewPortScale(), elementCount));
    Q_EMIT stateChanged();
}

void LoadReducedScrollLayout::CalcUpdateElements()
{
    if (!m_IsInitialize)
        return;
    const std::vector<ScrollWindow::Op> ops = ScrollWindow::Recycle(m_window, Geometry(), AnchoredPosition());
    // No operations means the same rows stay placed, so stateChanged() is not sent for such a
    // scroll step.
    if (ops.empty())
        return;
    apply(ops);
    Q_EMIT stateChanged();
}

// Operations run in the order given. Rows become index ranges by the column count: firstRow 3 and
// rows 2 with 2 columns cover indexes 6 to 9.
void LoadReducedScrollLayout::apply(const std::vector<ScrollWindow::Op> &ops)
{
    for (const ScrollWindow::Op &op : ops) {
        switch (op.kind) {
        case ScrollWindow::Op::ParkAll:
            RemoveAllElements();
            break;
        case ScrollWindow::Op::Park:
            RemoveElements(op.firstRow * m_ColumnCount, op.rows * m_ColumnCount);
            break;
        case ScrollWindow::Op::Place:
            AddElements(op.firstRow * m_ColumnCount, op.rows * m_ColumnCount);
            break;
        }
    }
}

void LoadReducedScrollLayout::AddElement(int index)
{
    // Placing is idempotent: an index already placed is not acquired twice, which would overwrite
    // its entry and lose the first item.
    if (!m_source || index < 0 || index >= m_source->ElementCount() || m_placed.contains(index))
        return;
    LoadReducedScrollElement *e = m_source->AcquireElement(index);
    if (!e)
        return;
    m_placed.insert(index, e);
    e->setParentItem(this);
    e->SetElementSize(m_ElementSize);
    ScrollWindow::Geometry g = Geometry();
    e->SetPosition(ScrollWindow::Position(g, index));
    e->setVisible(true);
    // Last, so the action finds the item sized, positioned and visible.
    e->OnActiveElement();
}

void LoadReducedScrollLayout::RemoveElement(int index)
{
    const auto it = m_placed.find(index);
    if (it == m_placed.end())
        return;
    LoadReducedScrollElement *e = it.value();
    // The item is copied out first because erasing invalidates the iterator; the entry goes before
    // ReleaseElement(), so code run from there finds the index no longer placed.
    m_placed.erase(it);
    e->setVisible(false);
    e->setParentItem(m_ElementPoolParent);
    if (m_source)
        m_source->ReleaseElement(index, e);
}

void LoadReducedScrollLayout::AddElements(int startIndex, int count)
{
    for (int i = startIndex; i < startIndex + count; ++i)
        AddElement(i);
}

void LoadReducedScrollLayout::RemoveElements(int startIndex, int count)
{
    for (int i = startIndex; i < startIndex + count; ++i)
        RemoveElement(i);
}

void LoadReducedScrollLayout::RemoveAllElements()
{
    // Works on a copy of the keys, since RemoveElement() erases from the hash being walked.
    const QList<int> placed = m_placed.keys();
    for (int i : placed)
        RemoveElement(i);
}

void LoadReducedScrollLayout::OnFrame()
{
    // Zero means not sized yet; qFuzzyCompare() is relative and of no use against zero.
    if (currentContentSize != 0 && !qFuzzyCompare(currentContentSize, ContentSize())) {
        SettingContentSize();
        ResetElements(8);
    }
}

void LoadReducedScrollLayout::onScrollValueChanged()
{
    Q_EMIT scrolled();
    CalcUpdateElements();
}

LoadReducedScrollLayout::Insets PrizeAdLoadReducedScrollLayout::padding() const
{
    Insets p = m_Padding;
    // The carousel's height is cut to a whole number: an inset of 10 and a height of 180.6 give
    // 190.
    p.top = m_Padding.top + (m_CoruselTransform ? int(m_CoruselTransform->height()) : 0);
    return p;
}

void PrizeAdLoadReducedScrollLayout::OnFrame()
{
    const int top = padding().top;
    if (currentContentSize != 0 && !qFuzzyCompare(currentContentSize, ContentSize())) {
        // A new width re-places the tiles with the current inset, so sliding them as well would
        // apply a change of inset twice; hence the else.
        SettingContentSize();
        ResetElements(8);
    } else if (top != currentPaddingTop) {
        UpdatePaddingTop(top);
    }
    currentPaddingTop = top;
}

void PrizeAdLoadReducedScrollLayout::UpdatePaddingTop(int newTop)
{
    SettingContentSize();
    // From 190 to 250 moves the children down by 60, and going back moves them up by 60. The new
    // inset is recorded by OnFrame(), not here.
    const qreal shift = newTop - currentPaddingTop;
    const QList<QQuickItem *> children = childItems();
    for (QQuickItem *child : children)
        child->setY(child->y() + shift);
}
