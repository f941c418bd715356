#pragma once
#include <array>
#include <iosfwd>
#include <streambuf>
#include <string>
#include <vector>

// A command's output on a file descriptor that keeps the system's reason
// for the first write that fails (std::cout keeps only that one failed).
class StandardOutput : public std::streambuf {
public:
    explicit StandardOutput(int fd) : m_fd(fd) {}
    StandardOutput(const StandardOutput&) = delete;
    StandardOutput& operator=(const StandardOutput&) = delete;

    // Writes what is buffered and closes the descriptor: 0, or the errno of
    // the first write or close that failed.
    int Close();

protected:
    int_type overflow(int_type c) override;
    std::streamsize xsputn(const char* data, std::streamsize size) override;
    int sync() override;

private:
    void WriteOut(const char* data, size_t size);

    int m_fd;
    int m_error = 0;
    std::array<char, 65536> m_buffer{};
};

// Runs the command named by args with its output on fd (standard output
// for kvztool): a failed write there fails the command with exit status 1
// and "kvztool <command>: cannot write standard output: <reason>" on err.
int RunCommandWithOutput(const std::vector<std::string>& args, int fd, std::ostream& err);
