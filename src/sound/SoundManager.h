#pragma once
// One music track at a time and effects over it, by clip name; one master volume that the
// mute setting switches between full and silent.
#include "frame/SingletonComponent.h"
#include "platform/audio/SoundBackend.h"

#include <QHash>
#include <QObject>
#include <QStringList>
#include <QUrl>

class SoundManager : public QObject, public SingletonComponent<SoundManager>
{
    Q_OBJECT
public:
    SoundManager();
    ~SoundManager() override;

    // Replaces the output (tests, headless runs); the clips are loaded into it again.
    void UseBackend(std::unique_ptr<ISoundBackend> backend);
    ISoundBackend *Backend() const { return m_backend.get(); }
    // The default output for this process: silent when headless.
    static bool UseSilentOutputByDefault();

    float Volume() const { return m_volume; }
    void SetVolume(float v);
    float BgmVolume() const { return m_bgmVolume; }
    void SetBgmVolume(float v);
    float SeVolume() const { return m_seVolume; }
    void SetSeVolume(float v);

    int GetBgmIndex(const QString &name) const { return m_bgmIndex.value(name, -1); }
    int GetSeIndex(const QString &name) const { return m_seIndex.value(name, -1); }
    QStringList BgmNames() const;
    QStringList SeNames() const;

    void PlayBgm(int index, bool isLoop);
    void PlayBgmByName(const QString &name, bool isLoop = true) { PlayBgm(GetBgmIndex(name), isLoop); }
    void StopBgm();
    void StopSe();
    void StopAll();
    void PlaySe(int index);
    void PlaySeByName(const QString &name) { PlaySe(GetSeIndex(name)); }
    void PlaySEChain(const QString &name1, const QString &name2);
    void ChangeMute(bool isMute);
    // Applies the stored mute setting (at start).
    void ApplyStoredMute();

    bool IsBGMPlaying() const;
    bool IsSEPlaying() const;
    void RequestBGMPause();
    void RequestSEPause();
    void RequestSoundAllPause();
    void RequestBGMUnPause();
    void RequestSEUnPause();
    void RequestSoundAllUnPause();

private:
    void LoadClips();
    void ApplyVolumes();
    void OnFrame();

    std::unique_ptr<ISoundBackend> m_backend;
    float m_volume = 1.0f;
    float m_bgmVolume = 1.0f;
    float m_seVolume = 1.0f;
    QList<QUrl> m_bgm;
    QList<QUrl> m_se;
    QHash<QString, int> m_bgmIndex;
    QHash<QString, int> m_seIndex;
    // The pending pair of effects, and whether the first one has been started.
    QStringList m_chainList;
    bool m_chainStarted = false;
    int m_frameCallback = 0;
};
