#pragma once
#include <chrono>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class CArchive;
class CxFileHandle;

// The size of an open file; CFileException when the system cannot tell.
uint64_t FileSize(const CxFileHandle& file);

// The patience for a file another program holds: as long as the measurement
// data file is waited for (OpenFileRetry).
inline constexpr std::chrono::milliseconds kHeldFileWait{60000};

// Where a replacement of a file goes, and what the new file keeps of the old
// one so that the file stays as its user set it up.
struct ReplaceTarget {
    std::string path;         // the file itself: a symbolic link is followed
    bool exists = false;      // an old file is there (POSIX; else not looked at)
    unsigned mode = 0;        // its permission bits
    long long owner = -1;     // its owner and group
    long long group = -1;
};

// Where a replacement of path goes. Throws CFileException, with the reason in
// words for the user, when path must not be replaced: a symbolic link to
// nothing (that file could not be read, and a plain file would cut the link),
// or a file made read-only (no write permission for this user; for the
// superuser, whom the system lets write anything, no write bit at all; on
// Windows, the read-only attribute).
ReplaceTarget TargetToReplace(const std::string& path);

// Gives the new file, open as fd, the old file's permission bits and, where
// the system lets this process, its owner and group; a new file keeps the
// mode it was made with. Throws CFileException when the bits cannot be set.
void KeepModeAndOwner(int fd, const ReplaceTarget& target);

// Removes the temporary files that saves of path were killed in the middle
// of, beside the file (a symbolic link followed): those whose save no longer
// holds them. A save that runs keeps its own. Returns the paths removed.
std::vector<std::string> RemoveLeftoverTemporaries(const std::string& path);

// Replaces the file at path by what write stores into the archive it is
// given (ranges of other files it copies are copied by the system where it
// can), so that the path always names either the old or the new file, never
// a part of either: the bytes go to a temporary file beside the file (a
// symbolic link is followed, and its target replaced) as they are stored,
// are flushed to the disk, get the old file's mode and owner, and the
// temporary file then takes the file's place. A file TargetToReplace refuses
// is not touched. On any failure (a full disk included) the old file stays as
// it was, the temporary file is removed and the exception (CFileException for
// the system's refusals) passes on.
//
// On Windows an existing file is replaced with its attributes and security
// kept, a read-only file is refused before anything is written, and where
// another program holds the file (or the temporary file) open, the step is
// tried again every 200 ms for up to heldWait, under the wait indicator.
void WriteFileAtomically(const std::string& path, const std::function<void(CArchive&)>& write,
                         std::chrono::milliseconds heldWait = kHeldFileWait);
