#pragma once
#include <functional>
#include <string>

#include "model/CArchive.h"
#include "model/CMeasures.h"

// The measurement data file: signature "meas_20140817-v2", a version, then
// the body of one CMeasures. The same body is embedded once per measurement
// name in the store file, which brings its own header and version.

inline constexpr const char* kMeasSignature = "meas_20140817-v2";
inline constexpr int32_t kFileVersion = 8;      // written by every writer
inline constexpr int32_t kOldestVersion = 6;    // oldest version read

inline bool IsReadableVersion(int32_t version) { return version >= kOldestVersion && version <= kFileVersion; }

// Writes (ar storing) or reads (ar loading, with ar's version) one block.
// Reading checks every count against the bytes left and throws
// CArchiveException on damaged bytes; what was read before stays.
void Serialize(CArchive& ar, CMeasures& measures);
void Serialize(CArchive& ar, CMeasure& measure);
void Serialize(CArchive& ar, CIntervals& intervals);
void Serialize(CArchive& ar, CTriggers& triggers);
void Serialize(CArchive& ar, CTriggerGrps& groups);

// The name and channel names of a block (what comes before its count of
// measurements), written or read (with ar's version).
void SerializeNames(CArchive& ar, CMeasures& measures);
// Reads one measurement's start and channel use into header and steps over
// its rows, triggers and groups without reading them, checking every count
// against the bytes left just as reading them would.
void SkipMeasure(CArchive& ar, CMeasure& header);
// A measurement that could not be shared (ShareAt gave nullptr) is not
// written: the write stops here.
[[noreturn]] void ThrowUnreadableMeasure(const CMeasure& header);

// bStore true writes measures to path; false reads path into measures (a
// path naming no file leaves measures as they are and succeeds). Returns
// false after the failure has been reported through ErrorReporter(); a read
// that fails keeps what it read before the failure.
bool DataFileSerialize(const std::string& path, CMeasures& measures, bool bStore);

// Runs one read or write of a measurement data file and reports what it
// throws in the form "%s\n%s\n%s(%d)" (kind, description, place, line):
// "メモリ不足", "ﾌｧｲﾙｱｸｾｽ異常", "ｱｰｶｲﾌﾞ異常" or "例外発生". True when
// nothing was thrown.
bool ReportingFailures(const std::function<void()>& operation);

// The smallest number of bytes one element of each block takes in a file,
// by which counts are checked before anything is sized.
size_t MinMeasuresBytes(int32_t version);
size_t MinMeasureBytes();
