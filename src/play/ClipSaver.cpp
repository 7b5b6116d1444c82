/*
 * Turns a press into a finished MP4 in two halves: Save() sets the saving state on the main thread
 * and hands the wait and the write to a pool thread, and Finish() takes the result back on the
 * main thread and picks the message to show. A generation number ties the halves together, so a
 * result that comes back after Forget() changes nothing on screen.
 */
#include "play/ClipSaver.h"

#include "frame/SceneManager.h"
#include "frame/UiText.h"
#include "platform/video/ClipRing.h"
#include "platform/video/Mp4ClipWriter.h"

#include <QDateTime>
#include <QDebug>
#include <QFileInfo>
#include <QPointer>
#include <QStandardPaths>
#include <QThreadPool>

#include <chrono>

namespace {
// The tail is kept for ClipRing::kTailNs after the result; a stream that stopped meanwhile
// does not hold the save longer than this.
constexpr int64_t kTailWaitNs = ClipRing::kTailNs + 2'000'000'000;

QString s_folder;

QString text(const char *key)
{
    return UiText::Get(QString::fromLatin1(key));
}

int64_t nowNs()
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch()).count();
}
}

ClipSaver::ClipSaver(QObject *parent)
    : QObject(parent)
{
}

QString ClipSaver::Folder()
{
    if (!s_folder.isEmpty())
        return s_folder;
    return QStandardPaths::writableLocation(QStandardPaths::MoviesLocation);
}

void ClipSaver::SetFolder(const QString &folder)
{
    s_folder = folder;
}

void ClipSaver::Save(std::shared_ptr<ClipRing> ring, const QString &booth, const QString &prize)
{
    const int64_t t0 = nowNs();
    if (m_status == Status::Saving || m_status == Status::Saved || !ring)
        return;
    m_hide.stopAll();
    m_status = Status::Saving;
    m_messageShown = true;
    m_message = text("game_clip_saving");
    // The job carries this number back. Forget() raises the count, so a job it overtook fails the
    // test in Finish(), though its file may still be written.
    const uint64_t generation = ++m_generation;
    const QString folder = Folder();
    const QString name = Mp4ClipWriter::fileName(booth, prize, QDateTime::currentDateTime());
    // The saver may be destroyed while the pool thread waits, so the job holds a guarded pointer
    // and tests it on the main thread; the job's own shared pointer keeps the ring alive.
    QPointer<ClipSaver> self(this);
    QThreadPool::globalInstance()->start([self, generation, ring = std::move(ring), folder, name] {
        const Clip clip = ring->waitFinished(kTailWaitNs);
        ClipWriteResult result;
        if (folder.isEmpty())
            result.status = ClipWriteResult::Status::Unwritable;
        else
            result = Mp4ClipWriter::write(clip, Mp4ClipWriter::freePath(folder, name));
        SceneManager::PostMainThread([self, generation, result] {
            if (self)
                self->Finish(generation, result);
        });
    });
    m_mainNs = nowNs() - t0;
    Q_EMIT changed();
}

void ClipSaver::Finish(uint64_t generation, const ClipWriteResult &result)
{
    if (generation != m_generation)
        return;
    using S = ClipWriteResult::Status;
    m_lastPath = result.path;
    m_status = result.ok() ? Status::Saved : Status::Failed;
    switch (result.status) {
    case S::Saved: m_message = text("game_clip_saved").replace(QLatin1String("{0}"), QFileInfo(result.path).fileName()); break;
    case S::NoClip: m_message = text("game_clip_nothing"); break;
    case S::DiskFull: m_message = text("game_clip_disk_full"); break;
    case S::Unwritable: m_message = text("game_clip_unwritable"); break;
    case S::Failed: m_message = text("game_clip_failed"); break;
    }
    if (!result.ok())
        qInfo("clip not saved: %s", qPrintable(result.detail));
    m_messageShown = true;
    m_hide.start([](ClipSaver *self) -> Routine<> {
        co_await waitSeconds(kMessageSeconds);
        self->m_messageShown = false;
        Q_EMIT self->changed();
    }(this));
    Q_EMIT changed();
    Q_EMIT finished(result.ok());
}

void ClipSaver::Forget()
{
    ++m_generation;
    m_hide.stopAll();
    // Without a status or a message to clear there is no change to signal. A Saved status whose
    // message has already gone still passes this test, because Save() refuses to run until the
    // status leaves Saved.
    if (m_status == Status::Idle && !m_messageShown)
        return;
    m_status = Status::Idle;
    m_messageShown = false;
    m_message.clear();
    Q_EMIT changed();
}
