#pragma once
// Loads the text table of a UI language from the compiled-in assets.
#include "frame/Environment.h"
#include "text/LocalizedText.h"

#include <QString>

#include <optional>

// ":/<appName>/Settings/Texts/<LanguageName>.json", the resource that holds a language's table.
QString LocalizedTextPath(SystemLanguage language, const QString &appName);

// The table of `language`; the English one when that table is missing or unreadable; the
// built-in Japanese texts when English is missing too. Keys a table lacks keep their
// built-in text, so a partial table never shows blanks.
LocalizedText LoadLocalizedText(SystemLanguage language, const QString &appName);

// The same lookup in a folder of "<LanguageName>.json" files (tests, development tables).
LocalizedText LoadLocalizedTextFrom(const QString &textsDir, SystemLanguage language);

// The record of `language` from `cache`, loading it into the cache first when the cache is
// empty or `forceLoad` is set. Returns a copy on purpose: a record fetched before a reload
// keeps its texts. (The copy shares its strings, so it costs a few hundred reference counts.)
LocalizedText CachedLocalizedText(std::optional<LocalizedText> &cache, bool forceLoad,
                                  SystemLanguage language, const QString &appName);
