#pragma once
#include <ctime>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "model/CArchive.h"
#include "store/CStoreData.h"

class CStoreSource;

// The store file "KVZ.DAT": signature, version, colours and margins,
// communication settings, display flags, then every customer with its
// measurement names, each level in ascending key order.
//
// A store is opened by its index: customers, names, channel names and each
// measurement's start and byte range, found by stepping over the rows (every
// count checked against the bytes left, so a cut file is found at once). A
// measurement's rows are read from the file when something first uses it
// (CStoredMeasure). A save copies the bytes of measurements that did not
// change from the file they lie in and writes only the others.
class CStoreFile {
public:
    static constexpr const char* kSignature = "df5gf1sdf_kvzview_20130831-v1";

    // Why bytes could not be read as a store.
    enum class Failure { none, unreadable, signature, version, damaged, cancelled };
    struct ReadResult {
        Failure failure = Failure::none;
        std::string description;  // what went wrong, for the user
        // The file this store was read from (kept open while its
        // measurements are in use).
        std::shared_ptr<const CStoreSource> file;
        // The file is not in the form our writer gives the same store
        // (an older version, names that collapsed into one, the wide string
        // form ...): saving it changes its bytes.
        bool needsRewrite = false;
        bool ok() const { return failure == Failure::none; }
    };
    // Told of a save's start (0), each measurement written and its end
    // (total, also after a failure): done of total.
    using SaveProgress = std::function<void(int done, int total)>;
    // Told how far a read of the index has come (done of total bytes);
    // false ends the read, which then fails as cancelled.
    using LoadProgress = std::function<bool(uint64_t done, uint64_t total)>;

    // The whole store in the store file's byte form.
    static void WriteStore(CArchive& ar, const CStoreData& data);
    static std::string WriteStore(const CStoreData& data);
    // Reads a store held in bytes into data. A wrong signature or version
    // leaves data as it was; a failure further on keeps what was read before
    // it. Nothing is reported; the result says what happened.
    static ReadResult ReadStore(std::string bytes, CStoreData& data);
    // The same for the file at path, which stays open for data's measurements.
    static ReadResult ReadStoreFile(const std::string& path, CStoreData& data, const LoadProgress& progress = {});

    // The message for the user about a failed read of the store at path.
    static std::string FailureMessage(const ReadResult& result, const std::string& path);

    // How a load of the store file ended.
    struct LoadResult {
        bool loaded = false;     // the whole index was read
        bool mayReplace = true;  // false: nothing may write over the file in this run
        std::string message;     // what was reported; empty when loaded
        explicit operator bool() const { return loaded; }
    };
    // Loads the store file at path into data (its index; the file stays
    // open for the measurements). A file that was read but is damaged is
    // first copied aside (DamagedCopyName) and the copy checked by its size,
    // so that a later save loses nothing a repair could recover. A file that
    // could not be opened or read, or whose copy failed, must not be
    // replaced at all. One message reports what happened. result, when
    // given, gets the read as ReadStoreFile gives it. A read the user ended
    // (progress) is neither reported nor copied, and the file is not replaced.
    static LoadResult Load(const std::string& path, CStoreData& data, ReadResult* result = nullptr,
                           const LoadProgress& progress = {});
    // The message that the store file at path must not be replaced because a
    // save would not be let through (a read-only file, a link to nothing);
    // empty when a save may replace it.
    static std::string ReplaceRefusal(const std::string& path);
    // Reads a store file the user hands over to take data from: a failure
    // is reported, nothing is copied; true when the whole index was read.
    static bool Read(const std::string& path, CStoreData& data);
    // Replaces the store file at path atomically: it names either the old
    // or the new store at every moment. Afterwards data's measurements lie in
    // the new file (saved, one that changed is no longer held in memory for
    // the store). A failure is reported and leaves the old file; true when
    // saved. saved, when given, gets the new file as a read would.
    [[nodiscard]] static bool Save(const std::string& path, const CStoreData& data, ReadResult* saved = nullptr,
                                   const SaveProgress& progress = {});
    // When nothing, or a folder, is at path, first saves data there; then
    // loads path.
    static LoadResult Open(const std::string& path, CStoreData& data, ReadResult* result = nullptr,
                           const LoadProgress& progress = {});

    // "%s_%s": the path and the local time as "%Y%m%d%H%M%S".
    static std::string DamagedCopyName(const std::string& path, std::time_t now);
    // Copies the file at path whole to DamagedCopyName; the copy's name, or
    // empty when there was nothing to copy or the copy failed (reported).
    static std::string CopyAside(const std::string& path);
};
