#pragma once
#include <chrono>
#include <cstdint>
#include <functional>
#include <string>

class CArchive;
class CxFileHandle;

// The size of an open file; CFileException when the system cannot tell.
uint64_t FileSize(const CxFileHandle& file);

// The patience for a file another program holds: as long as the measurement
// data file is waited for (OpenFileRetry).
inline constexpr std::chrono::milliseconds kHeldFileWait{60000};

// Replaces the file at path by what write stores into the archive it is
// given, so that the path always names either the old or the new file, never
// a part of either: the bytes go to a temporary file in the same folder as
// they are stored, are flushed to the disk, and the temporary file then takes
// the path's place. On any failure (a full disk included) the old file stays
// as it was, the temporary file is removed and the exception (CFileException
// for the system's refusals) passes on.
//
// On Windows an existing file is replaced with its attributes and security
// kept, a read-only file is refused before anything is written, and where
// another program holds the file (or the temporary file) open, the step is
// tried again every 200 ms for up to heldWait, under the wait indicator.
void WriteFileAtomically(const std::string& path, const std::function<void(CArchive&)>& write,
                         std::chrono::milliseconds heldWait = kHeldFileWait);
