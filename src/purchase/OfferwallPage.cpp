/*
 * Presents an offerwall's offers as a dialog and hands the one the user takes back to the wall.
 * Open copies the wall's JSON into rows, Offers turns the rows into maps for QML, and onOffer has
 * the wall complete one and marks it done once credited. The id in m_pending acts as a lock: while
 * it is set the page is busy and takes no other offer.
 */
#include "purchase/OfferwallPage.h"

#include "frame/NavigationHooks.h"
#include "frame/SceneManager.h"
#include "frame/UiText.h"
#include "platform/offerwall/SandboxOfferwall.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QVariantMap>

OfferwallPage::OfferwallPage(QQuickItem *parent) : DialogBase(parent)
{
    // Only the close button and the back key close it: a stray tap must not lose the page.
    m_CloseDialogWhenBackgroundClicked = false;
}

void OfferwallPage::Open(SandboxOfferwall *wall)
{
    m_wall = wall;
    m_caption = UiText::Get(QStringLiteral("offerwall_title"));
    m_description = UiText::Get(QStringLiteral("offerwall_description"));
    m_closeText = UiText::Get(QStringLiteral("dialog_close"));
    m_emptyText = UiText::Get(QStringLiteral("offerwall_empty"));
    Q_EMIT textsChanged();
    m_offers.clear();
    m_pending.clear();
    const QJsonArray offers = wall->Offers();
    for (const QJsonValue v : offers) {
        const QJsonObject o = v.toObject();
        const QString id = o.value(QStringLiteral("id")).toString();
        // Without an id an offer could be neither completed nor matched to its reply, so it gets
        // no row.
        if (id.isEmpty())
            continue;
        // Missing or non-numeric points become 0, which the page shows as +0MP.
        m_offers.append({id, o.value(QStringLiteral("title")).toString(), o.value(QStringLiteral("points")).toInt(), false});
    }
    Q_EMIT offersChanged();
    SetMessage(QString());
    ShowDialog(true);
}

QVariantList OfferwallPage::Offers() const
{
    QVariantList out;
    for (const Offer &o : m_offers) {
        out.append(QVariantMap{{QStringLiteral("id"), o.id},
                               {QStringLiteral("title"), o.title},
                               {QStringLiteral("pointsText"), QStringLiteral("+%1MP").arg(o.points)},
                               {QStringLiteral("buttonText"), UiText::Get(o.done ? QStringLiteral("offerwall_offer_done") : QStringLiteral("offerwall_offer_get"))},
                               {QStringLiteral("done"), o.done}});
    }
    return out;
}

void OfferwallPage::onOffer(int index)
{
    // One offer runs at a time and a credited one cannot be taken again. The index comes from
    // outside, so it is checked against the current rows.
    if (!m_wall || !m_pending.isEmpty() || index < 0 || index >= m_offers.size() || m_offers[index].done)
        return;
    const QString id = m_offers[index].id;
    m_pending = id;
    Q_EMIT offersChanged();
    SetMessage(QString());
    if (IBusyIndicator *i = SceneManager::Instance()->Indicator())
        i->Show(true);
    // The reply may come after the page is gone, so the callback keeps a guarded pointer, and the
    // id rather than a row index.
    const QPointer<OfferwallPage> self(this);
    m_wall->CompleteOffer(id, [self, id](bool credited, int earned) {
        if (IBusyIndicator *i = SceneManager::Instance()->Indicator())
            i->Hide();
        // The indicator belongs to the scene manager, not the page, so it is hidden before this
        // check.
        if (!self)
            return;
        self->m_pending.clear();
        for (Offer &o : self->m_offers)
            if (o.id == id && credited)
                o.done = true;
        Q_EMIT self->offersChanged();
        self->SetMessage(credited ? UiText::Get(QStringLiteral("offerwall_earned")).replace(QStringLiteral("{0}"), QString::number(earned))
                                  : UiText::Get(QStringLiteral("offerwall_failed")));
    });
}

void OfferwallPage::CloseDialog(bool isOkSelect)
{
    DialogBase::CloseDialog(isOkSelect);
    // The QPointer reads null if the wall was destroyed first. Clearing it below keeps a second
    // close from dismissing again.
    if (m_wall)
        m_wall->Dismiss();
    m_wall = nullptr;
}

void OfferwallPage::SetMessage(const QString &message)
{
    m_message = message;
    Q_EMIT messageChanged();
}
