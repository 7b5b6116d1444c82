#pragma once
// Saves the clip of the user's last play: a press on the result cover's button waits (off the
// main thread) for the few seconds after the result to be kept, writes the MP4 into the
// user's videos folder and tells how it went.
//
// Threads: the main thread; the waiting and writing run on a pool thread and report back
// through the main-thread queue.
#include "frame/Routine.h"

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <cstdint>
#include <memory>

class ClipRing;
struct ClipWriteResult;

class ClipSaver : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("The play screen owns its clip saver")
    Q_PROPERTY(Status status READ status NOTIFY changed)
    Q_PROPERTY(QString message READ message NOTIFY changed)
    Q_PROPERTY(bool busy READ busy NOTIFY changed)
    // The message stands while saving and a few seconds after.
    Q_PROPERTY(bool messageShown READ messageShown NOTIFY changed)
public:
    enum class Status { Idle, Saving, Saved, Failed };
    Q_ENUM(Status)

    explicit ClipSaver(QObject *parent = nullptr);

    // Saves what `ring` holds of the last play; a press while one runs, or after it saved,
    // does nothing (a failed save may be tried again).
    void Save(std::shared_ptr<ClipRing> ring, const QString &booth, const QString &prize);
    // A new play or the booth left: the message of an earlier save no longer shows.
    void Forget();

    Status status() const { return m_status; }
    QString message() const { return m_message; }
    bool busy() const { return m_status == Status::Saving; }
    bool messageShown() const { return m_messageShown; }
    static constexpr double kMessageSeconds = 4.0;
    QString LastPath() const { return m_lastPath; }
    // Main-thread time of the last Save() call.
    int64_t LastMainThreadNs() const { return m_mainNs; }

    // The folder clips go to (the user's videos folder unless set, as tests do).
    static QString Folder();
    static void SetFolder(const QString &folder);

Q_SIGNALS:
    void changed();
    void finished(bool ok);

private:
    void Finish(uint64_t generation, const ClipWriteResult &result);

    Status m_status = Status::Idle;
    QString m_message;
    QString m_lastPath;
    uint64_t m_generation = 0;
    int64_t m_mainNs = 0;
    bool m_messageShown = false;
    RoutineOwner m_hide;
};
