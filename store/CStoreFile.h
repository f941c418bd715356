#pragma once
#include <ctime>
#include <string>
#include <string_view>

#include "model/CArchive.h"
#include "store/CStoreData.h"

// The store file "KVZ.DAT": signature, version, colours and margins,
// communication settings, display flags, then every customer with its
// measurement names, each level in ascending key order.
class CStoreFile {
public:
    static constexpr const char* kSignature = "df5gf1sdf_kvzview_20130831-v1";

    // Why bytes could not be read as a store.
    enum class Failure { none, unreadable, signature, version, damaged };
    struct ReadResult {
        Failure failure = Failure::none;
        std::string description;  // what went wrong, for the user
        bool ok() const { return failure == Failure::none; }
    };

    // The whole store in the store file's byte form.
    static void WriteStore(CArchive& ar, CStoreData& data);
    static std::string WriteStore(CStoreData& data);
    // Reads a store into data. A wrong signature or version leaves data as
    // it was; a failure further on keeps what was read before it. Nothing is
    // reported; the result says what happened.
    static ReadResult ReadStore(CArchive& ar, CStoreData& data);
    static ReadResult ReadStore(std::string_view bytes, CStoreData& data);

    // The message for the user about a failed read of the store at path.
    static std::string FailureMessage(const ReadResult& result, const std::string& path);

    // How a load of the store file ended.
    struct LoadResult {
        bool loaded = false;     // the whole file was read
        bool mayReplace = true;  // false: nothing may write over the file in this run
        std::string message;     // what was reported; empty when loaded
        explicit operator bool() const { return loaded; }
    };
    // Loads the store file at path into data. A file that was read but is
    // damaged is first copied aside (DamagedCopyName) and the copy checked by
    // its size, so that a later save loses nothing a repair could recover. A
    // file that could not be opened or read, or whose copy failed, must not
    // be replaced at all. One message reports what happened.
    static LoadResult Load(const std::string& path, CStoreData& data);
    // The message that the store file at path must not be replaced because a
    // save would not be let through (a read-only file, a link to nothing);
    // empty when a save may replace it.
    static std::string ReplaceRefusal(const std::string& path);
    // Reads a store file the user hands over to take data from: a failure
    // is reported, nothing is copied; true when the whole file was read.
    static bool Read(const std::string& path, CStoreData& data);
    // Replaces the store file at path atomically: it names either the old
    // or the new store at every moment. A failure is reported and leaves
    // the old file; true when saved.
    [[nodiscard]] static bool Save(const std::string& path, CStoreData& data);
    // When nothing, or a folder, is at path, first saves data there; then
    // loads path.
    static LoadResult Open(const std::string& path, CStoreData& data);

    // "%s_%s": the path and the local time as "%Y%m%d%H%M%S".
    static std::string DamagedCopyName(const std::string& path, std::time_t now);

private:
    static ReadResult ReadFile(const std::string& path, CStoreData& data);
    static void SerializeSettings(CArchive& ar, CStoreData& data);
    static void SerializeCustomers(CArchive& ar, CCustomers& customers);
    static void ReadCustomer(CArchive& ar, CCustomer& customer);
    static std::string CopyAside(const std::string& path, const std::string& copy);
    static std::string KeepMessage(const std::string& what);
};
