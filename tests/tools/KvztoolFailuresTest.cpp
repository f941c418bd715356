// Every kvztool command against inputs that cannot be read and outputs that
// cannot be written, run as a user runs it: the program in a process of its
// own, its standard output on a pipe or on /dev/full. A failure exits 1 with
// one message naming the command, the file and the system's reason, and
// leaves every file that was there as it was.
#include "tests/common/AsOtherUser.h"
#include "tests/common/PtyRecorder.h"
#include "tests/common/ReceiveTestSupport.h"
#include "tests/common/TestFiles.h"
#include "tests/common/ToolRun.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace fs = std::filesystem;

namespace {

// How the program runs.
enum class Setup {
    plain,
    unprivileged,   // as root, dropped to nobody (whom mode 000 keeps out)
    fullOutput,     // standard output on /dev/full
    fullDisk,       // no file may grow past 256 bytes (RLIMIT_FSIZE): room for
                    // the serial port's lock file, none for a data file
};

struct ProcessRun {
    int status = -1;
    std::string out, err;
};

// Reads both pipes to their ends.
void ReadBoth(int outFd, int errFd, ProcessRun& run)
{
    pollfd fds[2] = {{outFd, POLLIN, 0}, {errFd, POLLIN, 0}};
    std::string* sinks[2] = {&run.out, &run.err};
    int remaining = (outFd >= 0) + 1;
    while (remaining > 0) {
        if (::poll(fds, 2, -1) < 0)
            continue;
        for (int i = 0; i < 2; ++i) {
            if (fds[i].fd < 0 || fds[i].revents == 0)
                continue;
            char buffer[4096];
            const ssize_t n = ::read(fds[i].fd, buffer, sizeof buffer);
            if (n > 0) {
                sinks[i]->append(buffer, static_cast<size_t>(n));
            } else {
                ::close(fds[i].fd);
                fds[i].fd = -1;
                --remaining;
            }
        }
    }
}

fs::path RuntimeFolder()
{
    static const fs::path folder = [] {
        const fs::path made = FreshTestFolder("kvz_failures_runtime");
        fs::permissions(made, fs::perms::owner_all);
        return made;
    }();
    return folder;
}

ProcessRun RunKvztool(const std::vector<std::string>& args, Setup setup)
{
    const std::string program = KVZ_BINARY_DIR "/tools/kvztool";
    std::vector<char*> argv{const_cast<char*>(program.c_str())};
    for (const std::string& arg : args)
        argv.push_back(const_cast<char*>(arg.c_str()));
    argv.push_back(nullptr);
    // Qt's runtime folder, which it asks for (and warns about when unset).
    const std::string runtime = "XDG_RUNTIME_DIR=" + RuntimeFolder().string();
    std::vector<char*> envp{const_cast<char*>(runtime.c_str())};
    for (char** e = environ; *e; ++e) {
        if (!std::string_view(*e).starts_with("XDG_RUNTIME_DIR="))
            envp.push_back(*e);
    }
    envp.push_back(nullptr);
    const TestUser nobody = Nobody();
    const bool drop = setup == Setup::unprivileged && ::geteuid() == 0;

    int outPipe[2] = {-1, -1};
    int errPipe[2] = {-1, -1};
    if (setup != Setup::fullOutput && ::pipe2(outPipe, O_CLOEXEC) != 0)
        return {};
    if (::pipe2(errPipe, O_CLOEXEC) != 0)
        return {};
    const int devFull = setup == Setup::fullOutput ? ::open("/dev/full", O_WRONLY | O_CLOEXEC) : -1;
    const pid_t pid = ::fork();
    if (pid < 0)
        return {};
    if (pid == 0) {
        // Only calls that are safe after fork in a threaded process.
        ::dup2(setup == Setup::fullOutput ? devFull : outPipe[1], STDOUT_FILENO);
        ::dup2(errPipe[1], STDERR_FILENO);
        if (setup == Setup::fullDisk) {
            ::signal(SIGXFSZ, SIG_IGN);
            const rlimit small{256, 256};
            ::setrlimit(RLIMIT_FSIZE, &small);
        }
        if (drop && (::setgroups(0, nullptr) != 0 || ::setresgid(nobody.gid, nobody.gid, nobody.gid) != 0 ||
                     ::setresuid(nobody.uid, nobody.uid, nobody.uid) != 0))
            ::_exit(126);
        ::execve(program.c_str(), argv.data(), envp.data());
        ::_exit(127);
    }
    if (devFull >= 0)
        ::close(devFull);
    if (outPipe[1] >= 0)
        ::close(outPipe[1]);
    ::close(errPipe[1]);
    ProcessRun run;
    ReadBoth(outPipe[0], errPipe[0], run);
    int status = 0;
    ::waitpid(pid, &status, 0);
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    return run;
}

// Every file under dir with its bytes and mode.
std::map<std::string, std::pair<std::string, fs::perms>> Snapshot(const fs::path& dir)
{
    std::map<std::string, std::pair<std::string, fs::perms>> files;
    for (const auto& entry : fs::recursive_directory_iterator(dir)) {
        const fs::perms perms = entry.symlink_status().permissions();
        const bool readable = entry.is_regular_file() && (perms & fs::perms::owner_read) != fs::perms::none;
        files[entry.path().string()] = {readable ? ReadFileBytes(entry.path()) : "", perms};
    }
    return files;
}

// The inputs a command may be handed, each by a case of the table.
enum Case { missing, folder, unreadable, empty, binary, full, kCases };
const char* const kCaseNames[] = {"missing file", "folder", "unreadable", "empty file", "binary file",
                                  "full output"};

// One command of the table: its arguments ("IN" stands for the case's
// file) and, for each case, the exit status and the start of the message
// ("" where the command says nothing: a success).
struct Row {
    std::string command;
    std::vector<std::string> args;
    int status[kCases];
    std::string message[kCases];
    std::vector<std::string> fullArgs;  // the run for `full`: the command at work
    Setup fullSetup;
};

class KvztoolFailures : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        dir = FreshTestFolder("kvz_failures");
        sample = (dir / "sample.txt").string();
        data = (dir / "data.DAT").string();
        store = (dir / "KVZ.DAT").string();
        fs::copy_file(std::string(KVZ_SOURCE_DIR) + "/samples/sample.txt", sample);
        ASSERT_TRUE(WriteSampleFiles(data, store));
        out = (dir / "out.DAT").string();
        pdf = (dir / "out.pdf").string();
        WriteFileBytes(fs::path(out), "an older data file");
        WriteFileBytes(fs::path(pdf), "%PDF an older report");
        fs::create_directory(dir / "folder");
        WriteFileBytes(dir / "empty", "");
        WriteFileBytes(dir / "binary", std::string("\x89PNG\r\n\x1a\n\0\0\0\rIHDR\xff\xfe", 18));
        // Readable but for its mode: the store (every reader takes one).
        fs::copy_file(store, dir / "unreadable");
        fs::permissions(dir / "unreadable", fs::perms::none);
    }
    static void TearDownTestSuite()
    {
        fs::remove_all(dir);
        fs::remove_all(RuntimeFolder());
    }

    static std::string CasePath(Case c)
    {
        const char* names[] = {"missing", "folder", "unreadable", "empty", "binary"};
        return (dir / names[c]).string();
    }

    static std::vector<std::string> WithInput(const std::vector<std::string>& args, const std::string& input)
    {
        std::vector<std::string> replaced = args;
        for (std::string& arg : replaced) {
            if (arg == "IN")
                arg = input;
        }
        return replaced;
    }

    static inline fs::path dir;
    static inline std::string sample, data, store, out, pdf;
};

