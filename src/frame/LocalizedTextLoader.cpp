/*
 * Finds a language's texts in a folder of JSON tables, falling back from the requested language to
 * English and then to a default-constructed record, so callers always get a usable table. The
 * public loaders differ only in the folder they pass to the shared lookup; the cached one stores
 * whatever that lookup gave, fallback included.
 */
#include "frame/LocalizedTextLoader.h"

#include "frame/JsonRecord.h"
#include "log/Log.h"

#include <QFile>

#include <optional>

namespace {

std::optional<LocalizedText> readTable(const QString &path)
{
    QFile file(path);
    // A file that won't open is passed over without a log line; only bad JSON warns here.
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    auto table = JsonRecord::parse<LocalizedText>(file.readAll());
    if (!table)
        qCWarning(lcFrame, "text table is not a JSON object: %s", qPrintable(path));
    return table;
}

QString tablePath(const QString &dir, SystemLanguage language)
{
    return dir + QLatin1Char('/') + Environment::LanguageName(language) + QStringLiteral(".json");
}

LocalizedText load(const QString &dir, SystemLanguage language)
{
    if (auto table = readTable(tablePath(dir, language)))
        return *table;
    // When English itself was requested it has just failed, so it isn't read a second time.
    if (language != SystemLanguage::English) {
        if (auto english = readTable(tablePath(dir, SystemLanguage::English)))
            return *english;
    }
    qCWarning(lcFrame, "no text table for %s nor English under %s; using the built-in texts",
             qPrintable(Environment::LanguageName(language)), qPrintable(dir));
    return LocalizedText();
}

} // namespace

QString LocalizedTextPath(SystemLanguage language, const QString &appName)
{
    return tablePath(QStringLiteral(":/") + appName + QStringLiteral("/Settings/Texts"), language);
}

LocalizedText LoadLocalizedText(SystemLanguage language, const QString &appName)
{
    return load(QStringLiteral(":/") + appName + QStringLiteral("/Settings/Texts"), language);
}

LocalizedText LoadLocalizedTextFrom(const QString &textsDir, SystemLanguage language)
{
    return load(textsDir, language);
}

LocalizedText CachedLocalizedText(std::optional<LocalizedText> &cache, bool forceLoad,
                                  SystemLanguage language, const QString &appName)
{
    // The cache doesn't remember its language or appName: after either changes, pass forceLoad or
    // the old record comes back.
    if (!cache || forceLoad)
        cache = LoadLocalizedText(language, appName);
    return *cache;
}
