/*
 * Keeps the state of the catalogue's tabs and menu entries and tells QML about changes. All
 * properties of a class share one changed signal, so a method that touches several fields sets
 * them all before it emits. The plain setters return early on an equal value, which keeps a
 * binding that writes the same value back from causing another round of updates.
 */
#include "catalogue/PrizesSearchType.h"

#include <QVariantMap>

void PrizesSearchElement::setId(int id)
{
    if (id == m_id)
        return;
    m_id = id;
    Q_EMIT changed();
}

void PrizesSearchElement::setCaption(const QString &caption)
{
    if (caption == m_Caption)
        return;
    m_Caption = caption;
    Q_EMIT changed();
}

void PrizesSearchElement::UpdateColor(bool isSelected)
{
    if (isSelected == m_selected)
        return;
    m_selected = isSelected;
    Q_EMIT changed();
}

void PrizesSearchType::SetButtonText(const QString &text)
{
    if (text == m_ButtonText)
        return;
    m_ButtonText = text;
    Q_EMIT changed();
}

// Built anew at each read. The selected mark comes from comparing ids, so an id that is not in the
// menu leaves every entry unmarked.
QVariantList PrizesSearchType::Elements() const
{
    QVariantList list;
    for (const CaptionAndId &e : m_entries)
        list.append(QVariantMap{{QStringLiteral("id"), e.Id}, {QStringLiteral("caption"), e.Caption},
                                {QStringLiteral("selected"), e.Id == m_currentSelectId}});
    return list;
}

void PrizesSearchType::OnSelectSearchButton(bool landscape)
{
    Q_UNUSED(landscape);
    m_selected = true;
    // The opener appears just on tabs that have a menu; the menu itself stays as it was until
    // onOpener.
    m_openerShown = IsVisibleSearchTagButton;
    Q_EMIT changed();
}

void PrizesSearchType::OnOtherSelect()
{
    m_selected = false;
    m_openerShown = false;
    m_elementsShown = false;
    Q_EMIT changed();
}

void PrizesSearchType::HideSearchElements()
{
    if (!m_elementsShown)
        return;
    m_elementsShown = false;
    Q_EMIT changed();
}

void PrizesSearchType::onOpener()
{
    // A tap counts only on the selected tab and only if it has a menu.
    if (!m_selected || !IsVisibleSearchTagButton)
        return;
    m_elementsShown = !m_elementsShown;
    Q_EMIT changed();
}

void PrizesSearchType::UpdateButtons(const QList<CaptionAndId> &captionAndIds, int currentSelectId)
{
    if (!IsVisibleSearchTagButton)
        return;
    m_entries = captionAndIds;
    m_currentSelectId = currentSelectId;
    // Cleared first, so that an id missing from the list leaves no caption of an earlier choice.
    m_SearchTypeText.clear();
    for (const CaptionAndId &e : captionAndIds)
        if (e.Id == currentSelectId)
            m_SearchTypeText = e.Caption;
    Q_EMIT changed();
}

void PrizesSearchType::OnSelectElement(int id)
{
    // An unknown id changes nothing and sends no signal.
    for (const CaptionAndId &e : m_entries) {
        if (e.Id == id) {
            m_currentSelectId = id;
            m_SearchTypeText = e.Caption;
            Q_EMIT changed();
            return;
        }
    }
}
