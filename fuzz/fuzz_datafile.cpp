// A measurement data file of any bytes: read whole or refused with an
// archive error; what was read is written, and what is written always reads
// back whole. (Byte equality of a second writing is not asked: times with
// other statuses than valid do not order, so rows holding them may come back
// in another order.)
#include "model/CArchive.h"
#include "model/CArchiveException.h"
#include "model/DAT_measure.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace {

std::string Body(CMeasures& measures)
{
    CArchive ar;
    ar.SetVersion(kFileVersion);
    Serialize(ar, measures);
    return ar.TakeData();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    CMeasures measures;
    try {
        CArchive ar(bytes);
        if (ar.ReadStringBytes() != kMeasSignature)
            return 0;
        ar.SetVersion(ar.ReadInt32());
        if (!IsReadableVersion(ar.GetVersion()))
            return 0;
        Serialize(ar, measures);
    } catch (const CArchiveException&) {
        return 0;
    }
    const std::string first = Body(measures);
    CArchive again(first);
    again.SetVersion(kFileVersion);
    CMeasures reread;
    try {
        Serialize(again, reread);
    } catch (const CArchiveException&) {
        std::abort();
    }
    if (again.Remaining() != 0)
        std::abort();
    return 0;
}
