#include "intake/TTPath.h"

#include <sys/stat.h>

namespace TT {

std::string TTPath::FolderPart() const
{
    const auto slash = m_str.rfind('/');
    if (slash == std::string::npos)
        return m_str;
    const bool lastIsFile = m_str.find('.', slash + 1) != std::string::npos;
    return lastIsFile ? m_str.substr(0, slash) : m_str;
}

bool MakeFolders(const std::string& path)
{
    if (path.find('/') == std::string::npos)
        return true;
    const std::string walk = TTPath(path).FolderPart() + '/';
    bool result = true;
    for (size_t pos = walk.find('/', 1); pos != std::string::npos; pos = walk.find('/', pos + 1)) {
        if (walk[pos - 1] == '/')
            continue;  // empty component of a doubled separator
        result = ::mkdir(walk.substr(0, pos + 1).c_str(), 0777) == 0;
    }
    return result;
}

}  // namespace TT
