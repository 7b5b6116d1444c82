/*
 * Builds the resource paths of tutorial pages from an application name, a language code and a page
 * number, and loads them as images or turns them into URLs. The member functions fill in the
 * current application and stored language, then call the static ones. Nothing is cached, so a
 * language change shows on the next call.
 */
#include "i18n/LocalizedResource.h"

#include <QFile>

namespace {
// Keeps a bad count from allocating without bound; no tutorial has more pages.
constexpr int kMaxPages = 100;

QString appName()
{
    return Environment::Instance()->GetAppName();
}

QString languageCode()
{
    return Environment::LanguageCodeOf(Environment::StoredLanguage());
}
}

LocalizedResource &LocalizedResource::Instance()
{
    return App::current()->get<LocalizedResource>([] { return new LocalizedResource; });
}

QString LocalizedResource::ResourcesDir() const
{
    return ResourcesDirOf(appName(), languageCode());
}

QList<QImage> LocalizedResource::GetTutorialSprites(int itemCount) const
{
    return TutorialSprites(appName(), languageCode(), itemCount);
}

QList<QUrl> LocalizedResource::GetTutorialUrls(int itemCount) const
{
    return TutorialUrls(appName(), languageCode(), itemCount);
}

QString LocalizedResource::ResourcesDirOf(const QString &appName, const QString &languageCode)
{
    return appName + QLatin1Char('/') + languageCode;
}

QString LocalizedResource::TutorialPagePath(const QString &appName, const QString &languageCode, int page)
{
    // The number is zero-padded to at least two digits: page 3 gives "tutorial_step03_3x", page
    // 100 gives "tutorial_step100_3x".
    const QString name = QString::fromLatin1(TUTORIAL_IMAGE_NAME_FORMAT).arg(page, 2, 10, QLatin1Char('0'));
    return QStringLiteral(":/") + appName + QStringLiteral("/Images/Tutorial/") + languageCode + QLatin1Char('/') + name + QStringLiteral(".png");
}

QList<QImage> LocalizedResource::TutorialSprites(const QString &appName, const QString &languageCode, int itemCount)
{
    QList<QImage> pages;
    // A count out of range is refused whole, not cut down: 101 gives an empty list just as 0 does.
    if (itemCount < 1 || itemCount > kMaxPages)
        return pages;
    for (int i = 1; i <= itemCount; ++i)
        pages.append(QImage(TutorialPagePath(appName, languageCode, i))); // null when missing or unreadable
    return pages;
}

QList<QUrl> LocalizedResource::TutorialUrls(const QString &appName, const QString &languageCode, int itemCount)
{
    QList<QUrl> pages;
    if (itemCount < 1 || itemCount > kMaxPages)
        return pages;
    for (int i = 1; i <= itemCount; ++i) {
        const QString path = TutorialPagePath(appName, languageCode, i);
        // The path already begins with ":/", so the prefix makes "qrc:/…". A missing page still
        // takes its place, keeping page i at index i - 1.
        pages.append(QFile::exists(path) ? QUrl(QStringLiteral("qrc") + path) : QUrl());
    }
    return pages;
}
