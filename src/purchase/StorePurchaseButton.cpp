/*
 * Fills a pack button's point, price and bonus texts from the server's pack data and the store's
 * product. Both Initialize overloads end in UpdateBonusText, whose textsChanged signal also covers
 * the texts set before it, so that call has to stay last.
 */
#include "purchase/StorePurchaseButton.h"

#include "frame/UiText.h"
#include "text/RichText.h"

void StorePurchaseButton::SetPoint(int point)
{
    // Works on a copy, since replace() edits the string in place and PointFormat is shared.
    QString format = PointFormat;
    m_pointText = ToQtRichText(format.replace(QStringLiteral("{0}"), QString::number(point)).replace(QStringLiteral("{1}"), UiText::Get(QStringLiteral("icp"))));
}

void StorePurchaseButton::Initialize(const PaymentNormalPointsResultData &normalData, const StoreProduct &product)
{
    m_NormalData = normalData;
    SetPoint(normalData.point);
    m_priceText = product.localizedPriceString;
    m_product = product;
    UpdateBonusText(normalData.bonus);
}

void StorePurchaseButton::Initialize(const PaymentDiscountPointsResultData &discountData, const StoreProduct &product)
{
    m_DiscountData = discountData;
    SetPoint(discountData.point);
    m_priceText = product.localizedPriceString;
    UpdateBonusText(discountData.bonus);
}

void StorePurchaseButton::UpdateBonusText(int bonus)
{
    m_bonusShown = bonus != 0;
    m_bonusText = m_bonusShown ? UiText::Get(QStringLiteral("bonus")).replace(QStringLiteral("{0}"), QString::number(bonus)) : QString();
    Q_EMIT textsChanged();
}
