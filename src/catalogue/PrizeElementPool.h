#pragma once
// The tiles of the catalogue, made from the PrizeElement template under a parking container.
// Created a few per frame at first use; the pool only grows.
#include "catalogue/PrizeElement.h"
#include "frame/Routine.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QQmlComponent>

#include <memory>

class PrizeElementPool : public QObject
{
    Q_OBJECT
public:
    static inline const QString TemplatePath = QStringLiteral("Catchova/Templates/PrizeElement.qml");

    // Starts creating `initCreateCount` hidden tiles under `parent` (ten per frame).
    PrizeElementPool(QQuickItem *parent, int initCreateCount);
    ~PrizeElementPool() override;

    QList<PrizeElement *> GetElements(int count) const;
    QList<PrizeElement *> GetElements(int count, bool isActiveElement) const;
    void ResizePool(int size);
    int Size() const { return int(m_Elements.size()); }
    bool IsInitList() const { return m_IsInitList; }
    const QList<PrizeElement *> &Elements() const { return m_Elements; }
    // The template's own size (the cell's aspect ratio comes from it).
    QSizeF TemplateSize() const { return m_templateSize; }

    // A tile bound to no entry, made at once when every tile is in use.
    PrizeElement *TakeFree();

private:
    Routine<> DoCreate(int count);
    PrizeElement *CreateOne();

    QPointer<QQuickItem> m_Parent;
    std::unique_ptr<QQmlComponent> m_template;
    QList<PrizeElement *> m_Elements;
    QSizeF m_templateSize{500, 700};
    bool m_IsInitList = false;
    RoutineOwner m_routines;
};
