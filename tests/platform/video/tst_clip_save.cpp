// The play's clip: the ring of access units and the MP4 it is saved as, on real x264 clips,
// read back by ffprobe and decoded by ffmpeg.
#include "VideoClips.h"
#include "TestIsolation.h"

#include "platform/video/ClipRing.h"
#include "platform/video/Mp4ClipWriter.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <sched.h>
#include <sys/mount.h>
#include <unistd.h>

namespace {

constexpr int64_t kFrameNs = 1'000'000'000 / 15; // the booths send 15 pictures a second

std::span<const uint8_t> bytesOf(const QByteArray &b)
{
    return {reinterpret_cast<const uint8_t *>(b.constData()), static_cast<size_t>(b.size())};
}

// ffprobe's view of the file's first video stream and its container.
QJsonObject probe(const QString &path)
{
    QProcess p;
    p.start(QStringLiteral("ffprobe"), {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-count_frames"),
                                        QStringLiteral("-select_streams"), QStringLiteral("v:0"), QStringLiteral("-show_entries"),
                                        QStringLiteral("stream=codec_name,width,height,nb_read_frames,duration:format=format_name,duration"),
                                        QStringLiteral("-of"), QStringLiteral("json"), path});
    if (!p.waitForFinished(60000) || p.exitCode() != 0)
        return {};
    const QJsonObject o = QJsonDocument::fromJson(p.readAllStandardOutput()).object();
    QJsonObject s = o.value(QLatin1String("streams")).toArray().first().toObject();
    s.insert(QStringLiteral("format_name"), o.value(QLatin1String("format")).toObject().value(QLatin1String("format_name")));
    return s;
}

// The file's pictures as ffmpeg decodes them, packed yuv420p, one entry per picture.
QList<QByteArray> decodeFile(const QString &path, const QString &format, int width, int height)
{
    QStringList args{QStringLiteral("-hide_banner"), QStringLiteral("-loglevel"), QStringLiteral("quiet")};
    if (!format.isEmpty())
        args << QStringLiteral("-f") << format;
    // One decoding thread: how a damaged picture is concealed with frame threads depends on the
    // threads' timing, so two decodes of the same bytes differed on a loaded machine.
    args << QStringLiteral("-threads") << QStringLiteral("1");
    args << QStringLiteral("-i") << path << QStringLiteral("-fps_mode") << QStringLiteral("passthrough") << QStringLiteral("-f") << QStringLiteral("rawvideo") << QStringLiteral("-pix_fmt")
         << QStringLiteral("yuv420p") << QStringLiteral("-");
    QProcess p;
    p.start(QStringLiteral("ffmpeg"), args);
    if (!p.waitForFinished(60000))
        return {};
    const QByteArray all = p.readAllStandardOutput();
    const qsizetype one = qsizetype(width) * height * 3 / 2;
    QList<QByteArray> frames;
    for (qsizetype at = 0; at + one <= all.size(); at += one)
        frames.append(all.mid(at, one));
    return frames;
}

// Feeds units [0, count) with arrival times 1/15 s apart; the play begins before unit
// `begin` and its result comes with unit `result`.
void feedPlay(ClipRing &ring, const QList<QByteArray> &units, int count, int begin, int result, QSize size)
{
    for (int i = 0; i < count; ++i) {
        if (i == begin)
            ring.beginPlay();
        if (i == result)
            ring.endPlay(int64_t(i) * kFrameNs + 1);
        ring.push(bytesOf(units[i % units.size()]), int64_t(i + 1) * kFrameNs);
        ring.setPictureSize(size);
    }
}

qint64 rssKb()
{
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : f.readAll().split('\n')) {
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').first().toLongLong();
    }
    return -1;
}

// A synthetic access unit of `bytes` bytes: an IDR or an ordinary slice.
QByteArray fakeUnit(bool key, int bytes)
{
    QByteArray u("\x00\x00\x00\x01", 4);
    u.append(char(key ? 0x65 : 0x41));
    u.append(QByteArray(bytes - 5, '\x5a'));
    return u;
}

bool filesLeft(const QString &folder)
{
    return !QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot).isEmpty();
}

} // namespace

class TestClipSave : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void ringKeepsThePlayFromItsKeyFrame();
    void ringKeepsNothingButTheUsersPlay();
    void newStreamRestartsAtItsKeyFrame();
    void ringBoundHoldsOverALongPlay();
    void savedClipIsTheStreamAsItCame();
    void damagedStreamSavesWhatDecodes();
    void failuresLeaveNoFile_data();
    void failuresLeaveNoFile();
    void fileNamesAreSafe_data();
    void fileNamesAreSafe();

