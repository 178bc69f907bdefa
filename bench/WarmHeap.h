#pragma once

#include <malloc.h>

// Every repetition frees what it built and builds it again. Large blocks
// would otherwise go back to the system at each free and come back as fresh
// pages, so the large case would time the kernel's page faults while the
// small one reuses warm heap; keeping freed memory in the heap times the work.
inline void KeepFreedMemoryInHeap()
{
    mallopt(M_MMAP_THRESHOLD, 1 << 30);
    mallopt(M_TRIM_THRESHOLD, 1 << 30);
}
