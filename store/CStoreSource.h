#pragma once
#include <cstdint>
#include <memory>
#include <string>

#include "model/CArchive.h"
#include "model/CMeasure.h"
#include "model/TTSharedSlot.h"
#include "base/OpenFileRetry.h"

// A store file kept open read-only for the run: the measurements its index
// lists are read from it when first used, and a save copies their bytes from
// it. Reads go through this one handle, never through a memory map (a file
// cut short under a map ends the process). A store handed over as bytes is
// held the same way in memory.
class CStoreSource {
public:
    // Opens path to read; nullptr when the system refuses (reason says why).
    static std::shared_ptr<CStoreSource> Open(const std::string& path, std::string& reason);
    static std::shared_ptr<CStoreSource> OfBytes(std::string bytes);

    const std::string& Path() const { return m_strPath; }
    uint64_t Size() const { return m_nSize; }
    int32_t Version() const { return m_nVersion; }
    void SetVersion(int32_t version) { m_nVersion = version; }
    // Our writer's own form: a measurement's bytes may be copied as they are.
    bool Copyable() const;

    // An archive that loads size bytes at offset, with the file's version.
    std::unique_ptr<CArchive> Archive(uint64_t offset, uint64_t size) const;
    // Stores size bytes at offset into ar as they are.
    void CopyTo(CArchive& ar, uint64_t offset, uint64_t size) const;

    // The file at path is still the one opened, as it was then (not replaced
    // or changed by another program meanwhile).
    bool IsStill(const std::string& path) const;

private:
    struct Stamp {
        uint64_t device = 0;
        uint64_t inode = 0;
        uint64_t size = 0;
        int64_t modified = 0;  // nanoseconds
        bool operator==(const Stamp&) const = default;
    };
    static bool StampOf(const std::string& path, Stamp& stamp);

    std::string m_strPath;
    CxFileHandle m_file;
    std::string m_bytes;  // a store held in memory instead
    bool m_bInMemory = false;
    uint64_t m_nSize = 0;
    int32_t m_nVersion = 0;
    Stamp m_stamp;
};

// One measurement of a store file: its start and channel use (what the
// lists show) and where its bytes lie. Read on first use; a read that fails
// is reported once, and the measurement is refused from then on while its
// bytes stay in the file for every save.
class CStoredMeasure : public TTElementSource<CMeasure> {
public:
    CStoredMeasure(std::shared_ptr<const CStoreSource> file, uint64_t offset, uint64_t size, const CMeasure& header);

    const CMeasure& Header() const override { return m_header; }
    std::shared_ptr<CMeasure> Read() const override;

    bool ReadFailed() const { return m_bFailed; }
    // Whether a save may copy the bytes as they are: from our writer's form,
    // and always for a measurement that cannot be read (nothing else keeps it).
    bool CopiedOnSave() const { return m_file->Copyable() || m_bFailed; }
    void CopyTo(CArchive& ar) const { m_file->CopyTo(ar, m_nOffset, m_nSize); }

private:
    std::shared_ptr<const CStoreSource> m_file;
    uint64_t m_nOffset;
    uint64_t m_nSize;
    CMeasure m_header;
    mutable bool m_bFailed = false;
};
