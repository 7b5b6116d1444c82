/*
 * Fills a dialog with a prize's picture, name and text, and delays showing it until the picture
 * request is over. SetItem() and SetPrizeInfo() start a routine each, and ShowDialog() waits in
 * another for m_ImageDownloaded, so SetItem() has to come first for the new picture to be awaited.
 * Each request carries a generation number, and a reply whose number is no longer the latest is
 * dropped.
 */
#include "catalogue/PrizeDialog.h"

#include "api/ImageDownloader.h"
#include "api/ImageProvider.h"
#include "api/NetworkManager.h"
#include "frame/SceneManager.h"

#include <QQmlEngine>

PrizeDialog::PrizeDialog(QQuickItem *parent) : DialogBase(parent) {}

void PrizeDialog::componentComplete()
{
    DialogBase::componentComplete();
    if (QQmlEngine *engine = qmlEngine(this))
        ImageProvider::Install(engine);
}

void PrizeDialog::SetItem(const PrizesResultData &prizeData)
{
    m_picture = QUrl();
    m_pictureSize = QSize();
    m_name = prizeData.prize_name;
    Q_EMIT contentChanged();
    Routines().start(DoDownloadImage(prizeData.prize_image_path, ++m_imageGeneration));
}

Routine<> PrizeDialog::DoDownloadImage(QString imagePath, int generation)
{
    m_ImageDownloaded = false;
    if (imagePath.isEmpty()) {
        m_ImageDownloaded = true;
        co_return;
    }
    const auto fetch = ImageDownloader::Instance()->Fetch(imagePath);
    const auto fetched = [fetch] { return fetch->done; };
    co_await waitUntil(fetched, fetch->finished);
    // The flag is left alone here too, so ShowDialog() keeps waiting for the newer picture.
    if (generation != m_imageGeneration)
        co_return; // a later SetItem owns the picture now
    if (!fetch->image.isNull()) {
        m_picture = ImageProvider::SourceFor(imagePath);
        m_pictureSize = fetch->image.size();
        Q_EMIT contentChanged();
    }
    // Set even without a picture, or a failed download would keep the dialog from showing.
    m_ImageDownloaded = true;
}

void PrizeDialog::SetPrizeInfo(const PrizesResultData &prizeData)
{
    // Raised before the early return as well, so a reply still on its way cannot bring back the
    // previous prize's text.
    const int generation = ++m_infoGeneration;
    if (prizeData.prize_play_point == 0) {
        m_info.clear();
        m_infoShown = false;
        Q_EMIT contentChanged();
        return;
    }
    Routines().start(DoPrizeInfo(prizeData.prize_id, generation));
}

Routine<> PrizeDialog::DoPrizeInfo(int prizeId, int generation)
{
    ++m_infoRequests;
    const ApiReply<GetPrizeDialogInfoResult> reply = co_await NetworkManager::Instance()->Run(ApiCalls::PrizesDialogInfo(prizeId));
    // Counted down before the generation check, since a superseded request has ended as well.
    --m_infoRequests;
    if (generation != m_infoGeneration)
        co_return;
    if (reply.record && reply.record->Result()) {
        // Shown as plain text, unchanged.
        m_info = reply.record->PrizeInfo();
        m_infoShown = true;
    } else {
        m_info.clear();
        m_infoShown = false;
    }
    Q_EMIT contentChanged();
}

void PrizeDialog::ShowDialog(bool isForceShow, std::function<void(bool)> onDialogClosed)
{
    Routines().start(DoShowDialog(isForceShow, std::move(onDialogClosed)));
}

Routine<> PrizeDialog::DoShowDialog(bool isForceShow, std::function<void(bool)> onDialogClosed)
{
    const auto downloaded = [this] { return m_ImageDownloaded; };
    co_await waitUntil(downloaded);
    // Read after the wait, so a turn of the screen meanwhile is taken in. The qualified call below
    // reaches the base and not this class's override, which would start another wait.
    OnOrientationChanged(SceneManager::Instance()->IsLandscape());
    DialogBase::ShowDialog(isForceShow, std::move(onDialogClosed));
}

void PrizeDialog::OnOrientationChanged(bool isLandscape)
{
    DialogBase::OnOrientationChanged(isLandscape);
    if (m_landscape == isLandscape)
        return;
    m_landscape = isLandscape;
    Q_EMIT layoutChanged();
}
