/*
 * Reads a path's state with one stat call and the system's coarse clock, both in nanoseconds since
 * the epoch, so that fileReadingStarts can compare them.
 */
#include "file_stamp.h"

#include <QFile>

#include <sys/stat.h>
#include <time.h>

FileStamp fileStamp(const QString& path)
{
    FileStamp stamp;
    struct stat status;
    if (path.isEmpty() || ::stat(QFile::encodeName(path).constData(), &status) != 0)
        return stamp;
    stamp.exists = true;
    stamp.folder = S_ISDIR(status.st_mode);
    stamp.size = int64_t(status.st_size);
    stamp.modified = int64_t(status.st_mtim.tv_sec) * 1000000000 + int64_t(status.st_mtim.tv_nsec);
    return stamp;
}

int64_t fileStampClock()
{
    struct timespec now;
    // After a failure 0 lies above no file time from 1970 on, so a reading stays unsettled.
    if (::clock_gettime(CLOCK_REALTIME_COARSE, &now) != 0)
        return 0;
    return int64_t(now.tv_sec) * 1000000000 + int64_t(now.tv_nsec);
}
