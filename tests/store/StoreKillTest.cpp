// A storm of kills: a child process does what the viewer does to its store
// (opens it, imports a data file, merges a store file, renames a customer and
// saves, over and over) and is killed with SIGKILL at random moments. Its
// saves copy the unchanged measurements' bytes from the file it opened, so
// most kills land in such a copy. After
// each kill a start as the viewer's finds the store whole: the last save
// that finished, or the one after it, byte for byte, with no temporary file
// left beside it. The suite runs a short storm; bench/kill_storm.sh a long
// one. KVZ_KILL_STORM_KILLS sets the number of kills, KVZ_KILL_STORM_SEED the
// seed (printed, so that a failing storm can be run again).
#include "store/CKVZViewDoc.h"
#include "store/CStoreFile.h"
#include "store/CStoreSource.h"
#include "store/ImportName.h"
#include "store/MergeCustomers.h"

#include "model/CLogLines.h"
#include "model/DAT_measure.h"
#include "model/FileBytes.h"
#include "tests/model/ReporterSpy.h"
#include "tests/model/SampleMeasures.h"

#include "tests/common/TestFiles.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <random>
#include <thread>

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

unsigned long FromEnvironment(const char* name, unsigned long fallback)
{
    const char* text = std::getenv(name);
    return text && *text ? std::strtoul(text, nullptr, 10) : fallback;
}

// A store of some megabytes to begin with, so that a kill often lands inside
// a load or a save.
CStoreData StartingStore()
{
    CStoreData data;
    CCustomer& customer = data.m_customers.ElementAt(data.m_customers.FindOrAdd("基"));
    customer.m_strName = "基";
    for (int n = 0; n < 200; ++n) {
        const std::string name = "基" + std::to_string(n);
        customer.ElementAt(customer.FindOrAdd(name)) = SampleMeasures(name);
    }
    return data;
}

// The files a step takes its data from, outside the store's folder.
struct StormFiles {
    std::string dataFile;   // a measurement data file to import
    std::string mergeFile;  // a store file holding the customer "合流"
};

// One step as the viewer's commands do it: import the data file under the
// customer "取込" (a new measurement name each time), merge the store file
// (which brings "合流" back), rename "合流" to a name of this step.
void Step(CStoreData& store, const StormFiles& files, int step)
{
    CMeasures imported;
    if (!DataFileSerialize(files.dataFile, imported, false))
        std::abort();
    CCustomer& customer = store.m_customers.ElementAt(store.m_customers.FindOrAdd("取込"));
    customer.m_strName = "取込";
    imported.m_strName = ChooseImportName(customer, imported.m_strName);
    customer.ElementAt(customer.FindOrAdd(imported.m_strName)) = std::move(imported);

    CStoreData file;
    if (!CStoreFile::Read(files.mergeFile, file))
        std::abort();
    MergeCustomers(store.m_customers, file.m_customers);

    int found = 0;
    const int merged = store.m_customers.Find("合流", &found);
    CCustomer renamed = store.m_customers.GetAt(merged);
    store.m_customers.RemoveAt(merged);
    renamed.m_strName = "改名" + std::to_string(step);
    store.m_customers.ElementAt(store.m_customers.FindOrAdd(renamed.m_strName)) = std::move(renamed);
}

// The child: opens the store as the viewer does, then steps and saves for
// ever, writing the number of each step whose save finished to report.
[[noreturn]] void StepForever(const std::string& dataDir, const StormFiles& files, int firstStep, int report)
{
    CKVZViewDoc doc(dataDir);
    if (!doc.OpenStore())
        std::_Exit(2);
    for (int step = firstStep;; ++step) {
        Step(doc, files, step);
        if (!doc.CommitStore())
            std::_Exit(3);
        if (::write(report, &step, sizeof step) != sizeof step)
            std::_Exit(4);
    }
}

// The steps whose saves finished, as the child reported them.
int LastReportedStep(int report, int before)
{
    int last = before;
    for (int step = 0; ::read(report, &step, sizeof step) == sizeof step;)
        last = step;
    return last;
}

std::vector<std::string> TemporariesIn(const fs::path& folder)
{
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) {
        if (entry.path().filename().string().starts_with("KVZ.DAT.tmp~"))
            names.push_back(entry.path().filename().string());
    }
    return names;
}

}  // namespace

