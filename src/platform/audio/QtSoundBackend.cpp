// Qt Multimedia binding: QMediaPlayer for music, one QSoundEffect per effect clip.
#include "platform/audio/SoundBackend.h"

#include <QAudioOutput>
#include <QMediaPlayer>
#include <QSoundEffect>

#include <vector>

namespace {
class QtSoundBackend : public ISoundBackend
{
public:
    QtSoundBackend()
    {
        // In Qt 6 a QMediaPlayer makes no sound until it has an audio output.
        m_player.setAudioOutput(&m_output);
    }

    void LoadEffects(const QList<QUrl> &clips) override
    {
        // Destroys the previous effects, so from here on an index refers to the new list.
        m_effects.clear();
        for (const QUrl &url : clips) {
            auto effect = std::make_unique<QSoundEffect>();
            effect->setSource(url);
            // A volume set before loading would otherwise be lost on the new effects.
            effect->setVolume(m_effectVolume);
            m_effects.push_back(std::move(effect));
        }
    }

    void PlayMusic(const QUrl &clip, bool loop) override
    {
        m_player.stop();
        m_player.setSource(clip);
        m_player.setLoops(loop ? QMediaPlayer::Infinite : 1);
        m_player.play();
    }
    void StopMusic() override
    {
        m_player.stop();
        // Clearing the source makes MusicClip empty after a stop; a clip that ends by itself keeps
        // its URL there.
        m_player.setSource(QUrl());
    }
    void PauseMusic() override { m_player.pause(); }
    void ResumeMusic() override
    {
        // Calling play on stopped or finished music would start it from the beginning, so only
        // paused music is resumed.
        if (m_player.playbackState() == QMediaPlayer::PausedState)
            m_player.play();
    }
    void SetMusicVolume(float volume) override { m_output.setVolume(volume); }
    bool IsMusicPlaying() const override { return m_player.playbackState() == QMediaPlayer::PlayingState; }
    QUrl MusicClip() const override { return m_player.source(); }

    void PlayEffect(int index) override
    {
        // With three clips loaded, 0 to 2 play and any other index is ignored.
        if (index >= 0 && index < int(m_effects.size()))
            m_effects[size_t(index)]->play();
    }
    void StopEffects() override
    {
        for (auto &e : m_effects)
            e->stop();
    }
    // QSoundEffect cannot pause; effects are short, so a pause ends them.
    void PauseEffects() override { StopEffects(); }
    // Nothing is left to resume, because PauseEffects has stopped the clips.
    void ResumeEffects() override {}
    void SetEffectVolume(float volume) override
    {
        // Remembered for effects that a later LoadEffects creates.
        m_effectVolume = volume;
        for (auto &e : m_effects)
            e->setVolume(volume);
    }
    bool IsEffectPlaying() const override
    {
        for (const auto &e : m_effects)
            if (e->isPlaying())
                return true;
        return false;
    }

private:
    QMediaPlayer m_player;
    QAudioOutput m_output;
    // In the order given to LoadEffects; the position is the index used by PlayEffect.
    std::vector<std::unique_ptr<QSoundEffect>> m_effects;
    float m_effectVolume = 1.0f;
};
}

std::unique_ptr<ISoundBackend> SoundBackends::CreateQtMultimedia()
{
    return std::make_unique<QtSoundBackend>();
}
