#pragma once
// The markup converter for QML: Text { textFormat: Text.RichText; text: RichText.toQt(t) }.
#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

class RichTextQml : public QObject
{
    Q_OBJECT
    QML_NAMED_ELEMENT(RichText)
    QML_SINGLETON
public:
    using QObject::QObject;
    Q_INVOKABLE QString toQt(const QString &text) const;
    Q_INVOKABLE QString toQtScaled(const QString &text, double sizeScale) const;
    Q_INVOKABLE QString plain(const QString &text) const;
};
