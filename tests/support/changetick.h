#pragma once

// The file system stamps a change with the coarse clock's present tick. A file changed in the tick
// that is still running is not judged for good by what its stamp says (a later change in the same
// tick would leave the stamp as it is), so a test that needs the judgement waits the tick out.

#include "testenv.h"

#include <QFile>
#include <QString>

#include <sys/stat.h>
#include <time.h>

// True once the coarse clock has passed the file's last change; false when the file cannot be
// looked at or the tick does not pass within two seconds.
inline bool WaitPastChangeTick(const QString &AFile)
{
    struct stat st
    {
    };
    if (::stat(QFile::encodeName(AFile).constData(), &st) != 0)
        return false;
    return testenv::SpinUntil(
        [&] {
            struct timespec now
            {
            };
            ::clock_gettime(CLOCK_REALTIME_COARSE, &now);
            return now.tv_sec > st.st_ctim.tv_sec ||
                   (now.tv_sec == st.st_ctim.tv_sec && now.tv_nsec > st.st_ctim.tv_nsec);
        },
        2000);
}
