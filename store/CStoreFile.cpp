#include "store/CStoreFile.h"

#include "model/CArchiveException.h"
#include "model/CTimeEx.h"
#include "model/DAT_measure.h"
#include "model/FileBytes.h"
#include "model/IErrorReporter.h"
#include "store/CStoreSource.h"
#include "base/Utf8Path.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <new>
#include <vector>

namespace {

constexpr size_t kCustomerMinBytes = 1 + 2;  // empty name, no measurement names
// The walk over the index reads a few dozen bytes between long skips.
constexpr size_t kIndexReadAhead = 4096;

void SerializeInt32(CArchive& ar, int32_t& v)
{
    if (ar.IsStoring())
        ar.WriteInt32(v);
    else
        v = ar.ReadInt32();
}

void SerializeColour(CArchive& ar, uint32_t& v)
{
    if (ar.IsStoring())
        ar.WriteUInt32(v);
    else
        v = ar.ReadUInt32();
}

void Report(const std::string& text)
{
    ErrorReporter().Report(text, IErrorReporter::Icon::Error);
}

// The size of the file at path, or -1 when it cannot be told.
std::intmax_t SizeOf(const std::string& path)
{
    std::error_code ec;
    const std::uintmax_t size = std::filesystem::file_size(PathFromUtf8(path), ec);
    return ec ? -1 : static_cast<std::intmax_t>(size);
}

// What a save or a read of the store is refused with until the next start.
std::string KeepMessage(const std::string& what)
{
    return what + "\n次に起動するまで、データファイルには何も書き込みません。";
}

// Copies the file at path to copy; what went wrong, or empty when the copy
// is there whole (as large as the file).
std::string CopyWhole(const std::string& path, const std::string& copy)
{
    std::error_code ec;
    std::filesystem::copy_file(PathFromUtf8(path), PathFromUtf8(copy), std::filesystem::copy_options::overwrite_existing,
                               ec);
    const std::intmax_t size = SizeOf(path);
    if (!ec && size >= 0 && SizeOf(copy) == size)
        return {};
    return "データファイルの控えを作れませんでした\n" + copy + (ec ? "\n" + ec.message() : std::string());
}

void SerializeSettings(CArchive& ar, CStoreData& data)
{
    // The margins are repeated in every colour row; reading keeps the last row's.
    for (int ch = 0; ch < 8; ++ch) {
        SerializeColour(ar, data.m_crLine[ch]);
        SerializeColour(ar, data.m_crMark[ch]);
        SerializeInt32(ar, data.m_nMarginTop);
        SerializeInt32(ar, data.m_nMarginBottom);
        SerializeInt32(ar, data.m_nMarginLeft);
        SerializeInt32(ar, data.m_nMarginRight);
    }
    CComSettings& comm = data.m_comm;
    for (int32_t* v : {&comm.m_nComPort, &comm.m_nBaudRate, &comm.m_nDataBits, &comm.m_nStopBits, &comm.m_nParity,
                       &comm.m_nFlowCtrl})
        SerializeInt32(ar, *v);
    SerializeInt32(ar, data.m_bSelPane);
    for (CIntvFlags& f : data.m_intv) {
        SerializeInt32(ar, f.m_bShow);
        SerializeInt32(ar, f.m_bMin);
        SerializeInt32(ar, f.m_bMax);
    }
    for (CTrigFlags& f : data.m_trig) {
        SerializeInt32(ar, f.m_bShow);
        SerializeInt32(ar, f.m_bDetect);
        SerializeInt32(ar, f.m_bMax);
    }
}

// Where a measurement's bytes lie in a file.
struct Range {
    uint64_t offset;
    uint64_t size;
};

// The user ended a read of the index.
struct ReadCancelled {};

// Walks the index of a store file: everything but the measurements' rows.
class IndexReader {
public:
    IndexReader(const std::shared_ptr<CStoreSource>& file, CArchive& ar, const CStoreFile::LoadProgress& progress)
        : m_file(file), m_ar(ar), m_progress(progress)
    {
    }

