#pragma once

#include <malloc.h>

#include <cstddef>

// Bytes the program holds on the heap once freed pages went back to the
// system: what a memory ratio of two runs compares. Large blocks live in
// mappings of their own, which the heap's arena count leaves out.
inline size_t HeapHeldAfterTrim()
{
    malloc_trim(0);
    const struct mallinfo2 info = mallinfo2();
    return info.uordblks + info.hblkhd;
}
