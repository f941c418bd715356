#pragma once
#include <string>

namespace TT {

// A path text. Its separators are the system's: '/' here and on Windows
// also '\'. Where the walk along a path meets a separator at its start, it
// skips it (the root of an absolute path, or the two leading ones of a
// Windows network path). UTF-8 never has a separator inside a multi-byte
// character, so no lead-byte test is needed.
class TTPath {
public:
    explicit TTPath(std::string path) : m_str(std::move(path)) {}
    virtual ~TTPath() = default;

    const std::string& str() const { return m_str; }
    // The folders named by the path: all of it when its last component has no
    // dot, the text before the last separator when it does (a file name).
    std::string FolderPart() const;

private:
    std::string m_str;
};

// Creates every folder along path. A path without a separator creates nothing
// and gives true; otherwise the result is that of the last creation attempt,
// so an already existing last folder gives false.
bool MakeFolders(const std::string& path);

}  // namespace TT
