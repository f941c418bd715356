#include "tools/ToolStore.h"

#include <filesystem>
#include <ostream>

#include <fcntl.h>

#include "model/FileBytes.h"
#include "store/CStoreFile.h"
#include "support/OpenFileRetry.h"

bool ReadToolFile(const std::string& command, const std::string& path, std::string& bytes, std::ostream& err)
{
    CxFileHandle file;
    if (OpenFileRetry(path, file, O_RDONLY, ShareMode::denyWrite) != 0) {
        err << "kvztool " << command << ": cannot open " << path << '\n';
        return false;
    }
    try {
        bytes = ReadAllBytes(file);
    } catch (const std::exception& e) {
        err << "kvztool " << command << ": cannot read " << path << ": " << e.what() << '\n';
        return false;
    }
    return true;
}

bool ReadToolStore(const std::string& path, bool mayBeMissing, CStoreData& data, std::ostream& err)
{
    std::error_code ec;
    if (mayBeMissing && !std::filesystem::exists(path, ec))
        return true;
    std::string bytes;
    if (!ReadToolFile("store", path, bytes, err))
        return false;
    const CStoreFile::ReadResult result = CStoreFile::ReadStore(bytes, data);
    if (!result.ok())
        err << CStoreFile::FailureMessage(result, path) << '\n';
    return result.ok();
}
