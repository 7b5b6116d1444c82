/*
 * Pages through the tutorial pictures, whose list sets the page count. Page turns go through
 * UpdatePage, which moves the dot, the texts and the back button together and then signals the QML
 * side; the buttons and the flick only choose its argument. ShowDialog reloads the language's
 * pictures and returns to the first page before the base class shows the dialog.
 */
#include "startup/TutorialDialog.h"

#include "frame/SceneManager.h"
#include "frame/UiText.h"
#include "i18n/LocalizedResource.h"
#include "widgets/FlickObject.h"

#include <QQmlContext>
#include <QQmlEngine>

#include <algorithm>

namespace {
QString text(const char *key)
{
    return UiText::Get(QString::fromLatin1(key));
}

void setText(QQuickItem *item, const QString &value)
{
    if (item)
        item->setProperty("text", value);
}
}

void TutorialDialog::componentComplete()
{
    DialogBase::componentComplete();
    if (m_FlickObject)
        connect(m_FlickObject, &FlickObject::OnFlick, this, &TutorialDialog::OnFlick);
    LoadLanguagePages();
    MakeIndicators();
    setText(m_PrevButtonText, text("tutorial_prev"));
}

void TutorialDialog::SetPageImages(const QList<QUrl> &images)
{
    m_assetImages = images;
    m_PageImages = images;
    Q_EMIT pageChanged();
}

void TutorialDialog::LoadLanguagePages()
{
    // Starts from the asset pictures, not the current ones, so a page without a picture in the new
    // language does not keep the old language's. With four asset pages and pictures found for the
    // first two, indexes 2 and 3 keep the asset's.
    QList<QUrl> pages = m_assetImages;
    const QList<QUrl> found = LocalizedResource::Instance().GetTutorialUrls(int(pages.size()));
    for (int i = 0; i < std::min(pages.size(), found.size()); ++i)
        if (!found.at(i).isEmpty())
            pages[i] = found.at(i);
    m_PageImages = pages;
    Q_EMIT pageChanged();
}

void TutorialDialog::MakeIndicators()
{
    for (const QPointer<QQuickItem> &dot : std::as_const(m_IndicatorButtons))
        if (dot)
            dot->deleteLater();
    m_IndicatorButtons.clear();
    if (!m_IndicatorButton || !m_IndicatorParent)
        return;
    QQmlContext *context = QQmlEngine::contextForObject(this);
    for (int i = 0; i < PageCount(); ++i) {
        auto *dot = qobject_cast<QQuickItem *>(m_IndicatorButton->create(context));
        if (!dot)
            continue;
        // C++ ownership keeps the QML engine from garbage-collecting the dot; its parent deletes
        // it, and the parent item places it in the scene.
        QQmlEngine::setObjectOwnership(dot, QQmlEngine::CppOwnership);
        dot->setParent(m_IndicatorParent);
        dot->setParentItem(m_IndicatorParent);
        dot->setObjectName(QStringLiteral("tutorialDot%1").arg(i));
        // The enabled state marks the current page's dot, so all start disabled.
        dot->setEnabled(false);
        m_IndicatorButtons.append(dot);
    }
}

void TutorialDialog::ShowDialog(bool isForceShow, std::function<void(bool)> onDialogClosed)
{
    // Without pages, UpdatePage(0) would meet the page count and close the dialog instead of
    // filling it.
    if (PageCount() < 1)
        return;
    // The language may have changed since the dialog was made.
    LoadLanguagePages();
    setText(m_PrevButtonText, text("tutorial_prev"));
    for (const QPointer<QQuickItem> &dot : std::as_const(m_IndicatorButtons))
        if (dot)
            dot->setEnabled(false);
    UpdatePage(0);
    OnOrientationChanged(SceneManager::Instance()->IsLandscape());
    DialogBase::ShowDialog(isForceShow, std::move(onDialogClosed));
}

void TutorialDialog::OnOrientationChanged(bool isLandscape)
{
    DialogBase::OnOrientationChanged(isLandscape);
    if (m_landscape == isLandscape)
        return;
    m_landscape = isLandscape;
    Q_EMIT layoutChanged();
}

// The index one past the end means close: with four pages, Next on index 3 passes 4 and closes the
// dialog, while -1 or 5 is ignored.
void TutorialDialog::UpdatePage(int selectPage)
{
    const int count = PageCount();
    if (selectPage == count) {
        CloseDialog(false);
        return;
    }
    if (selectPage < 0 || selectPage > count)
        return;
    setText(m_NextButtonText, selectPage == count - 1 ? text("dialog_close") : text("tutorial_next"));
    if (m_PrevButton)
        m_PrevButton->setEnabled(selectPage >= 1);
    // Needs the old index, so m_CurrentIndex changes only further down; the bounds also cover dots
    // that could not be created.
    if (m_CurrentIndex >= 0 && m_CurrentIndex < m_IndicatorButtons.size() && m_IndicatorButtons.at(m_CurrentIndex))
        m_IndicatorButtons.at(m_CurrentIndex)->setEnabled(false);
    if (selectPage < m_IndicatorButtons.size() && m_IndicatorButtons.at(selectPage))
        m_IndicatorButtons.at(selectPage)->setEnabled(true);
    const QStringList descriptions = UiText::Current().TutorialDescriptionList();
    setText(m_Description, selectPage < descriptions.size() ? descriptions.at(selectPage) : QString());
    m_CurrentIndex = selectPage;
    Q_EMIT pageChanged();
}

void TutorialDialog::onPrev()
{
    if (m_CurrentIndex >= 1)
        UpdatePage(m_CurrentIndex - 1);
}

void TutorialDialog::OnFlick(QPointF direction)
{
    const int target = direction.x() > 0 ? m_CurrentIndex - 1 : m_CurrentIndex + 1;
    // The clamp keeps a flick from closing the dialog: on the last of four pages a forward flick
    // asks for 4 and gets 3.
    UpdatePage(std::clamp(target, 0, std::max(0, PageCount() - 1)));
}

QString TutorialDialog::NextText() const
{
    return m_NextButtonText ? m_NextButtonText->property("text").toString() : QString();
}

QString TutorialDialog::Description() const
{
    return m_Description ? m_Description->property("text").toString() : QString();
}

bool TutorialDialog::PrevInteractable() const
{
    return m_PrevButton && m_PrevButton->isEnabled();
}

QList<QQuickItem *> TutorialDialog::IndicatorButtons() const
{
    QList<QQuickItem *> dots;
    // An entry is null when its dot has been destroyed.
    for (const QPointer<QQuickItem> &dot : m_IndicatorButtons)
        dots.append(dot.data());
    return dots;
}
