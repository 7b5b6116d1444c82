/*
 * Adds up the Rss lines of the process's own memory map, in total and per mapping name, and prints
 * the result as plain text lines. Take remembers the name and kind of the latest mapping header
 * while it walks the lines, so an Rss line counts towards the header above it. Print only formats
 * a finished snapshot.
 */
#include "MemoryReport.h"

#include <QFile>
#include <QHash>

#include <malloc.h>

#include <algorithm>
#include <cctype>
#include <cstdio>

namespace {
long kib(const QByteArray &line, int prefix)
{
    // "Rss:     132 kB" with prefix 4 leaves "132 kB" after trimming, which gives 132; text that
    // is no number gives 0.
    return line.mid(prefix).trimmed().split(' ').value(0).toLong();
}
}

MemoryReport::Snapshot MemoryReport::Take()
{
    Snapshot s;
    QFile f(QStringLiteral("/proc/self/smaps"));
    if (!f.open(QIODevice::ReadOnly))
        return s;
    QHash<QByteArray, long> byName;
    QByteArray name;
    bool anonymous = true;
    for (const QByteArray &line : f.readAll().split('\n')) {
        if (line.isEmpty())
            continue;
        // Field lines such as "AnonHugePages: 0 kB" also begin with a hex digit, so the dash of
        // the address range and the missing "kB" are needed to tell a header.
        if (std::isxdigit(static_cast<unsigned char>(line[0])) && line.contains('-') && !line.endsWith("kB")) {
            const QList<QByteArray> parts = line.simplified().split(' ');
            // Range, permissions, offset, device and inode come before the path; a path with
            // spaces is joined again from the remaining parts.
            name = parts.size() > 5 ? parts.mid(5).join(' ') : QByteArray("[anon]");
            // These names start with a slash but are shared memory, not files on disk.
            anonymous = !name.startsWith('/') || name.startsWith("/memfd:") || name.startsWith("/dev/shm");
        } else if (line.startsWith("Rss:")) {
            const long rss = kib(line, 4);
            s.rssKib += rss;
            (anonymous ? s.anonKib : s.fileKib) += rss;
            byName[name] += rss;
        }
    }
    for (auto it = byName.cbegin(); it != byName.cend(); ++it)
        if (it.value() > 0)
            s.byName.append({it.key(), it.value()});
    std::sort(s.byName.begin(), s.byName.end(), [](const Mapping &a, const Mapping &b) { return a.rssKib > b.rssKib; });
    const struct mallinfo2 m = mallinfo2();
    // uordblks leaves out the blocks malloc took directly with mmap; hblkhd adds them. Both are in
    // bytes.
    s.heapInUseKib = long((m.uordblks + m.hblkhd) / 1024);
    return s;
}

void MemoryReport::Print(const char *label, const Snapshot &s, int top)
{
    std::printf("memory %s rss %ld anon %ld file %ld heap %ld\n", label, s.rssKib, s.anonKib, s.fileKib, s.heapInUseKib);
    for (qsizetype i = 0; i < s.byName.size() && i < top; ++i)
        std::printf("mapping %s %6ld %s\n", label, s.byName[i].rssKib, s.byName[i].name.constData());
    std::fflush(stdout);
}