    void ReadCustomers(CCustomers& customers)
    {
        customers.RemoveAll();
        const size_t count = m_ar.ReadCount(kCustomerMinBytes);
        for (size_t i = 0; i < count; ++i) {
            CCustomer customer;
            ReadCustomer(customer);
            customers.ElementAt(customers.FindOrAdd(customer.m_strName)) = std::move(customer);
        }
    }
    const std::vector<Range>& Ranges() const { return m_ranges; }

private:
    void ReadCustomer(CCustomer& customer)
    {
        customer.m_strName = m_ar.ReadString();
        const size_t count = m_ar.ReadCount(MinMeasuresBytes(m_ar.GetVersion()));
        for (size_t i = 0; i < count; ++i) {
            CMeasures measures;
            ReadMeasures(measures);
            // Names equal but for letter case collapse; the later one wins whole.
            customer.ElementAt(customer.FindOrAdd(measures.m_strName)) = std::move(measures);
        }
    }

    void ReadMeasures(CMeasures& measures)
    {
        SerializeNames(m_ar, measures);
        const size_t count = m_ar.ReadCount(MinMeasureBytes());
        for (size_t i = 0; i < count; ++i) {
            const uint64_t offset = m_ar.Position();
            CMeasure header;
            SkipMeasure(m_ar, header);
            const Range range{offset, m_ar.Position() - offset};
            m_ranges.push_back(range);
            // A start filed twice keeps the later measurement.
            measures.PutHolder(
                TTSharedSlot<CMeasure>(std::make_shared<CStoredMeasure>(m_file, range.offset, range.size, header)));
            if (m_progress && !m_progress(m_ar.Position(), m_file->Size()))
                throw ReadCancelled();
        }
    }

    std::shared_ptr<CStoreSource> m_file;
    CArchive& m_ar;
    const CStoreFile::LoadProgress& m_progress;
    std::vector<Range> m_ranges;
};

using MeasureWriter = std::function<void(CArchive& ar, const CMeasures& measures, int i)>;

// The store with each measurement written by measure.
void WriteStoreWith(CArchive& ar, const CStoreData& data, const MeasureWriter& measure)
{
    ar.WriteStringBytes(CStoreFile::kSignature);
    ar.WriteInt32(kFileVersion);
    ar.SetVersion(kFileVersion);
    SerializeSettings(ar, const_cast<CStoreData&>(data));  // storing only reads
    const CCustomers& customers = data.m_customers;
    ar.WriteCount(static_cast<size_t>(customers.GetCount()));
    for (int i = 0; i < customers.GetCount(); ++i) {
        const CCustomer& customer = customers.GetAt(i);
        ar.WriteString(customer.m_strName);
        ar.WriteCount(static_cast<size_t>(customer.GetCount()));
        for (int j = 0; j < customer.GetCount(); ++j) {
            const CMeasures& measures = customer.GetAt(j);
            SerializeNames(ar, const_cast<CMeasures&>(measures));
            ar.WriteCount(static_cast<size_t>(measures.GetCount()));
            for (int k = 0; k < measures.GetCount(); ++k)
                measure(ar, measures, k);
        }
    }
}

// One measurement: the bytes as they lie in a file of our writer's form (or
// when it cannot be read: nothing else keeps it), otherwise read and written.
void WriteMeasure(CArchive& ar, const CMeasures& measures, int i)
{
    const auto* stored = dynamic_cast<const CStoredMeasure*>(measures.HolderAt(i).GetSource());
    if (stored && stored->CopiedOnSave()) {
        stored->CopyTo(ar);
        return;
    }
    const std::shared_ptr<const CMeasure> measure = measures.ShareAt(i);
    if (measure)
        Serialize(ar, const_cast<CMeasure&>(*measure));
    else if (stored)
        stored->CopyTo(ar);  // its read failed just now
    else
        ThrowUnreadableMeasure(measures.HolderAt(i).Header());
}

// The file's bytes outside the measurements' ranges.
std::string BytesBetween(const CStoreSource& file, const std::vector<Range>& ranges)
{
    std::string bytes;
    uint64_t at = 0;
    const auto take = [&](uint64_t end) {
        if (end > at) {
            const std::unique_ptr<CArchive> ar = file.Archive(at, end - at);
            bytes += ar->ReadBytes(static_cast<size_t>(end - at));
        }
    };
    for (const Range& range : ranges) {
        take(range.offset);
        at = range.offset + range.size;
    }
    take(file.Size());
    return bytes;
}

// Whether our writer gives the file's bytes from what was read: measurement
// bytes are the same either way, so only what lies between them is compared.
bool InWriterForm(const CStoreSource& file, const std::vector<Range>& ranges, const CStoreData& data)
{
    if (!file.Copyable())
        return false;
    CArchive written;
    WriteStoreWith(written, data, [](CArchive&, const CMeasures&, int) {});
    return written.Data() == BytesBetween(file, ranges);
}

CStoreFile::ReadResult Failed(CStoreFile::Failure failure, std::string description)
{
    CStoreFile::ReadResult result;
    result.failure = failure;
    result.description = std::move(description);
    return result;
}

CStoreFile::ReadResult ReadIndex(const std::shared_ptr<CStoreSource>& file, CStoreData& data,
                                 const CStoreFile::LoadProgress& progress = {})
{
    using Failure = CStoreFile::Failure;
    try {
        const std::unique_ptr<CArchive> ar = file->Archive(0, file->Size());
        ar->SetReadAhead(kIndexReadAhead);
        if (ar->ReadStringBytes() != CStoreFile::kSignature)
            return Failed(Failure::signature, "signature");
        ar->SetVersion(ar->ReadInt32());
        if (!IsReadableVersion(ar->GetVersion()))
            return Failed(Failure::version, "version " + std::to_string(ar->GetVersion()));
        file->SetVersion(ar->GetVersion());
        SerializeSettings(*ar, data);
        IndexReader index(file, *ar, progress);
        index.ReadCustomers(data.m_customers);
        CStoreFile::ReadResult result;
        result.file = file;
        result.needsRewrite = !InWriterForm(*file, index.Ranges(), data);
        return result;
    } catch (const ReadCancelled&) {
        return Failed(Failure::cancelled, "中止");
    } catch (const std::bad_alloc&) {
        return Failed(Failure::damaged, "メモリ不足");
    } catch (const CFileException& e) {
        return Failed(Failure::unreadable, e.what());
    } catch (const std::exception& e) {
        return Failed(Failure::damaged, e.what());
    }
}

// Where a save put each measurement, to find it there afterwards.
struct Placed {
    const TTSharedSlot<CMeasure>* holder;
    Range range;
};

int CountMeasures(const CCustomers& customers)
{
    int count = 0;
    for (int i = 0; i < customers.GetCount(); ++i) {
        for (int j = 0; j < customers.GetAt(i).GetCount(); ++j)
            count += customers.GetAt(i).GetAt(j).GetCount();
    }
    return count;
}

}  // namespace

