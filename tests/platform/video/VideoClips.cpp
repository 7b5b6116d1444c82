/*
 * Builds short H.264 clips by running ffmpeg and keeps ffmpeg's own decode of them as reference
 * pictures. make() encodes a test pattern, decodes the file twice, cuts the stream into one unit
 * per picture and caches the result, so index i means the same picture in the units and in both
 * reference lists. The remaining helpers recut a stream, pack decoded planes into the layout of
 * the references, and measure how close two images are.
 */
#include "VideoClips.h"

#include <QDir>
#include <QFile>
#include <QMap>
#include <QProcess>
#include <QTemporaryDir>

#include <cmath>

namespace {

// The result is true only for a normal exit with code 0. A program that cannot start, or one still
// running after 120 seconds, counts as failure. The leading -y lets ffmpeg overwrite an output
// file left by an earlier failed attempt.
bool runFfmpeg(const QStringList &args)
{
    QProcess p;
    p.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    p.start(QStringLiteral("ffmpeg"), QStringList{QStringLiteral("-hide_banner"), QStringLiteral("-loglevel"), QStringLiteral("error"), QStringLiteral("-y")} + args);
    if (!p.waitForFinished(120000))
        return false;
    return p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}

// Looks for 00 00 01 followed by a byte whose low five bits are 9. Bytes ahead of the first
// delimiter go into no unit, and input without one gives an empty list.
QList<QByteArray> cutAtDelimiters(const QByteArray &s)
{
    QList<qsizetype> starts;
    for (qsizetype i = 0; i + 3 < s.size(); ++i) {
        // A zero just before the match belongs to a four-byte start code, so the cut moves back by
        // one. In 00 00 00 01 09 the match is at 1 and the unit starts at 0.
        if (s[i] == 0 && s[i + 1] == 0 && s[i + 2] == 1 && (s[i + 3] & 0x1f) == 9)
            starts.append(i > 0 && s[i - 1] == 0 ? i - 1 : i);
    }
    QList<QByteArray> units;
    for (int k = 0; k < starts.size(); ++k) {
        const qsizetype end = k + 1 < starts.size() ? starts[k + 1] : s.size();
        units.append(s.mid(starts[k], end - starts[k]));
    }
    return units;
}

} // namespace

std::optional<TestClip> VideoClips::make(int width, int height, int frames, int keyInterval, const QString &pattern)
{
    // Both statics live until the process exits, so the files and finished clips outlast each
    // test; the directory is then removed with its contents.
    static QTemporaryDir dir;
    static QMap<QString, TestClip> cache;
    const QString key = QStringLiteral("%1_%2x%3_%4_%5").arg(pattern).arg(width).arg(height).arg(frames).arg(keyInterval);
    if (auto it = cache.constFind(key); it != cache.constEnd())
        return *it;
    if (!dir.isValid())
        return std::nullopt;
    const QString h264 = dir.filePath(key + QStringLiteral(".h264"));
    const QString yuv = dir.filePath(key + QStringLiteral(".yuv"));
    const QString rgba = dir.filePath(key + QStringLiteral(".rgba"));
    const QString source = QStringLiteral("%1=size=%2x%3:rate=30").arg(pattern).arg(width).arg(height);
    // Equal limits and no scene cuts pin the key frames: an interval of 30 over 90 frames puts
    // them at 0, 30 and 60. The recovery tests count on these positions.
    const QString x264 = QStringLiteral("keyint=%1:min-keyint=%1:scenecut=0").arg(keyInterval);
    if (!runFfmpeg({QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"), source, QStringLiteral("-frames:v"), QString::number(frames),
                    QStringLiteral("-c:v"), QStringLiteral("libx264"), QStringLiteral("-profile:v"), QStringLiteral("baseline"),
                    QStringLiteral("-tune"), QStringLiteral("zerolatency"), QStringLiteral("-pix_fmt"), QStringLiteral("yuv420p"),
                    QStringLiteral("-x264-params"), x264, QStringLiteral("-bsf:v"), QStringLiteral("h264_metadata=aud=insert"),
                    QStringLiteral("-f"), QStringLiteral("h264"), h264}))
        return std::nullopt;
    // Both references come from the encoded file, not from the source pattern, so encoding loss
    // never shows up as a decoder difference.
    if (!runFfmpeg({QStringLiteral("-i"), h264, QStringLiteral("-f"), QStringLiteral("rawvideo"), QStringLiteral("-pix_fmt"), QStringLiteral("yuv420p"), yuv}))
        return std::nullopt;
    if (!runFfmpeg({QStringLiteral("-i"), h264, QStringLiteral("-f"), QStringLiteral("rawvideo"), QStringLiteral("-pix_fmt"), QStringLiteral("rgba"), rgba}))
        return std::nullopt;
    TestClip clip;
    clip.width = width;
    clip.height = height;
    clip.keyInterval = keyInterval;
    QFile f(h264);
    if (!f.open(QIODevice::ReadOnly))
        return std::nullopt;
    clip.stream = f.readAll();
    clip.units = cutAtDelimiters(clip.stream);
    QFile fy(yuv);
    QFile fr(rgba);
    if (!fy.open(QIODevice::ReadOnly) || !fr.open(QIODevice::ReadOnly))
        return std::nullopt;
    // One picture of 640x480 takes 460800 bytes as yuv420p and 1228800 as RGBA.
    const qsizetype yuvSize = qsizetype(width) * height * 3 / 2;
    const qsizetype rgbaSize = qsizetype(width) * height * 4;
    for (;;) {
        const QByteArray y = fy.read(yuvSize);
        const QByteArray r = fr.read(rgbaSize);
        // A short read in either file ends the loop, so the two lists stay the same length.
        if (y.size() != yuvSize || r.size() != rgbaSize)
            break;
        clip.yuvFrames.append(y);
        // This image only borrows the bytes of r, which die with the iteration; copy() gives the
        // stored image its own.
        QImage img(reinterpret_cast<const uchar *>(r.constData()), width, height, width * 4, QImage::Format_RGBA8888);
        clip.rgbaFrames.append(img.copy());
    }
    // A clip with any count off is refused, and since only good clips are cached, the next call
    // tries again.
    if (clip.units.size() != frames || clip.yuvFrames.size() != frames)
        return std::nullopt;
    cache.insert(key, clip);
    return clip;
}

