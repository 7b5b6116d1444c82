/*
 * A QML item whose four read-only text properties share one change signal, so a single
 * textsChanged makes bindings read them all again. C++ fills it through one of the Initialize
 * overloads and sets OnClicked; the onClicked slot forwards a click to that callback.
 */
#pragma once
// One point pack in the purchase window: its points, bonus and the store's price.
#include "api/records/PaymentRecords.h"
#include "platform/store/InAppStore.h"

#include <QQuickItem>
#include <QtQml/qqmlregistration.h>

#include <functional>

class StorePurchaseButton : public QQuickItem
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString pointText READ PointText NOTIFY textsChanged)
    Q_PROPERTY(QString priceText READ PriceText NOTIFY textsChanged)
    Q_PROPERTY(QString bonusText READ BonusText NOTIFY textsChanged)
    Q_PROPERTY(bool bonusShown READ BonusShown NOTIFY textsChanged)
public:
    // The number large in the brand's pink, then the unit (the texts' markup).
    static inline const QString PointFormat = QStringLiteral("<color=#ff0066><size=81>{0}</size></color> {1}");

    explicit StorePurchaseButton(QQuickItem *parent = nullptr) : QQuickItem(parent) {}

    void Initialize(const PaymentNormalPointsResultData &normalData, const StoreProduct &product);
    void Initialize(const PaymentDiscountPointsResultData &discountData, const StoreProduct &product);
    void UpdateBonusText(int bonus);
    // Swaps only the stored product: the price text keeps what Initialize put there, and no signal
    // is sent.
    void SetProducts(const StoreProduct &product) { m_product = product; }
    const StoreProduct &Product() const { return m_product; }
    // Written by the normal-pack Initialize only; the discount overload leaves it untouched.
    const PaymentNormalPointsResultData &NormalData() const { return m_NormalData; }

    QString PointText() const { return m_pointText; }
    QString PriceText() const { return m_priceText; }
    QString BonusText() const { return m_bonusText; }
    bool BonusShown() const { return m_bonusShown; }

    // While this is empty, onClicked does nothing.
    std::function<void()> OnClicked;

public Q_SLOTS:
    void onClicked()
    {
        if (OnClicked)
            OnClicked();
    }

Q_SIGNALS:
    void textsChanged();

private:
    // Emits nothing itself; both callers go on to UpdateBonusText, which does.
    void SetPoint(int point);

    PaymentNormalPointsResultData m_NormalData;
    PaymentDiscountPointsResultData m_DiscountData;
    StoreProduct m_product;
    QString m_pointText;
    QString m_priceText;
    QString m_bonusText;
    bool m_bonusShown = false;
};
