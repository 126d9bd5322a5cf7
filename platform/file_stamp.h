// What a file or folder is at one moment, read without converting any time
// to the local zone (the toolkit's file times each read the zone's file):
// enough to tell whether it changed since it was last read.
#pragma once

#include <QString>

#include <cstdint>

struct FileStamp {
    bool exists = false;
    bool folder = false;
    int64_t size = 0;
    int64_t modified = 0;  // nanoseconds since the epoch

    bool operator==(const FileStamp& other) const
    {
        return exists == other.exists && folder == other.folder && size == other.size && modified == other.modified;
    }
    bool operator!=(const FileStamp& other) const { return !(*this == other); }
};

// The stamp of the file or folder at path, following links; one that does
// not exist (or cannot be read) when there is none.
FileStamp fileStamp(const QString& path);

// The clock the system stamps files with, in nanoseconds since the epoch.
// It moves in steps of a few milliseconds, so that a file changed twice
// within one step keeps one stamp.
int64_t fileStampClock();

// What a reading of a file or folder can tell of later changes: the stamp
// it had before reading began, and whether the clock had moved past that
// stamp by then. Read while the clock still showed the stamp's time, it
// may have changed since under the same stamp, and is read again.
struct FileReading {
    FileStamp stamp;
    bool settled = false;

    // Whether what was read is still what the file or folder holds, now
    // that its stamp is `now`.
    bool holds(const FileStamp& now) const { return settled && stamp == now; }
};

// The reading about to begin of a file or folder of that stamp, taken
// right before.
inline FileReading fileReadingStarts(const FileStamp& stamp)
{
    return FileReading { stamp, stamp.modified < fileStampClock() };
}
