#pragma once
#include <string>
#include <string_view>

class CxFileHandle;

// Every byte of an open file from its current position; CFileException when
// the system refuses a read.
std::string ReadAllBytes(const CxFileHandle& file);

// Replaces the file at path by bytes so that the path always names either the
// old or the new file, never a part of either: the bytes go to a temporary
// file in the same folder, are flushed to the disk, and the temporary file
// then takes the path's place. On any failure (a full disk included) the old
// file stays as it was, the temporary file is removed and CFileException
// tells why.
void WriteFileAtomically(const std::string& path, std::string_view bytes);
