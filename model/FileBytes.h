#pragma once
#include <memory>
#include <string>
#include <string_view>

class CxFileHandle;

// The bytes of a file, held without being filled before they were read.
class CFileBytes {
public:
    std::string_view View() const { return {m_data.get(), m_size}; }

private:
    friend CFileBytes ReadAllBytes(const CxFileHandle& file);
    std::unique_ptr<char[]> m_data;
    size_t m_size = 0;
};

// Every byte of an open file from its current position; CFileException when
// the system refuses a read.
CFileBytes ReadAllBytes(const CxFileHandle& file);

// Replaces the file at path by bytes so that the path always names either the
// old or the new file, never a part of either: the bytes go to a temporary
// file in the same folder, are flushed to the disk, and the temporary file
// then takes the path's place. On any failure (a full disk included) the old
// file stays as it was, the temporary file is removed and CFileException
// tells why.
void WriteFileAtomically(const std::string& path, std::string_view bytes);
