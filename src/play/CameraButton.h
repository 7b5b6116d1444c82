/*
 * Holds a button's sprites for every mix of orientation, selection and press, and exposes the pair
 * that fits the current state. Data flows one way: the QML properties fill the four sprite sets,
 * UpdateImage() copies one orientation's entries into the working sprites, and Selected() copies
 * two of those into the images the template binds to. A sprite changed after completion therefore
 * shows only once UpdateImage() runs again. Taps come back through click(), which tells QML by
 * signal and C++ by callback.
 */
#pragma once
// One button of the camera switch. It only picks pictures: the QML template shows
// `normalImage`, or `pressedImage` while pressed, and forwards taps to click().
#include "frame/NavigationHooks.h"
#include "play/OrientationImages.h"

#include <QPointer>
#include <QQuickItem>
#include <QString>
#include <QUrl>
#include <QtQml/qqmlregistration.h>

#include <functional>

class CameraButton : public QQuickItem
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QQuickItem *cameraButton READ TargetButton WRITE setCameraButton NOTIFY cameraButtonChanged)
    Q_PROPERTY(QString buttonText MEMBER m_ButtonText NOTIFY buttonTextChanged)
    Q_PROPERTY(QUrl defaultPortrait READ defaultPortrait WRITE setDefaultPortrait NOTIFY spritesChanged)
    Q_PROPERTY(QUrl defaultLandscape READ defaultLandscape WRITE setDefaultLandscape NOTIFY spritesChanged)
    Q_PROPERTY(QUrl pressedPortrait READ pressedPortrait WRITE setPressedPortrait NOTIFY spritesChanged)
    Q_PROPERTY(QUrl pressedLandscape READ pressedLandscape WRITE setPressedLandscape NOTIFY spritesChanged)
    Q_PROPERTY(QUrl selectPortrait READ selectPortrait WRITE setSelectPortrait NOTIFY spritesChanged)
    Q_PROPERTY(QUrl selectLandscape READ selectLandscape WRITE setSelectLandscape NOTIFY spritesChanged)
    Q_PROPERTY(QUrl selectPressedPortrait READ selectPressedPortrait WRITE setSelectPressedPortrait NOTIFY spritesChanged)
    Q_PROPERTY(QUrl selectPressedLandscape READ selectPressedLandscape WRITE setSelectPressedLandscape NOTIFY spritesChanged)
    Q_PROPERTY(QUrl normalImage READ normalImage NOTIFY imageChanged)
    Q_PROPERTY(QUrl pressedImage READ pressedImage NOTIFY imageChanged)
    Q_PROPERTY(bool selected READ IsSelected NOTIFY imageChanged)
public:
    explicit CameraButton(QQuickItem *parent = nullptr);

    // Works on the sprites the last UpdateImage() picked, so before the first one it can only
    // yield empty URLs. It emits imageChanged even when the state is the same, which UpdateImage()
    // relies on.
    void Selected(bool selected);
    // The pictures of the current layout (portrait unless the screen is landscape).
    void UpdateImage();
    // Keeps the selection and changes only the orientation the pictures are taken from.
    void UpdateImage(DeviceOrientation orientation);
    bool IsSelected() const { return m_IsSelected; }
    // The touch target; the button itself when the template names none.
    QQuickItem *TargetButton() const { return m_CameraButton ? m_CameraButton.data() : const_cast<CameraButton *>(this); }

    // The picture of each state, as the template shows them.
    QUrl normalImage() const { return m_NormalImage; }
    QUrl pressedImage() const { return m_PressedImage; }

    // Called by the template on a tap; nothing happens while hidden or disabled.
    Q_INVOKABLE void click();
    // Optional; runs after the clicked signal, so slots connected directly have finished by then.
    std::function<void()> OnClicked;

    // Writing to these directly skips spritesChanged and leaves the shown pictures alone; call
    // UpdateImage() afterwards.
    OrientationImages m_DefaultSprites, m_PressedSprites, m_SelectSprites, m_SelectPressedSprites;

    QUrl defaultPortrait() const { return m_DefaultSprites.PortraitSprite; }
    QUrl defaultLandscape() const { return m_DefaultSprites.LandscapeSprite; }
    QUrl pressedPortrait() const { return m_PressedSprites.PortraitSprite; }
    QUrl pressedLandscape() const { return m_PressedSprites.LandscapeSprite; }
    QUrl selectPortrait() const { return m_SelectSprites.PortraitSprite; }
    QUrl selectLandscape() const { return m_SelectSprites.LandscapeSprite; }
    QUrl selectPressedPortrait() const { return m_SelectPressedSprites.PortraitSprite; }
    QUrl selectPressedLandscape() const { return m_SelectPressedSprites.LandscapeSprite; }
    // The sprite setters share setSprite(), which stays silent when the URL is unchanged.
    void setDefaultPortrait(const QUrl &u) { setSprite(m_DefaultSprites.PortraitSprite, u); }
    void setDefaultLandscape(const QUrl &u) { setSprite(m_DefaultSprites.LandscapeSprite, u); }
    void setPressedPortrait(const QUrl &u) { setSprite(m_PressedSprites.PortraitSprite, u); }
    void setPressedLandscape(const QUrl &u) { setSprite(m_PressedSprites.LandscapeSprite, u); }
    void setSelectPortrait(const QUrl &u) { setSprite(m_SelectSprites.PortraitSprite, u); }
    void setSelectLandscape(const QUrl &u) { setSprite(m_SelectSprites.LandscapeSprite, u); }
    void setSelectPressedPortrait(const QUrl &u) { setSprite(m_SelectPressedSprites.PortraitSprite, u); }
    void setSelectPressedLandscape(const QUrl &u) { setSprite(m_SelectPressedSprites.LandscapeSprite, u); }
    // Passing null makes the button its own touch target again.
    void setCameraButton(QQuickItem *item);

Q_SIGNALS:
    void cameraButtonChanged();
    void buttonTextChanged();
    // Shared by all eight sprite properties, so one change makes the bindings to each of them
    // evaluate again.
    void spritesChanged();
    void imageChanged();
    void clicked();

protected:
    void componentComplete() override;

private:
    // `slot` is a reference into one of the sprite sets and is overwritten in place.
    void setSprite(QUrl &slot, const QUrl &value);

    // Turns null by itself when the item is destroyed, and TargetButton() then falls back to this
    // button.
    QPointer<QQuickItem> m_CameraButton;
    QString m_ButtonText;
    // Sprites of the orientation last applied, kept so that Selected() can switch without asking
    // for the orientation.
    QUrl m_SelectedSprite, m_DefaultSprite, m_SelectedPressedSprite, m_DefaultPressedSprite;
    QUrl m_NormalImage, m_PressedImage;
    bool m_IsSelected = false;
};
