#pragma once
// The desktop offerwall's page over the app: the arcade's offers, each with the points it
// gives; taking one has the arcade credit it, closing the page dismisses the offerwall.
#include "dialogs/DialogBase.h"

#include <QPointer>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

class SandboxOfferwall;

class OfferwallPage : public DialogBase
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString caption READ Caption NOTIFY textsChanged)
    Q_PROPERTY(QString description READ Description NOTIFY textsChanged)
    Q_PROPERTY(QString closeText READ CloseText NOTIFY textsChanged)
    Q_PROPERTY(QString emptyText READ EmptyText NOTIFY textsChanged)
    Q_PROPERTY(QVariantList offers READ Offers NOTIFY offersChanged)
    Q_PROPERTY(QString message READ Message NOTIFY messageChanged)
    Q_PROPERTY(bool busy READ Busy NOTIFY offersChanged)
public:
    explicit OfferwallPage(QQuickItem *parent = nullptr);

    // Shows the wall's offers; closing the page dismisses the wall.
    void Open(SandboxOfferwall *wall);
    void CloseDialog(bool isOkSelect = false) override;

    QString Caption() const { return m_caption; }
    QString Description() const { return m_description; }
    QString CloseText() const { return m_closeText; }
    QString EmptyText() const { return m_emptyText; }
    // Each: id, title, pointsText, buttonText, done.
    QVariantList Offers() const;
    QString Message() const { return m_message; }
    bool Busy() const { return !m_pending.isEmpty(); }

public Q_SLOTS:
    void onOffer(int index);
    void onClose() { CloseDialog(false); }

Q_SIGNALS:
    void textsChanged();
    void offersChanged();
    void messageChanged();

private:
    struct Offer {
        QString id;
        QString title;
        int points = 0;
        bool done = false;
    };
    void SetMessage(const QString &message);

    QPointer<SandboxOfferwall> m_wall;
    QList<Offer> m_offers;
    QString m_pending;
    QString m_caption;
    QString m_description;
    QString m_closeText;
    QString m_emptyText;
    QString m_message;
};
