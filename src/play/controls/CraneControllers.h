#pragma once
// All four control sets of the play screen; one is chosen per booth from its machine model.
// The chosen set is shown and takes touches, the others are hidden.
#include "play/controls/CraneController.h"
#include "play/controls/CraneGameType.h"

#include <QPointer>
#include <QQuickItem>
#include <QtQml/qqmlregistration.h>

class GameSocket;

class CraneControllers : public QQuickItem
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(CraneController *normalController READ normalController WRITE setNormalController NOTIFY controllersChanged)
    Q_PROPERTY(CraneController *tripleController READ tripleController WRITE setTripleController NOTIFY controllersChanged)
    Q_PROPERTY(CraneController *leverController READ leverController WRITE setLeverController NOTIFY controllersChanged)
    Q_PROPERTY(CraneController *sweetLandController READ sweetLandController WRITE setSweetLandController NOTIFY controllersChanged)
    Q_PROPERTY(CraneController *current READ current NOTIFY currentChanged)
public:
    explicit CraneControllers(QQuickItem *parent = nullptr) : QQuickItem(parent) {}

    // Activates the set of this model (the others are deactivated) and returns it.
    CraneController *GetControllerFromGameType(CraneGameType type);
    CraneController *GetControllerFromId(int machineId) { return GetControllerFromGameType(CraneGameTypeFromId(machineId)); }
    Q_INVOKABLE CraneController *selectForMachine(int machineId) { return GetControllerFromId(machineId); }

    // Every set's move and stop go out on `socket`; its button echoes go to the chosen set.
    // The socket must outlive this object or be disconnected from it first (nullptr).
    void ConnectSocket(GameSocket *socket);

    QList<CraneController *> All() const;
    CraneController *current() const { return m_current; }
    CraneController *normalController() const { return m_normal; }
    CraneController *tripleController() const { return m_triple; }
    CraneController *leverController() const { return m_lever; }
    CraneController *sweetLandController() const { return m_sweetLand; }
    void setNormalController(CraneController *c) { setSet(m_normal, c); }
    void setTripleController(CraneController *c) { setSet(m_triple, c); }
    void setLeverController(CraneController *c) { setSet(m_lever, c); }
    void setSweetLandController(CraneController *c) { setSet(m_sweetLand, c); }

Q_SIGNALS:
    void controllersChanged();
    void currentChanged();

protected:
    // Keys sent here (the play screen forwards what nothing else took) go to the chosen set.
    void keyPressEvent(QKeyEvent *event) override;
    void keyReleaseEvent(QKeyEvent *event) override;

private:
    void setSet(QPointer<CraneController> &slot, CraneController *c);

    QPointer<CraneController> m_normal, m_triple, m_lever, m_sweetLand, m_current;
};
