// A store file of any bytes: read or refused; a store read whole is written,
// and what is written always reads back whole.
#include "store/CStoreFile.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    CStoreData store;
    if (!CStoreFile::ReadStore(bytes, store).ok())
        return 0;
    const std::string first = CStoreFile::WriteStore(store);
    CStoreData reread;
    if (!CStoreFile::ReadStore(first, reread).ok())
        std::abort();
    return 0;
}