private:
    QTemporaryDir m_dir;
    bool m_ownMounts = false;
};

void TestClipSave::initTestCase()
{
    QVERIFY2(VideoClips::make(320, 240, 150, 30), "ffmpeg could not make the test clip");
    QVERIFY(m_dir.isValid());
    // As root, tmpfs mounts show a full disk and a read-only folder; a mount namespace of the
    // process's own keeps them from outliving it.
    if (geteuid() == 0 && unshare(CLONE_NEWNS) == 0 && mount("none", "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0)
        m_ownMounts = true;
}

void TestClipSave::ringKeepsThePlayFromItsKeyFrame()
{
    const TestClip clip = *VideoClips::make(320, 240, 150, 30);
    ClipRing ring;
    // Begins at unit 40 (its group's key frame is unit 30); the result at unit 60, and the
    // tail of 3 s after it (unit 105 is the first one later).
    feedPlay(ring, clip.units, 150, 40, 60, QSize(320, 240));
    QVERIFY(ring.finished());
    const Clip c = ring.snapshot();
    QCOMPARE(c.size, QSize(320, 240));
    QVERIFY(!c.sps.isEmpty() && !c.pps.isEmpty());
    QVERIFY(c.units.first().key);
    QCOMPARE(c.units.first().bytes, clip.units[30]);
    QCOMPARE(c.units.first().arrivalNs, 31 * kFrameNs);
    // The last unit kept is the last one within 3 s of the result.
    QCOMPARE(c.units.size(), 105 - 30);
    QCOMPARE(c.units.last().bytes, clip.units[104]);
}

void TestClipSave::ringKeepsNothingButTheUsersPlay()
{
    const TestClip clip = *VideoClips::make(320, 240, 150, 30);
    ClipRing ring;
    // Watching only: someone else's play is never a clip.
    feedPlay(ring, clip.units, 100, -1, -1, QSize(320, 240));
    QVERIFY(!ring.hasClip());
    QVERIFY(ring.snapshot().isEmpty());
    // A play, then the booth is left: nothing stays.
    ring.beginPlay();
    QVERIFY(ring.hasClip());
    ring.clear();
    QVERIFY(!ring.hasClip());
    QCOMPARE(ring.bytes(), size_t(0));
    // A play that starts before any key frame arrived starts at the first one.
    ClipRing fresh;
    fresh.beginPlay();
    for (int i = 5; i < 70; ++i)
        fresh.push(bytesOf(clip.units[i]), int64_t(i + 1) * kFrameNs);
    QCOMPARE(fresh.snapshot().units.first().bytes, clip.units[30]);
}

void TestClipSave::newStreamRestartsAtItsKeyFrame()
{
    const TestClip clip = *VideoClips::make(320, 240, 150, 30);
    ClipRing ring;
    ring.beginPlay();
    for (int i = 0; i < 45; ++i) {
        ring.push(bytesOf(clip.units[i]), int64_t(i + 1) * kFrameNs);
        ring.setPictureSize(QSize(320, 240));
    }
    // The booth announces another stream: its pictures cannot share the old ones' file.
    ring.streamReset();
    for (int i = 45; i < 75; ++i)
        ring.push(bytesOf(clip.units[i]), int64_t(i + 1) * kFrameNs);
    const Clip c = ring.snapshot();
    QCOMPARE(c.units.first().bytes, clip.units[60]);
    QCOMPARE(c.units.size(), 15);
}

void TestClipSave::ringBoundHoldsOverALongPlay()
{
    // Ten minutes of a heavy stream (40 KB a picture, 15 a second, a key frame every 2 s:
    // 360 MB in all) through a ring of 30 MB.
    ClipRing ring;
    ring.beginPlay();
    const QByteArray key = fakeUnit(true, 40000);
    const QByteArray delta = fakeUnit(false, 40000);
    const int total = 10 * 60 * 15;
    qint64 rssAtBound = 0;
    size_t most = 0;
    for (int i = 0; i < total; ++i) {
        // Units arrive as fresh buffers, as the decoder thread hands them over.
        QByteArray unit = (i % 30 == 0 ? key : delta);
        unit.detach();
        ring.push(bytesOf(unit), int64_t(i + 1) * kFrameNs);
        most = std::max(most, ring.bytes());
        if (i == total / 4)
            rssAtBound = rssKb();
    }
    QVERIFY2(most <= ClipRing::kMaxBytes, qPrintable(QString::number(most)));
    QVERIFY(ring.bytes() > ClipRing::kMaxBytes - 30 * 40000); // within one group of the bound
    QVERIFY(ring.droppedGroups() > 0);
    QVERIFY(ring.snapshot().units.first().key);
    const qint64 rssEnd = rssKb();
    // Flat once the ring is full: far less than the 270 MB that went through since.
#if defined(__SANITIZE_ADDRESS__)
    // AddressSanitizer keeps freed blocks in quarantine, so resident memory says nothing here;
    // the ring's own byte bound above still holds.
    Q_UNUSED(rssEnd);
    Q_UNUSED(rssAtBound);
#else
    QVERIFY2(rssEnd - rssAtBound < 8 * 1024, qPrintable(QStringLiteral("%1 -> %2 kB").arg(rssAtBound).arg(rssEnd)));
#endif
}

void TestClipSave::savedClipIsTheStreamAsItCame()
{
    const TestClip clip = *VideoClips::make(320, 240, 150, 30);
    ClipRing ring;
    feedPlay(ring, clip.units, 150, 40, 60, QSize(320, 240));
    const QString path = m_dir.filePath(QStringLiteral("whole.mp4"));
    const ClipWriteResult r = Mp4ClipWriter::write(ring.snapshot(), path);
    QVERIFY2(r.ok(), qPrintable(r.detail));
    QCOMPARE(r.pictures, 75);

    const QJsonObject s = probe(path);
    QCOMPARE(s.value(QLatin1String("codec_name")).toString(), QStringLiteral("h264"));
    QVERIFY2(s.value(QLatin1String("format_name")).toString().contains(QLatin1String("mp4")), qPrintable(s.value(QLatin1String("format_name")).toString()));
    QCOMPARE(s.value(QLatin1String("width")).toInt(), 320);
    QCOMPARE(s.value(QLatin1String("height")).toInt(), 240);
    QCOMPARE(s.value(QLatin1String("nb_read_frames")).toString().toInt(), 75);
    // Arrival times: 75 pictures 1/15 s apart.
    const double duration = s.value(QLatin1String("duration")).toString().toDouble();
    QVERIFY2(std::abs(duration - 75.0 / 15.0) <= 1.0 / 15.0 + 1e-3, qPrintable(QString::number(duration)));

    // Not re-encoded: every picture decodes to the bytes the stream itself decodes to.
    const QList<QByteArray> frames = decodeFile(path, {}, 320, 240);
    QCOMPARE(frames.size(), 75);
    for (int i = 0; i < frames.size(); ++i)
        QVERIFY2(frames[i] == clip.yuvFrames[30 + i], qPrintable(QStringLiteral("picture %1").arg(i)));
}

void TestClipSave::damagedStreamSavesWhatDecodes()
{
    const TestClip clip = *VideoClips::make(320, 240, 150, 30);
    QList<QByteArray> units = clip.units.mid(0, 120);
    // A truncated picture, a unit of garbage and a lost one in the middle of the play.
    units[50].truncate(units[50].size() / 2);
    units.insert(70, QByteArray("\x00\x00\x00\x01\x09\xf0\x00\x00\x01\x41", 10) + QByteArray(300, '\xa7'));
    units.removeAt(80);
    ClipRing ring;
    ring.beginPlay();
    QByteArray stream;
    for (int i = 0; i < units.size(); ++i) {
        ring.push(bytesOf(units[i]), int64_t(i + 1) * kFrameNs);
        ring.setPictureSize(QSize(320, 240));
        stream += units[i];
    }
    const QString path = m_dir.filePath(QStringLiteral("damaged.mp4"));
    const ClipWriteResult r = Mp4ClipWriter::write(ring.snapshot(), path);
    QVERIFY2(r.ok(), qPrintable(r.detail));
    QCOMPARE(r.pictures, units.size());
    QCOMPARE(probe(path).value(QLatin1String("codec_name")).toString(), QStringLiteral("h264"));
    // What the damaged stream decodes to, the file decodes to.
    const QString raw = m_dir.filePath(QStringLiteral("damaged.h264"));
    QFile f(raw);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(stream);
    f.close();
    const QList<QByteArray> expected = decodeFile(raw, QStringLiteral("h264"), 320, 240);
    const QList<QByteArray> saved = decodeFile(path, {}, 320, 240);
    QVERIFY(saved.size() >= 100);
    QCOMPARE(saved.size(), expected.size());
    for (int i = 0; i < saved.size(); ++i)
        QVERIFY2(saved[i] == expected[i], qPrintable(QStringLiteral("picture %1").arg(i)));
}

void TestClipSave::failuresLeaveNoFile_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<int>("status");
    QTest::newRow("full disk") << QStringLiteral("full") << int(ClipWriteResult::Status::DiskFull);
    QTest::newRow("read-only folder") << QStringLiteral("readonly") << int(ClipWriteResult::Status::Unwritable);
    QTest::newRow("folder is a file") << QStringLiteral("notdir") << int(ClipWriteResult::Status::Unwritable);
    QTest::newRow("nothing kept") << QStringLiteral("empty") << int(ClipWriteResult::Status::NoClip);
}

void TestClipSave::failuresLeaveNoFile()
{
    QFETCH(QString, kind);
    QFETCH(int, status);
    const TestClip clip = *VideoClips::make(320, 240, 150, 30);
    ClipRing ring;
    feedPlay(ring, clip.units, 150, 40, 60, QSize(320, 240));
    Clip c = ring.snapshot();
    QVERIFY2(c.bytes() > 16 * 1024, qPrintable(QString::number(c.bytes())));

    const QString folder = m_dir.filePath(kind);
    QVERIFY(QDir().mkpath(folder));
    QString target = folder + QStringLiteral("/clip.mp4");
    if (kind == QLatin1String("full") || kind == QLatin1String("readonly")) {
        if (!m_ownMounts)
            QSKIP("needs root for a tmpfs of its own");
        const QByteArray where = QFile::encodeName(folder);
        const bool full = kind == QLatin1String("full");
        QVERIFY(mount("tmpfs", where.constData(), "tmpfs", full ? 0 : MS_RDONLY, full ? "size=8k" : "size=1m") == 0);
    } else if (kind == QLatin1String("notdir")) {
        QFile file(folder + QStringLiteral("/plain"));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.close();
        target = folder + QStringLiteral("/plain/clip.mp4");
    } else {
        c = Clip{};
    }
    const ClipWriteResult r = Mp4ClipWriter::write(c, target);
    QCOMPARE(int(r.status), status);
    QVERIFY(!QFile::exists(target));
    if (kind == QLatin1String("notdir"))
        QCOMPARE(QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot), QStringList{QStringLiteral("plain")});
    else
        QVERIFY2(!filesLeft(folder), qPrintable(QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot).join(QLatin1Char(' '))));
    if (kind == QLatin1String("full") || kind == QLatin1String("readonly"))
        umount2(QFile::encodeName(folder).constData(), MNT_DETACH);
}

