// The MP4 muxing on libavformat, built as a module of its own that the app loads the first
// time a clip is saved: libavformat and the many libraries it pulls in then stay out of the
// memory of a session that saves none.
#include "platform/video/Mp4ClipWriter.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/error.h>
#include <libavutil/mem.h>
}

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace {
// Ticks of 1/90000 second: 40 ms is 3600 ticks.
constexpr AVRational kTimeBase{1, 90000};

QString avError(int rc)
{
    char buf[AV_ERROR_MAX_STRING_SIZE] = {};
    av_strerror(rc, buf, sizeof buf);
    return QString::fromLocal8Bit(buf);
}

// Sorts a system error into what the user can act on. 0, used when there is no system error, falls
// to the default and gives Failed.
ClipWriteResult::Status statusOf(int err)
{
    switch (err) {
    case ENOSPC:
#ifdef EDQUOT
    case EDQUOT:
#endif
    // A file over the allowed size is reported like a full disk.
    case EFBIG:
        return ClipWriteResult::Status::DiskFull;
    case EACCES:
    case EPERM:
    case EROFS:
    case ENOENT:
    case ENOTDIR:
        return ClipWriteResult::Status::Unwritable;
    default:
        return ClipWriteResult::Status::Failed;
    }
}

ClipWriteResult failure(int err, const QString &detail)
{
    ClipWriteResult r;
    r.status = statusOf(err);
    r.detail = detail;
    return r;
}

// The system error behind a libav return code, when it is one.
int errnoOf(int rc)
{
    // AVERROR wraps errno values as small negatives, so -ENOSPC gives ENOSPC back. FFmpeg's own
    // codes, such as AVERROR_EOF, lie far below -4096 and give 0, hence Failed.
    return rc < 0 && rc > -4096 ? -rc : 0;
}


// Frees the muxer on every return path. The file is closed first because avformat_free_context
// does not close `pb`; after a successful run `pb` is already null and only the context is left.
struct Output
{
    AVFormatContext *ctx = nullptr;
    ~Output()
    {
        if (!ctx)
            return;
        if (ctx->pb)
            avio_closep(&ctx->pb);
        avformat_free_context(ctx);
    }
};
}

