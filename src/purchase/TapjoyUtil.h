#pragma once
// Free points from the offerwall: binds the offerwall to the signed-in user (the hashed user
// id), keeps one placement's content loaded, and shows it from the charge dialog's free button.
// The points themselves are granted by the server.
#include "frame/Routine.h"
#include "platform/offerwall/Offerwall.h"

#include <QObject>
#include <QString>

#include <memory>

class TapjoyUtil : public QObject
{
    Q_OBJECT
public:
    static constexpr int MAX_RETRY_COUNT = 3;

    // The current application's (frame/App), made on first use.
    static TapjoyUtil *Instance();

    // After every login: fetches the user id, which reaches the offerwall through setUserId.
    void InitTapjoySDK();
    void SetTapjoyUserId() { InitTapjoySDK(); }
    void setUserId(const QString &hash);
    void ShowTapjoyContent();
    void RequestTapjoyContent();
    void SetTapjoyPlacement();
    bool IsTjPlacementReady() const;
    // "offerwall", or the test placement on staging.
    static QString PlacementName();

    IOfferwall *Offerwall() const { return m_offerwall.get(); }
    bool HasPlacement() const { return !tjPlacement.isEmpty(); }
    bool isRequestContentAvailable = false;
    bool isContentRequest = false;
    bool m_IsAlreadySetUserId = false;
    int failureCount = 0;
    bool IsShowing() const { return m_show.runningCount() > 0; }

private:
    TapjoyUtil();
    void Handlers();
    Routine<> DoShowTapjoyContent();

    std::unique_ptr<IOfferwall> m_offerwall;
    QString tjPlacement;
    RoutineOwner m_show;
};
