/*
 * Stores and loads measurement files: a signature, a version, the names, then each measurement as
 * counted blocks of fixed-size images. Most Serialize functions serve both directions, choosing by
 * the archive's mode, so the order of their calls is the file format. DataFileSerialize leads to
 * WriteDataFile or ReadDataFile, which run the work inside ReportingFailures to turn exceptions
 * into a message and a false result. SkipMeasure steps over the same blocks without building them
 * and has to change together with Serialize for CMeasure.
 */
#include "model/DAT_measure.h"

#include "model/CArchiveException.h"
#include "model/FileBytes.h"
#include "model/IErrorReporter.h"
#include "base/OpenFileRetry.h"
#include "base/Utf8Path.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <filesystem>
#include <functional>
#include <new>

#include <fcntl.h>

namespace {

constexpr uint32_t kTimeTag = 0x00492760;
// A 4-byte status and an 8-byte day count.
constexpr size_t kDateBytes = 12;
// The kind takes 2 bytes, the date 12, and eight channels hold three doubles each.
constexpr size_t kRowBytes = 2 + kDateBytes + 8 * 3 * 8;   // 206
// Three ints, two 16-byte times, 4 bytes of padding and sixteen doubles: 12 + 32 + 4 + 128.
constexpr size_t kTriggerBytes = 176;
// The trigger image, sixteen times of 16 bytes, the merged flag and padding: 176 + 256 + 8.
constexpr size_t kGroupBytes = 440;
// The block without rows: three ints and 2 bytes for the count.
constexpr size_t kIntervalsMinBytes = 3 * 4 + 2;
constexpr size_t kTriggersMinBytes = 8 * 8 + 2;
// A measurement with every block empty, in file order: start, channel use, intervals, triggers,
// time-ordered triggers, groups, outages. ReadCount receives it as the size of one element, so it
// must not exceed what the smallest real record takes.
constexpr size_t kMeasureMinBytes =
    kDateBytes + 8 * 4 + kIntervalsMinBytes + kTriggersMinBytes + 2 + kTriggersMinBytes + kIntervalsMinBytes;

// Where the messages of this file say the failure was met.
constexpr const char* kWhere = ".\\DAT_measure";
// A constant, so the messages show the same number whichever step failed.
constexpr int kWhereLine = 779;

// Status first, then value, in 12 bytes. SerializeTimeObject uses the opposite order and a tag, so
// the two are not interchangeable.
void SerializeDate(CArchive& ar, CTimeEx& t)
{
    if (ar.IsStoring()) {
        ar.WriteInt32(t.m_status);
        ar.WriteDouble(t.m_dt);
    } else {
        t.m_status = ar.ReadInt32();
        t.m_dt = ar.ReadDouble();
    }
}

// The raw image of a CTimeEx inside a record; the tag is ignored on read.
void SerializeTimeObject(CArchive& ar, CTimeEx& t)
{
    if (ar.IsStoring()) {
        ar.WriteUInt32(kTimeTag);
        ar.WriteDouble(t.m_dt);
        ar.WriteInt32(t.m_status);
    } else {
        // The value is dropped, but its 4 bytes must be consumed to reach the day count.
        ar.ReadUInt32();
        t.m_dt = ar.ReadDouble();
        t.m_status = ar.ReadInt32();
    }
}

void SerializeInt32(CArchive& ar, int32_t& v)
{
    if (ar.IsStoring())
        ar.WriteInt32(v);
    else
        v = ar.ReadInt32();
}

void SerializeDoubles(CArchive& ar, double (&values)[8])
{
    for (double& v : values) {
        if (ar.IsStoring())
            ar.WriteDouble(v);
        else
            v = ar.ReadDouble();
    }
}

// The 176-byte trigger image.
void SerializeTriggerImage(CArchive& ar, CTrigger& trigger)
{
    SerializeInt32(ar, trigger.m_nNo);
    SerializeInt32(ar, trigger.m_nChOccur);
    SerializeInt32(ar, trigger.m_nChRecover);
    SerializeTimeObject(ar, trigger.m_tmOccur);
    SerializeTimeObject(ar, trigger.m_tmRecover);
    // Written as zero and read into a local that is dropped. It brings the doubles to offset 48,
    // since the fields before them take 44 bytes.
    int32_t padding = 0;
    SerializeInt32(ar, padding);
    SerializeDoubles(ar, trigger.m_dOccur);
    SerializeDoubles(ar, trigger.m_dRecover);
}

// The 440-byte group image.
void SerializeGroupImage(CArchive& ar, CTriggerGrp& group)
{
    // The group image begins with the complete trigger image of its base class.
    SerializeTriggerImage(ar, group);
    for (CTimeEx& t : group.m_tmOccurCh)
        SerializeTimeObject(ar, t);
    for (CTimeEx& t : group.m_tmRecoverCh)
        SerializeTimeObject(ar, t);
    SerializeInt32(ar, group.m_bMerged);
    // Fills the image from 436 to 440 bytes.
    int32_t padding = 0;
    SerializeInt32(ar, padding);
}

// A little-endian number at p.
template <class T>
T Little(const char* p)
{
    T v;
    if constexpr (std::endian::native == std::endian::little) {
        // p can point at any offset in a row, so the bytes are copied instead of being read
        // through a cast pointer, which could be misaligned.
        std::memcpy(&v, p, sizeof v);
    } else {
        uint64_t u = 0;
        for (size_t i = 0; i < sizeof v; ++i)
            u |= static_cast<uint64_t>(static_cast<unsigned char>(p[i])) << (8 * i);
        std::memcpy(&v, &u, sizeof v);
    }
    return v;
}

template <class T>
void PutLittle(char* p, T v)
{
    if constexpr (std::endian::native == std::endian::little) {
        std::memcpy(p, &v, sizeof v);
    } else {
        uint64_t u = 0;
        std::memcpy(&u, &v, sizeof v);
        for (size_t i = 0; i < sizeof v; ++i)
            p[i] = static_cast<char>((u >> (8 * i)) & 0xFF);
    }
}

// The 206-byte row image: kind, date, then current, minimum and maximum per
// channel. Rows are coded from and into whole images, the bulk of a store.
void DecodeRow(const char* p, CInterval& row)
{
    row.m_nKind = Little<int16_t>(p);
    row.m_tm.m_status = Little<int32_t>(p + 2);
    row.m_tm.m_dt = Little<double>(p + 6);
    // The channels start at offset 14, and channel ch at 14 + 24 * ch. The last maximum, for ch 7,
    // starts at 198 and ends the row at 206.
    p += 2 + kDateBytes;
    for (int ch = 0; ch < 8; ++ch, p += 24) {
        row.m_dCur[ch] = Little<double>(p);
        row.m_dMin[ch] = Little<double>(p + 8);
        row.m_dMax[ch] = Little<double>(p + 16);
    }
}

void EncodeRow(const CInterval& row, char* p)
{
    // The kind is stored in 16 bits, so values outside the range of int16_t do not read back
    // unchanged.
    PutLittle(p, static_cast<int16_t>(row.m_nKind));
    PutLittle(p + 2, row.m_tm.m_status);
    PutLittle(p + 6, row.m_tm.m_dt);
    p += 2 + kDateBytes;
    for (int ch = 0; ch < 8; ++ch, p += 24) {
        PutLittle(p, row.m_dCur[ch]);
        PutLittle(p + 8, row.m_dMin[ch]);
        PutLittle(p + 16, row.m_dMax[ch]);
    }
}

void SerializeTriggersTm(CArchive& ar, CTriggersTm& triggers)
{
    if (ar.IsStoring()) {
        // Unlike the other trigger blocks, this one has no channel settings in front of its count.
        ar.WriteCount(static_cast<size_t>(triggers.GetSize()));
        for (int i = 0; i < triggers.GetSize(); ++i)
            SerializeTriggerImage(ar, triggers.ElementAt(i));
        return;
    }
    triggers.RemoveAll();
    const size_t count = ar.ReadCount(kTriggerBytes);
    // The elements are created first and filled by index, so the order in the file is taken as it
    // is, without a new sort.
    triggers.SetSize(static_cast<int>(count));
    for (int i = 0; i < triggers.GetSize(); ++i)
        SerializeTriggerImage(ar, triggers.ElementAt(i));
}

template <class ARRAY, class ELEMENT>
void SerializeImages(CArchive& ar, ARRAY& array, size_t imageBytes, void (*image)(CArchive&, ELEMENT&))
{
    SerializeDoubles(ar, array.m_dSetting);
    if (ar.IsStoring()) {
        ar.WriteCount(static_cast<size_t>(array.GetSize()));
    } else {
        array.RemoveAll();
        // The image size goes to ReadCount so that the count can be checked against the bytes left
        // before the array is sized from it.
        array.SetSize(static_cast<int>(ar.ReadCount(imageBytes)));
    }
    for (int i = 0; i < array.GetSize(); ++i)
        image(ar, array.ElementAt(i));
}

// "%s\n%s\n%s(%d)": the kind, the description (at most 100 characters),
// where and the line.
std::string FailureText(const char* kind, const std::string& description)
{
    std::string cut;
    size_t characters = 0;
    // Counts characters, not bytes, so that the cut cannot split a UTF-8 character: 100 kana take
    // 300 bytes. A sequence broken off at the end is handled by substr, which stops at the end of
    // the string.
    for (size_t i = 0; i < description.size() && characters < 100; ++characters) {
        size_t len = 1;
        const auto lead = static_cast<unsigned char>(description[i]);
        if (lead >= 0xF0)
            len = 4;
        else if (lead >= 0xE0)
            len = 3;
        else if (lead >= 0xC0)
            len = 2;
        cut += description.substr(i, len);
        i += len;
    }
    return std::string(kind) + "\n" + cut + "\n" + kWhere + "(" + std::to_string(kWhereLine) + ")";
}

void ReportInformation(const std::string& text)
{
    ErrorReporter().Report(text, IErrorReporter::Icon::Information);
}

void ReportFailure(const char* kind, const std::string& description)
{
    ErrorReporter().Report(FailureText(kind, description), IErrorReporter::Icon::None);
}

}  // namespace

