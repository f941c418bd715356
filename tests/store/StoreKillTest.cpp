// A process killed in the middle of store saves, many times over: the store
// file is always the old store or the new one, whole, and loads.
#include "store/CStoreFile.h"

#include "tests/model/ReporterSpy.h"
#include "tests/model/SampleMeasures.h"

#include "tests/common/TestFiles.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <thread>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// A store of some megabytes, so that a kill often lands inside a save.
CStoreData StoreWithNames(const std::string& prefix)
{
    CStoreData data;
    CCustomer& customer = data.m_customers.ElementAt(data.m_customers.FindOrAdd(prefix));
    for (int n = 0; n < 200; ++n) {
        const std::string name = prefix + std::to_string(n);
        customer.ElementAt(customer.FindOrAdd(name)) = SampleMeasures(name);
    }
    return data;
}

[[noreturn]] void SaveForever(const std::string& path, CStoreData& a, CStoreData& b)
{
    for (;;) {
        static_cast<void>(CStoreFile::Save(path, a));
        static_cast<void>(CStoreFile::Save(path, b));
    }
}

}  // namespace

TEST(StoreKill, KilledSavesLeaveTheOldOrTheNewStore)
{
    const fs::path dir = fs::temp_directory_path() / ("kvz_kill_" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    const std::string path = (dir / "KVZ.DAT").string();
    CStoreData a = StoreWithNames("A");
    CStoreData b = StoreWithNames("B");
    const std::string bytesA = CStoreFile::WriteStore(a);
    const std::string bytesB = CStoreFile::WriteStore(b);
    ASSERT_TRUE(CStoreFile::Save(path, a));

    std::mt19937 random(12345);
    std::uniform_int_distribution<int> delayUs(0, 40000);
    int sawA = 0;
    int sawB = 0;
    for (int round = 0; round < 60; ++round) {
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0)
            SaveForever(path, a, b);
        std::this_thread::sleep_for(std::chrono::microseconds(delayUs(random)));
        ::kill(child, SIGKILL);
        ::waitpid(child, nullptr, 0);

        const std::string now = ReadFileBytes(path);
        const bool isA = now == bytesA;
        const bool isB = now == bytesB;
        ASSERT_TRUE(isA || isB) << "round " << round << ": " << now.size() << " bytes";
        sawA += isA;
        sawB += isB;
        ReporterSpy spy;
        CStoreData loaded;
        ASSERT_TRUE(CStoreFile::Load(path, loaded));
        EXPECT_TRUE(spy.entries.empty());
    }
    EXPECT_GT(sawA + sawB, 0);
    fs::remove_all(dir);
}
