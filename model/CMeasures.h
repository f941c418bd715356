#pragma once
#include <memory>
#include <string>

#include "model/CMeasure.h"
#include "model/ILogSink.h"
#include "model/TTContainers.h"
#include "model/TTSharedSlot.h"

// All measurements filed under one measurement name, keyed by start time.
// Copies share the measurements (see TTSharedSlot): copying a store, or
// showing one of its measurements, copies no rows. A measurement of a store
// file stays there until something shares it, so its rows are reached only
// through ShareAt.
class CMeasures : public TTKeyArray<CTimeEx, CMeasure, TTSharedSlot<CMeasure>> {
public:
    std::string m_strName;
    std::string m_strChName[8];

    int Compare(const CTimeEx& a, const CTimeEx& b) const override { return CTimeEx::Compare(a, b); }
    const CTimeEx& StartAt(int i) const { return GetKeyAt(i); }
    // The measurement at sorted position i as an object that never changes,
    // read from its file when nobody holds it; nullptr when it cannot be
    // read (the user has been told).
    std::shared_ptr<const CMeasure> ShareAt(int i) const { return SlotOf(i).Share(); }

    // Empties the names and the measurements.
    void Clear();
    // Derives the trigger orders, groups and outage rows of every measurement.
    void BuildDerived(bool grouping, ILogSink* log);

protected:
    const CTimeEx& KeyOf(const CMeasure& element) const override { return element.m_tmStart; }
};
