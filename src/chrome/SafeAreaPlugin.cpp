/*
 * Works out the usable part of a window from insets given for an upright device, and signals when
 * those insets change.
 */
#include "chrome/SafeAreaPlugin.h"

#include "frame/App.h"

#include <QStringList>

SafeAreaPlugin *SafeAreaPlugin::Instance()
{
    return &App::current()->get<SafeAreaPlugin>([] { return new SafeAreaPlugin; });
}

QRectF SafeAreaPlugin::GetSafeArea(const QSizeF &screen) const
{
    // With a top of 44 and a bottom of 34, an 800 by 400 screen gives an area from x = 44, 722
    // wide.
    QMarginsF m = m_devInsets;
    if (screen.width() > screen.height()) {
        // Turned to the left: the top edge is now on the left, the right edge on top.
        m = QMarginsF(m_devInsets.top(), m_devInsets.right(), m_devInsets.bottom(), m_devInsets.left());
    }
    QRectF area(QPointF(0, 0), screen);
    area = area.marginsRemoved(m);
    // Insets that add up to more than the screen are ignored, and the whole screen is returned.
    if (area.width() < 0 || area.height() < 0)
        return QRectF(QPointF(0, 0), screen);
    return area;
}

void SafeAreaPlugin::SetDevInsets(const QMarginsF &portraitInsets)
{
    if (m_devInsets == portraitInsets)
        return;
    m_devInsets = portraitInsets;
    Q_EMIT safeAreaChanged();
}

// "44,0,34,0" means top 44 and bottom 34. One bad part, or a value outside 0 to 400, rejects the
// whole text.
std::optional<QMarginsF> SafeAreaPlugin::ParseInsets(const QString &text)
{
    const QStringList parts = text.split(QLatin1Char(','));
    if (parts.size() != 4)
        return std::nullopt;
    qreal v[4];
    for (int i = 0; i < 4; ++i) {
        bool ok = false;
        v[i] = parts[i].trimmed().toDouble(&ok);
        if (!ok || v[i] < 0 || v[i] > 400)
            return std::nullopt;
    }
    // QMarginsF is (left, top, right, bottom).
    return QMarginsF(v[3], v[0], v[1], v[2]);
}
