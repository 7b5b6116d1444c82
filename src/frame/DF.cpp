#include "frame/DF.h"

#include "BuildSettings.h"

QColor DF::GetColorFromRgbString(const QString &rgb)
{
    const QColor c = QColor::fromString(rgb);
    return c.isValid() ? c : QColor(0, 0, 0, 255);
}

QString DF::AdjustAndroidAppToken() { return QString::fromUtf8(BuildSettings::AdjustAndroidToken); }
QString DF::AdjustIosAppToken() { return QString::fromUtf8(BuildSettings::AdjustIosToken); }
const int *DF::AdjustSignature() { return BuildSettings::AdjustSignature; }
QString DF::ReproAppToken() { return QString::fromUtf8(BuildSettings::ReproAppToken); }
