#pragma once
// A picture pair: one for portrait, one for landscape.
#include "frame/NavigationHooks.h"

#include <QObject>
#include <QString>

struct OrientationImages {
    Q_GADGET
    Q_PROPERTY(QString PortraitSprite MEMBER PortraitSprite)
    Q_PROPERTY(QString LandscapeSprite MEMBER LandscapeSprite)
public:
    QString PortraitSprite;
    QString LandscapeSprite;

    const QString &operator[](bool isPortrait) const { return isPortrait ? PortraitSprite : LandscapeSprite; }
    const QString &operator[](DeviceOrientation o) const { return (*this)[o != DeviceOrientation::LandscapeLeft]; }
    // Both landscape directions take the landscape picture; anything else is portrait.
    const QString &operator[](Qt::ScreenOrientation o) const
    {
        return (*this)[!(o == Qt::LandscapeOrientation || o == Qt::InvertedLandscapeOrientation)];
    }
    bool operator==(const OrientationImages &) const = default;
};
Q_DECLARE_METATYPE(OrientationImages)
