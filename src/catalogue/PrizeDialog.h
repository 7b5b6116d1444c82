#pragma once
// The prize details the play screen opens: the prize picture, its name and a free text from
// the server. The dialog shows only once the picture request has ended (with or without one).
#include "api/records/CatalogueRecords.h"
#include "dialogs/DialogBase.h"

#include <QSize>
#include <QUrl>
#include <QtQml/qqmlregistration.h>

class PrizeDialog : public DialogBase
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QQuickItem *m_CloseButton MEMBER m_CloseButton)
    Q_PROPERTY(QString prizeName READ PrizeName NOTIFY contentChanged)
    Q_PROPERTY(QString prizeInfo READ PrizeInfo NOTIFY contentChanged)
    Q_PROPERTY(bool prizeInfoShown READ PrizeInfoShown NOTIFY contentChanged)
    Q_PROPERTY(QUrl pictureSource READ PictureSource NOTIFY contentChanged)
    Q_PROPERTY(QSize pictureSize READ PictureSize NOTIFY contentChanged)
    Q_PROPERTY(bool landscape READ Landscape NOTIFY layoutChanged)
public:
    explicit PrizeDialog(QQuickItem *parent = nullptr);

    void SetItem(const PrizesResultData &prizeData);
    void SetPrizeInfo(const PrizesResultData &prizeData);
    // Waits for the picture, lays out for the orientation, then shows.
    void ShowDialog(bool isForceShow, std::function<void(bool)> onDialogClosed = {}) override;
    using DialogBase::ShowDialog;
    void OnOrientationChanged(bool isLandscape) override;

    QString PrizeName() const { return m_name; }
    QString PrizeInfo() const { return m_info; }
    bool PrizeInfoShown() const { return m_infoShown; }
    QUrl PictureSource() const { return m_picture; }
    QSize PictureSize() const { return m_pictureSize; }
    bool Landscape() const { return m_landscape; }
    bool ImageDownloaded() const { return m_ImageDownloaded; }
    // A free-text request is running.
    bool IsLoadingInfo() const { return m_infoRequests > 0; }

    QPointer<QQuickItem> m_CloseButton;

public Q_SLOTS:
    void onCloseButton() { CloseDialog(false); }

Q_SIGNALS:
    void contentChanged();
    void layoutChanged();

protected:
    void componentComplete() override;

private:
    Routine<> DoDownloadImage(QString imagePath, int generation);
    Routine<> DoPrizeInfo(int prizeId, int generation);
    Routine<> DoShowDialog(bool isForceShow, std::function<void(bool)> onDialogClosed);

    QString m_name;
    QString m_info;
    bool m_infoShown = false;
    QUrl m_picture;
    QSize m_pictureSize;
    bool m_landscape = false;
    bool m_ImageDownloaded = true;
    int m_imageGeneration = 0;
    int m_infoGeneration = 0;
    int m_infoRequests = 0;
};
