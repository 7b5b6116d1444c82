#pragma once
// Language-dependent pictures: the tutorial pages of the current UI language.
//
// Pages live at ":/<app>/Images/Tutorial/<language code>/tutorial_stepNN_3x.png" (NN from 01),
// one folder per server language code, so "Other" shows the English pages like its texts.
#include "frame/Environment.h"

#include <QImage>
#include <QList>
#include <QString>
#include <QUrl>

class LocalizedResource
{
public:
    // Created on first use, one per application object (frame/App).
    static LocalizedResource &Instance();

    // "<app>/<language code>" of the stored language, e.g. "Catchova/ja".
    QString ResourcesDir() const;
    // Pages 1 … itemCount of the stored language, in page order; a missing page is a null image.
    // A count below 1 gives an empty list.
    QList<QImage> GetTutorialSprites(int itemCount) const;
    // The same pages as URLs for QML Image sources; a missing page is an empty URL.
    QList<QUrl> GetTutorialUrls(int itemCount) const;

    // The same for an explicit application name and language code.
    static QString ResourcesDirOf(const QString &appName, const QString &languageCode);
    static QList<QImage> TutorialSprites(const QString &appName, const QString &languageCode, int itemCount);
    static QList<QUrl> TutorialUrls(const QString &appName, const QString &languageCode, int itemCount);
    // The resource path of one page, whether it exists or not.
    static QString TutorialPagePath(const QString &appName, const QString &languageCode, int page);

    static constexpr const char *TUTORIAL_IMAGE_NAME_FORMAT = "tutorial_step%1_3x";

private:
    LocalizedResource() = default;
};
