/*
 * Turns a selected row into a scroll offset in two steps: a normalised position, then the content
 * coordinate written to the Flickable along the chosen axis.
 */
#include "widgets/DropdownScrollTemplate.h"

#include <QVariant>

#include <algorithm>

double DropdownScrollTemplate::NormalizedPosition(double itemExtent, int selectedIndex, double contentExtent, double viewportExtent)
{
    const double range = contentExtent - viewportExtent;
    // A list that fits its viewport has nowhere to scroll.
    if (range <= 0)
        return 1.0;
    // Entries of 50 in a content of 500 and a viewport of 300 leave a range of 200: index 2 gives
    // 0.5, index 4 and beyond give 0.
    return 1.0 - std::clamp(itemExtent * selectedIndex / range, 0.0, 1.0);
}

void DropdownScrollTemplate::Apply(int selectedIndex, qreal itemExtent)
{
    if (!m_scrollRect)
        return;
    const char *content = m_horizontal ? "contentWidth" : "contentHeight";
    const char *origin = m_horizontal ? "originX" : "originY";
    const char *position = m_horizontal ? "contentX" : "contentY";
    const double c = m_scrollRect->property(content).toReal();
    const double v = m_horizontal ? m_scrollRect->width() : m_scrollRect->height();
    const double n = NormalizedPosition(itemExtent, std::max(0, selectedIndex), c, v);
    const double range = std::max(0.0, c - v);
    // A Flickable's content need not start at 0, so its origin is added.
    m_scrollRect->setProperty(position, m_scrollRect->property(origin).toReal() + (1.0 - n) * range);
}
