#pragma once
#include <cstdint>

#include "model/CComSettings.h"
#include "model/CCustomers.h"

// A colour as the store keeps it: red in the lowest byte, then green, then
// blue, top byte zero.
constexpr uint32_t StoreRgb(uint32_t r, uint32_t g, uint32_t b) { return r | g << 8 | b << 16; }

// Interval-graph display flags of one channel.
struct CIntvFlags {
    int32_t m_bShow = 1;
    int32_t m_bMin = 1;
    int32_t m_bMax = 1;
    bool operator==(const CIntvFlags&) const = default;
};

// Trigger-graph display flags of one channel.
struct CTrigFlags {
    int32_t m_bShow = 1;
    int32_t m_bDetect = 1;
    int32_t m_bMax = 1;
    bool operator==(const CTrigFlags&) const = default;
};

// Everything the store file keeps: colours, print margins, the channel
// selection column, display flags, communication settings and the customers
// with their measurements. The document holds one; its constructor gives the
// defaults below.
class CStoreData {
public:
    uint32_t m_crLine[8] = {
        StoreRgb(255, 0, 0),   StoreRgb(0, 255, 0),   StoreRgb(0, 0, 255),   StoreRgb(255, 0, 255),
        StoreRgb(0, 255, 255), StoreRgb(255, 255, 0), StoreRgb(100, 0, 255), StoreRgb(255, 100, 0),
    };
    uint32_t m_crMark[8] = {
        StoreRgb(150, 0, 0),   StoreRgb(0, 150, 0),   StoreRgb(0, 0, 150),  StoreRgb(150, 0, 150),
        StoreRgb(0, 150, 150), StoreRgb(150, 150, 0), StoreRgb(70, 0, 150), StoreRgb(150, 70, 0),
    };
    int32_t m_nMarginTop = 0;
    int32_t m_nMarginBottom = 0;
    int32_t m_nMarginLeft = 0;
    int32_t m_nMarginRight = 0;
    int32_t m_bSelPane = 1;
    CIntvFlags m_intv[8];
    CTrigFlags m_trig[8];
    CComSettings m_comm;
    CCustomers m_customers;

    // The same store as other: equal settings and names, and the very same
    // measurements (shared, none of them changed since).
    bool SameAs(const CStoreData& other) const;
};
