#pragma once
// A silent output with real timing: clips "play" for their WAV duration in game time.
#include "platform/audio/SoundBackend.h"

#include <QHash>

#include <vector>

class SilentSoundBackend : public ISoundBackend
{
public:
    void LoadEffects(const QList<QUrl> &clips) override;
    void PlayMusic(const QUrl &clip, bool loop) override;
    void StopMusic() override;
    void PauseMusic() override;
    void ResumeMusic() override;
    void SetMusicVolume(float volume) override { m_musicVolume = volume; }
    bool IsMusicPlaying() const override;
    QUrl MusicClip() const override { return m_music; }

    void PlayEffect(int index) override;
    void StopEffects() override;
    void PauseEffects() override;
    void ResumeEffects() override;
    void SetEffectVolume(float volume) override { m_effectVolume = volume; }
    bool IsEffectPlaying() const override;

    // For tests: where the music is, in seconds from its start, and the volumes in force.
    double MusicPosition() const;
    int MusicStarts() const { return m_musicStarts; }
    float MusicVolume() const { return m_musicVolume; }
    float EffectVolume() const { return m_effectVolume; }
    QList<int> EffectsPlayed() const { return m_played; }
    // Duration of a WAV clip in seconds (0 when it cannot be read).
    static double ClipDuration(const QUrl &clip);

private:
    struct Voice {
        int index;
        double start;
        double length;
    };
    double now() const;
    QUrl m_music;
    bool m_musicLoop = false;
    double m_musicStart = 0;
    double m_musicLength = 0;
    double m_musicPausedAt = -1;
    bool m_musicOn = false;
    int m_musicStarts = 0;
    float m_musicVolume = 1.0f;
    float m_effectVolume = 1.0f;
    std::vector<double> m_effectLengths;
    std::vector<Voice> m_voices;
    double m_effectsPausedAt = -1;
    QList<int> m_played;
};
