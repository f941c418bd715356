/*
 * Runs the receive worker against scratch files and a pseudo-terminal, then checks the texts and
 * end codes its listener collected and the measurements it stored. ReadFile or ReceiveFromPty
 * starts a session; the test then joins the worker, waits for an end code or stops it before
 * comparing. The port tests send port number 31 to the pseudo-terminal through an override that
 * must be in place before Start. A session that runs to its end posts kSucceeded or kFailed, while
 * a stopped one posts no end code.
 */
#include "intake/CPortMap.h"
#include "intake/CReceiveWorker.h"
#include "intake/CxComPort.h"
#include "model/CMeasures.h"
#include "base/OpenFileRetry.h"
#include "tests/common/PtyRecorder.h"
#include "tests/common/ReceiveTestSupport.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include <fcntl.h>

namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;
using Texts = std::vector<std::string>;

constexpr int kPtyPort = 31;  // aimed at the test's pseudo-terminal
// Last text of a session that succeeds or is stopped; sessions ending in kFailed finish with an
// error or port-closing text instead.
const std::string kDone = "後処理中...しばらくお待ちください";

class CReceiveWorkerTest : public ::testing::Test {
protected:
    // The override lives outside the fixture, so without this a later test using number 31 would
    // be led to a pseudo-terminal that is gone.
    ~CReceiveWorkerTest() override { CPortMap::SetOverride(kPtyPort, ""); }

    // Returns while the worker may still be reading, so a test has to Join or wait before it looks
    // at the results.
    void ReadFile(const std::string& path)
    {
        CReceiveSession session;
        session.m_bFromFile = true;
        session.m_strPath = path;
        m_worker.Start(session);
    }
    void ReceiveFromPty()
    {
        // Comes before Start because the session carries just the number, which has to lead to the
        // pseudo-terminal by the time the worker opens the port.
        CPortMap::SetOverride(kPtyPort, m_pty.Device());
        CReceiveSession session;
        session.m_settings.m_nComPort = kPtyPort;
        m_worker.Start(session);
    }
    void WaitUntilPortOpen()
    {
        // Polls for at least one second, 500 rounds of 2 ms, before the check below fails.
        for (int i = 0; i < 500 && !m_port.IsOpen(); ++i)
            std::this_thread::sleep_for(2ms);
        ASSERT_TRUE(m_port.IsOpen());
        std::this_thread::sleep_for(350ms);  // the pause after opening
    }

    ScratchFolder m_logFolder;  // outlives the port, which logs as it goes
    PtyRecorder m_pty;
    CxComPort m_port;
    CMeasures m_measures;
    CollectingListener m_listener;
    // Works on the three members named here, so they must stand above it: they are then built
    // earlier and destroyed later.
    CReceiveWorker m_worker{m_port, m_measures, m_listener};
    ScratchFolder m_folder;
};

TEST_F(CReceiveWorkerTest, FileEndsWithTheMeasurementsAndSuccess)
{
    const std::vector<std::string> lines = SampleLines();
    const std::string path = m_folder.File("sample.txt", JoinLines(lines, "\r\n"));
    ReadFile(path);
    m_worker.Join();

    Texts expected = {"ファイルオープン:" + path, "ファイル読み込み中..."};
    expected.push_back("");  // the comment line, cleaned
    // The sample's first line is a comment and its last is EOF, so the copied range leaves both
    // out and they are added by hand around it.
    expected.insert(expected.end(), lines.begin() + 1, lines.end() - 1);
    expected.push_back("EOF");
    expected.push_back(kDone);
    EXPECT_EQ(m_listener.Texts(), expected);
    EXPECT_EQ(m_listener.EndCodes(), std::vector<int>{IReceiveListener::kSucceeded});
    ASSERT_EQ(m_measures.GetCount(), 3);
    EXPECT_GT(m_measures.ShareAt(0)->m_grpStd.GetSize(), 0);  // derived
    EXPECT_EQ(m_listener.ProgressSteps().back(), 1000);
}

TEST_F(CReceiveWorkerTest, FileLinesMayEndInLineFeedOrCarriageReturnAlone)
{
    for (const std::string end : {"\n", "\r"}) {
        // Fresh for each line ending, so the second pass can't succeed on the three measurements
        // left by the first.
        CMeasures measures;
        CollectingListener listener;
        CReceiveWorker worker(m_port, measures, listener);
        CReceiveSession session;
        session.m_bFromFile = true;
        session.m_strPath = m_folder.File("sample.txt", JoinLines(SampleLines(), end));
        worker.Start(session);
        worker.Join();
        EXPECT_EQ(listener.EndCodes(), std::vector<int>{IReceiveListener::kSucceeded});
        EXPECT_EQ(measures.GetCount(), 3);
    }
}

