/*
 * Plays music and effects through a replaceable output backend, from clips found in the resource
 * folders at construction. A clip's position in its list is its index, and names are looked up to
 * that index before playing. The output volume is the master volume times the channel's own, so
 * muting moves the master alone. A frame callback advances the chain of two effects, starting the
 * second when the first has ended.
 */
#include "sound/SoundManager.h"

#include <new>
#include <type_traits>

#include "frame/DF.h"
#include "frame/Environment.h"
#include "frame/FrameDriver.h"
#include "log/Log.h"
#include "storage/Preferences.h"

#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>

#include <algorithm>

namespace {
float clamp01(float v)
{
    return std::clamp(v, 0.0f, 1.0f);
}

// Every clip of a folder, indexed by its name without extension.
void scan(const QString &folder, QList<QUrl> &clips, QHash<QString, int> &index)
{
    clips.clear();
    index.clear();
    const QDir dir(QStringLiteral(":/") + folder);
    // Sorting by name fixes the order, so a clip gets the same index in each run with the same
    // files.
    const QFileInfoList files = dir.entryInfoList(QDir::Files, QDir::Name);
    for (const QFileInfo &f : files) {
        const QString name = f.completeBaseName();
        // The first file in name order wins: with tap.ogg and tap.wav, tap.ogg is kept. Skipping
        // the other entirely keeps the list and the index in step.
        if (index.contains(name)) {
            qCWarning(lcSound, "duplicate sound clip %s in %s", qPrintable(name), qPrintable(folder));
            continue;
        }
        // The size before the append is the position the clip is about to take.
        index.insert(name, int(clips.size()));
        clips << QUrl(QStringLiteral("qrc:/") + folder + QLatin1Char('/') + f.fileName());
    }
}
}

bool SoundManager::UseSilentOutputByDefault()
{
    return QGuiApplication::platformName() == QStringLiteral("offscreen") || qEnvironmentVariableIsSet("CATCHOVA_SILENT_AUDIO");
}

SoundManager::SoundManager()
{
    // Clips are scanned before the backend is set, because UseBackend hands it the effect list.
    LoadClips();
    UseBackend(UseSilentOutputByDefault() ? SoundBackends::CreateSilent() : SoundBackends::CreateQtMultimedia());
    m_frameCallback = FrameDriver::instance().addFrameCallback([this] { OnFrame(); }, 0);
}

SoundManager::~SoundManager()
{
    // The callback captures this, so it is removed before anything else is torn down.
    FrameDriver::instance().removeFrameCallback(m_frameCallback);
    // Qt 6.4's GStreamer player can crash while it is destroyed (a pad removed during its own
    // destructor), so the output stays, silent, for the rest of the process, as it did when
    // this manager lived as long as the process.
    if (m_backend) {
        m_backend->StopMusic();
        static std::vector<std::unique_ptr<ISoundBackend>> *const kept = [] {
            // Never freed: destroying it at exit would run the destructor this avoids.
            static std::aligned_storage_t<sizeof(std::vector<std::unique_ptr<ISoundBackend>>), alignof(std::vector<std::unique_ptr<ISoundBackend>>)> storage;
            return ::new (&storage) std::vector<std::unique_ptr<ISoundBackend>>;
        }();
        kept->push_back(std::move(m_backend));
    }
}

void SoundManager::LoadClips()
{
    const Environment *env = Environment::Instance();
    scan(env->AssetPath(QStringLiteral("Sound/BGM")), m_bgm, m_bgmIndex);
    scan(env->AssetPath(QStringLiteral("Sound/SE")), m_se, m_seIndex);
}

void SoundManager::UseBackend(std::unique_ptr<ISoundBackend> backend)
{
    // A new backend knows neither clips nor volumes. The effects are loaded in list order, since
    // PlaySe later passes only an index; music is passed by URL when played.
    m_backend = std::move(backend);
    m_backend->LoadEffects(m_se);
    ApplyVolumes();
}

QStringList SoundManager::BgmNames() const
{
    // QHash has no defined key order, so the names are sorted for a stable result.
    QStringList out = m_bgmIndex.keys();
    out.sort();
    return out;
}

