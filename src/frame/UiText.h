#pragma once
// A UI text by its key in the current language, with the built-in default when no text
// table is loaded (the frame must not depend on the text table's record).
#include <QString>

#include <functional>

namespace UiText {
QString Get(const QString &key, const QString &fallback);
// Set by the localisation layer once it can answer.
void SetProvider(std::function<QString(const QString &key)> provider);
}
