/*
 * Tells a file's kind by comparing at most its first 64 bytes with the two known signatures.
 */
#include "store/StoreFileKind.h"

#include "model/DAT_measure.h"
#include "store/CStoreFile.h"
#include "base/Utf8Path.h"

#include <fstream>
#include <string_view>

namespace {

// A signature as a file starts with it: its one-byte length, then the text.
bool StartsWithSignature(std::string_view head, std::string_view signature)
{
    // The strict comparison leaves room for the length byte: a signature of 10 characters needs at
    // least 11 bytes, the first of value 10.
    return head.size() > signature.size() && static_cast<unsigned char>(head[0]) == signature.size()
        && head.substr(1, signature.size()) == signature;
}

}  // namespace

StoreFileKind KindOfFile(const std::string& path)
{
    std::ifstream file(PathFromUtf8(path), std::ios::binary);
    if (!file)
        return StoreFileKind::unreadable;
    char bytes[64] = {};
    file.read(bytes, sizeof bytes);
    // A file shorter than the buffer is no read error; gcount limits head to the bytes read, and
    // an empty file ends up as other.
    const std::string_view head(bytes, static_cast<std::size_t>(file.gcount()));
    if (file.bad())
        return StoreFileKind::unreadable;
    if (StartsWithSignature(head, CStoreFile::kSignature))
        return StoreFileKind::store;
    if (StartsWithSignature(head, kMeasSignature))
        return StoreFileKind::measurementData;
    return StoreFileKind::other;
}
