#pragma once
// The platform's safe area: the part of the window that no notch, rounded corner or home
// indicator covers. A desktop window has none of those, so its safe area is the whole window
// unless a development inset is set (to look at a notched layout in screenshots).
#include <QMarginsF>
#include <QObject>
#include <QRectF>
#include <QSizeF>

#include <optional>

class SafeAreaPlugin : public QObject
{
    Q_OBJECT
public:
    static SafeAreaPlugin *Instance();

    // The safe area of a screen of `screen` size, in the same units, origin at the top left.
    QRectF GetSafeArea(const QSizeF &screen) const;

    // Development insets, given for the device held upright (top: notch, bottom: home
    // indicator); in landscape they turn with the device, the notch going to the left.
    void SetDevInsets(const QMarginsF &portraitInsets);
    QMarginsF DevInsets() const { return m_devInsets; }
    // "top,right,bottom,left" in window pixels; nothing for anything else.
    static std::optional<QMarginsF> ParseInsets(const QString &text);

Q_SIGNALS:
    void safeAreaChanged();

private:
    SafeAreaPlugin() = default;
    QMarginsF m_devInsets;
};
