#pragma once
// The shipped text tables, read straight from the compiled-in assets as JSON.
#include "frame/Environment.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QList>
#include <QRegularExpression>
#include <QStringList>

namespace TableFiles {

inline const QList<SystemLanguage> &languages()
{
    static const QList<SystemLanguage> all{SystemLanguage::Japanese, SystemLanguage::English,
                                           SystemLanguage::ChineseSimplified, SystemLanguage::ChineseTraditional};
    return all;
}

inline QString path(SystemLanguage language)
{
    return QStringLiteral(":/Catchova/Settings/Texts/") + Environment::LanguageName(language) + QStringLiteral(".json");
}

inline QJsonObject object(SystemLanguage language)
{
    QFile file(path(language));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QJsonDocument::fromJson(file.readAll()).object();
}

// "{0}", "{1}" … in order of appearance, sorted (a translation may reorder them).
inline QStringList placeholders(const QString &text)
{
    static const QRegularExpression re(QStringLiteral("\\{\\d+(?:[,:][^}]*)?\\}"));
    QStringList out;
    for (auto it = re.globalMatch(text); it.hasNext();)
        out << it.next().captured();
    out.sort();
    return out;
}

// Markup tags in order: nesting must survive translation unchanged.
inline QStringList markupTags(const QString &text)
{
    static const QRegularExpression re(QStringLiteral("</?(?:color|size|b)(?:=[^>]*)?>"));
    QStringList out;
    for (auto it = re.globalMatch(text); it.hasNext();)
        out << it.next().captured();
    return out;
}

}
