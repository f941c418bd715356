/*
 * Runs the receive command against a pseudo terminal on which a second thread plays the recorder,
 * then checks the status, the messages and the data file. Run collects both output streams, and
 * the fixture gives each test its own folder, terminal and output path. Where a session fails, the
 * tests also check that no data file was left behind.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <sstream>
#include <thread>

#include "intake/CPortMap.h"
#include "model/CMeasures.h"
#include "model/DAT_measure.h"
#include "tests/common/PtyRecorder.h"
#include "tests/common/ReceiveTestSupport.h"
#include "tests/common/ToolRun.h"

#include <nlohmann/json.hpp>

namespace {

using namespace std::chrono_literals;

class ReceiveCommand : public ::testing::Test {
protected:
    // Runs kvztool receive while the recorder sends its memory (if any).
    ToolRun Run(const std::vector<std::string>& args, const std::string& memory = {})
    {
        // RunCommand holds this thread until the session is over, so the data has to come from
        // another one. The lambda uses m_pty and memory by reference, hence the join before
        // returning.
        std::thread recorder([&] {
            if (!memory.empty())
                m_pty.SendAfter(500, memory);
        });
        std::ostringstream out, err;
        std::vector<std::string> command = {"receive"};
        command.insert(command.end(), args.begin(), args.end());
        const int status = RunCommand(command, out, err);
        recorder.join();
        return {status, out.str(), err.str()};
    }

    ScratchFolder m_folder;
    PtyRecorder m_pty;
    std::string m_out = m_folder.FilePath("DAT_site.DAT");
};

TEST_F(ReceiveCommand, ReceivesFromADeviceAndWritesTheDataFile)
{
    const ToolRun run = Run({m_pty.Device(), "--baud", "9600", m_out, "--name", "現場A"}, JoinLines(SampleLines(), "\r"));
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out, "{\"result\":\"ok\",\"measures\":3,\"file\":" + nlohmann::json(m_out).dump() + "}\n");
    EXPECT_EQ(run.err, "シリアルポートオープン\n受信処理中...\nシリアルポートクローズ\n後処理中...しばらくお待ちください\n");
    CMeasures read;
    ASSERT_TRUE(DataFileSerialize(m_out, read, false));
    EXPECT_EQ(read.GetCount(), 3);
    EXPECT_EQ(read.m_strName, "現場A");
}

TEST_F(ReceiveCommand, PortNumberGoesThroughThePortMap)
{
    // The override is static and so outlives the test. The second call replaces the device before
    // the checks, so that later tests do not reach this terminal through port 33.
    CPortMap::SetOverride(33, m_pty.Device());
    const ToolRun run = Run({"33", m_out}, JoinLines(SampleLines(), "\r"));
    CPortMap::SetOverride(33, "");
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_TRUE(std::filesystem::exists(m_out));
}

TEST_F(ReceiveCommand, FailedSessionWritesNothing)
{
    // R5 recovers with no trigger before it; the SF record ahead of it is valid but still not
    // saved.
    const ToolRun run = Run({m_pty.Device(), m_out}, "1,SF,0,0060\r1,R5,1408233600,1\r");
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.err.find("設定超え無しで復帰が発生しています，処理できません\n"), std::string::npos);
    EXPECT_FALSE(std::filesystem::exists(m_out));
}

TEST_F(ReceiveCommand, DataWithoutAMeasurementIsSaidAndWritesNothing)
{
    // Unlike parse, which exits with 0 on such data, receive counts it as a failure because there
    // is nothing to write.
    const ToolRun run = Run({m_pty.Device(), m_out}, "EOF\r");
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.err.find("測定データが見つかりませんでした\n"), std::string::npos) << run.err;
    EXPECT_TRUE(run.out.empty());
    EXPECT_FALSE(std::filesystem::exists(m_out));
}

TEST_F(ReceiveCommand, MissingPortFailsWithTheSystemsText)
{
    // The text after the comma comes from the system and can vary, so only the part before it is
    // compared.
    const ToolRun run = Run({m_folder.FilePath("no-port"), m_out});
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.err.find("シリアルポートのオープンに失敗,"), std::string::npos);
    EXPECT_FALSE(std::filesystem::exists(m_out));
}

TEST_F(ReceiveCommand, BadArgumentsShowTheUsage)
{
    for (const std::vector<std::string>& args : std::vector<std::vector<std::string>>{
             {}, {"/dev/null"}, {"/dev/null", m_out, "--baud"}, {"/dev/null", m_out, "--baud", "fast"},
             {"/dev/null", m_out, "--speed", "1"}, {"/dev/null", m_out, "extra"}}) {
        const ToolRun run = Run(args);
        EXPECT_EQ(run.status, 2);
        EXPECT_NE(run.err.find("usage: kvztool receive"), std::string::npos);
    }
}

}  // namespace
