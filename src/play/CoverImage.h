#pragma once
// The overlay over the live video that tells the booth's state or the play's result.
#include "frame/Routine.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QQmlListProperty>
#include <QQuickItem>
#include <QtQml/qqmlregistration.h>

namespace CoverTypesMeta {
Q_NAMESPACE
QML_NAMED_ELEMENT(CoverTypes)
enum class CoverTypes {
    None = 0,
    DISCONNECT = 1,
    LOSE = 2,
    MAINTE = 3,
    GAME_START = 4,
    TIMER_OVER = 5,
    WIN = 6,
    PAUSE = 7,
    SOLD_OUT = 8,
    REPLENISH = 9,
};
Q_ENUM_NS(CoverTypes)
}
using CoverTypes = CoverTypesMeta::CoverTypes;

// One picture of the cover and the state it stands for.
class CoverTypeSprite : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(CoverTypesMeta::CoverTypes m_CoverType MEMBER m_CoverType)
    Q_PROPERTY(QQuickItem *m_CoverSprite MEMBER m_CoverSprite)
public:
    using QObject::QObject;
    CoverTypes CoverType() const { return m_CoverType; }
    QQuickItem *CoverSprite() const { return m_CoverSprite; }

    CoverTypes m_CoverType = CoverTypes::None;
    QPointer<QQuickItem> m_CoverSprite;
};

class CoverImage : public QQuickItem
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QQuickItem *m_CoverImage MEMBER m_CoverImage)
    Q_PROPERTY(QQuickItem *m_CoverTitle MEMBER m_CoverTitle)
    Q_PROPERTY(QQmlListProperty<CoverTypeSprite> m_CoverList READ coverList)
    Q_PROPERTY(int shownType READ shownType NOTIFY coverChanged)
    Q_PROPERTY(QString titleText READ titleText NOTIFY coverChanged)
    // The cover its screen's state asks for (CoverTypes): a change shows it, None hides it.
    Q_PROPERTY(int requestedType READ requestedType WRITE setRequestedType NOTIFY requestedTypeChanged)
    // Scale of the message's <size> values against this item's pixels.
    Q_PROPERTY(double titleSizeScale READ titleSizeScale WRITE setTitleSizeScale NOTIFY coverChanged)
public:
    static constexpr double AutoHideTime = 1.5; // seconds

    explicit CoverImage(QQuickItem *parent = nullptr);

    Q_INVOKABLE void UpdateCover(CoverTypesMeta::CoverTypes type, bool autoHide = false, bool isSoldOut = false);
    Q_INVOKABLE void HideCover();

    // The type whose picture is up, None while hidden.
    CoverTypes ShownType() const { return m_shown; }
    bool IsShown() const { return isVisible(); }
    int shownType() const { return int(m_shown); }
    // The sold-out message as Qt rich text.
    QString titleText() const;
    double titleSizeScale() const { return m_titleSizeScale; }
    int requestedType() const { return m_requested; }
    void setRequestedType(int type);
    void setTitleSizeScale(double s);

    QQmlListProperty<CoverTypeSprite> coverList();
    const QList<CoverTypeSprite *> &CoverList() const { return m_CoverList; }

    QPointer<QQuickItem> m_CoverImage;
    QPointer<QQuickItem> m_CoverTitle;
    QList<CoverTypeSprite *> m_CoverList;

Q_SIGNALS:
    void coverChanged();
    void requestedTypeChanged();

private:
    Routine<> HideLater();
    CoverTypes m_shown = CoverTypes::None;
    QString m_title; // markup as in the text table
    double m_titleSizeScale = 1.0;
    int m_requested = 0;
    RoutineOwner m_routines;
};