TEST_F(CReceiveWorkerTest, MissingFileOrFolderIsNotThere)
{
    const std::string missing = m_folder.FilePath("missing.txt");
    // A folder and an empty path must be treated like a missing file: two texts, no reading text,
    // and kFailed.
    for (const std::string& path : {missing, m_folder.Path(), std::string()}) {
        CollectingListener listener;
        CReceiveWorker worker(m_port, m_measures, listener);
        CReceiveSession session;
        session.m_bFromFile = true;
        session.m_strPath = path;
        worker.Start(session);
        worker.Join();
        EXPECT_EQ(listener.Texts(), (Texts{"ファイルオープン:" + path, "ファイルが存在しません:" + path}));
        EXPECT_EQ(listener.EndCodes(), std::vector<int>{IReceiveListener::kFailed});
    }
}

TEST_F(CReceiveWorkerTest, StopEndsTheWaitForALockedFile)
{
    const std::string path = m_folder.File("locked.txt", JoinLines(SampleLines(), "\n"));
    CxFileHandle writer;
    // Held until the test returns, so the worker can't get at the file. The wait of 0 ms keeps
    // this open from retrying.
    ASSERT_EQ(OpenFileRetry(path, writer, O_RDWR, ShareMode::exclusive, 0ms), 0);
    ReadFile(path);
    std::this_thread::sleep_for(500ms);
    EXPECT_TRUE(m_worker.IsRunning());
    const auto stop = Clock::now();
    m_worker.Stop();
    EXPECT_LT(Clock::now() - stop, 100ms);
    // The reading text is absent because the file was never opened, but the closing text is posted
    // all the same.
    EXPECT_EQ(m_listener.Texts(), (Texts{"ファイルオープン:" + path, kDone}));
    EXPECT_TRUE(m_listener.EndCodes().empty());
}

TEST_F(CReceiveWorkerTest, FileWithoutEndOfDataKeepsTheClosedBlocks)
{
    std::vector<std::string> lines = SampleLines();
    lines.pop_back();  // EOF
    // The third block is now still open when the file runs out. It is dropped, so the count falls
    // from 3 to 2, yet the session succeeds.
    lines.pop_back();  // the third block's end
    ReadFile(m_folder.File("cut.txt", JoinLines(lines, "\n")));
    m_worker.Join();
    EXPECT_EQ(m_listener.Texts().back(), kDone);
    EXPECT_EQ(m_listener.EndCodes(), std::vector<int>{IReceiveListener::kSucceeded});
    EXPECT_EQ(m_measures.GetCount(), 2);
}

TEST_F(CReceiveWorkerTest, DataErrorFailsAndKeepsTheBlocksBefore)
{
    std::vector<std::string> lines = SampleLines();
    // Nine values follow the third field, where the FX lines sent through the port below carry
    // eight.
    const std::string bad = "5,FX,1408937400,1,2,3,4,5,6,7,8,9";
    // Placed just before EOF, so the three blocks are already closed when the error comes; they
    // stay and still get their derived values.
    lines.insert(lines.end() - 1, bad);
    ReadFile(m_folder.File("bad.txt", JoinLines(lines, "\n")));
    m_worker.Join();
    EXPECT_EQ(m_listener.Texts().back(), "データ異常," + bad);
    EXPECT_EQ(m_listener.EndCodes(), std::vector<int>{IReceiveListener::kFailed});
    ASSERT_EQ(m_measures.GetCount(), 3);
    EXPECT_GT(m_measures.ShareAt(0)->m_grpStd.GetSize(), 0);
}

TEST_F(CReceiveWorkerTest, PortDeliversTheRecordsWithPauses)
{
    // Set before the session starts, so that the log also catches the opening of the port.
    m_port.m_log.SetBase(m_logFolder.Path() + "/COMM_");
    const std::vector<std::string> lines = SampleLines();
    ReceiveFromPty();
    WaitUntilPortOpen();
    for (const std::string& line : lines) {
        m_pty.Send(line + "\r");
        std::this_thread::sleep_for(1ms);
    }
    ASSERT_TRUE(m_listener.WaitFor(IReceiveListener::kSucceeded));
    // WaitFor returns on the end code; Join then makes sure the last texts are in and the port is
    // closed.
    m_worker.Join();

    Texts expected = {"シリアルポートオープン", "受信処理中...", ""};
    expected.insert(expected.end(), lines.begin() + 1, lines.end());
    expected.push_back("シリアルポートクローズ");
    expected.push_back(kDone);
    EXPECT_EQ(m_listener.Texts(), expected);
    EXPECT_EQ(m_measures.GetCount(), 3);
    EXPECT_FALSE(m_port.IsOpen());
    const std::string log = m_logFolder.Logs();
    EXPECT_NE(log.find("port open " + m_pty.Device()), std::string::npos);
    EXPECT_NE(log.find("**>45 4F 46 0D \r\n" + std::string(36, ' ') + " E  O  F @CR\r\n"), std::string::npos);
}

TEST_F(CReceiveWorkerTest, PortThatDoesNotOpenFailsWithTheSystemsText)
{
    CReceiveSession session;
    session.m_settings.m_nComPort = 99;  // no device
    m_worker.Start(session);
    m_worker.Join();
    // Code 2 means file not found on either system. The closing text is posted even though nothing
    // was opened.
    EXPECT_EQ(m_listener.Texts(),
              (Texts{"シリアルポートオープン",
                     "シリアルポートのオープンに失敗," + CxComPort::SystemErrorText(2) + "ｴﾗｰNo:hex(2),dec(2)",
                     "シリアルポートクローズ"}));
    EXPECT_EQ(m_listener.EndCodes(), std::vector<int>{IReceiveListener::kFailed});
}

