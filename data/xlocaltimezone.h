#pragma once
// With TZ unset, the C library looks at /etc/localtime again (a stat, and a
// re-read when it may have changed) on every local-time conversion, which
// made date-heavy work spend most of its time in the file system. Naming
// the same zone file in TZ gives the same local time and lets the library
// keep what it read. A TZ the user has set is left as it is.
#include <QtGlobal>

#include <ctime>

inline void CacheLocalTimeZone()
{
    if (qEnvironmentVariableIsSet("TZ"))
        return;
    qputenv("TZ", ":/etc/localtime");
    tzset();
}