std::string Opening(const std::string& command, const std::string& path, const char* reason)
{
    return "kvztool " + command + ": cannot open " + path + ": " + reason;
}

}  // namespace

TEST_F(KvztoolFailures, EveryCommandFailsAsAFailureAndLeavesTheFilesAlone)
{
    const auto cannotOpen = [](const std::string& command, Case c) {
        const char* reasons[] = {"No such file or directory", "Is a directory", "Permission denied"};
        return Opening(command, CasePath(c), reasons[c]);
    };
    const std::string stdoutFull = ": cannot write standard output: No space left on device";
    const std::string neither = ": neither a measurement data file nor a store file: ";
    const std::string noMeasurement = "測定データが見つかりませんでした";
    std::vector<Row> rows;
    // The commands that read a recorder text file.
    for (const std::string& command : {std::string("parse"), std::string("convert")}) {
        const bool writes = command == "convert";
        Row row{command,
                writes ? std::vector<std::string>{"convert", "IN", out} : std::vector<std::string>{"parse", "IN"},
                {1, 1, 1, writes ? 1 : 0, writes ? 1 : 0, 1},
                {cannotOpen(command, missing), cannotOpen(command, folder), cannotOpen(command, unreadable),
                 writes ? "kvztool convert: no measurement found in " + CasePath(empty)
                        : "kvztool parse: " + CasePath(empty) + ": " + noMeasurement,
                 writes ? "kvztool convert: no measurement found in " + CasePath(binary)
                        : "kvztool parse: " + CasePath(binary) + ": " + noMeasurement,
                 writes ? "kvztool convert: cannot write " + out + ": " : "kvztool parse" + stdoutFull},
                writes ? std::vector<std::string>{"convert", sample, out} : std::vector<std::string>{"parse", sample},
                writes ? Setup::fullDisk : Setup::fullOutput};
        rows.push_back(row);
    }
    // The commands that read a data file or a store, and write to standard output.
    const std::vector<std::pair<std::string, std::vector<std::string>>> readers = {
        {"dump", {"dump", "IN"}},
        {"sheet", {"sheet", "IN", "--customer", "Kanto", "--name", "測定", "--kind", "interval"}},
        {"compare", {"compare", "IN", "--customer", "Kanto", "--name", "測定"}},
        {"trend", {"trend", "IN", "--customer", "Kanto", "--name", "測定", "--channel", "1"}},
    };
    for (const auto& [command, args] : readers) {
        rows.push_back({command, args, {1, 1, 1, 1, 1, 1},
                        {cannotOpen(command, missing), cannotOpen(command, folder), cannotOpen(command, unreadable),
                         "kvztool " + command + neither + CasePath(empty),
                         "kvztool " + command + neither + CasePath(binary), "kvztool " + command + stdoutFull},
                        WithInput(args, store), Setup::fullOutput});
    }
    rows.push_back({"print", {"print", "IN", "--customer", "Kanto", "--name", "測定", pdf}, {1, 1, 1, 1, 1, 1},
                    {cannotOpen("print", missing), cannotOpen("print", folder), cannotOpen("print", unreadable),
                     "kvztool print" + neither + CasePath(empty), "kvztool print" + neither + CasePath(binary),
                     "kvztool print: cannot write " + pdf + ": "},
                    {"print", store, "--customer", "Kanto", "--name", "測定", pdf}, Setup::fullDisk});
    rows.push_back({"export", {"export", "IN", "--customer", "Kanto", "--name", "測定", out}, {1, 1, 1, 1, 1, 1},
                    {cannotOpen("export", missing), cannotOpen("export", folder), cannotOpen("export", unreadable),
                     "kvztool export: cannot read " + CasePath(empty) + ": データファイルを読み込めませんでした",
                     "kvztool export: cannot read " + CasePath(binary) + ": データファイルを読み込めませんでした",
                     "kvztool export: cannot write " + out + ": "},
                    {"export", store, "--customer", "Kanto", "--name", "測定", out}, Setup::fullDisk});
    // import reads a data file ...
    rows.push_back({"import", {"import", store, "IN", "--customer", "Tohoku"}, {1, 1, 1, 1, 1, 1},
                    {cannotOpen("import", missing), cannotOpen("import", folder), cannotOpen("import", unreadable),
                     "kvztool import: cannot read " + CasePath(empty) + ": ｱｰｶｲﾌﾞ異常",
                     "kvztool import: cannot read " + CasePath(binary) + ": ｱｰｶｲﾌﾞ異常",
                     "kvztool import: cannot write " + store + ": データファイルを保存できませんでした"},
                    {"import", store, data, "--customer", "Tohoku"}, Setup::fullDisk});
    // ... and refuses a store it cannot open or read (a missing one it makes).
    rows.push_back({"import", {"import", "IN", data, "--customer", "Tohoku"}, {0, 1, 1, 1, 1, 1},
                    {"", "kvztool import: cannot write " + CasePath(folder) + ": Is a directory",
                     cannotOpen("import", unreadable),
                     "kvztool import: cannot read " + CasePath(empty) + ": データファイルを読み込めませんでした",
                     "kvztool import: cannot read " + CasePath(binary) + ": データファイルを読み込めませんでした",
                     "kvztool import: cannot write " + store + ": データファイルを保存できませんでした"},
                    {"import", store, data, "--customer", "Tohoku"}, Setup::fullDisk});
    for (const Row& row : rows) {
        for (int c = 0; c < kCases; ++c) {
            const bool makesTheStore = row.status[c] == 0 && row.command == "import";
            if (makesTheStore)
                continue;  // a missing store is created: FileCommands.ImportRenamesATakenNameAndCreatesTheStore
            SCOPED_TRACE(row.command + " " + row.args[1] + ", " + kCaseNames[c]);
            const auto before = Snapshot(dir);
            const ProcessRun run =
                c == full ? RunKvztool(row.fullArgs, row.fullSetup)
                          : RunKvztool(WithInput(row.args, CasePath(static_cast<Case>(c))),
                                       c == unreadable ? Setup::unprivileged : Setup::plain);
            EXPECT_EQ(run.status, row.status[c]) << run.err;
            EXPECT_TRUE(run.err.starts_with(row.message[c])) << run.err;
            EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
            if (row.status[c] != 0 && row.fullSetup == Setup::fullDisk) {
                EXPECT_EQ(run.out, "");
            }
            EXPECT_TRUE(Snapshot(dir) == before);
        }
    }
}

