#pragma once
#include "model/CCustomers.h"

// What a merge added, and the measurements it left out because the store
// holds them already.
struct CMergeCounts {
    int customers = 0;
    int measNames = 0;
    int measures = 0;
    int skippedMeasures = 0;

    bool AddedAnything() const { return customers + measNames + measures > 0; }
};

// Adds to `into` the customers, measurement names and measurements of `from`
// that `into` does not hold yet. Names compare as the store's keys do; a
// measurement is the same when customer, measurement name and start time
// are. Nothing in `into` is changed or removed: an existing measurement name
// keeps its channel names. The measurements are moved out of `from`.
CMergeCounts MergeCustomers(CCustomers& into, CCustomers& from);
