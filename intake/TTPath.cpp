/*
 * Works out which part of a path names folders and creates them from the outermost inward, so each
 * parent is attempted before its child.
 */
#include "intake/TTPath.h"

#include "base/Utf8Path.h"

#include <filesystem>

namespace TT {

namespace {

#ifdef _WIN32
constexpr const char* kSeparators = "\\/";
#else
constexpr const char* kSeparators = "/";
#endif

bool IsSeparator(char c)
{
    return std::string_view(kSeparators).find(c) != std::string_view::npos;
}

// Where the walk for folders starts: after the separators that open the path.
size_t WalkStart(const std::string& path)
{
    size_t start = 0;
    while (start < path.size() && IsSeparator(path[start]))
        ++start;
    return start;
}

}  // namespace

std::string TTPath::FolderPart() const
{
    const auto separator = m_str.find_last_of(kSeparators);
    if (separator == std::string::npos)
        return m_str;
    // "out/log.d" yields "out", even if log.d is meant as a folder; "a.b/c" stays whole, since
    // only the last component is searched for a dot.
    const bool lastIsFile = m_str.find('.', separator + 1) != std::string::npos;
    return lastIsFile ? m_str.substr(0, separator) : m_str;
}

bool MakeFolders(const std::string& path)
{
    if (path.find_first_of(kSeparators) == std::string::npos)
        return true;
    // The added '/' closes the last folder: "a/b" becomes "a/b/", and the loop tries "a/", then
    // "a/b/".
    const std::string walk = TTPath(path).FolderPart() + '/';
    bool result = true;
    for (size_t pos = walk.find_first_of(kSeparators, WalkStart(walk)); pos != std::string::npos;
         pos = walk.find_first_of(kSeparators, pos + 1)) {
        // pos is at least 1, because the walk starts on a character that is not a separator.
        if (IsSeparator(walk[pos - 1]))
            continue;  // empty component of a doubled separator
        std::error_code ec;
        result = std::filesystem::create_directory(PathFromUtf8(walk.substr(0, pos + 1)), ec);
    }
    return result;
}

}  // namespace TT