bool ReportingFailures(const std::function<void()>& operation)
{
    // std::exception has to stay the last handler, because it also matches bad_alloc and would
    // hide the more specific message. Exceptions of types not derived from those listed pass on to
    // the caller.
    try {
        operation();
        return true;
    } catch (const std::bad_alloc&) {
        ReportFailure("メモリ不足", "メモリが足りません");
    } catch (const CFileException& e) {
        ReportFailure("ﾌｧｲﾙｱｸｾｽ異常", e.what());
    } catch (const CArchiveException& e) {
        ReportFailure("ｱｰｶｲﾌﾞ異常", e.what());
    } catch (const std::exception& e) {
        ReportFailure("例外発生", e.what());
    }
    return false;
}

namespace {

bool WriteDataFile(const std::string& path, CMeasures& measures)
{
    const std::filesystem::path p = PathFromUtf8(path);
    std::error_code ec;
    // A bare file name has an empty parent path and skips this test. The error_code form makes a
    // failed lookup count as "not a directory" instead of throwing.
    if (!p.parent_path().empty() && !std::filesystem::is_directory(p.parent_path(), ec)) {
        ReportInformation("ファイルを開くことが出来ません\n" + path);
        return false;
    }
    return ReportingFailures([&] {
        WriteFileAtomically(path, [&](CArchive& ar) {
            // ReadDataFile expects this order: signature, version, then the data.
            ar.WriteStringBytes(kMeasSignature);
            ar.WriteInt32(kFileVersion);
            ar.SetVersion(kFileVersion);
            Serialize(ar, measures);
        });
    });
}

bool ReadDataFile(const std::string& path, CMeasures& measures)
{
    std::error_code ec;
    // A path that is not a regular file, such as one that does not exist yet, counts as success
    // and leaves measures untouched.
    if (!std::filesystem::is_regular_file(PathFromUtf8(path), ec))
        return true;
    CxFileHandle file;
    if (OpenFileRetry(path, file, O_RDONLY) != 0) {
        ReportInformation("ファイルを開くことが出来ません\n" + path);
        return false;
    }
    // Needed beside the result of ReportingFailures: a wrong signature or version is reported and
    // leaves the lambda by a normal return, which counts there as completed.
    bool readable = true;
    const bool completed = ReportingFailures([&] {
        CArchive ar(file, FileSize(file));
        if (ar.ReadStringBytes() != kMeasSignature) {
            ReportInformation("ファイルが壊れている可能性があります\n" + path);
            readable = false;
            return;
        }
        // The version must be set before Serialize, as SerializeNames decides by it whether
        // channel names are in the file.
        ar.SetVersion(ar.ReadInt32());
        if (!IsReadableVersion(ar.GetVersion())) {
            ReportInformation("このバージョンは読めません\n" + path);
            readable = false;
            return;
        }
        // Empties measures and then adds one record at a time, so an exception part way leaves the
        // records read up to then.
        Serialize(ar, measures);
    });
    return completed && readable;
}

}  // namespace

