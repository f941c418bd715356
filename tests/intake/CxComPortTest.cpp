/*
 * Checks the serial port class from its log formatting and terminator matching up to real reads
 * through a pseudo-terminal. In the fixture tests SetUp points the port at the pseudo-terminal,
 * Open applies the settings, and Read collects one line, with its result code and length, from
 * bytes that a test or a helper thread sends. Line timeouts are set after Open, which leaves its
 * own value of 5000 ms in place. The port map and the log are tested here too, because the port
 * gets its device name from the one and writes its traffic to the other.
 */
#include "intake/CComoneterm.h"
#include "intake/CPortMap.h"
#include "intake/CxComPort.h"
#include "tests/common/PtyRecorder.h"
#include "tests/common/TestFiles.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>
#include <utility>

#ifdef _WIN32
#include <windows.h>
#endif

namespace {

using Clock = std::chrono::steady_clock;

// The system's codes and names where they differ.
#ifdef _WIN32
constexpr uint32_t kFileNotFound = ERROR_FILE_NOT_FOUND;
constexpr uint32_t kInvalidSetting = ERROR_INVALID_PARAMETER;
constexpr const char* kNoSuchDevice = "\\\\.\\COM250";

// An empty value removes the variable, as the other branch does through unsetenv, so the tests can
// clean up the same way on both systems.
void SetEnvironment(const char* name, const char* value)
{
    _putenv_s(name, value);
}
#else
constexpr uint32_t kFileNotFound = ENOENT;
constexpr uint32_t kInvalidSetting = EINVAL;
constexpr const char* kNoSuchDevice = "/dev/kvz-no-such-port";

void SetEnvironment(const char* name, const char* value)
{
    if (*value)
        ::setenv(name, value, 1);
    else
        ::unsetenv(name);
}
#endif

long MsSince(Clock::time_point start)
{
    return static_cast<long>(std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count());
}

class CxComPortTest : public ::testing::Test {
protected:
    void SetUp() override { m_port.m_strDevice = m_pty.Device(); }

    CxComPort::ReadResult Read()
    {
        // Filling the buffer first makes a missing terminator or an unwritten byte show up as
        // stray x characters instead of passing by luck.
        std::memset(m_buf, 'x', sizeof m_buf);
        return m_port.ReadLine(m_buf, &m_len);
    }
    // Needs a Read before it: m_len starts at -1, which is no usable length.
    std::string Received() const { return std::string(m_buf, static_cast<size_t>(m_len)); }

