#pragma once
// The paged how-to: one picture and one line per page, page dots, next / back, and a flick
// to turn the page.
#include "dialogs/DialogBase.h"

#include <QList>
#include <QPointer>
#include <QQmlComponent>
#include <QUrl>
#include <QtQml/qqmlregistration.h>

#include "widgets/FlickObject.h"

class TutorialDialog : public DialogBase
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QQuickItem *m_IndicatorParent MEMBER m_IndicatorParent)
    Q_PROPERTY(QQmlComponent *m_IndicatorButton MEMBER m_IndicatorButton)
    Q_PROPERTY(QQuickItem *m_CloseButton MEMBER m_CloseButton)
    Q_PROPERTY(QQuickItem *m_Description MEMBER m_Description)
    Q_PROPERTY(QQuickItem *m_NextButton MEMBER m_NextButton)
    Q_PROPERTY(QQuickItem *m_NextButtonText MEMBER m_NextButtonText)
    Q_PROPERTY(QQuickItem *m_PrevButton MEMBER m_PrevButton)
    Q_PROPERTY(QQuickItem *m_PrevButtonText MEMBER m_PrevButtonText)
    Q_PROPERTY(QQuickItem *m_ImageObject MEMBER m_ImageObject)
    Q_PROPERTY(FlickObject *m_FlickObject MEMBER m_FlickObject)
    // The pictures of the pages as the asset draws them; the language's own pictures replace
    // them where there are some. Its length is the page count.
    Q_PROPERTY(QList<QUrl> m_PageImages READ PageImages WRITE SetPageImages NOTIFY pageChanged)
    Q_PROPERTY(int currentIndex READ CurrentIndex NOTIFY pageChanged)
    Q_PROPERTY(QUrl currentImage READ CurrentImage NOTIFY pageChanged)
    // "TutorialLandscape" or "TutorialPortrait": the layout for the orientation.
    Q_PROPERTY(bool landscape READ Landscape NOTIFY layoutChanged)
public:
    using DialogBase::DialogBase;

    void ShowDialog(bool isForceShow, std::function<void(bool)> onDialogClosed = {}) override;
    using DialogBase::ShowDialog;
    void UpdatePage(int selectPage);
    void OnOrientationChanged(bool isLandscape) override;
    // A flick to the right goes one page back, any other one page forward, within the pages.
    void OnFlick(QPointF direction);

    int PageCount() const { return int(m_PageImages.size()); }
    int CurrentIndex() const { return m_CurrentIndex; }
    QUrl CurrentImage() const { return m_CurrentIndex >= 0 && m_CurrentIndex < PageCount() ? m_PageImages.at(m_CurrentIndex) : QUrl(); }
    QList<QUrl> PageImages() const { return m_PageImages; }
    void SetPageImages(const QList<QUrl> &images);
    bool Landscape() const { return m_landscape; }
    QString NextText() const;
    QString Description() const;
    bool PrevInteractable() const;
    QList<QQuickItem *> IndicatorButtons() const;

    QPointer<QQuickItem> m_IndicatorParent;
    QPointer<QQmlComponent> m_IndicatorButton;
    QPointer<QQuickItem> m_CloseButton;
    QPointer<QQuickItem> m_Description;
    QPointer<QQuickItem> m_NextButton;
    QPointer<QQuickItem> m_NextButtonText;
    QPointer<QQuickItem> m_PrevButton;
    QPointer<QQuickItem> m_PrevButtonText;
    QPointer<QQuickItem> m_ImageObject;
    QPointer<FlickObject> m_FlickObject;

public Q_SLOTS:
    void onNext() { UpdatePage(m_CurrentIndex + 1); }
    void onPrev();
    void onClose() { CloseDialog(false); }

Q_SIGNALS:
    void pageChanged();
    void layoutChanged();

protected:
    void componentComplete() override;

private:
    void LoadLanguagePages();
    void MakeIndicators();
    QList<QUrl> m_assetImages;
    QList<QUrl> m_PageImages;
    QList<QPointer<QQuickItem>> m_IndicatorButtons;
    int m_CurrentIndex = 0;
    bool m_landscape = false;
};