// One byte for the measurement name, one for each of the eight channel names from version 8 on,
// and 2 for the count: 3 bytes for version 7, 11 for version 8.
size_t MinMeasuresBytes(int32_t version) { return 1 + (version >= 8 ? 8 : 0) + 2; }
size_t MinMeasureBytes() { return kMeasureMinBytes; }

namespace {

// A count of images, then the images, stepped over.
void SkipImages(CArchive& ar, size_t imageBytes)
{
    ar.Skip(ar.ReadCount(imageBytes) * imageBytes);
}

void SkipIntervals(CArchive& ar)
{
    // The interval, frequency and cycle ints ahead of the row count.
    ar.Skip(3 * 4);
    SkipImages(ar, kRowBytes);
}

void SkipSettingsAndImages(CArchive& ar, size_t imageBytes)
{
    // The eight channel settings, stored as doubles.
    ar.Skip(8 * 8);
    SkipImages(ar, imageBytes);
}

}  // namespace

void SkipMeasure(CArchive& ar, CMeasure& header)
{
    // Just the start time and the channel use are kept in header. The skips below follow the block
    // order of Serialize for CMeasure, leaving the archive at the start of the next measurement.
    SerializeDate(ar, header.m_tmStart);
    for (int32_t& use : header.m_bChUse)
        SerializeInt32(ar, use);
    SkipIntervals(ar);
    SkipSettingsAndImages(ar, kTriggerBytes);
    SkipImages(ar, kTriggerBytes);
    SkipSettingsAndImages(ar, kGroupBytes);
    SkipIntervals(ar);
}

