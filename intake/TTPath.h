#pragma once
#include <string>

namespace TT {

// A path text. On this platform the separator is '/': where the Windows
// program walks backslashes (and skips the two leading ones of a network
// path) this one walks slashes and skips the leading one of an absolute path.
// UTF-8 never has a '/' inside a multi-byte character, so no lead-byte test
// is needed.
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
