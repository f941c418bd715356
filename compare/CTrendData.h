#pragma once
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "model/CCustomers.h"
#include "model/CDailySummary.h"
#include "model/CMeasure.h"
#include "model/CTimeEx.h"

// A place's history as the trend shows it: every recording of one
// customer's measurement name by its start, with its first and last row once
// summed up, and the days of all of them merged by date, each with its
// midnight on the graphs' clock. No recording is held: each is read from the
// store only while its daily summary is worked out. What is worked out from the days (the
// calendar, the full scale, the day under the pointer and its readout) is
// here too, so that drawing and reading the trend cost the days, never the
// rows.
class CTrendData {
public:
    struct Recording {
        CTimeEx start;
        CTimeEx first = CTimeEx::Invalid();  // its first and last rows, once summed up (invalid without rows)
        CTimeEx last = CTimeEx::Invalid();
    };
    // Told the recordings summed up so far; false stops (the days of those
    // summed up so far are kept).
    using Progress = std::function<bool(int done)>;

    // Every measurement under customer / name (none when either is unknown),
    // by what the store knows without reading rows.
    void Load(const CCustomers& customers, const std::string& customer, const std::string& name);
    // Their days, from each one's daily summary in cache (worked out there
    // when missing, one recording read at a time: a long history takes a
    // moment). customers: the same that Load was given.
    void SumUpDays(const CCustomers& customers, CDailySummaryCache& cache, const Progress& progress);

    const std::string& Customer() const { return m_customer; }
    const std::string& Name() const { return m_name; }
    using Names = std::string[8];
    const Names& ChannelNames() const { return m_chNames; }
    const std::vector<Recording>& Recordings() const { return m_recordings; }
    const std::vector<CDayValues>& Days() const { return m_days; }
    // Day i's midnight on the graphs' clock.
    int32_t DaySeconds(std::size_t i) const { return m_daySeconds[i]; }
    // Whether some recording has channel ch (1-8) enabled; any channel.
    bool Uses(int ch) const { return m_used[static_cast<std::size_t>(ch - 1)] != 0; }
    bool UsesAny() const;
    // Some row summed up lies before the graphs' epoch.
    bool HasTimeBeforeEpoch() const;

    // From the midnight before the first row to the one after the last, so
    // that a recording of one day still spans a day; false without rows.
    bool Calendar(CTimeEx& from, CTimeEx& to) const;
    // The channel panes' full scale for the chosen channels' daily values:
    // a day whose maximum reads OVER counts by its minimum, a band of OVER
    // values running off the top rather than setting the scale for all.
    int FullScale(const std::vector<int>& channels) const;
    // The days [first, last) that reach into the seconds from .. to.
    std::pair<std::size_t, std::size_t> DaysWithin(int64_t from, int64_t to) const;
    // The day whose calendar day holds the second, -1 when none has values.
    int DayAt(int64_t seconds) const;
    // Day i's date, then per chosen channel with values its lowest and
    // highest value (OVER as the table has it) and its mean.
    std::string Readout(int day, const std::vector<int>& channels) const;

private:
    std::string m_customer;
    std::string m_name;
    Names m_chNames;
    std::vector<Recording> m_recordings;
    std::vector<CDayValues> m_days;
    std::vector<int32_t> m_daySeconds;
    std::array<int32_t, 8> m_used{};
};
