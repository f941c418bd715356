#pragma once
#include <map>
#include <memory>

#include "model/CMeasure.h"

// What T::Of works out from a measurement, kept for the run, one per
// measurement object. A changed measurement is a new object, so an entry is
// only ever found for the object it was computed from; entries of objects
// that have gone are dropped.
template <class T>
class TMeasureCache {
public:
    std::shared_ptr<const T> Get(const std::shared_ptr<const CMeasure>& measure)
    {
        if (!measure)
            return nullptr;
        const auto found = m_entries.find(measure.get());
        if (found != m_entries.end() && found->second.measure.lock() == measure)
            return found->second.value;
        DropExpired();
        auto value = std::make_shared<const T>(T::Of(*measure));
        m_entries[measure.get()] = Entry{measure, value};
        return value;
    }
    int Count() const { return static_cast<int>(m_entries.size()); }

private:
    struct Entry {
        std::weak_ptr<const CMeasure> measure;
        std::shared_ptr<const T> value;
    };
    void DropExpired()
    {
        std::erase_if(m_entries, [](const auto& entry) { return entry.second.measure.expired(); });
    }

    std::map<const CMeasure*, Entry> m_entries;
};
