/*
 * Turns the sample into input for receive tests and records what comes of it. SampleLines drops
 * the line ends so that JoinLines can add whichever end a test wants, and ScratchFolder holds
 * files for as long as the object lives. CollectingListener can be posted to on one thread while
 * the test waits on another: one mutex guards both of its lists, and the getters return copies.
 */
#pragma once
// Shared pieces of the receive tests: the sample recorder memory, a
// listener that collects what a session posts, and a scratch folder.
#include "intake/IReceiveListener.h"
#include "base/Utf8Path.h"

#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <string>
#include <vector>

#include <unistd.h>

// The lines of samples/sample.txt (three measurements), without line ends.
inline std::vector<std::string> SampleLines()
{
    std::ifstream in(std::string(KVZ_SOURCE_DIR) + "/samples/sample.txt", std::ios::binary);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) {
        // Binary mode keeps the carriage return of a CRLF file: "ab\r\n" arrives here as "ab\r"
        // and is stored as "ab".
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        lines.push_back(line);
    }
    return lines;
}

// The end follows the last line too: {"a", "b"} with "\r\n" gives "a\r\nb\r\n", and no lines give
// an empty text.
inline std::string JoinLines(const std::vector<std::string>& lines, const std::string& end)
{
    std::string text;
    for (const std::string& line : lines)
        text += line + end;
    return text;
}

class ScratchFolder {
public:
    ScratchFolder()
    {
        // The process id keeps test programs running side by side apart, the counter the folders
        // within one program.
        static int counter = 0;
        m_path = std::filesystem::temp_directory_path() /
                 ("kvz_receive_" + std::to_string(::getpid()) + "_" + std::to_string(++counter));
        std::filesystem::create_directories(m_path);
    }
    ~ScratchFolder() { std::filesystem::remove_all(m_path); }
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;

    std::string File(const std::string& name, const std::string& content) const
    {
        // The temporary stream closes at the end of this statement, so the content is written out
        // before the caller gets the path.
        std::ofstream(PathFromUtf8(FilePath(name)), std::ios::binary) << content;
        return FilePath(name);
    }
    // The folder and a file in it, in UTF-8 and the system's form.
    std::string Path() const { return Utf8FromPath(m_path); }
    std::string FilePath(const std::string& name) const { return Utf8FromPath(m_path / PathFromUtf8(name)); }
    // Everything the logs in the folder hold.
    std::string Logs() const
    {
        std::string text;
        for (const auto& entry : std::filesystem::directory_iterator(m_path)) {
            // The match is case-sensitive, and directory order is unspecified, so several logs may
            // be joined in any order.
            if (entry.path().extension() == ".LOG") {
                std::ifstream in(entry.path(), std::ios::binary);
                text.append(std::istreambuf_iterator<char>(in), {});
            }
        }
        return text;
    }

private:
    std::filesystem::path m_path;
};

class CollectingListener : public IReceiveListener {
public:
    struct Item {
        Code code;
        std::string text;
    };

    void Post(Code code, const std::string& text) override
    {
        {
            std::lock_guard lock(m_lock);
            m_items.push_back({code, text});
        }
        // Notifying after the lock is released lets a woken waiter take the mutex at once.
        m_changed.notify_all();
    }
    void Progress(int permille) override
    {
        std::lock_guard lock(m_lock);
        m_progress.push_back(permille);
    }

    // Waits until something with code was posted.
    bool WaitFor(int code, std::chrono::milliseconds timeout = std::chrono::seconds(10))
    {
        std::unique_lock lock(m_lock);
        // The condition is tested before sleeping, so a code posted earlier, even one already
        // waited for, returns true immediately.
        return m_changed.wait_for(lock, timeout, [&] {
            for (const Item& item : m_items) {
                if (item.code == code)
                    return true;
            }
            return false;
        });
    }
    std::vector<Item> Items() const
    {
        std::lock_guard lock(m_lock);
        return m_items;
    }
    // The texts posted with code 1 and 2, in order.
    std::vector<std::string> Texts() const
    {
        std::vector<std::string> texts;
        // Items() takes the lock itself; holding m_lock here as well would deadlock, since the
        // mutex is not recursive.
        for (const Item& item : Items()) {
            if (item.code == kText || item.code == kError)
                texts.push_back(item.text);
        }
        return texts;
    }
    std::vector<int> EndCodes() const
    {
        std::vector<int> codes;
        for (const Item& item : Items()) {
            if (item.code == kSucceeded || item.code == kFailed)
                codes.push_back(item.code);
        }
        return codes;
    }
    std::vector<int> ProgressSteps() const
    {
        std::lock_guard lock(m_lock);
        return m_progress;
    }

private:
    mutable std::mutex m_lock;
    std::condition_variable m_changed;
    std::vector<Item> m_items;
    std::vector<int> m_progress;
};
