/*
 * Carries a language choice through to its effects. The stored preference comes first, and the
 * text table, the app font and the analytics profile are brought in line after it. A first start
 * takes the device's language down the same path, then starts the server request, which setting
 * the language does not do by itself. That request runs in the background and is followed through
 * one handle kept here.
 */
#include "i18n/ApplicationLanguageUtil.h"

#include "analytics/FirebaseAnalyticsUtil.h"
#include "analytics/ReproUtil.h"
#include "api/ApiCalls.h"
#include "api/NetworkManager.h"
#include "dialogs/StoreSave.h"
#include "frame/DF.h"
#include "storage/Preferences.h"

#include <QFont>
#include <QGuiApplication>
#include <QLocale>

namespace {
// Holds the latest request only: another start overwrites it, and IsRunChangeServerLanguage then
// no longer answers for the earlier one.
RoutineRef g_change;
}

QString ApplicationLanguageUtil::LanguageCode(SystemLanguage language)
{
    return Environment::LanguageCodeOf(language);
}

// Analytics values, the same whatever the UI language and never shown: not UI texts.
QString ApplicationLanguageUtil::LanguageProfileNames(SystemLanguage language)
{
    switch (language) {
    case SystemLanguage::Japanese: return QStringLiteral("日本語");
    case SystemLanguage::English: return QStringLiteral("英語");
    case SystemLanguage::ChineseSimplified: return QStringLiteral("簡体字");
    case SystemLanguage::ChineseTraditional: return QStringLiteral("繁体字");
    // Other leaves the switch and gets the English name, as does a number outside the enum.
    case SystemLanguage::Other: break;
    }
    return QStringLiteral("英語");
}

// Each language is offered under its own name, whatever the UI language: not a table text.
QStringList ApplicationLanguageUtil::SelectableLanguageList()
{
    return {QStringLiteral("日本語"), QStringLiteral("English"), QStringLiteral("简体中文"), QStringLiteral("繁體中文")};
}

SystemLanguage ApplicationLanguageUtil::getApplicationLanguage()
{
    return Environment::StoredLanguage();
}

void ApplicationLanguageUtil::setApplicationLanguage(SystemLanguage language)
{
    // Stored before the rest because ApplyFont takes no language and reads the stored one; run
    // earlier, it would set the previous language's font.
    Preferences::SetInt(DF::PREFS_KEY_APP_LANGUAGE, int(language));
    StoreSave::SaveOrAskLater();
    Environment::Instance()->GetLocalizedText(true);
    ApplyFont();
    setReproUserProfile(language);
}

void ApplicationLanguageUtil::setReproUserProfile(SystemLanguage language)
{
    const QString name = LanguageProfileNames(language);
    ReproUtil::SetStringProfile(QStringLiteral("言語"), name);
    FirebaseAnalyticsUtil::setUserProperty(QStringLiteral("言語"), name);
}

void ApplicationLanguageUtil::setReproUserProfile()
{
    setReproUserProfile(getApplicationLanguage());
}

Routine<> ApplicationLanguageUtil::DoChangeServerLanguage()
{
    NetworkManager *net = NetworkManager::Instance();
    // The outcome is not passed on, so a finished routine means the request ended, not that it
    // succeeded.
    co_await net->Run(ApiCalls::UsersChangeLangTheme());
}

void ApplicationLanguageUtil::ChangeServerLanguage()
{
    g_change = NetworkManager::Instance()->Routines().start(DoChangeServerLanguage());
}

bool ApplicationLanguageUtil::IsRunChangeServerLanguage()
{
    return g_change.running();
}

std::optional<SystemLanguage> ApplicationLanguageUtil::DeviceLanguage(const QLocale &locale)
{
    switch (locale.language()) {
    case QLocale::Japanese:
        return SystemLanguage::Japanese;
    case QLocale::English:
        return SystemLanguage::English;
    // One matching mark is enough: a zh_TW locale is traditional by its territory, while zh_SG
    // matches none and falls through to simplified.
    case QLocale::Chinese:
        // Traditional script (Taiwan, Hong Kong, Macau) versus simplified.
        if (locale.script() == QLocale::TraditionalChineseScript || locale.territory() == QLocale::Taiwan
            || locale.territory() == QLocale::HongKong || locale.territory() == QLocale::Macao)
            return SystemLanguage::ChineseTraditional;
        return SystemLanguage::ChineseSimplified;
    default:
        return std::nullopt;
    }
}

bool ApplicationLanguageUtil::ChooseFromDevice(const QLocale &locale)
{
    // A language already stored wins over the device's, and nothing is sent to the server.
    if (getApplicationLanguage() != SystemLanguage::Other)
        return true;
    const auto device = DeviceLanguage(locale);
    // Nothing is stored here, so the language stays Other and the next call tries the device
    // again.
    if (!device)
        return false;
    setApplicationLanguage(*device);
    ChangeServerLanguage();
    return true;
}

QString ApplicationLanguageUtil::FontFamily(SystemLanguage language)
{
    switch (language) {
    case SystemLanguage::ChineseSimplified: return QStringLiteral("Noto Sans CJK SC");
    case SystemLanguage::ChineseTraditional: return QStringLiteral("Noto Sans CJK TC");
    default: return QStringLiteral("Noto Sans CJK JP");
    }
}

void ApplicationLanguageUtil::ApplyFont()
{
    // The application font needs a QGuiApplication; with a plain QCoreApplication, or before one
    // exists, the cast gives null and the call does nothing.
    if (!qobject_cast<QGuiApplication *>(QCoreApplication::instance()))
        return;
    // Starting from the current font keeps its size and weight; only the families change.
    QFont font = QGuiApplication::font();
    font.setFamilies({FontFamily(getApplicationLanguage()), QStringLiteral("Noto Sans CJK JP")});
    QGuiApplication::setFont(font);
}