TEST_F(KvztoolFailures, HelpAndVersionOnAFullOutputFail)
{
    for (const char* arg : {"--help", "--version"}) {
        const ProcessRun run = RunKvztool({arg}, Setup::fullOutput);
        EXPECT_EQ(run.status, 1) << arg;
        EXPECT_EQ(run.err, "kvztool: cannot write standard output: No space left on device\n") << arg;
    }
}

// The recorder's data arrives, but the data file cannot be written: nothing
// replaces the older file.
TEST_F(KvztoolFailures, ReceiveIntoAFullDiskKeepsTheOlderFile)
{
    PtyRecorder recorder;
    std::thread sender([&] { recorder.SendAfter(500, JoinLines(SampleLines(), "\r")); });
    const auto before = Snapshot(dir);
    const ProcessRun run = RunKvztool({"receive", recorder.Device(), out}, Setup::fullDisk);
    sender.join();
    EXPECT_EQ(run.status, 1) << run.err;
    EXPECT_NE(run.err.find("kvztool receive: cannot write " + out + ": "), std::string::npos) << run.err;
    EXPECT_EQ(run.out, "");
    EXPECT_TRUE(Snapshot(dir) == before);
}

TEST_F(KvztoolFailures, ReceiveFromWhatIsNoPortFails)
{
    for (int c = missing; c <= binary; ++c) {
        SCOPED_TRACE(kCaseNames[c]);
        const auto before = Snapshot(dir);
        const ProcessRun run = RunKvztool({"receive", CasePath(static_cast<Case>(c)), out},
                                          c == unreadable ? Setup::unprivileged : Setup::plain);
        EXPECT_EQ(run.status, 1) << run.err;
        EXPECT_NE(run.err.find("kvztool receive: " + CasePath(static_cast<Case>(c)) + ": シリアルポートのオープンに失敗,"),
                  std::string::npos)
            << run.err;
        EXPECT_TRUE(Snapshot(dir) == before);
    }
}

// An output that is no file (a device such as /dev/null, a pipe, a folder)
// would be replaced by a plain file, by root even in /dev: refused before
// any work, and left as it was.
TEST_F(KvztoolFailures, AnOutputThatIsNoFileIsRefused)
{
    const std::string pipe = (dir / "pipe").string();
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0644), 0);
    const auto before = Snapshot(dir);
    const struct {
        std::string output;
        std::string reason;
    } outputs[] = {{pipe, "not a regular file"}, {CasePath(folder), "Is a directory"}};
    for (const auto& [output, reason] : outputs) {
        const std::vector<std::vector<std::string>> runs = {
            {"convert", sample, output},
            {"export", store, "--customer", "Kanto", "--name", "測定", output},
            {"import", output, data, "--customer", "Tohoku"},
            {"print", data, output},
            {"receive", CasePath(missing), output},
        };
        for (const auto& args : runs) {
            const ToolRun run = RunTool(args);
            EXPECT_EQ(run.status, 1) << args[0];
            EXPECT_EQ(run.err, "kvztool " + args[0] + ": cannot write " + output + ": " + reason + "\n");
            EXPECT_EQ(run.out, "");
        }
    }
    EXPECT_TRUE(Snapshot(dir) == before);
    fs::remove(pipe);
}
