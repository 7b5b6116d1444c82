#pragma once
// Which back end the build talks to, the asset root, and the cached settings asset.
#include "frame/ProductFlavors.h"
#include "frame/SingletonComponent.h"
#include "text/LocalizedText.h"

#include <QObject>
#include <QString>

#include <optional>

// UI languages; Other means none chosen yet.
enum class SystemLanguage { Japanese = 0, English = 1, ChineseSimplified = 2, ChineseTraditional = 3, Other = 20 };

class Environment : public QObject, public SingletonComponent<Environment>
{
    Q_OBJECT
    Q_PROPERTY(QString m_ApplicationName MEMBER m_ApplicationName)
    Q_PROPERTY(QString m_AppUserAgent MEMBER m_AppUserAgent)
    Q_PROPERTY(bool m_UseStaging MEMBER m_UseStaging)
    Q_PROPERTY(bool m_isDebugBuild MEMBER m_isDebugBuild)
    Q_PROPERTY(QString m_WebPath MEMBER m_WebPath)
public:
    Environment();

    QString m_ApplicationName = QStringLiteral("Catchova");
    QString m_AppUserAgent = QStringLiteral("Catchova");
    bool m_UseStaging;
    bool m_isDebugBuild;
    QString m_WebPath;
    std::optional<ProductFlavors> m_ProductFlavorsInstance;
    std::optional<LocalizedText> m_LocalizedTextInstance;

    // The settings asset for this environment; never fails (a missing asset reads as empty).
    const ProductFlavors &GetProductFlavors(bool forceLoad = false);
    // A settings file that replaces the asset, for development against another back end.
    static void SetSettingsOverride(const QString &path);
    static QString SettingsOverride();

    // The text table of the stored UI language (English when it has none), cached.
    LocalizedText GetLocalizedText(bool forceLoad = false);

    // Server language code of the stored UI language.
    QString GetLanguageCode() const;
    static QString LanguageCodeOf(SystemLanguage language);
    static SystemLanguage StoredLanguage();
    static QString LanguageName(SystemLanguage language);

    bool GetIsStagingEnv() const { return m_UseStaging; }
    bool GetIsDebugBuild() const { return m_isDebugBuild; }
    QString GetAppName() const { return m_ApplicationName; }
    QString GetAppUserAgent() const { return m_AppUserAgent; }
    QString GetWWWPath() const { return m_WebPath; }
    void SetWWWPath(const QString &url) { m_WebPath = url; }
    int GetAndroidApiLevel() const;

    // "<app>/<relative>", the resource path of an asset loaded by name.
    QString AssetPath(const QString &relative) const;
};
