/*
 * Imitates playback without making a sound: a start records the frame driver's time and the clip's
 * length, and the queries compare these with the current time. A pause stores its moment, where -1
 * means not paused, and a resume moves the start times forward by the time spent away.
 */
#include "platform/audio/SilentSoundBackend.h"

#include "frame/FrameDriver.h"

#include <QFile>
#include <QtEndian>

#include <algorithm>
#include <cmath>

double SilentSoundBackend::ClipDuration(const QUrl &clip)
{
    // QFile opens resources as ":/a.wav", not as "qrc:/a.wav".
    const QString path = clip.scheme() == QStringLiteral("qrc") ? QStringLiteral(":") + clip.path() : clip.toLocalFile();
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return 0;
    // Expects the plain 44-byte WAV header, with the byte rate at offset 28 and the data size at
    // offset 40, both little-endian.
    const QByteArray head = f.read(44);
    if (head.size() < 44 || !head.startsWith("RIFF") || head.mid(8, 4) != "WAVE")
        return 0;
    const auto *p = reinterpret_cast<const uchar *>(head.constData());
    const quint32 byteRate = qFromLittleEndian<quint32>(p + 28);
    const quint32 dataBytes = qFromLittleEndian<quint32>(p + 40);
    // For example, 176400 data bytes at 88200 bytes per second last 2 seconds.
    return byteRate ? double(dataBytes) / byteRate : 0;
}

double SilentSoundBackend::now() const
{
    return FrameDriver::instance().time();
}

void SilentSoundBackend::LoadEffects(const QList<QUrl> &clips)
{
    m_effectLengths.clear();
    for (const QUrl &c : clips)
        m_effectLengths.push_back(ClipDuration(c));
}

void SilentSoundBackend::PlayMusic(const QUrl &clip, bool loop)
{
    m_music = clip;
    m_musicLoop = loop;
    m_musicStart = now();
    m_musicLength = ClipDuration(clip);
    m_musicPausedAt = -1;
    m_musicOn = true;
    ++m_musicStarts;
}

void SilentSoundBackend::StopMusic()
{
    m_musicOn = false;
    m_music = QUrl();
}

void SilentSoundBackend::PauseMusic()
{
    if (m_musicOn && m_musicPausedAt < 0)
        m_musicPausedAt = now();
}

void SilentSoundBackend::ResumeMusic()
{
    if (m_musicPausedAt >= 0) {
        // Started at 10, paused at 14 and resumed at 20, the start becomes 16, so the position is
        // still 4.
        m_musicStart += now() - m_musicPausedAt;
        m_musicPausedAt = -1;
    }
}

double SilentSoundBackend::MusicPosition() const
{
    if (!m_musicOn)
        return 0;
    const double t = (m_musicPausedAt >= 0 ? m_musicPausedAt : now()) - m_musicStart;
    // At 7 seconds into a 3-second clip, looping music is at 1 and other music stays at 3. An
    // unreadable clip has length 0 and stays at 0.
    return m_musicLoop && m_musicLength > 0 ? std::fmod(t, m_musicLength) : std::min(t, m_musicLength);
}

bool SilentSoundBackend::IsMusicPlaying() const
{
    if (!m_musicOn || m_musicPausedAt >= 0)
        return false;
    // Looping music plays until it is stopped or paused, even when its length is unknown.
    return m_musicLoop || now() - m_musicStart < m_musicLength;
}

void SilentSoundBackend::PlayEffect(int index)
{
    if (index < 0 || index >= int(m_effectLengths.size()))
        return;
    m_voices.push_back({index, now(), m_effectLengths[size_t(index)]});
    m_played << index;
}

void SilentSoundBackend::StopEffects()
{
    m_voices.clear();
    // Ends the pause as well, or effects started later would count as paused.
    m_effectsPausedAt = -1;
}

void SilentSoundBackend::PauseEffects()
{
    // A second pause keeps the first moment, so the whole time away is made up for.
    if (m_effectsPausedAt < 0)
        m_effectsPausedAt = now();
}

void SilentSoundBackend::ResumeEffects()
{
    if (m_effectsPausedAt < 0)
        return;
    const double away = now() - m_effectsPausedAt;
    for (auto &v : m_voices)
        v.start += away;
    m_effectsPausedAt = -1;
}

bool SilentSoundBackend::IsEffectPlaying() const
{
    if (m_effectsPausedAt >= 0)
        return false;
    const double t = now();
    return std::any_of(m_voices.begin(), m_voices.end(), [t](const Voice &v) { return t - v.start < v.length; });
}

std::unique_ptr<ISoundBackend> SoundBackends::CreateSilent()
{
    return std::make_unique<SilentSoundBackend>();
}
