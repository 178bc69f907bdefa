#include "server/LocalTimeZone.h"

#include <cstdlib>
#include <ctime>

void KeepLocalTimeZoneLoaded()
{
    if (std::getenv("TZ") != nullptr)
        return;
    // The leading colon names a zone file; this one is what the library reads without TZ.
    ::setenv("TZ", ":/etc/localtime", 0);
    ::tzset();
}
