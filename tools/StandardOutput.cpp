/*
 * Gathers a command's output in memory and writes it to a descriptor, keeping the errno of the
 * first failure. Small writes collect in the buffer; sync drains it when the next one does not
 * fit. Close must follow the command, since it sends the remaining bytes and yields the error that
 * replaces the exit status.
 */
#include "tools/StandardOutput.h"

#include <algorithm>
#include <cerrno>
#include <ostream>
#include <system_error>

#include <unistd.h>

#include "tools/Command.h"

StandardOutput::int_type StandardOutput::overflow(int_type c)
{
    // The first call finds no put area: sync sets one up, and empties it even after a failure, so
    // the character below has room.
    sync();
    if (traits_type::eq_int_type(c, traits_type::eof()))
        return traits_type::not_eof(c);
    *pptr() = traits_type::to_char_type(c);
    pbump(1);
    return c;
}

std::streamsize StandardOutput::xsputn(const char* data, std::streamsize size)
{
    if (pptr() && size <= epptr() - pptr()) {
        traits_type::copy(pptr(), data, static_cast<size_t>(size));
        pbump(static_cast<int>(size));
        return size;
    }
    // Buffered bytes go out first to keep the order; the new ones then bypass the buffer.
    sync();
    WriteOut(data, static_cast<size_t>(size));
    return size;
}

int StandardOutput::sync()
{
    if (pptr())
        WriteOut(pbase(), static_cast<size_t>(pptr() - pbase()));
    setp(m_buffer.data(), m_buffer.data() + m_buffer.size());
    return m_error == 0 ? 0 : -1;
}

// After a failure the rest goes nowhere: the command ends with the first reason.
void StandardOutput::WriteOut(const char* data, size_t size)
{
    while (size > 0 && m_error == 0) {
        // At most 1 GiB a call: Windows's write takes an unsigned int count.
        const auto chunk = static_cast<unsigned>(std::min<size_t>(size, size_t{1} << 30));
        const auto n = ::write(m_fd, data, chunk);
        if (n < 0 && errno == EINTR)
            continue;
        // A return of 0 counts as EIO, since retrying it could loop forever.
        if (n <= 0) {
            m_error = n < 0 ? errno : EIO;
            return;
        }
        data += n;
        size -= static_cast<size_t>(n);
    }
}

int StandardOutput::Close()
{
    sync();
    if (::close(m_fd) != 0 && m_error == 0 && errno != EINTR)
        m_error = errno;
    return m_error;
}

int RunCommandWithOutput(const std::vector<std::string>& args, int fd, std::ostream& err)
{
    StandardOutput buffer(fd);
    std::ostream out(&buffer);
    int status = RunCommand(args, out, err);
    if (const int error = buffer.Close(); error != 0) {
        err << CommandPrefix(args) << ": cannot write standard output: " << std::generic_category().message(error)
            << '\n';
        status = exitDataError;
    }
    return status;
}
