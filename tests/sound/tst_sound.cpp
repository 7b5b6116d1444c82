// Sound by clip name over a silent output that keeps real clip timing in virtual time.
#include "AppHarness.h"
#include "frame/DF.h"
#include "frame/DfSound.h"
#include "storage/Preferences.h"
#include "sound/SoundManager.h"
#include "platform/audio/SilentSoundBackend.h"

#include <QTest>

// Each test drives the sound manager and reads the result from the silent backend, which records
// what was started and moves the music on as the harness steps frames. Manager and backend are
// replaced for every test, so counts such as MusicStarts begin at zero.
class TstSound : public QObject
{
    Q_OBJECT
    AppHarness h;
    SoundManager *sound = nullptr;
    // Borrowed: the manager owns the backend. The pointer is dead once another backend is
    // installed or the manager is deleted.
    SilentSoundBackend *out = nullptr;

private Q_SLOTS:
    void init()
    {
        h.setUp();
        sound = SoundManager::Instance();
        auto backend = std::make_unique<SilentSoundBackend>();
        out = backend.get();
        sound->UseBackend(std::move(backend));
    }
    void cleanup()
    {
        // Deleting the shared instance makes the next init start over, which relies on Instance()
        // building a new one. It goes before the harness is torn down.
        delete sound;
        h.tearDown();
    }

    void everyNamedClipExists()
    {
        // Equal sizes together with the lookups below check both directions: no listed name lacks
        // a clip, and no clip lacks a listed name.
        QCOMPARE(sound->BgmNames().size(), DfSound::AllBgm().size());
        QCOMPARE(sound->SeNames().size(), DfSound::AllSe().size());
        for (const QString &n : DfSound::AllBgm())
            QVERIFY2(sound->GetBgmIndex(n) >= 0, qPrintable(n));
        for (const QString &n : DfSound::AllSe())
            QVERIFY2(sound->GetSeIndex(n) >= 0, qPrintable(n));
        QCOMPARE(sound->GetBgmIndex(QStringLiteral("no_such_clip")), -1);
        QCOMPARE(sound->GetSeIndex(DfSound::DF_BGM_MAIN), -1); // music is not an effect
    }

    void clipsAreShortEffectsAndLoopableMusic()
    {
        auto duration = [](const QString &folder, const QString &name) {
            return SilentSoundBackend::ClipDuration(QUrl(QStringLiteral("qrc:/Catchova/Sound/%1/%2.wav").arg(folder, name)));
        };
        for (const QString &n : DfSound::AllSe()) {
            const double d = duration(QStringLiteral("SE"), n);
            QVERIFY2(d > 0.05 && d < 2.5, qPrintable(n + QStringLiteral(" %1 s").arg(d)));
        }
        // chainWithEmptyFirstOrSecond relies on this limit when it takes 1000 ms as enough for a
        // coin sound to end.
        QVERIFY(duration(QStringLiteral("SE"), DfSound::DF_SE_COIN) < 0.6);
        for (const QString &n : DfSound::AllBgm())
            QVERIFY2(duration(QStringLiteral("BGM"), n) > 3.0, qPrintable(n));
    }

    void unknownNameNeitherPlaysNorStops()
    {
        sound->PlayBgmByName(DfSound::DF_BGM_MAIN);
        sound->PlayBgmByName(QStringLiteral("no_such_clip"));
        sound->PlaySeByName(QStringLiteral("no_such_clip"));
        sound->PlayBgm(99, true);
        QVERIFY(sound->IsBGMPlaying());
        // One start and the same clip show that the failed requests did not even restart the
        // track. Index 99 is past the end of the list and is ignored like an unknown name.
        QCOMPARE(out->MusicStarts(), 1);
        QVERIFY(out->MusicClip().toString().endsWith(QStringLiteral("main_bgm.wav")));
        QVERIFY(out->EffectsPlayed().isEmpty());
    }

    void newTrackReplacesAndRestarts()
    {
        sound->PlayBgmByName(DfSound::DF_BGM_MAIN);
        h.stepFor(1000);
        sound->PlayBgmByName(DfSound::DF_BGM_UFO7);
        QVERIFY(out->MusicClip().toString().endsWith(QStringLiteral("music_ufo7.wav")));
        // The first track had run for a second, so a position near zero means the new one starts
        // from its beginning.
        QVERIFY(out->MusicPosition() < 0.01);
        sound->StopBgm();
        QVERIFY(!sound->IsBGMPlaying());
    }

    void muteKeepsTheTrackRunning()
    {
        sound->ChangeMute(true);
        QCOMPARE(Preferences::GetInt(DF::PREFS_IS_BGM_MUTED), 1);
        sound->PlayBgmByName(DfSound::DF_BGM_MAIN);
        QCOMPARE(out->MusicVolume(), 0.0f);
        QVERIFY(sound->IsBGMPlaying());
        h.stepFor(1500);
        sound->ChangeMute(false);
        QCOMPARE(Preferences::GetInt(DF::PREFS_IS_BGM_MUTED), 0);
        QCOMPARE(out->MusicVolume(), 1.0f);
        QCOMPARE(out->MusicStarts(), 1); // not restarted
        // The position kept moving while muted: 1.5 s were stepped, and the bound leaves 0.1 s for
        // frame rounding. Mute therefore only sets the volume to 0.
        QVERIFY(out->MusicPosition() > 1.4);
    }

