#pragma once
// Writes a kept clip as an MP4 file: the access units remuxed as they came (no re-encoding),
// each picture's time its arrival time, the decoded picture size in the header.
//
// The file appears whole or not at all: it is written under a temporary name beside the
// target, flushed to the disk, then renamed; on any failure the temporary file is removed.
// Blocking: call it off the main thread.
#include "platform/video/ClipRing.h"

#include <QDateTime>
#include <QString>

struct ClipWriteResult
{
    enum class Status {
        Saved,
        NoClip,     // nothing decodable was kept
        DiskFull,   // no space left on the device (or over quota)
        Unwritable, // the folder cannot be made or written to
        Failed,     // any other error
    };
    Status status = Status::Failed;
    QString path;   // the file written (Saved)
    QString detail; // the system's reason, for the log
    int pictures = 0;
    int64_t durationUs = 0;
    bool ok() const { return status == Status::Saved; }
};

namespace Mp4ClipWriter {
ClipWriteResult write(const Clip &clip, const QString &path);

// "Catchova_<booth>_<prize>_<yyyyMMdd-HHmmss>.mp4" with both names made safe for a file name
// on every desktop and phone file system.
QString fileName(const QString &booth, const QString &prize, const QDateTime &when);
// A path in `folder` for that name that does not exist yet.
QString freePath(const QString &folder, const QString &name);
}
