#pragma once
// Layout faults of a shown item tree, read from the live items: text that overflows its item
// without eliding, interactive items overlapping each other or a text, items outside their
// card or the safe area, controls below the touch size, and text too faint on its background.
#include <QColor>
#include <QRectF>
#include <QStringList>

class QQuickItem;

namespace LayoutCheck {

struct Options {
    QRectF safeArea; // window pixels
    double canvasScale = 1.0; // window pixels per canvas pixel
    double touchSize = 132; // canvas pixels
};

// One line per fault: "<where>: <what>".
QStringList Faults(QQuickItem *root, const Options &options);
// Only the contrast of every shown text on what is drawn below it.
QStringList ContrastFaults(QQuickItem *root);

// WCAG contrast ratio of two opaque colours.
double ContrastRatio(const QColor &a, const QColor &b);

} // namespace LayoutCheck