TEST(StoreKill, AfterEveryKillTheStoreIsTheLastFinishedSaveOrTheNext)
{
    const auto kills = static_cast<int>(FromEnvironment("KVZ_KILL_STORM_KILLS", 25));
    const auto seed = static_cast<unsigned>(FromEnvironment("KVZ_KILL_STORM_SEED", std::random_device()()));
    std::cout << "kill storm: " << kills << " kills, seed " << seed << std::endl;
    RecordProperty("seed", std::to_string(seed));

    const fs::path dir = FreshTestFolder("kvz_kill");
    const fs::path dataDir = dir / "DATA";
    fs::create_directories(dataDir);
    const std::string store = (dataDir / "KVZ.DAT").string();
    StormFiles files{(dir / "import.DAT").string(), (dir / "merge.kzv").string()};
    CMeasures toImport = SampleMeasures("測定");
    ASSERT_TRUE(DataFileSerialize(files.dataFile, toImport, true));
    CStoreData toMerge;
    CCustomer& merged = toMerge.m_customers.ElementAt(toMerge.m_customers.FindOrAdd("合流"));
    merged.m_strName = "合流";
    merged.ElementAt(merged.FindOrAdd("合流測定")) = SampleMeasures("合流測定");
    ASSERT_TRUE(CStoreFile::Save(files.mergeFile, toMerge));

    CStoreData saved = StartingStore();  // what the last finished save wrote
    ASSERT_TRUE(CStoreFile::Save(store, saved));
    {
        CKVZViewDoc opened(dataDir.string());
        ASSERT_TRUE(opened.OpenStore());
        const auto* stored = dynamic_cast<const CStoredMeasure*>(
            opened.m_customers.GetAt(0).GetAt(0).HolderAt(0).GetSource());
        ASSERT_TRUE(stored && stored->CopiedOnSave()) << "the child's saves copy ranges of the file it opened";
    }
    std::mt19937 random(seed);
    std::uniform_int_distribution<int> delayUs(0, 150000);
    int step = 0;
    int leftoversRemoved = 0;
    for (int kill = 0; kill < kills; ++kill) {
        int report[2];
        ASSERT_EQ(::pipe2(report, O_CLOEXEC), 0);
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            ::close(report[0]);
            StepForever(dataDir.string(), files, step + 1, report[1]);
        }
        ::close(report[1]);
        std::this_thread::sleep_for(std::chrono::microseconds(delayUs(random)));
        ::kill(child, SIGKILL);
        int status = 0;
        ::waitpid(child, &status, 0);
        ASSERT_TRUE(WIFSIGNALED(status)) << "kill " << kill << ": the child ended by itself, status " << status;
        const int last = LastReportedStep(report[0], step);
        ::close(report[0]);

        // What the finished saves held, and the save that may have finished
        // unreported.
        for (; step < last; ++step)
            Step(saved, files, step + 1);
        CStoreData next = saved;
        Step(next, files, step + 1);
        const std::string bytesSaved = CStoreFile::WriteStore(saved);
        const std::string bytesNext = CStoreFile::WriteStore(next);

        // The viewer's start: leftovers removed, the store loaded whole.
        ReporterSpy spy;
        CLogLines log;
        CKVZViewDoc doc(dataDir.string(), &log);
        ASSERT_TRUE(doc.OpenStore()) << "kill " << kill << ", seed " << seed;
        EXPECT_TRUE(spy.entries.empty());
        EXPECT_EQ(doc.SaveRefusal(), "");
        leftoversRemoved += static_cast<int>(log.m_lines.size());
        EXPECT_EQ(TemporariesIn(dataDir), std::vector<std::string>{}) << "kill " << kill << ", seed " << seed;

        const std::string now = ReadFileBytes(store);
        ASSERT_TRUE(now == bytesSaved || now == bytesNext)
            << "kill " << kill << ", seed " << seed << ": " << now.size() << " bytes, not the save of step " << step
            << " (" << bytesSaved.size() << ") nor of the next (" << bytesNext.size() << ")";
        if (now == bytesNext) {
            saved = std::move(next);
            ++step;
        }
    }
    std::cout << "kill storm: " << step << " steps saved, " << leftoversRemoved << " leftovers removed" << std::endl;
    RemoveTestFolder(dir);
}