// Joined in order, the pieces give back the exact stream. The last one is shortened to what
// remains, and maxPiece must be at least 1.
QList<QByteArray> VideoClips::splitAnywhere(const QByteArray &stream, uint32_t seed, int maxPiece)
{
    std::mt19937 rng(seed);
    std::uniform_int_distribution<int> len(1, maxPiece);
    QList<QByteArray> pieces;
    for (qsizetype pos = 0; pos < stream.size();) {
        const qsizetype n = std::min<qsizetype>(len(rng), stream.size() - pos);
        pieces.append(stream.mid(pos, n));
        pos += n;
    }
    return pieces;
}

QByteArray VideoClips::packYuv420(const PlaneView &p)
{
    QByteArray out;
    out.reserve(qsizetype(p.width) * p.height * 3 / 2);
    for (int plane = 0; plane < 3; ++plane) {
        // Chroma sizes round up, so a width of 5 gives 3 samples.
        const int w = plane ? (p.width + 1) / 2 : p.width;
        const int h = plane ? (p.height + 1) / 2 : p.height;
        // Copies row by row because linesize may be larger than the visible width.
        for (int y = 0; y < h; ++y)
            out.append(reinterpret_cast<const char *>(p.data[plane] + qsizetype(y) * p.linesize[plane]), w);
    }
    return out;
}

double VideoClips::psnr(const QImage &a0, const QImage &b0)
{
    // Mismatched or null images score 0, which fails any threshold instead of crashing.
    if (a0.size() != b0.size() || a0.isNull())
        return 0;
    const QImage a = a0.convertToFormat(QImage::Format_RGBA8888);
    const QImage b = b0.convertToFormat(QImage::Format_RGBA8888);
    double sum = 0;
    for (int y = 0; y < a.height(); ++y) {
        const uchar *pa = a.constScanLine(y);
        const uchar *pb = b.constScanLine(y);
        for (int x = 0; x < a.width(); ++x) {
            for (int c = 0; c < 3; ++c) {
                const double d = double(pa[x * 4 + c]) - double(pb[x * 4 + c]);
                sum += d * d;
            }
        }
    }
    const double mse = sum / (double(a.width()) * a.height() * 3);
    // Equal images would divide by zero, hence the fixed value. A mean squared error of about 6.5
    // gives 40 dB, and about 65 gives 30 dB.
    return mse == 0 ? 99.0 : 10.0 * std::log10(255.0 * 255.0 / mse);
}

QByteArray VideoClips::delimiter()
{
    return QByteArray::fromHex("0000000109f0");
}
