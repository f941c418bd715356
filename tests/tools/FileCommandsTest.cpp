/*
 * Runs the command line tool's convert, import, export and dump on files in a folder for each
 * test, and checks exit status, messages and the files left behind. Convert turns a text file into
 * a measurement data file, import files that under a customer in a store, export takes it out
 * again, and dump prints either kind as JSON. Status 0 means success, 1 a failure with the data or
 * files, and 2 arguments that the tool does not accept. Refused commands must leave existing files
 * as they were and create no new ones.
 */
#include "model/DAT_measure.h"
#include "store/CStoreFile.h"
#ifndef _WIN32
#include "tests/common/ReplaceRules.h"
#endif
#include "tests/common/TestFiles.h"
#include "tests/common/ToolRun.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

class FileCommands : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The test's name is part of the folder, so tests that run at the same time do not share
        // files.
        dir = FreshTestFolder("kvz_tools", ::testing::UnitTest::GetInstance()->current_test_info()->name());
        store = (dir / "KVZ.DAT").string();
        sample = std::string(KVZ_SOURCE_DIR) + "/samples/sample.txt";
    }
    void TearDown() override { fs::remove_all(dir); }

    std::string Path(const std::string& name) const { return (dir / name).string(); }

    // Makes name.DAT from the sample, with name as its measurement name and a name for channel 2,
    // and returns its path. A failure is only noted here, and the path is returned all the same.
    std::string Convert(const std::string& name)
    {
        const std::string out = Path(name + ".DAT");
        const ToolRun run = RunTool({"convert", sample, out, "--name", name, "--ch-name", "2=盤２"});
        EXPECT_EQ(run.status, 0) << run.err;
        return out;
    }

    fs::path dir;
    std::string store;
    std::string sample;
};

}  // namespace

TEST_F(FileCommands, ConvertWritesAMeasurementDataFile)
{
    const std::string dat = Convert("測定");
    const ToolRun dump = RunTool({"dump", dat});
    ASSERT_EQ(dump.status, 0) << dump.err;
    const auto json = dump.Json();
    EXPECT_EQ(json["kind"], "measurement");
    EXPECT_EQ(json["version"], 8);
    EXPECT_EQ(json["name"], "測定");
    // The option counts channels from 1 and the JSON array from 0, so "2=盤２" is found at index 1.
    EXPECT_EQ(json["chNames"][1], "盤２");
    EXPECT_EQ(json["measures"].size(), 3u);
}

TEST_F(FileCommands, ConvertWritesNothingOnADataError)
{
    const std::string bad = Path("bad.txt");
    std::ofstream(bad) << "1,SF,0,1,2,3,4,5,6,7,8,9\r\n";
    const ToolRun run = RunTool({"convert", bad, Path("out.DAT")});
    EXPECT_EQ(run.status, 1);
    EXPECT_FALSE(run.err.empty());
    EXPECT_FALSE(fs::exists(Path("out.DAT")));
    // From here the input is good and the arguments are at fault, hence status 2 instead of 1:
    // first a channel 9, then a name the tool does not take.
    EXPECT_EQ(RunTool({"convert", sample, Path("out.DAT"), "--ch-name", "9=x"}).status, 2);
    EXPECT_EQ(RunTool({"convert", sample, Path("out.DAT"), "--name", "한"}).status, 2);
    EXPECT_FALSE(fs::exists(Path("out.DAT")));
}

TEST_F(FileCommands, ImportRenamesATakenNameAndCreatesTheStore)
{
    const std::string dat = Convert("Line");
    // The store does not exist yet, so this import creates it.
    ToolRun run = RunTool({"import", store, dat, "--customer", "客"});
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.Json()["name"], "Line");
    run = RunTool({"import", store, dat, "--customer", "客"});
    // A taken name gets a number appended, starting at 1, and the tool reports the name it really
    // used.
    EXPECT_EQ(run.Json()["name"], "Line1");
    run = RunTool({"import", store, dat, "--customer", "客"});
    EXPECT_EQ(run.Json()["name"], "Line2");

    const ToolRun dump = RunTool({"dump", store});
    ASSERT_EQ(dump.status, 0) << dump.err;
    const auto json = dump.Json();
    EXPECT_EQ(json["kind"], "store");
    // Nothing has set these, so they are the values a store gets when import creates it.
    EXPECT_EQ(json["comm"], nlohmann::ordered_json({1, 115200, 8, 0, 0, 2}));
    ASSERT_EQ(json["customers"].size(), 1u);
    EXPECT_EQ(json["customers"][0]["measNames"].size(), 3u);
    EXPECT_EQ(json["customers"][0]["measNames"][1]["name"], "Line1");
}

TEST_F(FileCommands, ExportImportExportIsByteIdentical)
{
    const std::string dat = Convert("測定Ａ");
    ASSERT_EQ(RunTool({"import", store, dat, "--customer", "A"}).status, 0);
    // The customer was filed as "A" and is found as "a", so the lookup ignores case.
    ASSERT_EQ(RunTool({"export", store, "--customer", "a", "--name", "測定Ａ", Path("first.DAT")}).status, 0);
    // Customer B does not have this name yet, so it is kept without a number, although A has it
    // too. A changed name would make the second export differ from the first.
    ASSERT_EQ(RunTool({"import", store, Path("first.DAT"), "--customer", "B"}).status, 0);
    const ToolRun run = RunTool({"export", store, "--customer", "B", "--name", "測定Ａ", Path("second.DAT")});
    ASSERT_EQ(run.status, 0) << run.err;
    // Compared inside EXPECT_TRUE, so a failure does not print the binary contents.
    EXPECT_TRUE(ReadFileBytes(Path("first.DAT")) == ReadFileBytes(Path("second.DAT")));
    EXPECT_TRUE(ReadFileBytes(Path("first.DAT")) == ReadFileBytes(dat));
    // An unknown customer or name is a failure of the lookup, not of the arguments, and gives
    // status 1.
    EXPECT_EQ(RunTool({"export", store, "--customer", "C", "--name", "測定Ａ", Path("x.DAT")}).status, 1);
    EXPECT_EQ(RunTool({"export", store, "--customer", "B", "--name", "none", Path("x.DAT")}).status, 1);
}

