#pragma once
// The ways to charge points the server offers: the in-app store (the purchase window), the
// card pages on the web site, and the free offerwall.
#include "dialogs/DialogBase.h"
#include "frame/Routine.h"

#include <QtQml/qqmlregistration.h>

#include <functional>

class ChargeDialog : public DialogBase
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString caption READ Caption NOTIFY textsChanged)
    Q_PROPERTY(QString storeChargeText READ StoreChargeText NOTIFY textsChanged)
    Q_PROPERTY(QString cardChargeText READ CardChargeText NOTIFY textsChanged)
    Q_PROPERTY(QString freePointText READ FreePointText NOTIFY textsChanged)
    Q_PROPERTY(QString cancelText READ CancelText NOTIFY textsChanged)
    Q_PROPERTY(bool storeShown READ StoreShown NOTIFY buttonsChanged)
    Q_PROPERTY(bool cardShown READ CardShown NOTIFY buttonsChanged)
    Q_PROPERTY(bool freeShown READ FreeShown NOTIFY buttonsChanged)
public:
    explicit ChargeDialog(QQuickItem *parent = nullptr);

    // Fetches the offered ways, then shows the dialog; `onDialogClosed` hears how it closed.
    void DownloadTypes(std::function<void(bool)> onDialogClosed = {});
    void CloseDialog(bool isOkSelect = false) override;

    // Opened from the booth-keep flow: no free points, no dismissing by background or back.
    bool m_IsBoothKeepTransition = false;
    bool canDownloadTypes = true;
    QString Platform() const { return m_platform; }

    // Shows the offerwall (installed with the purchase services).
    static inline std::function<void()> s_ShowOfferwall;

    QString Caption() const { return m_caption; }
    QString StoreChargeText() const { return m_storeText; }
    QString CardChargeText() const { return m_cardText; }
    QString FreePointText() const { return m_freeText; }
    QString CancelText() const { return m_cancelText; }
    bool StoreShown() const { return m_storeShown; }
    bool CardShown() const { return m_cardShown; }
    bool FreeShown() const { return m_freeShown; }

public Q_SLOTS:
    void onStoreCharge();
    void onCardCharge();
    void onFreePoint();
    void onCancel() { CloseDialog(false); }

Q_SIGNALS:
    void textsChanged();
    void buttonsChanged();

private:
    Routine<> DoDownloadTypes();
    void SetTexts();

    QString m_platform;
    std::function<void(bool)> m_OnCloseAction;
    QString m_caption;
    QString m_storeText;
    QString m_cardText;
    QString m_freeText;
    QString m_cancelText;
    bool m_storeShown = false;
    bool m_cardShown = false;
    bool m_freeShown = false;
    RoutineOwner m_download;
};
