#pragma once
// One banner of the carousel: its picture and what a tap on it opens. The subscription page
// of our own web site opens inside the app; other web links open in the platform's browser;
// anything that is not an http(s) link is ignored.
#include <QQuickItem>
#include <QString>
#include <QUrl>
#include <QtQml/qqmlregistration.h>

class EventImage : public QQuickItem
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QUrl source READ source WRITE setSource NOTIFY changed)
    Q_PROPERTY(QString eventPath READ eventPath WRITE setEventPath NOTIFY changed)
public:
    static inline const QString kSubscriptionPath = QStringLiteral("/subscription/index");

    explicit EventImage(QQuickItem *parent = nullptr);

    void setUpEventImage(const QUrl &source, const QString &eventPath);
    // True when the link was handled inside the app.
    static bool OpenWebView(const QString &eventPath);
    void DestroyEventImage();

    QUrl source() const { return m_source; }
    void setSource(const QUrl &s);
    QString eventPath() const { return m_eventPath; }
    void setEventPath(const QString &p);

public Q_SLOTS:
    void onClicked();

Q_SIGNALS:
    void changed();

private:
    QUrl m_source;
    QString m_eventPath;
};
