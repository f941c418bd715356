#include "tools/ToolStore.h"

#include <filesystem>
#include <ostream>

#include <fcntl.h>

#include "model/CArchive.h"
#include "model/FileBytes.h"
#include "store/CStoreFile.h"
#include "base/OpenFileRetry.h"
#include "base/Utf8Path.h"
#include "tools/CommandFiles.h"

namespace {

bool OpenForCommand(const std::string& command, const std::string& path, CxFileHandle& file, std::ostream& err)
{
    if (!CheckInput(command, path, err))
        return false;
    if (OpenFileRetry(path, file, O_RDONLY, ShareMode::denyWrite) == 0)
        return true;
    err << FileFailureText(command, "open", path, kHeldByAnotherProgram) << '\n';
    return false;
}

}  // namespace

bool ReadFileHeader(const std::string& command, const std::string& path, std::string& signature, int32_t& version,
                    std::ostream& err)
{
    CxFileHandle file;
    if (!OpenForCommand(command, path, file, err))
        return false;
    try {
        CArchive ar(file, FileSize(file));
        signature = ar.ReadStringBytes();
        version = ar.ReadInt32();
    } catch (const std::exception&) {
        // Too short to tell; what was read whole stands.
    }
    return true;
}

bool ReadToolStore(const std::string& command, const std::string& path, bool mayBeMissing, CStoreData& data,
                   std::ostream& err)
{
    std::error_code ec;
    // A link whose file is missing is a store that cannot be read, not a new one.
    if (mayBeMissing && !std::filesystem::exists(std::filesystem::symlink_status(PathFromUtf8(path), ec)))
        return true;
    CxFileHandle file;
    if (!OpenForCommand(command, path, file, err))
        return false;
    // The index only: a command reads the measurements it uses, one at a time.
    const CStoreFile::ReadResult result = CStoreFile::ReadStoreFile(path, data);
    if (!result.ok())
        err << FileFailureText(command, "read", path, ReportedReason(CStoreFile::FailureMessage(result, path), path))
            << '\n';
    return result.ok();
}