void CStoreFile::WriteStore(CArchive& ar, const CStoreData& data)
{
    WriteStoreWith(ar, data, &WriteMeasure);
}

std::string CStoreFile::WriteStore(const CStoreData& data)
{
    CArchive ar;
    WriteStore(ar, data);
    return ar.TakeData();
}

CStoreFile::ReadResult CStoreFile::ReadStore(std::string bytes, CStoreData& data)
{
    return ReadIndex(CStoreSource::OfBytes(std::move(bytes)), data);
}

CStoreFile::ReadResult CStoreFile::ReadStoreFile(const std::string& path, CStoreData& data,
                                                 const LoadProgress& progress)
{
    std::string reason;
    const std::shared_ptr<CStoreSource> file = CStoreSource::Open(path, reason);
    if (!file)
        return Failed(Failure::unreadable, reason);
    return ReadIndex(file, data, progress);
}

std::string CStoreFile::FailureMessage(const ReadResult& result, const std::string& path)
{
    switch (result.failure) {
    case Failure::signature:
        return "データファイルが壊れている可能性があります\n" + path;
    case Failure::version:
        return "データファイルのバージョンが違いますます\n" + path;
    default:
        return "データファイルを読み込めませんでした\n" + path + "\n" + result.description;
    }
}

std::string CStoreFile::DamagedCopyName(const std::string& path, std::time_t now)
{
    return path + "_" + CTimeEx::FromSystemTime(now).Format("%Y%m%d%H%M%S");
}

