#pragma once
// Recorder record files for the receive path of the store dialogs' tests.
#include "model/CTimeEx.h"

#include <QString>
#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

// 2014-01-31 10:00:00 local time as the recorder counts it.
inline int64_t RecorderSecondsAt(int minute)
{
    const CTimeEx epoch(1970, 1, 1, 0, 0, 0);
    const CTimeEx at(2014, 1, 31, 10, minute, 0);
    return int64_t((at.m_dt - epoch.m_dt) * 86400.0 + 0.5);
}

// The start time the parser gives a block starting at `minute`.
inline CTimeEx RecordedStart(int minute)
{
    return CTimeEx(1970, 1, 1, 0, 0, 0) + CTimeSpanEx::FromSeconds(RecorderSecondsAt(minute));
}

// One block per minute, CH1 and CH2 in use, each with one interval row whose CH1 value is
// `value`, then the end of the data.
inline std::string RecorderText(const std::vector<int>& minutes, int value)
{
    std::string text = "1,SF,0,0060,0020,0015\n";
    for (int minute : minutes) {
        const std::string t = std::to_string(RecorderSecondsAt(minute));
        text += "3,VC,0,0001,0001,0000,0000,0000,0000,0000,0000\n";
        text += "4,FX," + t + ",0" + std::to_string(value) + ",00002,00000,00000,00000,00000,00000,00000\n";
        text += "5,FL," + t + ",00001,00001,00000,00000,00000,00000,00000,00000\n";
        text += "6,FH," + t + ",00009,00009,00000,00000,00000,00000,00000,00000\n";
        text += "99998,END,0\n";
    }
    return text + "F\n";
}

inline void WriteRecorderFile(const QString& path, const std::vector<int>& minutes, int value)
{
    std::ofstream(path.toStdString(), std::ios::binary) << RecorderText(minutes, value);
}
