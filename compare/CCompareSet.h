#pragma once
#include "compare/CCompareChoice.h"
#include "model/CIntervalPyramid.h"
#include "model/CMeasure.h"

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

// The recordings on one time axis: the chosen measurements, each held as the
// shared object the store had when it was chosen (a later change or removal
// in the store does not reach it), with its place, its channel names and its
// min/max pyramid (built once, when chosen), and where each lies on the
// axis. Elapsed: every recording starts at the first one's start. Time of
// day: each is moved by whole days so that its first day is the first one's.
class CCompareSet {
public:
    static constexpr int kMaxMeasures = 4;
    static constexpr int kChannels = 8;
    enum class Align { Elapsed, TimeOfDay };

    struct Entry {
        CCompareChoice choice;
        std::array<std::string, kChannels> chName;
        std::shared_ptr<const CMeasure> measure;
        std::shared_ptr<const CIntervalPyramid> pyramid;
        // Per channel the largest present value that reads as a number and
        // not as OVER: one OVER row must not set the scale for all the rest.
        std::array<double, kChannels> largest{};
    };

    // The measurement a choice names, as the store holds it now; nothing when
    // the store has no such measurement.
    static std::optional<Entry> Resolve(const CCustomers& customers, const CCompareChoice& choice);

    int Count() const { return static_cast<int>(m_entries.size()); }
    const Entry& At(int i) const { return m_entries.at(static_cast<std::size_t>(i)); }
    const std::vector<Entry>& Entries() const { return m_entries; }
    void SetEntries(std::vector<Entry> entries) { m_entries = std::move(entries); }

    Align m_align = Align::Elapsed;
    // Bit ch set: channel ch (0 = CH1) is drawn where its recording uses it.
    unsigned m_nChannels = 0;

    // Channels in use in at least one recording (bit ch for CH ch + 1).
    unsigned EnabledChannels() const;
    // Whether channel ch of recording i is drawn.
    bool Shows(int i, int ch) const;
    // The chosen channels in use in at least one recording, in order.
    std::vector<int> ShownChannels() const;

    // A recording's start: its start time, or its first row's when not valid.
    static CTimeEx StartOf(const CMeasure& measure);
    // Seconds added to recording i's times to place them on the axis (64
    // bits: recordings decades apart lie more seconds apart than 32 bits hold).
    int64_t OffsetSec(int i) const;
    // Axis seconds (after the graph epoch) of the first recording's start.
    int32_t OriginSec() const;
    // The axis from the earliest start or row to the latest row, in axis
    // seconds; false when the recordings hold fewer than two rows in all.
    bool Span(int64_t& first, int64_t& last) const;
    // The largest present value of the shown channels, OVER left out (0
    // without one).
    double LargestShownValue() const;

private:
    std::vector<Entry> m_entries;
};
