#pragma once

// Names the system's time zone to the C library once, for the life of the
// process, when the environment names none. Without it every local-time
// conversion (the server's date, a log line) looks at /etc/localtime again,
// a system call on every request. A zone the environment names is kept.
// Call before any other thread starts: it sets the environment.
void KeepLocalTimeZoneLoaded();
