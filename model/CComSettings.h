#pragma once
#include <cstdint>

// The six serial-line settings: kept in the store, edited by the
// communication dialog, and handed to the port when a receive session opens it.
struct CComSettings {
    int32_t m_nComPort = 1;
    int32_t m_nBaudRate = 115200;
    int32_t m_nDataBits = 8;
    int32_t m_nStopBits = 0;  // 0: 1 bit, 1: 1.5 bits, 2: 2 bits
    int32_t m_nParity = 0;    // 0 none, 1 odd, 2 even, 3 mark
    int32_t m_nFlowCtrl = 2;  // 0 none, 1 hardware, 2 XON/XOFF
    bool operator==(const CComSettings&) const = default;
};
