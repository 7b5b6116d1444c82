#pragma once
// Development: where the process's resident memory sits, for the memory benchmark. Reads
// /proc/self/smaps; only built with the development flags.
#include <QByteArray>
#include <QList>

namespace MemoryReport {
struct Mapping {
    QByteArray name; // file path, or "[heap]", "[anon]", "[stack]"…
    long rssKib = 0;
};

struct Snapshot {
    long rssKib = 0;
    long anonKib = 0;  // private, not backed by a file: heap, pixels, stacks
    long fileKib = 0;  // mapped files: libraries, fonts
    long heapInUseKib = 0; // what malloc has handed out and not got back
    QList<Mapping> byName; // resident KiB per mapped name, largest first
};

Snapshot Take();
// "memory <label> rss <KiB> anon <KiB> file <KiB> heap <KiB>" and the `top` largest mappings.
void Print(const char *label, const Snapshot &s, int top);
}