TEST_F(FileCommands, DamagedFilesAreRefusedAndLeftAlone)
{
    const std::string dat = Convert("m");
    ASSERT_EQ(RunTool({"import", store, dat, "--customer", "c"}).status, 0);
    std::string bytes = ReadFileBytes(store);
    // Cut in half, the store begins like a real one but ends too early.
    bytes.resize(bytes.size() / 2);
    std::ofstream(store, std::ios::binary) << bytes;

    ToolRun run = RunTool({"dump", store});
    EXPECT_EQ(run.status, 1);
    // Only the start is compared, as the detailed reason follows the last colon.
    EXPECT_TRUE(run.err.starts_with("kvztool dump: cannot read " + store + ": データファイルを読み込めませんでした: "))
        << run.err;
    run = RunTool({"import", store, dat, "--customer", "c"});
    EXPECT_EQ(run.status, 1);
    // Import must read the old store before it writes, so the damaged file stays as it is and is
    // not replaced by a new one.
    EXPECT_TRUE(ReadFileBytes(store) == bytes);

    std::string meas = ReadFileBytes(dat);
    // The rest of the file is intact, so the refusal comes from the version alone and has its own
    // message.
    meas[17] = 5;  // version 5
    std::ofstream(dat, std::ios::binary) << meas;
    run = RunTool({"dump", dat});
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err, "kvztool dump: cannot read " + dat + ": このバージョンは読めません\n");

    std::ofstream(Path("other.bin")) << "hello";
    EXPECT_EQ(RunTool({"dump", Path("other.bin")}).status, 1);
    // A missing argument gives status 2, while a named file that is foreign or does not exist
    // gives 1.
    EXPECT_EQ(RunTool({"dump"}).status, 2);
    EXPECT_EQ(RunTool({"dump", Path("missing")}).status, 1);
}

// Converting an empty or foreign file used to write a data file with no
// measurement and no name, and importing that filed a nameless, empty
// measurement name: both are refused and nothing is written.
TEST_F(FileCommands, InputWithoutAMeasurementIsRefusedAndWritesNothing)
{
    // The length of 14 is passed because the text contains zero bytes, at which the string would
    // otherwise end. "ELF" is a literal of its own, since its E would be read as a further hex
    // digit of \x7f.
    for (const std::string& bytes : {std::string(), std::string("\x7f" "ELF\x02\x01\x01\0\0\0\xff\xfe\r\n", 14)}) {
        std::ofstream(Path("in.txt"), std::ios::binary) << bytes;
        const ToolRun run = RunTool({"convert", Path("in.txt"), Path("out.DAT")});
        EXPECT_EQ(run.status, 1);
        EXPECT_EQ(run.err, "kvztool convert: no measurement found in " + Path("in.txt") + "\n");
        EXPECT_EQ(run.out, "");
        EXPECT_FALSE(fs::exists(Path("out.DAT")));
    }

    // The store needs contents before the refused import, so that the comparison at the end means
    // something.
    ASSERT_EQ(RunTool({"import", store, Convert("m"), "--customer", "c"}).status, 0);
    const std::string storeBytes = ReadFileBytes(store);
    CMeasures nothing;
    // Convert refuses to make a file without measurements, so the test writes one directly to give
    // to import.
    ASSERT_TRUE(DataFileSerialize(Path("nothing.DAT"), nothing, true));
    const ToolRun run = RunTool({"import", store, Path("nothing.DAT"), "--customer", "c"});
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err, "kvztool import: no measurement found in " + Path("nothing.DAT") + "\n");
    EXPECT_EQ(run.out, "");
    EXPECT_TRUE(ReadFileBytes(store) == storeBytes);
}

#ifndef _WIN32
// import replaces the store as every writer here does.
TEST_F(FileCommands, ImportKeepsTheStoreAsItsUserSetItUp)
{
    const std::string dat = Convert("m");
    CStoreData empty;
    // The callback performs the replacement that is checked: it imports into the path it is given
    // and reports whether the tool succeeded.
    ReplaceRules::Check(dir / "rules", CStoreFile::WriteStore(empty), [&](const std::string& path) {
        return RunTool({"import", path, dat, "--customer", "c"}).status == 0;
    });
}
#endif

// A store the user made read-only is refused with the reason, and stays as
// it was.
TEST_F(FileCommands, ImportRefusesAReadOnlyStore)
{
    const std::string dat = Convert("m");
    // Creates the store while writing is still allowed; it is made read-only below.
    ASSERT_EQ(RunTool({"import", store, dat, "--customer", "c"}).status, 0);
    const std::string before = ReadFileBytes(store);
    fs::permissions(store, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    // Customer "d" is not in the store yet, so an import that went through would change the bytes.
    const ToolRun run = RunTool({"import", store, dat, "--customer", "d"});
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err, "kvztool import: cannot write " + store + ": データファイルを保存できませんでした: 読み取り専用のファイルです\n");
    EXPECT_TRUE(ReadFileBytes(store) == before);
    fs::permissions(store, fs::perms::owner_write, fs::perm_options::add);  // Windows removes no read-only file
}