    PtyRecorder m_pty;
    CxComPort m_port;
    char m_buf[CxComPort::kMaxLine + 1];
    int m_len = -1;
};

TEST(CxComPortDump, HexAndCharacterLinesStandUnderEachOther)
{
    const char bytes[] = {0x31, 0x2C, 0x46, 0x58, 0x0D};
    EXPECT_EQ(CxComPort::HexLine(bytes, 5), "31 2C 46 58 0D ");
    // Each byte takes three columns in both lines: "2C " above, " , " below. Names such as @CR
    // fill all three, which keeps the columns aligned after the indent of 36.
    EXPECT_EQ(CxComPort::CharLine(bytes, 5), std::string(36, ' ') + " 1  ,  F  X @CR");
}

TEST(CxComPortDump, ControlBytesHaveNamesOthersStayBlank)
{
    const char bytes[] = {0x02, 0x03, 0x04, 0x05, 0x06, 0x0A, 0x10, 0x15, 0x17, 0x00, 0x7F, char(0xE0)};
    // The first nine bytes have names. The last three, 0x00, 0x7F and 0xE0, give three blanks
    // each, hence the nine blanks at the end.
    EXPECT_EQ(CxComPort::CharLine(bytes, 12).substr(36), "@SX@EX@ET@EQ@AK@LF@DE@NK@EB         ");
}

TEST(CxComPortDump, HalfWidthKatakanaIsWrittenAsUtf8)
{
    // 0xDF is the last half-width katakana byte, one below the 0xE0 that stays blank above. Each
    // character grows to three UTF-8 bytes, so the columns match on screen but not in bytes.
    const char bytes[] = {char(0xB1), char(0xDF)};
    EXPECT_EQ(CxComPort::CharLine(bytes, 2).substr(36), " ｱ  ﾟ ");
}

TEST(CComoneterms, MatchesInListOrderAndRestartsTheOthers)
{
    CComoneterms cr({CComoneterm("\r")});
    EXPECT_FALSE(cr.Match('1'));
    EXPECT_TRUE(cr.Match('\r'));

    // Characters go in one at a time and progress is kept between calls, so the outcome depends on
    // what came before.
    CComoneterms pair({CComoneterm("\r\n"), CComoneterm("\n")});
    EXPECT_FALSE(pair.Match('\r'));
    EXPECT_FALSE(pair.Match('x'));
    EXPECT_TRUE(pair.Match('\n'));  // "\r\n" restarted by 'x'; "\n" completes
}

TEST(CPortMap, FixedRangesAndOverrides)
{
#ifdef _WIN32
    const std::pair<int, std::string> table[] = {{1, "\\\\.\\COM1"}, {20, "\\\\.\\COM20"}, {21, "\\\\.\\COM21"}};
#else
    // The entries are the edges of the ranges: 1 to 4 are ttyS from 0, 5 to 12 ttyUSB from 0, 13
    // to 20 ttyACM from 0. For example 12 gives 12 - 5 = 7. Number 21 has no device.
    const std::pair<int, std::string> table[] = {{1, "/dev/ttyS0"},    {4, "/dev/ttyS3"},    {5, "/dev/ttyUSB0"},
                                                 {12, "/dev/ttyUSB7"}, {13, "/dev/ttyACM0"}, {20, "/dev/ttyACM7"},
                                                 {21, ""}};
#endif
    for (const auto& [n, device] : table)
        EXPECT_EQ(CPortMap::DeviceName(n), device) << n;
    // Kept to compare with at the end, since the name for 21 differs between systems.
    const std::string device21 = CPortMap::DeviceName(21);

    SetEnvironment("KVZ_COM21", "/dev/pts/77");
    EXPECT_EQ(CPortMap::DeviceName(21), "/dev/pts/77");
    // Wins over the environment variable, which in turn wins over the fixed table.
    CPortMap::SetOverride(21, "/dev/pts/78");
    EXPECT_EQ(CPortMap::DeviceName(21), "/dev/pts/78");
    CPortMap::SetOverride(21, "");
    SetEnvironment("KVZ_COM21", "");
    EXPECT_EQ(CPortMap::DeviceName(21), device21);
}

TEST(CxComPortOpen, MissingPortFailsWithTheSystemsFileNotFoundCode)
{
    for (const char* device : {kNoSuchDevice, ""}) {
        CxComPort port;
        port.m_strDevice = device;
        port.m_nPort = 99;
        EXPECT_FALSE(port.Open()) << device;
        EXPECT_EQ(port.m_dwLastError, kFileNotFound) << device;
        EXPECT_FALSE(port.IsOpen());
        // The text can hold a literal 2 because the file-not-found code is 2 on both systems.
        EXPECT_EQ(port.LastErrorText(), CxComPort::SystemErrorText(kFileNotFound) + "ｴﾗｰNo:hex(2),dec(2)");
    }
}

TEST(CxComPortConfigure, TakesEachOfTheSixSettingsIntoItsOwnMember)
{
    CxComPort port;
    // Six different values, so two settings swapped on the way would show.
    port.Configure({.m_nComPort = 3,
                    .m_nBaudRate = 4800,
                    .m_nDataBits = 7,
                    .m_nStopBits = 1,
                    .m_nParity = 2,
                    .m_nFlowCtrl = 0});
    EXPECT_EQ(port.m_nPort, 3);
    EXPECT_EQ(port.m_nBaud, 4800);
    EXPECT_EQ(port.m_nByteSize, 7);
    EXPECT_EQ(port.m_nStopBits, 1);
    EXPECT_EQ(port.m_nParity, 2);
    EXPECT_EQ(port.m_nFlow, 0);
}

// The settings as the device took them, each case on a port of its own.
TEST(CxComPortOpen, AppliesTheSixSettingsToTheDevice)
{
    struct Case {
        int parity, stopBits, flow;
        bool parityOdd, parityStick, twoStopBits, rtsCts, xonXoff;
    };
    // Parity 1 is odd and 3 adds the stick bit to it. Stop bits 0 mean one and 2 mean two. Flow 1
    // is RTS/CTS, 2 is XON/XOFF in both directions.
    const Case cases[] = {
        {0, 0, 0, false, false, false, false, false},
        {3, 1, 2, true, true, true, false, true},  // 1.5 stop bits: two, where there are no halves
        {0, 2, 1, false, false, true, true, false},
        {1, 0, 2, true, false, false, false, true},
    };
    for (const Case& c : cases) {
        PtyRecorder pty;
        CxComPort port;
        port.m_strDevice = pty.Device();
        port.Configure({.m_nBaudRate = 9600,
                        .m_nDataBits = 8,  // a pseudo-terminal keeps 8 data bits
                        .m_nStopBits = c.stopBits,
                        .m_nParity = c.parity,
                        .m_nFlowCtrl = c.flow});
        ASSERT_TRUE(port.Open()) << port.LastErrorText();
        const LineSettings applied = pty.Settings();
        EXPECT_EQ(applied.baud, 9600);
        EXPECT_EQ(applied.dataBits, 8);
        EXPECT_EQ(applied.parityOdd, c.parityOdd) << c.parity;
        EXPECT_EQ(applied.parityStick, c.parityStick) << c.parity;
        EXPECT_EQ(applied.twoStopBits, c.twoStopBits) << c.stopBits;
        EXPECT_EQ(applied.rtsCts, c.rtsCts) << c.flow;
        EXPECT_EQ(applied.xonXoffOut, c.xonXoff) << c.flow;
        EXPECT_EQ(applied.xonXoffIn, c.xonXoff) << c.flow;
        EXPECT_EQ(port.m_nLineTimeout, 5000);
        EXPECT_EQ(port.m_ct[0], CxComPort::kMaxDword);
        EXPECT_EQ(port.m_ct[2], 1000u);
    }
}

TEST_F(CxComPortTest, UnsupportedDataBitsFailAndLeaveThePortClosed)
{
    m_port.Configure({.m_nDataBits = 4});
    EXPECT_FALSE(m_port.Open());
    // The device itself exists, so the failure comes from applying the settings, and Open has to
    // close again what it had opened.
    EXPECT_EQ(m_port.m_dwLastError, kInvalidSetting);
    EXPECT_FALSE(m_port.IsOpen());
}

TEST_F(CxComPortTest, ReadsLinesSentWithPauses)
{
    ASSERT_TRUE(m_port.Open());
    std::thread recorder([this] {
        m_pty.SendAfter(30, "1,F");
        // Cuts across the line boundary: the first Read must stop at the carriage return and leave
        // "2," for the second.
        m_pty.SendAfter(50, "X\r2,");
        m_pty.SendAfter(50, "abc\r");
    });
    // EXPECT and not ASSERT while the helper thread runs: an early return would destroy a thread
    // that was not joined and end the whole program.
    EXPECT_EQ(Read(), CxComPort::kLine);
    EXPECT_EQ(m_len, 5);
    EXPECT_STREQ(m_buf, "1,FX\r");
    EXPECT_EQ(Read(), CxComPort::kLine);
    EXPECT_STREQ(m_buf, "2,abc\r");
    recorder.join();
}

TEST_F(CxComPortTest, ThousandBytesWithoutCarriageReturnAreTooLong)
{
    ASSERT_TRUE(m_port.Open());
    m_pty.Send(std::string(1200, 'A'));
    EXPECT_EQ(Read(), CxComPort::kTooLong);
    // The limit is reached before the 1200 bytes are used up, and the 1000 bytes handed over must
    // hold no terminator.
    EXPECT_EQ(m_len, 1000);
    EXPECT_EQ(std::memchr(m_buf, '\0', 1000), nullptr);
    EXPECT_EQ(Received(), std::string(1000, 'A'));
}

TEST_F(CxComPortTest, SilenceInMidLineTimesOutWithThePartialBytes)
{
    ASSERT_TRUE(m_port.Open());
    // Replaces the 5000 ms that stand after Open, so the test needn't wait that long.
    m_port.SetLineTimeout(300);
    m_pty.Send("12");
    const auto start = Clock::now();
    EXPECT_EQ(Read(), CxComPort::kTimeout);
    EXPECT_GE(MsSince(start), 300);
    EXPECT_EQ(Received(), "12");
}

TEST_F(CxComPortTest, LineTimeoutMinusOneOutlastsThePortsReadTimeout)
{
    ASSERT_TRUE(m_port.Open());
    m_port.SetLineTimeout(-1);
    // Sent after 1300 ms, past the 1000 ms a port read lasts, so ReadLine has to go on reading
    // after an empty result.
    std::thread recorder([this] { m_pty.SendAfter(1300, "late\r"); });
    EXPECT_EQ(Read(), CxComPort::kLine);
    EXPECT_EQ(Received(), "late\r");
    recorder.join();
}

TEST_F(CxComPortTest, RecorderVanishingMidLineIsAReadError)
{
    ASSERT_TRUE(m_port.Open());
    m_pty.ReleaseSlave();
    // Without a time limit the result can't be a timeout, so the lost device alone ends the read.
    // The bytes received so far are still handed over.
    m_port.SetLineTimeout(-1);
    std::thread recorder([this] {
        m_pty.SendAfter(20, "1,2");
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        m_pty.Hangup();
    });
    EXPECT_EQ(Read(), CxComPort::kReadError);
    EXPECT_NE(m_port.m_dwLastError, 0u);
    EXPECT_EQ(Received(), "1,2");
    recorder.join();
}

TEST_F(CxComPortTest, ShortTimeoutsFromAnotherThreadCutABlockedReadShort)
{
    ASSERT_TRUE(m_port.Open());
    m_port.SetLineTimeout(-1);
    Clock::time_point stopped;
    std::thread stopper([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        stopped = Clock::now();
        m_port.SetCommTimeouts(1, 1, 1, 1, 1);
        // Needed as well as the line above: with -1 still in force, a port read that expires would
        // just be followed by another.
        m_port.SetLineTimeout(1);
    });
    EXPECT_EQ(Read(), CxComPort::kTimeout);
    // Joined before stopped is read, because the other thread writes it.
    stopper.join();
    EXPECT_LT(MsSince(stopped), kCutShortWithin.count());
}

TEST_F(CxComPortTest, CommLogHoldsSettingsTimeoutsAndTheHexDump)
{
    const auto dir = FreshTestFolder("kvz_comlog");
    // Has to precede Open, or the opening and the settings would be missing from the log.
    m_port.m_log.SetBase((dir / "COMM_").string());
    ASSERT_TRUE(m_port.Open());
    m_pty.Send("1,FX\r");
    EXPECT_EQ(Read(), CxComPort::kLine);
    m_port.Close();
    // Keeps the port from writing to the folder once it is removed below.
    m_port.m_log.SetBase("");

    std::string log;
    // Reads whatever log files there are, because the digit in the name depends on the current
    // date. Binary mode keeps the "\r\n" that the checks look for.
    for (const auto& entry : std::filesystem::directory_iterator(dir)) {
        std::ifstream in(entry.path(), std::ios::binary);
        log += std::string(std::istreambuf_iterator<char>(in), {});
    }
    std::filesystem::remove_all(dir);
    EXPECT_NE(log.find("port open " + m_pty.Device() + "\r\n"), std::string::npos);
    EXPECT_NE(log.find("BaudRate[115200 ], Parity[0], OutX[1], InX[1], ByteSize[8], Parity[0], StopBits[0]\r\n"),
              std::string::npos);
    EXPECT_NE(log.find("SetTimeout[5000]\r\n"), std::string::npos);
    EXPECT_NE(log.find("**>31 2C 46 58 0D \r\n" + std::string(36, ' ') + " 1  ,  F  X @CR\r\n"), std::string::npos);
    // The test sets no such timeout; the entry comes from the port's own calls up to and including
    // Close.
    EXPECT_NE(log.find("SetTimeout[1]\r\n"), std::string::npos);
}

}  // namespace
