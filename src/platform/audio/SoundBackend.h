#pragma once
// What the sound manager needs from an audio output: one music channel and one effect
// channel that overlaps its clips.
#include <QList>
#include <QUrl>

#include <memory>

class ISoundBackend
{
public:
    virtual ~ISoundBackend() = default;
    // The effect clips, loaded once; effects are then played by index.
    virtual void LoadEffects(const QList<QUrl> &clips) = 0;

    virtual void PlayMusic(const QUrl &clip, bool loop) = 0; // from the start, replacing
    virtual void StopMusic() = 0;
    virtual void PauseMusic() = 0;
    virtual void ResumeMusic() = 0;
    virtual void SetMusicVolume(float volume) = 0;
    virtual bool IsMusicPlaying() const = 0;
    virtual QUrl MusicClip() const = 0;

    virtual void PlayEffect(int index) = 0; // once, over effects already playing
    virtual void StopEffects() = 0;
    virtual void PauseEffects() = 0;
    virtual void ResumeEffects() = 0;
    virtual void SetEffectVolume(float volume) = 0;
    virtual bool IsEffectPlaying() const = 0;
};

namespace SoundBackends {
// Qt Multimedia: the real output.
std::unique_ptr<ISoundBackend> CreateQtMultimedia();
// A silent output that keeps each clip's real timing in game time, for machines without an
// audio device (headless runs, tests).
std::unique_ptr<ISoundBackend> CreateSilent();
}
