// The committed golden files (tests/fixtures/, described there) were written
// from the byte tables, not by this code: reading them checks the reader,
// writing the same values must give them byte for byte.
#include "model/DAT_measure.h"

#include "tests/common/TestFiles.h"
#include "tests/model/ReporterSpy.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <utility>

#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// Built from the source folder, so the test finds the file whatever the working directory is.
const fs::path kMeasureFile = fs::path(KVZ_SOURCE_DIR) / "tests" / "fixtures" / "measure-v8.dat";

CTimeEx On17August(int hour)
{
    return CTimeEx(2014, 8, 17, hour, 0, 0);
}

struct RowValues {
    int32_t kind;
    int hour;
    double ch1;  // current; minimum and maximum are 0.5 below and above
    double ch3;
};
// Kept in time order, because the read test compares row i of the file with entry i here.
const RowValues kRows[] = {{CInterval::kindValues, 12, 1.0, 3.0}, {CInterval::kindRecovery, 18, 2.0, 4.0}};

// Used for both the intervals and the outages, since the file stores these three values for each
// of them, even when there are no outages.
void SetRates(CIntervals& intervals)
{
    intervals.m_nIntervalMin = 15;
    intervals.m_nFreqHz = 60;
    intervals.m_nCycle = CIntervals::cycleSlow;
}

// The values the golden file holds, set one by one.
CMeasures GoldenMeasures()
{
    // Whatever is not set here keeps its default and must match the golden bytes too, so a changed
    // default in the model can break the write test.
    CMeasures measures;
    measures.m_strName = "測定A";
    measures.m_strChName[0] = "CH1";
    CMeasure& measure = measures.ElementAt(measures.FindOrAdd(On17August(6)));
    measure.m_bChUse[0] = measure.m_bChUse[2] = 1;
    SetRates(measure.m_intervals);
    SetRates(measure.m_outages);
    for (const RowValues& values : kRows) {
        CInterval& row = measure.m_intervals.ElementAt(measure.m_intervals.FindOrAdd(On17August(values.hour)));
        row.m_nKind = values.kind;
        for (const auto& [ch, value] : {std::pair{0, values.ch1}, std::pair{2, values.ch3}}) {
            row.m_dCur[ch] = value;
            // For channel 1 at 12:00 the current value 1.0 gives 0.5 and 1.5. These halves are
            // exact in binary, so the read test can compare with EXPECT_EQ and no tolerance.
            row.m_dMin[ch] = value - 0.5;
            row.m_dMax[ch] = value + 0.5;
        }
    }
    measure.m_triggers.m_dSetting[0] = 30.0;
    measure.m_grpStd.m_dSetting[0] = 30.0;
    return measures;
}

TEST(GoldenFile, MeasurementDataFileReadsAsWrittenDown)
{
    ReporterSpy spy;
    CMeasures read;
    ASSERT_TRUE(DataFileSerialize(kMeasureFile.string(), read, false));
    EXPECT_TRUE(spy.entries.empty());
    EXPECT_EQ(read.m_strName, "測定A");
    EXPECT_EQ(read.m_strChName[0], "CH1");
    for (int ch = 1; ch < 8; ++ch)
        EXPECT_EQ(read.m_strChName[ch], "") << ch;
    ASSERT_EQ(read.GetCount(), 1);
    const CMeasure& measure = *read.ShareAt(0);
    EXPECT_EQ(measure.m_tmStart, On17August(6));
    // Days counted from 30 December 1899; six in the morning is a quarter of a day, hence .25.
    EXPECT_EQ(measure.m_tmStart.m_dt, 41868.25);
    const int32_t used[8] = {1, 0, 1, 0, 0, 0, 0, 0};
    for (int ch = 0; ch < 8; ++ch)
        EXPECT_EQ(measure.m_bChUse[ch], used[ch]) << ch;
    for (const CIntervals* intervals : {&measure.m_intervals, &measure.m_outages}) {
        EXPECT_EQ(intervals->m_nIntervalMin, 15);
        EXPECT_EQ(intervals->m_nFreqHz, 60);
        // The plain number pins what is stored for cycleSlow, so renumbering the constant would be
        // noticed.
        EXPECT_EQ(intervals->m_nCycle, 2);
    }
    ASSERT_EQ(measure.m_intervals.GetCount(), 2);
    for (int i = 0; i < 2; ++i) {
        const CInterval& row = measure.m_intervals.GetAt(i);
        EXPECT_EQ(row.m_nKind, kRows[i].kind) << i;
        EXPECT_EQ(row.m_tm, On17August(kRows[i].hour)) << i;
        EXPECT_EQ(row.m_dCur[0], kRows[i].ch1) << i;
        EXPECT_EQ(row.m_dMin[0], kRows[i].ch1 - 0.5) << i;
        EXPECT_EQ(row.m_dMax[0], kRows[i].ch1 + 0.5) << i;
        EXPECT_EQ(row.m_dCur[2], kRows[i].ch3) << i;
        EXPECT_EQ(row.m_dMax[7], 0.0) << i;
    }
    EXPECT_EQ(measure.m_outages.GetCount(), 0);
    EXPECT_EQ(measure.m_triggers.GetSize(), 0);
    // The settings belong to the collection and not to its records, so they survive with no
    // triggers at all.
    EXPECT_EQ(measure.m_triggers.m_dSetting[0], 30.0);
    EXPECT_EQ(measure.m_triggersTm.GetSize(), 0);
    EXPECT_EQ(measure.m_grpStd.GetSize(), 0);
    EXPECT_EQ(measure.m_grpStd.m_dSetting[0], 30.0);
    EXPECT_EQ(measure.m_grpStd.m_dSetting[1], 0.0);
}

TEST(GoldenFile, MeasurementDataFileIsWrittenByteForByte)
{
    ReporterSpy spy;
    // The process id keeps test runs at the same time from writing to the same file.
    const fs::path written = fs::temp_directory_path() / ("kvz_golden_" + std::to_string(::getpid()) + ".dat");
    CMeasures measures = GoldenMeasures();
    ASSERT_TRUE(DataFileSerialize(written.string(), measures, true));
    const std::string bytes = ReadFileBytes(written);
    // The bytes are already in memory, so the file can go before the comparison and a mismatch
    // leaves nothing behind.
    fs::remove(written);
    EXPECT_EQ(bytes, ReadFileBytes(kMeasureFile));
}

}  // namespace
