#include "play/CoverImage.h"

#include "frame/UiText.h"
#include "text/RichText.h"

CoverImage::CoverImage(QQuickItem *parent)
    : QQuickItem(parent)
{
    setVisible(false);
}

QQmlListProperty<CoverTypeSprite> CoverImage::coverList()
{
    return QQmlListProperty<CoverTypeSprite>(this, &m_CoverList);
}

void CoverImage::UpdateCover(CoverTypes type, bool autoHide, bool isSoldOut)
{
    Q_UNUSED(isSoldOut); // the picture alone tells sold out
    CoverTypeSprite *found = nullptr;
    for (CoverTypeSprite *entry : std::as_const(m_CoverList)) {
        // The first entry of a type wins; a second one for the same type stays hidden.
        if (entry && entry->m_CoverType == type) {
            found = entry;
            break;
        }
    }
    // Only the found picture stays visible among the list's pictures.
    for (CoverTypeSprite *entry : std::as_const(m_CoverList))
        if (entry && entry->m_CoverSprite)
            entry->m_CoverSprite->setVisible(entry == found);
    const bool soldOut = found && type == CoverTypes::SOLD_OUT;
    m_title = soldOut ? UiText::Get(QStringLiteral("m_game_cover_text")) : QString();
    if (m_CoverTitle)
        m_CoverTitle->setVisible(soldOut);
    if (m_CoverImage)
        m_CoverImage->setVisible(found != nullptr);
    m_shown = found ? type : CoverTypes::None;
    setVisible(found != nullptr);
    Q_EMIT coverChanged();
    // A later cover does not cancel this: it hides whatever shows when its time is up.
    if (found && autoHide)
        m_routines.start(HideLater());
}

QString CoverImage::titleText() const
{
    return m_title.isEmpty() ? QString() : ToQtRichText(m_title, m_titleSizeScale);
}

void CoverImage::setTitleSizeScale(double s)
{
    // An unchanged scale emits nothing, so bindings are not run again.
    if (qFuzzyCompare(s, m_titleSizeScale))
        return;
    m_titleSizeScale = s;
    Q_EMIT coverChanged();
}

void CoverImage::setRequestedType(int type)
{
    if (type == m_requested)
        return;
    m_requested = type;
    // The state that asks also says when it goes, so nothing hides by itself here.
    if (type == int(CoverTypes::None))
        HideCover();
    else
        UpdateCover(CoverTypes(type));
    Q_EMIT requestedTypeChanged();
}

void CoverImage::HideCover()
{
    m_shown = CoverTypes::None;
    setVisible(false);
    Q_EMIT coverChanged();
}

Routine<> CoverImage::HideLater()
{
    co_await waitSeconds(AutoHideTime);
    HideCover();
}
