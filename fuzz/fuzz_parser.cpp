// Recorder lines of any bytes: the parser either takes them or raises its
// data error; the derived collections are built in both cases.
#include "intake/RecordLineReader.h"
#include "intake/RecordParser.h"
#include "model/CLogLines.h"
#include "base/CxTxtFile.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    CxTxtFile file;
    file.SetSource(std::string(reinterpret_cast<const char*>(data), size));
    CMeasures measures;
    CRecordParser parser(measures);
    try {
        ReadRecordFile(file, parser);
    } catch (const CRecordError&) {
    }
    CLogLines log;
    measures.BuildDerived(true, &log);
    return 0;
}
