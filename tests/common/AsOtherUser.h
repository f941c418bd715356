#pragma once
// Tests of what an unprivileged user meets (a file it may not read or write)
// run in a forked child that has become that user: the tests run as root in
// CI, whom the system lets read and write anything.
#include <cerrno>
#include <functional>
#include <string>

#include <grp.h>
#include <pwd.h>
#include <sys/wait.h>
#include <unistd.h>

struct TestUser {
    uid_t uid;
    gid_t gid;
    std::string name;
};

inline TestUser CurrentUser()
{
    return {::geteuid(), ::getegid(), "uid " + std::to_string(::geteuid())};
}

// Looked up before any fork: a child of a threaded process must not ask the
// name service.
inline TestUser Nobody()
{
    const passwd* entry = ::getpwnam("nobody");
    return entry ? TestUser{entry->pw_uid, entry->pw_gid, "nobody"} : TestUser{65534, 65534, "nobody"};
}

// Runs fn, which returns what went wrong, in a child that has become user
// (unless it is that user already): the supplementary groups dropped, then
// the group, then the user.
inline std::string RunAs(const TestUser& user, const std::function<std::string()>& fn)
{
    int pipeFds[2];
    if (::pipe(pipeFds) != 0)
        return "pipe failed";
    const pid_t child = ::fork();
    if (child < 0)
        return "fork failed";
    if (child == 0) {
        ::close(pipeFds[0]);
        std::string failures;
        if (::geteuid() != user.uid &&
            (::setgroups(0, nullptr) != 0 || ::setresgid(user.gid, user.gid, user.gid) != 0 ||
             ::setresuid(user.uid, user.uid, user.uid) != 0))
            failures = "could not become " + user.name;
        else
            failures = fn();
        const char* p = failures.data();
        for (size_t left = failures.size(); left > 0;) {
            const ssize_t n = ::write(pipeFds[1], p, left);
            if (n <= 0)
                break;
            p += n;
            left -= static_cast<size_t>(n);
        }
        ::_exit(0);
    }
    ::close(pipeFds[1]);
    std::string reported;
    char buffer[4096];
    for (ssize_t n; (n = ::read(pipeFds[0], buffer, sizeof buffer)) != 0;) {
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            break;
        reported.append(buffer, static_cast<size_t>(n));
    }
    ::close(pipeFds[0]);
    int status = 0;
    ::waitpid(child, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        reported += "the child as " + user.name + " did not end normally\n";
    return reported;
}

