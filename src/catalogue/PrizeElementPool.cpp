/*
 * Creates hidden tiles from the QML template and hands out those bound to no entry. The
 * constructor loads the template and starts DoCreate, which spreads the work over frames; TakeFree
 * does not depend on it, since it makes a tile itself when none is free. Binding is the only mark
 * of use, so a caller must Bind the tile it took before asking again, or it gets the same one.
 */
#include "catalogue/PrizeElementPool.h"

#include "frame/ComponentLoader.h"

PrizeElementPool::PrizeElementPool(QQuickItem *parent, int initCreateCount) : m_Parent(parent)
{
    m_template = ComponentLoader::load(TemplatePath);
    m_routines.start(DoCreate(initCreateCount));
}

PrizeElementPool::~PrizeElementPool()
{
    // Creation stops first, so DoCreate cannot add to the list while its tiles are being deleted.
    m_routines.stopAll();
    qDeleteAll(m_Elements);
}

PrizeElement *PrizeElementPool::CreateOne()
{
    if (!m_template)
        return nullptr;
    auto *tile = ComponentLoader::create<PrizeElement>(*m_template, m_Parent);
    if (!tile)
        return nullptr;
    tile->setVisible(false);
    // Only the first tile is measured; if it has no size, the default of 500 by 700 stays.
    if (m_Elements.isEmpty() && tile->width() > 0 && tile->height() > 0)
        m_templateSize = tile->size();
    m_Elements.append(tile);
    return tile;
}

Routine<> PrizeElementPool::DoCreate(int count)
{
    for (int i = 0; i < count; ++i) {
        if (!CreateOne())
            break;
        // With 25 tiles the routine pauses after the 10th and the 20th, so no frame carries the
        // whole cost.
        if ((i + 1) % 10 == 0)
            co_await nextFrame();
    }
    co_await nextFrame();
    m_IsInitList = true;
}

QList<PrizeElement *> PrizeElementPool::GetElements(int count) const
{
    return m_Elements.mid(0, count);
}

QList<PrizeElement *> PrizeElementPool::GetElements(int count, bool isActiveElement) const
{
    QList<PrizeElement *> list;
    for (PrizeElement *e : m_Elements) {
        if (list.size() >= count)
            break;
        if (e->isVisible() == isActiveElement)
            list.append(e);
    }
    return list;
}

void PrizeElementPool::ResizePool(int size)
{
    // A failed creation ends the call, as the size would never be reached and the loop would not
    // end.
    while (Size() < size)
        if (!CreateOne())
            return;
    while (Size() > size)
        delete m_Elements.takeLast();
}

PrizeElement *PrizeElementPool::TakeFree()
{
    for (PrizeElement *e : m_Elements)
        if (!e->IsBound())
            return e;
    return CreateOne();
}
