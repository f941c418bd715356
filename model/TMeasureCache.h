#pragma once
#include <map>
#include <memory>

#include "model/CMeasures.h"

// What T::Of works out from a measurement, kept for the run, one per
// measurement as the store holds it: the entry stays while that measurement
// stays as it is (however often it is read from its file again, or saved to
// a new place), a changed measurement is a new one, and entries of
// measurements that have gone are dropped.
template <class T>
class TMeasureCache {
public:
    // The value for the measurement at sorted position i of place, worked
    // out (reading the measurement) when not kept; nullptr when the
    // measurement cannot be read.
    std::shared_ptr<const T> Get(const CMeasures& place, int i)
    {
        const std::weak_ptr<const void> identity = place.HolderAt(i).Identity();
        const void* key = identity.lock().get();
        const auto found = m_entries.find(key);
        if (found != m_entries.end() && found->second.identity.lock().get() == key)
            return found->second.value;
        DropExpired();
        const std::shared_ptr<const CMeasure> measure = place.ShareAt(i);
        if (!measure)
            return nullptr;
        auto value = std::make_shared<const T>(T::Of(*measure));
        m_entries[key] = Entry{identity, value};
        return value;
    }
    // Whether the value for that measurement is kept.
    bool Has(const CMeasures& place, int i) const
    {
        const std::shared_ptr<const void> identity = place.HolderAt(i).Identity().lock();
        const auto found = m_entries.find(identity.get());
        return found != m_entries.end() && found->second.identity.lock() == identity;
    }
    int Count() const { return static_cast<int>(m_entries.size()); }

private:
    struct Entry {
        std::weak_ptr<const void> identity;
        std::shared_ptr<const T> value;
    };
    void DropExpired()
    {
        std::erase_if(m_entries, [](const auto& entry) { return entry.second.identity.expired(); });
    }

    std::map<const void*, Entry> m_entries;
};
