#pragma once
// A UI text by its key in the current language. Code names the key only: the texts live in
// the language tables, and before a table is loaded (or without an Environment) the record's
// built-in Japanese texts answer, which are generated from the Japanese table.
#include "text/LocalizedText.h"

#include <QObject>
#include <QQmlEngine>
#include <QString>
#include <QVariantMap>

#include <functional>

namespace UiText {
// The text of `key`; an unknown key answers itself (and warns), so a typo shows, never a blank.
QString Get(const QString &key);
// Set by the localisation layer once it can answer with the current record.
void SetProvider(std::function<LocalizedText()> provider);
// The current record: the provider's, else the built-in one.
LocalizedText Current();
// The current language's table was (re)loaded: QML bindings on UiText.table refresh.
void NotifyChanged();
}

// QML's view of the texts: `text: UiText.table.some_key` (capitalised keys read the same way).
class UiTextQml : public QObject
{
    Q_OBJECT
    QML_NAMED_ELEMENT(UiText)
    QML_SINGLETON
    Q_PROPERTY(LocalizedText table READ table NOTIFY tableChanged)
public:
    LocalizedText table() const;
    // The one instance every engine shares (it keeps no state of its own).
    static UiTextQml *instance();
    static UiTextQml *create(QQmlEngine *, QJSEngine *);
Q_SIGNALS:
    void tableChanged();

private:
    // Not default-constructible, so QML takes the shared instance from create().
    UiTextQml() = default;
};