std::string CStoreFile::CopyAside(const std::string& path)
{
    std::error_code ec;
    if (!std::filesystem::is_regular_file(PathFromUtf8(path), ec))
        return {};
    const std::string copy = DamagedCopyName(path, std::time(nullptr));
    const std::string failure = CopyWhole(path, copy);
    if (failure.empty())
        return copy;
    Report(failure);
    return {};
}

CStoreFile::LoadResult CStoreFile::Load(const std::string& path, CStoreData& data, ReadResult* result,
                                        const LoadProgress& progress)
{
    const ReadResult read = ReadStoreFile(path, data, progress);
    if (result)
        *result = read;
    if (read.ok())
        return {true, true, {}};
    if (read.failure == Failure::cancelled)
        return {false, false, KeepMessage("データファイルの読み込みを中止しました\n" + path)};
    std::string copyFailure;
    if (read.failure != Failure::unreadable) {
        const std::string copy = DamagedCopyName(path, std::time(nullptr));
        copyFailure = CopyWhole(path, copy);
        if (copyFailure.empty()) {
            const std::string message = FailureMessage(read, path) + "\n読み込む前のファイルを控えとして残しました\n" + copy;
            Report(message);
            return {false, true, message};
        }
    }
    const std::string message = KeepMessage(FailureMessage(read, path) + (copyFailure.empty() ? "" : "\n" + copyFailure));
    Report(message);
    return {false, false, message};
}

std::string CStoreFile::ReplaceRefusal(const std::string& path)
{
    try {
        static_cast<void>(TargetToReplace(path));
        return {};
    } catch (const CFileException& e) {
        return KeepMessage("データファイルに書き込めません\n" + path + "\n" + e.what());
    }
}

bool CStoreFile::Read(const std::string& path, CStoreData& data)
{
    const ReadResult result = ReadStoreFile(path, data);
    if (!result.ok())
        Report(FailureMessage(result, path));
    return result.ok();
}

bool CStoreFile::Save(const std::string& path, const CStoreData& data, ReadResult* saved, const SaveProgress& progress)
{
    std::vector<Placed> placed;
    const int total = CountMeasures(data.m_customers);
    // Progress hears of the start and, whatever happens, of the end.
    struct Ends {
        const SaveProgress& progress;
        int total;
        ~Ends()
        {
            if (progress)
                progress(total, total);
        }
    } ends{progress, total};
    if (progress)
        progress(0, total);
    try {
        WriteFileAtomically(path, [&](CArchive& ar) {
            placed.clear();
            WriteStoreWith(ar, data, [&](CArchive& out, const CMeasures& measures, int i) {
                const uint64_t offset = out.Position();
                WriteMeasure(out, measures, i);
                placed.push_back({&measures.HolderAt(i), {offset, out.Position() - offset}});
                if (progress && static_cast<int>(placed.size()) < total)
                    progress(static_cast<int>(placed.size()), total);
            });
        });
    } catch (const std::bad_alloc&) {
        Report("データファイルを保存できませんでした\n" + path + "\nメモリ不足");
        return false;
    } catch (const std::exception& e) {
        Report("データファイルを保存できませんでした\n" + path + "\n" + e.what());
        return false;
    }
    // From now on the measurements are read from the new file. Should it not
    // open, they stay where they were (in memory, or in the old file, which
    // stays open while they point into it).
    std::string reason;
    const std::shared_ptr<CStoreSource> file = CStoreSource::Open(path, reason);
    if (!file)
        return true;
    file->SetVersion(kFileVersion);
    for (const Placed& p : placed)
        p.holder->Stored(std::make_shared<CStoredMeasure>(file, p.range.offset, p.range.size, p.holder->Header()));
    if (saved) {
        *saved = ReadResult{};
        saved->file = file;
    }
    return true;
}

CStoreFile::LoadResult CStoreFile::Open(const std::string& path, CStoreData& data, ReadResult* result,
                                        const LoadProgress& progress)
{
    // A link that leads nowhere is a store that cannot be read, not a missing one.
    std::error_code ec;
    const auto status = std::filesystem::symlink_status(PathFromUtf8(path), ec);
    if (!std::filesystem::exists(status) || std::filesystem::is_directory(status))
        static_cast<void>(Save(path, data));  // a failure was reported; the load below says the rest
    return Load(path, data, result, progress);
}