QStringList SoundManager::SeNames() const
{
    QStringList out = m_seIndex.keys();
    out.sort();
    return out;
}

void SoundManager::ApplyVolumes()
{
    // With a master of 0.5 and a music volume of 0.4, the backend gets 0.2.
    m_backend->SetMusicVolume(m_volume * m_bgmVolume);
    m_backend->SetEffectVolume(m_volume * m_seVolume);
}

void SoundManager::SetVolume(float v)
{
    m_volume = clamp01(v);
    ApplyVolumes();
}

void SoundManager::SetBgmVolume(float v)
{
    m_bgmVolume = clamp01(v);
    ApplyVolumes();
}

void SoundManager::SetSeVolume(float v)
{
    m_seVolume = clamp01(v);
    ApplyVolumes();
}

void SoundManager::PlayBgm(int index, bool isLoop)
{
    // An unknown name arrives here as -1 from GetBgmIndex and is ignored, leaving the current
    // music alone.
    if (index < 0 || index >= m_bgm.size())
        return;
    m_backend->SetMusicVolume(m_volume * m_bgmVolume);
    m_backend->PlayMusic(m_bgm[index], isLoop);
}

void SoundManager::StopBgm()
{
    m_backend->StopMusic();
}

void SoundManager::StopSe()
{
    m_backend->StopEffects();
}

void SoundManager::StopAll()
{
    StopBgm();
    StopSe();
}

void SoundManager::PlaySe(int index)
{
    if (index < 0 || index >= m_se.size())
        return;
    m_backend->SetEffectVolume(m_volume * m_seVolume);
    m_backend->PlayEffect(index);
}

void SoundManager::PlaySEChain(const QString &name1, const QString &name2)
{
    // Replaces a pair still pending. Nothing sounds here; the next OnFrame starts the first
    // effect.
    m_chainList = {name1, name2};
    m_chainStarted = false;
}

void SoundManager::OnFrame()
{
    if (m_chainList.isEmpty())
        return;
    if (!m_chainStarted) {
        if (!m_chainList[0].isEmpty())
            PlaySeByName(m_chainList[0]);
        m_chainStarted = true;
        // Returning here puts off the check for the end of the first effect to a later frame. An
        // empty first name plays nothing, and the second then follows as soon as no effect is
        // playing.
        return;
    }
    if (!m_backend->IsEffectPlaying()) {
        // Copied out before the list is cleared, which also marks the chain as finished.
        const QString second = m_chainList[1];
        m_chainList.clear();
        if (!second.isEmpty())
            PlaySeByName(second);
    }
}

void SoundManager::ChangeMute(bool isMute)
{
    // Works on the master volume, so effects fall silent along with the music. Unmuting sets it to
    // 1.0, not to an earlier SetVolume value, while the channel volumes stay as they were.
    SetVolume(isMute ? 0.0f : 1.0f);
    Preferences::SetInt(DF::PREFS_IS_BGM_MUTED, isMute ? 1 : 0);
    Preferences::SaveSoon();
}

void SoundManager::ApplyStoredMute()
{
    // A new install starts with music off.
    SetVolume(Preferences::GetInt(DF::PREFS_IS_BGM_MUTED, 1) == 1 ? 0.0f : 1.0f);
}

bool SoundManager::IsBGMPlaying() const { return m_backend->IsMusicPlaying(); }
bool SoundManager::IsSEPlaying() const { return m_backend->IsEffectPlaying(); }
void SoundManager::RequestBGMPause() { m_backend->PauseMusic(); }
void SoundManager::RequestSEPause() { m_backend->PauseEffects(); }
void SoundManager::RequestSoundAllPause()
{
    RequestBGMPause();
    RequestSEPause();
}
void SoundManager::RequestBGMUnPause() { m_backend->ResumeMusic(); }
void SoundManager::RequestSEUnPause() { m_backend->ResumeEffects(); }
void SoundManager::RequestSoundAllUnPause()
{
    RequestBGMUnPause();
    RequestSEUnPause();
}
