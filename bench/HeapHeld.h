#pragma once

#include <malloc.h>

#include <cstddef>

// Bytes the program holds on the heap once freed pages went back to the
// system: what a memory ratio of two runs compares.
inline size_t HeapHeldAfterTrim()
{
    malloc_trim(0);
    return mallinfo2().uordblks;
}
