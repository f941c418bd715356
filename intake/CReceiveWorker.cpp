/*
 * Runs one receive session on its own thread, reading lines from a serial port or a text file,
 * passing them to the record parser and reporting to the listener. Start ends any earlier run
 * before launching Run, which clears the measurements, reads, closes the port and builds the
 * derived data, even after a read error. Stopping is cooperative: RequestStop sets m_bStop, wakes
 * the pauses and shortens the port timeouts, and the read loops then leave by themselves.
 * m_stopLock and its two conditions link the controlling thread with the worker.
 */
#include "intake/CReceiveWorker.h"

#include "intake/CxComPort.h"
#include "intake/RecordLineReader.h"
#include "intake/RecordParser.h"
#include "model/AsciiText.h"
#include "model/CMeasures.h"
#include "model/Cp932.h"
#include "base/CxException.h"
#include "base/CxTxtFile.h"
#include "base/Utf8Path.h"

#include <QThread>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <functional>
#include <thread>

namespace {

constexpr int kLinePauseMs = 1;
constexpr int kAfterOpenPauseMs = 300;
constexpr int kBeforeDerivePauseMs = 10;
constexpr int kLineTimeoutAfterFirstMs = 3000;
constexpr int kOpenRetryMs = 200;
constexpr auto kOpenWait = std::chrono::seconds(60);

// Recorder lines are code page 932; listeners get UTF-8.
std::string LineText(std::string_view bytes)
{
    return AsciiText::IsAscii(bytes) ? std::string(bytes) : Cp932::ToUtf8(bytes);
}

// The parser's data error quotes the offending line in code page 932.
std::string RecordErrorText(const CRecordError& error)
{
    const std::string text = error.what();
    const std::string dataError = "データ異常,";
    if (!text.starts_with(dataError))
        return text;
    // The prefix is already UTF-8, having matched the literal above, so only the quoted line after
    // it is converted.
    return dataError + LineText(std::string_view(text).substr(dataError.size()));
}

}  // namespace

CReceiveWorker::CReceiveWorker(CxComPort& port, CMeasures& measures, IReceiveListener& listener)
    : m_port(port), m_measures(measures), m_listener(listener)
{
}

CReceiveWorker::~CReceiveWorker()
{
    // The thread function uses this object, so the run must be over before the members are
    // destroyed.
    Stop();
}

void CReceiveWorker::Start(const CReceiveSession& session)
{
    // The earlier run has to end first, because it reads m_session and the flags that are replaced
    // next.
    Stop();
    m_session = session;
    m_bStop = false;
    m_bRunEnded = false;
    m_pThread.reset(QThread::create([this] {
        Run();
        PublishRunEnd();
    }));
    m_pThread->start();
}

bool CReceiveWorker::IsRunning() const
{
    return m_pThread && !m_pThread->isFinished();
}

void CReceiveWorker::RequestStop()
{
    if (!IsRunning())
        return;
    {
        // Setting the flag under the lock keeps PauseUnlessStopped from missing the wake-up
        // between testing the flag and going to sleep.
        std::lock_guard lock(m_stopLock);
        m_bStop = true;
    }
    m_stopped.notify_all();
    // A read may be waiting without a time limit for the recorder to start; the short timeouts let
    // it return so that the loop can notice the stop.
    m_port.SetCommTimeouts(1, 1, 1, 1, 1);
    m_port.SetLineTimeout(1);
}

void CReceiveWorker::Join()
{
    if (!m_pThread)
        return;
    {
        std::unique_lock lock(m_stopLock);
        // The flag stays set after the run, so joining a run that has already ended passes
        // straight through. Without a stop request this waits for the run to finish on its own.
        m_runEnded.wait(lock, [this] { return m_bRunEnded; });
    }
    m_pThread->wait();
    m_pThread.reset();
}

void CReceiveWorker::PublishRunEnd()
{
    // Notified under the lock, so the joiner cannot go on (and destroy the
    // worker) before the notification is done.
    std::lock_guard lock(m_stopLock);
    m_bRunEnded = true;
    m_runEnded.notify_all();
}

void CReceiveWorker::Stop()
{
    RequestStop();
    Join();
}

void CReceiveWorker::Run()
{
    bool success = Guarded([this] { RunSession(); });
    if (!m_session.m_bFromFile) {
        Post(IReceiveListener::kText, "シリアルポートクローズ");
        // A debug session never opened the port, so there is nothing to close.
        if (!m_session.m_bDebug)
            m_port.Close();
    }
    if (success)
        Post(IReceiveListener::kText, "後処理中...しばらくお待ちください");
    std::this_thread::sleep_for(std::chrono::milliseconds(kBeforeDerivePauseMs));
    // Blocks stored before an error are made complete as well.
    success = Guarded([this] { m_measures.BuildDerived(true, m_session.m_pAppLog); }) && success;
    m_pParser.reset();
    // A stopped run posts neither success nor failure.
    if (!StopRequested())
        Post(success ? IReceiveListener::kSucceeded : IReceiveListener::kFailed, "");
}

// Turns the exceptions caught here into an error message and a false result, so that Run can still
// close the port and build the derived data after a failed session.
bool CReceiveWorker::Guarded(const std::function<void()>& step)
{
    try {
        step();
        return true;
    } catch (const CRecordError& e) {
        Post(IReceiveListener::kError, RecordErrorText(e));
    } catch (const CxException& e) {
        Post(IReceiveListener::kError, e.GetMessage());
    } catch (const std::exception& e) {
        Post(IReceiveListener::kError, std::string("受信処理異常,") + e.what());
    }
    return false;
}

