/*
 * Keeps the build's choice of back end and hands out what depends on it or on the UI language: the
 * settings record and the text table, both cached. The constructor also makes this object the
 * source of frame-level texts. The language is not held here but read from the preferences at each
 * request, so a change is stored first and then announced by a forced text load.
 */
#include "frame/Environment.h"

#include "BuildSettings.h"
#include "frame/DF.h"
#include "frame/JsonRecord.h"
#include "log/Log.h"
#include "storage/Preferences.h"
#include "frame/UiText.h"
#include "frame/LocalizedTextLoader.h"

#include <QFile>

namespace {
QString g_settingsOverride;
}

Environment::Environment()
    : m_UseStaging(BuildSettings::UseStaging)
    , m_isDebugBuild(BuildSettings::DebugBuild)
{
    // Frame-level texts (dialogs, the request pipeline) come from the current table.
    UiText::SetProvider([] {
        // The provider captures nothing and looks the instance up at each call, so it can run
        // while there is none; the caller then gets a default LocalizedText.
        if (!Environment::HasInstance())
            return LocalizedText();
        return Environment::Instance()->GetLocalizedText();
    });
}

LocalizedText Environment::GetLocalizedText(bool forceLoad)
{
    // Listeners are told only after the reload. Texts they fetch come back here through the
    // provider without forceLoad, so one notification does not set off another.
    LocalizedText texts = CachedLocalizedText(m_LocalizedTextInstance, forceLoad, StoredLanguage(), m_ApplicationName);
    // A forced load is a language change (a first load gives what the provider already gave).
    if (forceLoad)
        UiText::NotifyChanged();
    return texts;
}

void Environment::SetSettingsOverride(const QString &path)
{
    g_settingsOverride = path;
}

QString Environment::SettingsOverride()
{
    return g_settingsOverride;
}

QString Environment::AssetPath(const QString &relative) const
{
    return m_ApplicationName + QLatin1Char('/') + relative;
}

const ProductFlavors &Environment::GetProductFlavors(bool forceLoad)
{
    if (m_ProductFlavorsInstance && !forceLoad)
        return *m_ProductFlavorsInstance;
    // With the default name and staging on, this is ":/Catchova/Settings/Staging.json".
    const QString path = !g_settingsOverride.isEmpty()
        ? g_settingsOverride
        : QStringLiteral(":/") + AssetPath(QStringLiteral("Settings/") + (m_UseStaging ? QStringLiteral("Staging") : QStringLiteral("Production")) + QStringLiteral(".json"));
    // Stays default when the file cannot be opened or parsed. That result is cached too, so a file
    // corrected later is read only on a forced load.
    ProductFlavors flavors;
    QFile file(path);
    if (file.open(QIODevice::ReadOnly)) {
        if (auto parsed = JsonRecord::parse<ProductFlavors>(file.readAll()))
            flavors = *parsed;
        else
            qCWarning(lcFrame, "settings file is not a JSON object: %s", qPrintable(path));
    } else if (!g_settingsOverride.isEmpty()) {
        qCWarning(lcFrame, "settings file cannot be read: %s", qPrintable(path));
    }
    // Assigning to a filled optional replaces the value in place, so references handed out earlier
    // stay valid and show the new settings.
    m_ProductFlavorsInstance = flavors;
    return *m_ProductFlavorsInstance;
}

SystemLanguage Environment::StoredLanguage()
{
    const int v = Preferences::GetInt(DF::PREFS_KEY_APP_LANGUAGE, int(SystemLanguage::Other));
    // Matching the numbers one by one turns a stored value outside the enum, such as 7, into
    // Other.
    switch (v) {
    case 0: return SystemLanguage::Japanese;
    case 1: return SystemLanguage::English;
    case 2: return SystemLanguage::ChineseSimplified;
    case 3: return SystemLanguage::ChineseTraditional;
    default: return SystemLanguage::Other;
    }
}

QString Environment::LanguageCodeOf(SystemLanguage language)
{
    // Without a default case the compiler can warn when a new language has no code here. Other
    // leaves by the break and gets "en".
    switch (language) {
    case SystemLanguage::Japanese: return QStringLiteral("ja");
    case SystemLanguage::English: return QStringLiteral("en");
    case SystemLanguage::ChineseSimplified: return QStringLiteral("zh");
    case SystemLanguage::ChineseTraditional: return QStringLiteral("zh-TW");
    case SystemLanguage::Other: break;
    }
    return QStringLiteral("en");
}

QString Environment::LanguageName(SystemLanguage language)
{
    switch (language) {
    case SystemLanguage::Japanese: return QStringLiteral("Japanese");
    case SystemLanguage::English: return QStringLiteral("English");
    case SystemLanguage::ChineseSimplified: return QStringLiteral("ChineseSimplified");
    case SystemLanguage::ChineseTraditional: return QStringLiteral("ChineseTraditional");
    case SystemLanguage::Other: break;
    }
    return QStringLiteral("Other");
}

QString Environment::GetLanguageCode() const
{
    return LanguageCodeOf(StoredLanguage());
}

int Environment::GetAndroidApiLevel() const
{
    return 0; // desktop: no SDK level to read
}
