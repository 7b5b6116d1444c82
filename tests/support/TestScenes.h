/*
 * Logged hooks of a test scene append an entry to one process-wide list, and some then run the
 * base behaviour, so a test can check the call order across several scenes. Back clicks are
 * counted on the scene instead, and public fields set how it behaves.
 */
#pragma once
#include <QQmlEngine>
// Screens that record their life-cycle calls, and how long their asynchronous init takes.
#include "frame/SceneBase.h"

#include <QStringList>

struct LifecycleLog {
    // Entries stay until a caller clears the list through this reference, so they carry over
    // between tests in one process.
    static QStringList &entries()
    {
        static QStringList log;
        return log;
    }
};

class TestScene : public SceneBase
{
    Q_OBJECT
public:
    using SceneBase::SceneBase;
    int initFrames = 0; // frames OnInitializeAsync waits
    int prevClicks = 0;
    int prevClicksByBackKey = 0;
    bool releasedOutOfReach = false; // as the start-up screens are

    bool IsReleasedOutOfReach() const override { return releasedOutOfReach; }

    Routine<> OnInitializeAsync() override
    {
        log(QStringLiteral("OnInitializeAsync"));
        // With 0 frames nothing is awaited and both entries follow directly; with 2, two
        // nextFrame() waits lie between them.
        for (int i = 0; i < initFrames; ++i)
            co_await nextFrame();
        log(QStringLiteral("OnInitializeAsync-end"));
    }
    void OnInitialize() override { log(QStringLiteral("OnInitialize")); SceneBase::OnInitialize(); }
    void OnExit() override { log(QStringLiteral("OnExit")); }
    void DoVisible() override { log(QStringLiteral("DoVisible")); SceneBase::DoVisible(); }
    void OnVisibledNextScene() override { log(QStringLiteral("OnVisibledNextScene")); SceneBase::OnVisibledNextScene(); }
    void OnTransitionCompleted() override { log(QStringLiteral("OnTransitionCompleted")); SceneBase::OnTransitionCompleted(); }
    void OnPrevButtonClicked(bool byBackKey) override
    {
        // Counts both kinds: one button click and one back key give prevClicks 2 and
        // prevClicksByBackKey 1.
        ++prevClicks;
        if (byBackKey)
            ++prevClicksByBackKey;
        SceneBase::OnPrevButtonClicked(byBackKey);
    }

protected:
    void OnCreated() override { log(QStringLiteral("created")); }

private:
    void log(const QString &what) { LifecycleLog::entries() << Name() + QLatin1Char('.') + what; }
};

class TestSceneA : public TestScene { Q_OBJECT public: using TestScene::TestScene; };
class TestSceneB : public TestScene { Q_OBJECT public: using TestScene::TestScene; };
class TestSceneC : public TestScene { Q_OBJECT public: using TestScene::TestScene; };

// The test scenes as QML types, for the test assets that use them.
inline void registerTestScenes()
{
    // Must run before an engine loads QML that imports CatchovaTest 1.0.
    qmlRegisterType<TestSceneA>("CatchovaTest", 1, 0, "TestSceneA");
    qmlRegisterType<TestSceneB>("CatchovaTest", 1, 0, "TestSceneB");
    qmlRegisterType<TestSceneC>("CatchovaTest", 1, 0, "TestSceneC");
}