    void storedMuteIsApplied()
    {
        Preferences::DeleteKey(DF::PREFS_IS_BGM_MUTED);
        sound->ApplyStoredMute();
        QCOMPARE(sound->Volume(), 0.0f); // a new install starts muted
        Preferences::SetInt(DF::PREFS_IS_BGM_MUTED, 1);
        sound->ApplyStoredMute();
        QCOMPARE(sound->Volume(), 0.0f);
        Preferences::SetInt(DF::PREFS_IS_BGM_MUTED, 0);
        sound->ApplyStoredMute();
        QCOMPARE(sound->Volume(), 1.0f);
    }

    void volumesClampAndMultiply()
    {
        sound->SetVolume(2.0f);
        QCOMPARE(sound->Volume(), 1.0f);
        sound->SetBgmVolume(0.5f);
        sound->SetSeVolume(-1.0f);
        // The output gets the master volume times the channel's own. The 2.0 is clamped to 1,
        // giving 1 x 0.5 here, and a master of 0.5 later gives 0.25. The effect volume of -1 is
        // clamped to 0.
        QCOMPARE(out->MusicVolume(), 0.5f);
        QCOMPARE(out->EffectVolume(), 0.0f);
        sound->SetVolume(0.5f);
        QCOMPARE(out->MusicVolume(), 0.25f);
    }

    void chainWaitsForTheFirstEffect()
    {
        const int fanfare = sound->GetSeIndex(DfSound::DF_SE_FANFARE);
        const int coin = sound->GetSeIndex(DfSound::DF_SE_COIN);
        sound->PlaySEChain(DfSound::DF_SE_FANFARE, DfSound::DF_SE_COIN);
        QVERIFY(out->EffectsPlayed().isEmpty()); // starts on the next frame
        h.step();
        QCOMPARE(out->EffectsPlayed(), QList<int>{fanfare});
        h.stepFor(1000);
        QCOMPARE(out->EffectsPlayed(), QList<int>{fanfare}); // still playing the fanfare
        // The fanfare lasts more than 1 s and less than 2.5 s, so after 2.5 s in all it has ended
        // and the coin has followed.
        h.stepFor(1500);
        QCOMPARE(out->EffectsPlayed(), (QList<int>{fanfare, coin}));
        h.stepFor(1000);
        QCOMPARE(out->EffectsPlayed().size(), 2); // the chain was dropped
    }

    void chainWithEmptyFirstOrSecond()
    {
        const int coin = sound->GetSeIndex(DfSound::DF_SE_COIN);
        // An empty first name leaves nothing to wait for, so the second sounds almost at once. An
        // empty second name plays the first and ends there.
        sound->PlaySEChain(QString(), DfSound::DF_SE_COIN);
        h.stepFor(100);
        QCOMPARE(out->EffectsPlayed(), QList<int>{coin});
        sound->PlaySEChain(DfSound::DF_SE_COIN, QString());
        h.stepFor(1000);
        QCOMPARE(out->EffectsPlayed(), (QList<int>{coin, coin}));
    }

    void realOutputSurvivesAMachineWithoutAudio()
    {
        // No sound device here: the Qt Multimedia binding must still load, play and stop.
        sound->UseBackend(SoundBackends::CreateQtMultimedia());
        // The silent backend was released by the line above, so this test asks the manager only
        // and leaves out alone.
        sound->PlayBgmByName(DfSound::DF_BGM_MAIN);
        sound->PlaySeByName(DfSound::DF_SE_COIN);
        sound->ChangeMute(true);
        h.stepFor(100);
        sound->RequestSoundAllPause();
        sound->RequestSoundAllUnPause();
        sound->StopAll();
        QVERIFY(!sound->IsSEPlaying());
    }

    void effectsOverlapAndPauseFreezesMusic()
    {
        sound->PlaySeByName(DfSound::DF_SE_ARM_MOVE_SEVEN);
        sound->PlaySeByName(DfSound::DF_SE_COIN);
        // The list counts starts, and the second effect does not wait for the first, unlike in a
        // chain.
        QCOMPARE(out->EffectsPlayed().size(), 2);
        QVERIFY(sound->IsSEPlaying());
        sound->PlayBgmByName(DfSound::DF_BGM_MAIN);
        h.stepFor(500);
        sound->RequestSoundAllPause();
        const double at = out->MusicPosition();
        // Paused music counts as not playing, yet keeps its place: 2 s of stepping leave the
        // position as it was, and unpausing resumes the track.
        QVERIFY(!sound->IsBGMPlaying());
        h.stepFor(2000);
        QCOMPARE(out->MusicPosition(), at);
        sound->RequestSoundAllUnPause();
        QVERIFY(sound->IsBGMPlaying());
        sound->StopAll();
        QVERIFY(!sound->IsBGMPlaying());
        QVERIFY(!sound->IsSEPlaying());
    }
};

QTEST_MAIN(TstSound)
#include "tst_sound.moc"
