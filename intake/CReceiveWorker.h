#pragma once
#include "model/CComSettings.h"
#include "intake/IReceiveListener.h"

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>

class CMeasures;
class CRecordParser;
class CxTxtFile;
class CxComPort;
class ILogSink;
class QThread;

// What one receive session reads and how.
struct CReceiveSession {
    bool m_bFromFile = false;       // false: the serial port, true: m_strPath
    std::string m_strPath;          // the recorder text file (UTF-8 path)
    CComSettings m_settings;        // handed to the port before it opens
    bool m_bShowLines = true;       // post every received line
    bool m_bDebug = false;          // "ComDeb(0:Release,1:Debug)": leave the port alone
    ILogSink* m_pAppLog = nullptr;  // diagnostics of the trigger grouping
};

// One receive session on a thread of its own, without any window: reads the
// recorder's lines from the serial port or a text file, builds them into
// measures and tells the listener about every line, text and the outcome
// (codes 1 to 4). measures belongs to the worker while it runs.
//
// A session that is stopped ends quietly: it posts no end code, so whoever
// stopped it (to leave, or to start again) decides alone what comes next.
class CReceiveWorker {
public:
    CReceiveWorker(CxComPort& port, CMeasures& measures, IReceiveListener& listener);
    ~CReceiveWorker();
    CReceiveWorker(const CReceiveWorker&) = delete;
    CReceiveWorker& operator=(const CReceiveWorker&) = delete;

    // Starts a session; a running one is stopped first.
    void Start(const CReceiveSession& session);
    bool IsRunning() const;
    // Asks a running session to end: shortens the port's timeouts so that a
    // pending read returns within milliseconds. Returns at once.
    void RequestStop();
    // The running session's thread (for waiting while serving messages), or nullptr.
    QThread* Thread() const { return m_pThread.get(); }
    // Waits until the session has ended and lets go of its thread.
    void Join();
    // RequestStop, then Join.
    void Stop();

private:
    void Run();
    void PublishRunEnd();
    // Runs step; an exception becomes the session's error text (false).
    bool Guarded(const std::function<void()>& step);
    void RunSession();
    void ReadFile();
    bool OpenUnlessStopped(CxTxtFile& reader);
    void ReadPort();
    void OpenPort();
    // Cleans, shows and parses one line; true at the end of the data.
    bool HandleLine(char* text, size_t size, bool& first);
    void Post(IReceiveListener::Code code, const std::string& text) { m_listener.Post(code, text); }
    bool StopRequested() const { return m_bStop.load(std::memory_order_relaxed); }
    // Waits ms (-1: until stopped); false when the session was stopped.
    bool PauseUnlessStopped(int ms);

    CxComPort& m_port;
    CMeasures& m_measures;
    IReceiveListener& m_listener;
    CReceiveSession m_session;
    std::unique_ptr<CRecordParser> m_pParser;
    std::unique_ptr<QThread> m_pThread;
    std::atomic<bool> m_bStop{false};
    std::mutex m_stopLock;
    std::condition_variable m_stopped;
    // The end of Run, published under m_stopLock: Join waits for it through
    // the standard library, so everything the session wrote is ordered
    // before Join returns in terms a race checker can see (QThread's own
    // wait is hidden inside Qt).
    bool m_bRunEnded = true;
    std::condition_variable m_runEnded;
};