namespace {
ClipWriteResult writeClip(const Clip &clip, const QString &path)
{
    // From the first key frame, and only with the parameter sets a player needs.
    qsizetype first = 0;
    // Units before the first key frame refer to pictures the clip does not have, so they are
    // skipped.
    while (first < clip.units.size() && !clip.units[first].key)
        ++first;
    if (first == clip.units.size() || clip.sps.isEmpty() || clip.pps.isEmpty() || !clip.size.isValid()) {
        ClipWriteResult r;
        r.status = ClipWriteResult::Status::NoClip;
        return r;
    }

    const QFileInfo target(path);
    // mkpath also succeeds when the folder exists. It gives no error code, so EACCES is passed to
    // get Unwritable.
    if (!QDir().mkpath(target.absolutePath()))
        return failure(EACCES, QStringLiteral("cannot make %1").arg(target.absolutePath()));
    // "a.mp4" is written as ".a.mp4.part" in the same folder, which keeps the final rename within
    // one file system.
    const QString temp = target.absolutePath() + QStringLiteral("/.") + target.fileName() + QStringLiteral(".part");
    const QByteArray tempName = QFile::encodeName(temp);
    // For failures from avio_open onwards, when a temporary file may exist. The earlier steps call
    // failure directly, as they have created no file.
    const auto fail = [&](int err, const QString &detail) {
        std::remove(tempName.constData());
        return failure(err, detail);
    };

    Output out;
    // The format is named outright, since the ".part" ending would not tell libavformat which one
    // to use.
    int rc = avformat_alloc_output_context2(&out.ctx, nullptr, "mp4", tempName.constData());
    if (rc < 0 || !out.ctx)
        return failure(0, avError(rc));
    AVStream *st = avformat_new_stream(out.ctx, nullptr);
    if (!st)
        return failure(ENOMEM, QStringLiteral("no stream"));
    AVCodecParameters *par = st->codecpar;
    par->codec_type = AVMEDIA_TYPE_VIDEO;
    par->codec_id = AV_CODEC_ID_H264;
    par->width = clip.size.width();
    par->height = clip.size.height();
    const QByteArray extra = clip.sps + clip.pps; // Annex B; the muxer builds its avcC from it
    // The stream's parameters own this buffer and free it with libav's allocator, so it must come
    // from av_mallocz. The zeroed padding is there for parsers that read past the end.
    par->extradata = static_cast<uint8_t *>(av_mallocz(static_cast<size_t>(extra.size()) + AV_INPUT_BUFFER_PADDING_SIZE));
    if (!par->extradata)
        return failure(ENOMEM, QStringLiteral("no memory"));
    std::memcpy(par->extradata, extra.constData(), static_cast<size_t>(extra.size()));
    par->extradata_size = static_cast<int>(extra.size());
    // Only a request: avformat_write_header may choose another base, so the code below reads
    // st->time_base and not the constant.
    st->time_base = kTimeBase;

    rc = avio_open(&out.ctx->pb, tempName.constData(), AVIO_FLAG_WRITE);
    if (rc < 0)
        return fail(errnoOf(rc), avError(rc));
    rc = avformat_write_header(out.ctx, nullptr);
    if (rc < 0)
        return fail(errnoOf(rc), avError(rc));

    const int64_t t0 = clip.units[first].arrivalNs;
    const qsizetype count = clip.units.size() - first;
    // The last picture lasts as long as the average one before it.
    const int64_t span = clip.units.back().arrivalNs - t0;
    // Pictures at 0, 40 and 80 ms span 80 ms over two gaps, so the last one gets 40 ms. A single
    // picture has no gap to average and gets a fifteenth of a second.
    const int64_t lastNs = count > 1 ? span / (count - 1) : 66'666'667;
    int64_t prevPts = -1;
    AVPacket *pkt = av_packet_alloc();
    if (!pkt)
        return fail(ENOMEM, QStringLiteral("no memory"));
    int pictures = 0;
    int64_t endPts = 0;
    for (qsizetype i = first; i < clip.units.size(); ++i) {
        const ClipUnit &u = clip.units[i];
        // Times count from the first key frame, so the file starts at 0.
        int64_t pts = av_rescale_q(u.arrivalNs - t0, AVRational{1, 1'000'000'000}, st->time_base);
        if (pts <= prevPts)
            pts = prevPts + 1; // two units in one chunk: still in order
        const int64_t nextNs = i + 1 < clip.units.size() ? clip.units[i + 1].arrivalNs - t0 : u.arrivalNs - t0 + lastNs;
        int64_t next = av_rescale_q(nextNs, AVRational{1, 1'000'000'000}, st->time_base);
        // Keeps the duration at one tick or more. Two units that both arrive at 0 get times 0 and
        // 1, the first lasting one tick; if the next comes at 40 ms, the second lasts 3599.
        if (next <= pts)
            next = pts + 1;
        // The packet borrows the clip's bytes and has no buffer reference, so freeing it leaves
        // them alone. The const_cast is only there because the field is not const.
        pkt->data = reinterpret_cast<uint8_t *>(const_cast<char *>(u.bytes.constData()));
        pkt->size = static_cast<int>(u.bytes.size());
        // One value serves as both decoding and presentation time, so units play in the order they
        // are stored.
        pkt->pts = pkt->dts = pts;
        pkt->duration = next - pts;
        pkt->flags = u.key ? AV_PKT_FLAG_KEY : 0;
        pkt->stream_index = st->index;
        rc = av_write_frame(out.ctx, pkt);
        if (rc < 0) {
            av_packet_free(&pkt);
            return fail(errnoOf(rc), avError(rc));
        }
        prevPts = pts;
        endPts = next;
        ++pictures;
    }
    av_packet_free(&pkt);
    rc = av_write_trailer(out.ctx);
    // Output is buffered, so a failed write may show up only in `pb->error` and not in the return
    // code.
    if (rc < 0 || out.ctx->pb->error < 0)
        return fail(errnoOf(rc < 0 ? rc : out.ctx->pb->error), avError(rc < 0 ? rc : out.ctx->pb->error));
    avio_flush(out.ctx->pb);
    // Read before closing, because avio_closep sets the pointer to null.
    rc = out.ctx->pb->error;
    const int closed = avio_closep(&out.ctx->pb);
    if (rc < 0 || closed < 0)
        return fail(errnoOf(rc < 0 ? rc : closed), avError(rc < 0 ? rc : closed));

    // On the disk before it gets its name: a crash leaves the old state or the whole file.
    const int fd = ::open(tempName.constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0 || ::fsync(fd) != 0) {
        // Saved at once, since close and remove can change errno.
        const int err = errno;
        if (fd >= 0)
            ::close(fd);
        return fail(err, QString::fromLocal8Bit(std::strerror(err)));
    }
    ::close(fd);
    // rename puts the finished file in place in one step, replacing a file that already has that
    // name.
    if (std::rename(tempName.constData(), QFile::encodeName(target.absoluteFilePath()).constData()) != 0) {
        const int err = errno;
        return fail(err, QString::fromLocal8Bit(std::strerror(err)));
    }

    ClipWriteResult r;
    r.status = ClipWriteResult::Status::Saved;
    r.path = target.absoluteFilePath();
    r.pictures = pictures;
    // endPts is the end of the last picture, its duration included: 10800 ticks give 120000
    // microseconds.
    r.durationUs = av_rescale_q(endPts, st->time_base, AVRational{1, 1'000'000});
    return r;
}

}

// The app looks this function up by name and casts it, so the signature must match WriteFn in
// Mp4ClipWriter.cpp, and both sides must be built with the same Clip and ClipWriteResult. The
// three pointers are dereferenced unchecked and must not be null.
extern "C" Q_DECL_EXPORT void catchova_mp4_write(const Clip *clip, const QString *path, ClipWriteResult *out)
{
    *out = writeClip(*clip, *path);
}