void ThrowUnreadableMeasure(const CMeasure& header)
{
    // The start time comes from the header because the measurement itself could not be loaded.
    throw CArchiveException("測定データを読み込めません: " + header.m_tmStart.Format("%Y/%m/%d %H:%M:%S"));
}

void SerializeNames(CArchive& ar, CMeasures& measures)
{
    if (ar.IsStoring()) {
        ar.WriteString(measures.m_strName);
        for (const std::string& name : measures.m_strChName)
            ar.WriteString(name);
        return;
    }
    measures.m_strName = ar.ReadString();
    // Files before version 8 hold no channel names: reading one would eat the bytes that follow.
    // The names are emptied so that none from an earlier load remain.
    for (std::string& name : measures.m_strChName)
        name = ar.GetVersion() >= 8 ? ar.ReadString() : std::string();
}

void Serialize(CArchive& ar, CIntervals& intervals)
{
    SerializeInt32(ar, intervals.m_nIntervalMin);
    SerializeInt32(ar, intervals.m_nFreqHz);
    SerializeInt32(ar, intervals.m_nCycle);
    if (ar.IsStoring()) {
        ar.WriteCount(static_cast<size_t>(intervals.GetCount()));
        char image[kRowBytes];
        for (int i = 0; i < intervals.GetCount(); ++i) {
            EncodeRow(intervals.GetAt(i), image);
            ar.WriteBytes(image, kRowBytes);
        }
        return;
    }
    intervals.RemoveAll();
    // The count was checked against the bytes left, so the images are there.
    const size_t count = ar.ReadCount(kRowBytes);
    intervals.Reserve(static_cast<int>(count));
    // Taken in pieces that fit the archive's read window: the rows of a large
    // measurement in one piece would grow the window to their whole size.
    constexpr size_t kRowsPerPiece = 4096;
    CInterval row;
    for (size_t done = 0; done < count;) {
        // 10000 rows are read as 4096, 4096 and 1808.
        const size_t rows = std::min(kRowsPerPiece, count - done);
        // images is a view, not a copy, so the rows are decoded before the next ReadBytes.
        const std::string_view images = ar.ReadBytes(rows * kRowBytes);
        for (size_t i = 0; i < rows; ++i) {
            DecodeRow(images.data() + i * kRowBytes, row);
            intervals.Put(row);
        }
        done += rows;
    }
}

