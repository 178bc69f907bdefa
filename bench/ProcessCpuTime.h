#pragma once

#include <ctime>

// The processor time of the whole process (the client's thread and the
// in-process server's), which a shared machine does not stretch the way it
// stretches the wall clock.
inline double processCpuMs()
{
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return double(now.tv_sec) * 1e3 + double(now.tv_nsec) / 1e6;
}
