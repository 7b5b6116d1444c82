#pragma once
// A picture pair: one for portrait, one for landscape.
#include "frame/NavigationHooks.h"

#include <QObject>
#include <QUrl>

struct OrientationImages {
    Q_GADGET
    Q_PROPERTY(QUrl PortraitSprite MEMBER PortraitSprite)
    Q_PROPERTY(QUrl LandscapeSprite MEMBER LandscapeSprite)
public:
    QUrl PortraitSprite;
    QUrl LandscapeSprite;

    const QUrl &operator[](bool isPortrait) const { return isPortrait ? PortraitSprite : LandscapeSprite; }
    const QUrl &operator[](DeviceOrientation o) const { return (*this)[o != DeviceOrientation::LandscapeLeft]; }
    // Both landscape directions take the landscape picture; anything else is portrait.
    const QUrl &operator[](Qt::ScreenOrientation o) const
    {
        return (*this)[!(o == Qt::LandscapeOrientation || o == Qt::InvertedLandscapeOrientation)];
    }
    bool operator==(const OrientationImages &) const = default;
};
Q_DECLARE_METATYPE(OrientationImages)