TEST_F(CReceiveWorkerTest, SilenceBeforeTheFirstLineIsWaitedFor)
{
    ReceiveFromPty();
    WaitUntilPortOpen();
    std::this_thread::sleep_for(1500ms);  // longer than the port's read timeout
    // No 99998 line ends this block, yet it counts: EOF closes an open block, unlike a file that
    // merely stops.
    m_pty.Send("1,FX,1408233600,1,2,3,4,5,6,7,8\rEOF\r");
    ASSERT_TRUE(m_listener.WaitFor(IReceiveListener::kSucceeded));
    EXPECT_EQ(m_measures.GetCount(), 1);
}

TEST_F(CReceiveWorkerTest, ThreeSecondsOfSilenceAfterTheFirstLineIsAReceptionError)
{
    ReceiveFromPty();
    WaitUntilPortOpen();
    m_pty.Send("1,SF,0,0060,0020,0015\r");
    const auto firstLine = Clock::now();
    ASSERT_TRUE(m_listener.WaitFor(IReceiveListener::kFailed));
    // An earlier failure would mean that a single read timeout of the port had been taken for the
    // end of reception.
    EXPECT_GE(Clock::now() - firstLine, 3000ms);
    const Texts texts = m_listener.Texts();
    EXPECT_EQ(Texts(texts.end() - 2, texts.end()), (Texts{"受信異常", "シリアルポートクローズ"}));
}

TEST_F(CReceiveWorkerTest, RecorderVanishingMidLineFailsCleanly)
{
    ReceiveFromPty();
    WaitUntilPortOpen();
    m_pty.ReleaseSlave();
    m_pty.Send("1,SF,0,0060,0020,0015\r2,ST,0,00");
    std::this_thread::sleep_for(50ms);
    m_pty.Hangup();
    // The 2 s limit is below the three seconds of tolerated silence, so the failure has to come
    // from the hangup itself.
    ASSERT_TRUE(m_listener.WaitFor(IReceiveListener::kFailed, 2s));
    m_worker.Join();
    const Texts texts = m_listener.Texts();
    EXPECT_EQ(Texts(texts.end() - 2, texts.end()), (Texts{"受信異常", "シリアルポートクローズ"}));
    EXPECT_FALSE(m_port.IsOpen());
}

TEST_F(CReceiveWorkerTest, StopCutsABlockedReadShortAndPostsNoEndCode)
{
    ReceiveFromPty();
    WaitUntilPortOpen();
    m_pty.Send("1,SF,0,0060,0020,0015\r");
    // Lets the worker take the first line and block in the read for the next one.
    std::this_thread::sleep_for(100ms);
    const auto stop = Clock::now();
    m_worker.Stop();
    EXPECT_LT(Clock::now() - stop, kCutShortWithin);
    const Texts texts = m_listener.Texts();
    EXPECT_EQ(Texts(texts.end() - 2, texts.end()), (Texts{"シリアルポートクローズ", kDone}));
    EXPECT_TRUE(m_listener.EndCodes().empty());
    EXPECT_FALSE(m_port.IsOpen());
}

TEST_F(CReceiveWorkerTest, DebugSwitchLeavesThePortAloneUntilStopped)
{
    CPortMap::SetOverride(kPtyPort, m_pty.Device());
    CReceiveSession session;
    session.m_settings.m_nComPort = kPtyPort;
    // The session then posts its opening and closing texts without touching the port, and idles
    // until Stop.
    session.m_bDebug = true;
    m_worker.Start(session);
    std::this_thread::sleep_for(200ms);
    EXPECT_TRUE(m_worker.IsRunning());
    EXPECT_FALSE(m_port.IsOpen());
    m_worker.Stop();
    EXPECT_EQ(m_listener.Texts(), (Texts{"シリアルポートオープン", "シリアルポートクローズ", kDone}));
    EXPECT_TRUE(m_listener.EndCodes().empty());
}

TEST_F(CReceiveWorkerTest, RestartLeavesTheNewSessionAloneWithTheMeasurements)
{
    ReceiveFromPty();
    WaitUntilPortOpen();
    // A complete block, so the port session already holds one measurement. If it survived the
    // restart, the final count would be 4.
    m_pty.Send(JoinLines({"1,SF,0,0060,0020,0015", "4,FX,1308233600,1,2,3,4,5,6,7,8", "99998,,0"}, "\r"));
    std::this_thread::sleep_for(100ms);
    // Starts while the port session is still running. That session must end without an end code,
    // which is why a single code is expected below.
    ReadFile(m_folder.File("sample.txt", JoinLines(SampleLines(), "\n")));
    m_worker.Join();
    EXPECT_EQ(m_listener.EndCodes(), std::vector<int>{IReceiveListener::kSucceeded});
    EXPECT_EQ(m_measures.GetCount(), 3);  // the port's block is gone
    EXPECT_FALSE(m_port.IsOpen());
}

}  // namespace