void TestClipSave::fileNamesAreSafe_data()
{
    QTest::addColumn<QString>("booth");
    QTest::addColumn<QString>("prize");
    QTest::addColumn<QString>("name");
    QTest::newRow("plain") << QStringLiteral("No.12") << QStringLiteral("Big Bear") << QStringLiteral("Catchova_No_12_Big_Bear_20270101-183000.mp4");
    QTest::newRow("japanese") << QStringLiteral("3号機") << QStringLiteral("ぬいぐるみ（大）") << QStringLiteral("Catchova_3号機_ぬいぐるみ_大_20270101-183000.mp4");
    QTest::newRow("path and control characters") << QStringLiteral("../../etc") << QStringLiteral("a/b\\c:d*e?\"f<g>h|\n.")
                                                  << QStringLiteral("Catchova_etc_a_b_c_d_e_f_g_h_20270101-183000.mp4");
    QTest::newRow("nothing left") << QStringLiteral("...") << QString() << QStringLiteral("Catchova_20270101-183000.mp4");
}

void TestClipSave::fileNamesAreSafe()
{
    QFETCH(QString, booth);
    QFETCH(QString, prize);
    QFETCH(QString, name);
    const QDateTime when(QDate(2027, 1, 1), QTime(18, 30, 0));
    QCOMPARE(Mp4ClipWriter::fileName(booth, prize, when), name);
    // A long name is cut, not passed on whole.
    QVERIFY(Mp4ClipWriter::fileName(QString(300, QLatin1Char('x')), QString(300, QLatin1Char('y')), when).size() < 140);
}

QTEST_GUILESS_MAIN(TestClipSave)
#include "tst_clip_save.moc"
