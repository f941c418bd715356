#pragma once
#include <cstdint>
#include <functional>
#include <string>

class CArchive;
class CxFileHandle;

// The size of an open file; CFileException when the system cannot tell.
uint64_t FileSize(const CxFileHandle& file);

// Replaces the file at path by what write stores into the archive it is
// given (ranges of other files it copies are copied by the system where it
// can), so that the path always names either the old or the new file, never
// a part of either: the bytes go to a temporary file in the same folder as
// they are stored, are flushed to the disk, and the temporary file then takes
// the path's place. On any failure (a full disk included) the old file stays
// as it was, the temporary file is removed and the exception (CFileException
// for the system's refusals) passes on.
void WriteFileAtomically(const std::string& path, const std::function<void(CArchive&)>& write);