void CReceiveWorker::RunSession()
{
    // The old measurements are dropped before the source is opened, so they are gone even if
    // opening fails.
    m_measures.Clear();
    if (m_session.m_bFromFile)
        ReadFile();
    else
        ReadPort();
}

void CReceiveWorker::ReadFile()
{
    CxTxtFile reader;
    if (!m_session.m_strPath.empty())
        reader.SetPath(m_session.m_strPath);
    const std::string& path = reader.GetPath();
    Post(IReceiveListener::kText, "ファイルオープン:" + path);
    std::error_code ec;
    // With the error_code argument a failed file query counts as a missing file instead of
    // throwing an exception of its own.
    if (path.empty() || !std::filesystem::is_regular_file(PathFromUtf8(path), ec))
        throw CxException("ファイルが存在しません:" + path);
    if (!OpenUnlessStopped(reader)) {
        if (StopRequested())
            return;
        throw CxException("ファイルがオープン出来ません:" + path);
    }

    m_pParser = std::make_unique<CRecordParser>(m_measures);
    // The minimum of 1 prevents a division by zero for an empty file.
    const auto total = std::max<std::uintmax_t>(std::filesystem::file_size(PathFromUtf8(path), ec), 1);
    std::uintmax_t done = 0;
    int permille = -1;
    bool first = true;
    while (!StopRequested()) {
        std::string* line = reader.ReadLine();
        if (!line)
            break;
        done += reader.GetLineLength() + 1;
        // With 1250 of 5000 bytes done this gives 250. The cap is needed because one byte is added
        // per line for its ending, which can overshoot when the last line has none.
        const int now = static_cast<int>(std::min<std::uintmax_t>(done * 1000 / total, 1000));
        if (now != permille)
            m_listener.Progress(permille = now);
        // A line too long to be a record is damage: said, and read past.
        if (reader.IsLineSkipped())
            Post(IReceiveListener::kError, SkippedLineText(reader.GetLineNo(), reader.GetLineLength()));
        else if (HandleLine(line->data(), line->size(), first))
            break;
    }
    // The parser may end the session before the end of the file, so the full mark is reported
    // separately.
    if (!StopRequested())
        m_listener.Progress(1000);
}

// Tries every 200 ms for up to 60 s, as OpenFileRetry does, but gives up as
// soon as the session is stopped: a file locked by another program must not
// hold up "戻る".
bool CReceiveWorker::OpenUnlessStopped(CxTxtFile& reader)
{
    const auto deadline = std::chrono::steady_clock::now() + kOpenWait;
    for (;;) {
        const int result = reader.Open(std::chrono::milliseconds(0));
        // Only -3 leads to another try; 0 is success and other results fail at once.
        if (result != -3)
            return result == 0;
        // False comes back for both a timeout and a stop; ReadFile tells them apart with
        // StopRequested.
        if (std::chrono::steady_clock::now() >= deadline || !PauseUnlessStopped(kOpenRetryMs))
            return false;
    }
}

void CReceiveWorker::ReadPort()
{
    Post(IReceiveListener::kText, "シリアルポートオープン");
    if (m_session.m_bDebug) {
        // A negative time means no limit, so a debug session idles here until it is stopped.
        PauseUnlessStopped(-1);
        return;
    }
    OpenPort();
    m_port.SetLineTimeout(-1);  // the recorder may take any time to start
    if (!PauseUnlessStopped(kAfterOpenPauseMs))
        return;

    m_pParser = std::make_unique<CRecordParser>(m_measures);
    char buf[CxComPort::kMaxLine + 1];
    bool first = true;
    while (!StopRequested()) {
        std::this_thread::sleep_for(std::chrono::milliseconds(kLinePauseMs));
        int len = 0;
        if (m_port.ReadLine(buf, &len) != CxComPort::kLine) {
            // RequestStop cuts the timeouts short, so a failed read during a stop is the expected
            // way out and not a receive error.
            if (StopRequested())
                return;
            throw CxException("受信異常");
        }
        // Line feeds are removed wherever they stand and the length shrinks to match: "\nAB" goes
        // from 3 bytes to 2.
        len = static_cast<int>(std::remove(buf, buf + len, '\n') - buf);
        if (HandleLine(buf, static_cast<size_t>(len), first))
            return;
    }
}

void CReceiveWorker::OpenPort()
{
    m_port.Configure(m_session.m_settings);
    if (!m_port.Open())
        throw CxException("シリアルポートのオープンに失敗," + m_port.LastErrorText());
}

// Returns true when the parser wants no more lines, which ends either read loop.
bool CReceiveWorker::HandleLine(char* text, size_t size, bool& first)
{
    const std::string_view line = CleanLine(text, size);
    if (first) {
        first = false;
        Post(IReceiveListener::kText, m_session.m_bFromFile ? "ファイル読み込み中..." : "受信処理中...");
        // Once the recorder has begun sending, a silence longer than three seconds makes the port
        // read fail instead of waiting forever.
        m_port.SetLineTimeout(kLineTimeoutAfterFirstMs);
    }
    if (m_session.m_bShowLines)
        Post(IReceiveListener::kText, LineText(line));
    return m_pParser->HandleLine(line);
}

// Sleeps for up to ms milliseconds, but a stop ends the wait early. The result says whether the
// caller may go on.
bool CReceiveWorker::PauseUnlessStopped(int ms)
{
    std::unique_lock lock(m_stopLock);
    const auto stopped = [this] { return StopRequested(); };
    if (ms < 0)
        m_stopped.wait(lock, stopped);
    else
        m_stopped.wait_for(lock, std::chrono::milliseconds(ms), stopped);
    return !StopRequested();
}