void Serialize(CArchive& ar, CTriggers& triggers)
{
    SerializeImages(ar, triggers, kTriggerBytes, &SerializeTriggerImage);
}

void Serialize(CArchive& ar, CTriggerGrps& groups)
{
    SerializeImages(ar, groups, kGroupBytes, &SerializeGroupImage);
}

void Serialize(CArchive& ar, CMeasure& measure)
{
    SerializeDate(ar, measure.m_tmStart);
    for (int32_t& use : measure.m_bChUse)
        SerializeInt32(ar, use);
    Serialize(ar, measure.m_intervals);
    Serialize(ar, measure.m_triggers);
    SerializeTriggersTm(ar, measure.m_triggersTm);
    Serialize(ar, measure.m_grpStd);
    Serialize(ar, measure.m_outages);
    // Of the groupings, only m_grpStd is in the file. The other two are built once all blocks have
    // been loaded.
    if (ar.IsLoading()) {
        measure.BuildGrpRecv();
        measure.BuildGrpTime();
    }
}

void Serialize(CArchive& ar, CMeasures& measures)
{
    SerializeNames(ar, measures);
    if (ar.IsStoring()) {
        ar.WriteCount(static_cast<size_t>(measures.GetCount()));
        // One measurement at a time: one kept in a file is read, written and
        // let go. Storing only reads it; ElementAt would give a shown
        // (shared) measurement a copy of its own.
        for (int i = 0; i < measures.GetCount(); ++i) {
            // Holding the pointer keeps the measurement alive while it is written. A null one ends
            // the whole store with an exception, so a measurement is not silently left out.
            const std::shared_ptr<const CMeasure> measure = measures.ShareAt(i);
            if (!measure)
                ThrowUnreadableMeasure(measures.HolderAt(i).Header());
            // Serialize takes a non-const reference because it also loads. The cast holds only as
            // long as the storing branches leave the measurement unchanged.
            Serialize(ar, const_cast<CMeasure&>(*measure));
        }
        return;
    }
    measures.RemoveAll();
    const size_t count = ar.ReadCount(kMeasureMinBytes);
    CMeasure working;
    for (size_t i = 0; i < count; ++i) {
        // Every block of the working record is emptied before it is read,
        // so the record can be moved into place rather than copied.
        Serialize(ar, working);
        // std::move is only a cast here, so FindOrAdd still reads the start time before the
        // assignment empties working. If it returns the index of an existing measurement, the
        // later record replaces that one.
        measures.ElementAt(measures.FindOrAdd(working.m_tmStart)) = std::move(working);
    }
}

bool DataFileSerialize(const std::string& path, CMeasures& measures, bool bStore)
{
    return bStore ? WriteDataFile(path, measures) : ReadDataFile(path, measures);
}
