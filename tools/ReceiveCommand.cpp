/*
 * Receives measurements from a serial port into a CMeasures and writes them to a data file.
 * RunReceive takes the steps in order and stops at the first failure, so the file is written only
 * after Receive has returned true. Inside Receive a CReceiveWorker runs the session and reports to
 * a PrintingListener, whose end code, read after Join, decides whether it succeeded.
 */
#include "tools/ReceiveCommand.h"

#include <QCoreApplication>

#include <algorithm>
#include <memory>
#include <mutex>
#include <nlohmann/json.hpp>
#include <ostream>
#include <utility>

#include "intake/CPortMap.h"
#include "intake/CReceiveWorker.h"
#include "intake/CxComPort.h"
#include "intake/RecordParser.h"
#include "model/CMeasures.h"
#include "model/DAT_measure.h"
#include "tools/Command.h"
#include "tools/CommandArgs.h"
#include "tools/CommandFiles.h"

namespace {

constexpr const char* kUsage =
    "usage: kvztool receive DEVICE-OR-NUMBER [--baud N] [--data-bits N] [--parity N] [--stop-bits N] [--flow N] "
    "OUT.DAT [--name NAME]\n";

struct ReceiveOptions {
    std::string port;  // a device path, or a port number
    std::string outPath;
    std::string name;
    CComSettings settings;
};

// Tells a port number from a device path: "3" is a number, while "0" and "/dev/ttyS0" are both
// taken as device paths.
bool IsPortNumber(const std::string& text)
{
    int32_t number = 0;
    return ReadInteger(text, number) && number > 0;
}

bool ReadOptions(const std::vector<std::string>& args, ReceiveOptions& options)
{
    // Ties each numeric option to its settings field. The pointers write straight into the
    // caller's options, so a failure midway can leave some fields changed; RunReceive drops the
    // options in that case.
    const std::pair<const char*, int32_t*> numbers[] = {
        {"--baud", &options.settings.m_nBaudRate},   {"--data-bits", &options.settings.m_nDataBits},
        {"--parity", &options.settings.m_nParity},   {"--stop-bits", &options.settings.m_nStopBits},
        {"--flow", &options.settings.m_nFlowCtrl},
    };
    CommandArgs split;
    if (!SplitArgs(args, {"--name", "--baud", "--data-bits", "--parity", "--stop-bits", "--flow"}, split) ||
        split.positional.size() != 2)
        return false;
    options.name = split.Option("--name", options.name);
    for (const auto& [name, value] : numbers) {
        if (!split.IntegerOption(name, *value))
            return false;
    }
    options.port = split.positional[0];
    options.outPath = split.positional[1];
    return true;
}

// Prints the session's texts as they come, an error after the command and
// the device, and keeps its end code.
class PrintingListener : public IReceiveListener {
public:
    PrintingListener(std::ostream& err, std::string errorPrefix) : m_err(err), m_errorPrefix(std::move(errorPrefix)) {}

    // A code other than kText and kError is taken as the end of the session, and a later one
    // replaces an earlier one. endl flushes, so progress shows while the session is still running.
    void Post(Code code, const std::string& text) override
    {
        std::lock_guard lock(m_lock);
        if (code == kText)
            m_err << text << std::endl;
        else if (code == kError)
            m_err << m_errorPrefix << text << std::endl;
        else
            m_nEndCode = code;
    }
    int EndCode() const
    {
        std::lock_guard lock(m_lock);
        return m_nEndCode;
    }

private:
    // Guards the stream and the end code, so that posts from another thread neither mix their
    // lines nor race with EndCode. It is mutable because EndCode is const and still has to lock.
    mutable std::mutex m_lock;
    std::ostream& m_err;
    const std::string m_errorPrefix;
    int m_nEndCode = 0;
};

// The serial port waits in an event loop, which needs an application object.
std::unique_ptr<QCoreApplication> EnsureApplication()
{
    if (QCoreApplication::instance())
        return nullptr;
    // QCoreApplication refers to argc and argv for as long as it lives, hence the static storage.
    static int argc = 1;
    static char name[] = "kvztool";
    static char* argv[] = {name, nullptr};
    return std::make_unique<QCoreApplication>(argc, argv);
}

bool Receive(const ReceiveOptions& options, CMeasures& measures, std::ostream& err)
{
    const auto app = EnsureApplication();
    CxComPort port;
    CReceiveSession session;
    session.m_settings = options.settings;
    // A number goes into the settings and leaves the port's device path unset; any other text
    // becomes the device path.
    if (IsPortNumber(options.port))
        ReadInteger(options.port, session.m_settings.m_nComPort);
    else
        port.m_strDevice = options.port;
    session.m_bShowLines = false;
    // Used only in messages: a port number is shown as the device it maps to.
    const std::string device = port.m_strDevice.empty() ? CPortMap::DeviceName(session.m_settings.m_nComPort)
                                                        : port.m_strDevice;
    const std::string errorPrefix = "kvztool receive: " + device + ": ";
    PrintingListener listener(err, errorPrefix);
    // Declared after the port and the listener it is given, so it is destroyed before them.
    CReceiveWorker worker(port, measures, listener);
    worker.Start(session);
    worker.Join();
    if (listener.EndCode() != IReceiveListener::kSucceeded)
        return false;
    // A session that ends well but brings no measurement counts as a failure too, which keeps
    // RunReceive from writing an empty data file.
    if (measures.GetCount() == 0) {
        err << errorPrefix << kNoMeasurementText << '\n';
        return false;
    }
    return true;
}

bool WriteDataFile(const std::string& path, CMeasures& measures, std::ostream& err)
{
    // Nothing uses the reporter by name, but it has to live through the write. As an unnamed
    // temporary it would be gone before DataFileSerialize starts.
    FileFailureReporter reporter(err, "receive", "write", path);
    return DataFileSerialize(path, measures, true);
}

}  // namespace

int RunReceive(const std::vector<std::string>& args, std::ostream& out, std::ostream& err)
{
    ReceiveOptions options;
    if (!ReadOptions(args, options)) {
        err << kUsage;
        return exitUsage;
    }
    if (!CheckOutput("receive", options.outPath, err))
        return exitDataError;
    CMeasures measures;
    if (!Receive(options, measures, err))
        return exitDataError;
    // The name is set before the write, as WriteDataFile is given only the measurements and the
    // path.
    measures.m_strName = options.name;
    if (!WriteDataFile(options.outPath, measures, err))
        return exitDataError;
    out << nlohmann::ordered_json{{"result", "ok"}, {"measures", measures.GetCount()}, {"file", options.outPath}}.dump()
        << '\n';
    return exitOk;
}
