/*
 * Makes names for clip files and hands clips to the muxer module. A name is put together from
 * cleaned parts, then numbered if the folder already has it. Writing fetches the module's
 * function, loaded at most once per process, and passes the clip, the path and a result to fill
 * straight through; a module that cannot be loaded becomes an ordinary failed result.
 */
#include "platform/video/Mp4ClipWriter.h"

#include "platform/video/LoadableModule.h"

#include <QDir>
#include <QFileInfo>

#include <mutex>

namespace {
// For example, "..Lucky  Cat!" first becomes "_Lucky_Cat_" and then, with its ends trimmed,
// "Lucky_Cat". Text with no letter or digit comes back empty.
QString safePart(const QString &text, int maxChars)
{
    // Composed first because a separate combining accent is not a letter: "e" followed by U+0301
    // would otherwise turn into "e_".
    QString s = text.normalized(QString::NormalizationForm_C);
    // Letters and digits of any script stay; path separators, control and reserved
    // characters, dots (no hidden or relative names) and spaces become one underscore.
    QString out;
    for (const QChar c : s) {
        const bool keep = c.isLetterOrNumber() || c == QLatin1Char('-');
        if (keep)
            out.append(c);
        else if (!out.endsWith(QLatin1Char('_')))
            out.append(QLatin1Char('_'));
    }
    while (out.startsWith(QLatin1Char('_')) || out.startsWith(QLatin1Char('-')))
        out.remove(0, 1);
    while (out.endsWith(QLatin1Char('_')))
        out.chop(1);
    if (out.size() > maxChars) {
        out.truncate(maxChars);
        if (out.back().isHighSurrogate())
            out.chop(1);
    }
    return out;
}

using WriteFn = void (*)(const Clip *, const QString *, ClipWriteResult *);

WriteFn muxer(QString *error)
{
    static std::once_flag once;
    static WriteFn fn = nullptr;
    static QString loadError;
    // Concurrent first callers wait here for one load. The outcome is kept either way, so after a
    // failure later calls get the same null and the same reason without another try.
    std::call_once(once, [] {
        fn = reinterpret_cast<WriteFn>(LoadableModule::resolve(CATCHOVA_MP4_MODULE_NAME, CATCHOVA_MP4_MODULE_BUILD_PATH, "catchova_mp4_write", &loadError));
    });
    *error = loadError;
    return fn;
}
}

QString Mp4ClipWriter::fileName(const QString &booth, const QString &prize, const QDateTime &when)
{
    QStringList parts{QStringLiteral("Catchova")};
    // An empty part is left out, so the name never gets two underscores in a row from a missing
    // booth or prize.
    for (const QString &p : {safePart(booth, 40), safePart(prize, 60)}) {
        if (!p.isEmpty())
            parts << p;
    }
    parts << when.toString(QStringLiteral("yyyyMMdd-HHmmss"));
    return parts.join(QLatin1Char('_')) + QStringLiteral(".mp4");
}

QString Mp4ClipWriter::freePath(const QString &folder, const QString &name)
{
    const QDir dir(folder);
    QString path = dir.filePath(name);
    const QString stem = QFileInfo(name).completeBaseName();
    // If "a.mp4" is taken, "a-2.mp4" is tried, then "a-3.mp4", up to "a-999.mp4".
    for (int n = 2; QFileInfo::exists(path) && n < 1000; ++n)
        path = dir.filePath(QStringLiteral("%1-%2.mp4").arg(stem).arg(n));
    return path;
}

ClipWriteResult Mp4ClipWriter::write(const Clip &clip, const QString &path)
{
    QString error;
    const WriteFn fn = muxer(&error);
    if (!fn) {
        ClipWriteResult r;
        r.status = ClipWriteResult::Status::Failed;
        r.detail = QStringLiteral("the MP4 writer cannot be loaded: ") + error;
        return r;
    }
    ClipWriteResult r;
    fn(&clip, &path, &r);
    return r;
}
