#pragma once

// What the benchmarks of file readers share: their input files, written once
// per size, and the heap a reading holds at its worst.
#include <QByteArray>
#include <QFile>
#include <QString>
#include <QTemporaryDir>

#include <malloc.h>

#include <algorithm>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <map>
#include <utility>

// The file named Name (a "%1" takes Lines) in a folder that lasts as long as
// the program, written by Line(i) for i in 0..Lines-1 after Heading.
inline const QString& BenchInputFile(const QString& Name, int Lines, const std::function<QByteArray(int)>& Line,
                                     const QByteArray& Heading = {})
{
    static QTemporaryDir folder;
    static std::map<std::pair<QString, int>, QString> files;
    const auto found = files.find({Name, Lines});
    if (found != files.end())
        return found->second;
    const QString path = folder.filePath(Name.arg(Lines));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        std::abort();
    file.write(Heading);
    for (int i = 0; i < Lines; ++i)
        file.write(Line(i));
    return files.emplace(std::pair(Name, Lines), path).first->second;
}

// The most heap held above what was in use before Read ran, sampled at every
// step it reports (a line, a record).
inline size_t PeakHeapHeld(const std::function<void(const std::function<void()>& Step)>& Read)
{
    const auto inUse = [] { return mallinfo2().uordblks; };
    malloc_trim(0);
    const size_t before = inUse();
    size_t peak = 0;
    Read([&] {
        const size_t now = inUse();
        peak = std::max(peak, now - std::min(before, now));
    });
    return peak;
}

// Prints the heap a reading of Large lines holds against one of Small, with
// its budget of 1.2 (a reader that keeps one line at a time holds the same).
inline void PrintHeapHeldRatio(const char* Label, int Small, int Large, const std::function<size_t(int Lines)>& PeakFor)
{
    PeakFor(Small); // warm the allocator's pools alike for both
    const size_t small = PeakFor(Small);
    const size_t large = PeakFor(Large);
    std::printf("%s: %.4f (budget 1.2) [%zu / %zu bytes]\n", Label, small ? double(large) / double(small) : 0.0,
                large, small);
}
