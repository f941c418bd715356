#pragma once
// What every writer that replaces a file keeps, checked the same way for each
// of them (the atomic writer, the store, the PDF output, the profile): the old
// file's mode and owner stay; a symbolic link stays a link and the file it
// leads to is replaced; a link that leads nowhere and a read-only file are
// refused with nothing written. The rules run as the user the tests run as
// and, when that is root (whom the system lets write anything), once more as
// the unprivileged user "nobody" in a forked child.
#include "tests/common/AsOtherUser.h"
#include "tests/common/TestFiles.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

namespace ReplaceRules {

// Writes the file at path (UTF-8) in its own way; true when it says it wrote.
using Writer = std::function<bool(const std::string& path)>;

inline std::string Octal(unsigned mode)
{
    std::ostringstream text;
    text << std::oct << mode;
    return text.str();
}

inline unsigned ModeOf(const std::filesystem::path& p)
{
    struct stat st {};
    return ::lstat(p.c_str(), &st) == 0 ? st.st_mode & 07777 : 0u;
}


// A folder of the user's with the old file "f" in it, of that mode and owner.
inline std::filesystem::path FolderWithFile(const std::filesystem::path& folder, const TestUser& user, unsigned mode,
                                            uid_t fileOwner, gid_t fileGroup, const std::string& old)
{
    std::filesystem::create_directories(folder);
    WriteFileBytes(folder / "f", old);
    ::chmod((folder / "f").c_str(), mode);
    if (::chown((folder / "f").c_str(), fileOwner, fileGroup) != 0 || ::chown(folder.c_str(), user.uid, user.gid) != 0)
        ADD_FAILURE() << "cannot give " << folder << " to " << user.name;
    return folder / "f";
}

// One case: made by the test's own user, then written and checked as the user
// the rules run as; check returns what went wrong.
struct Case {
    std::string name;
    std::function<std::string(const Writer&)> check;
};

inline std::string Expect(bool holds, const std::string& caseName, const std::string& what)
{
    return holds ? std::string() : caseName + ": " + what + "\n";
}

// Writing f of that mode replaces its bytes and keeps mode and owner, with no
// file left beside it.
inline Case ModeKept(const std::filesystem::path& folder, const TestUser& user, const std::string& old, unsigned mode,
                     uid_t owner, gid_t group, const std::string& name)
{
    const auto f = FolderWithFile(folder, user, mode, owner, group, old);
    return {name, [=](const Writer& write) {
                std::string failures = Expect(write(f.string()), name, "not written");
                struct stat st {};
                ::stat(f.c_str(), &st);
                failures += Expect(ReadFileBytes(f) != old, name, "bytes not replaced");
                failures += Expect((st.st_mode & 07777) == mode, name, "mode now " + Octal(st.st_mode & 07777));
                failures += Expect(st.st_uid == owner && st.st_gid == group, name,
                                   "owner now " + std::to_string(st.st_uid) + ":" + std::to_string(st.st_gid));
                failures += Expect(NamesIn(folder) == std::vector<std::string>{"f"}, name, "other files beside");
                return failures;
            }};
}

// Writing f is refused and leaves f as it was, with nothing beside it.
inline Case Refused(const std::filesystem::path& folder, const TestUser& user, const std::string& old, unsigned mode,
                    uid_t owner, gid_t group, const std::string& name)
{
    const auto f = FolderWithFile(folder, user, mode, owner, group, old);
    return {name, [=](const Writer& write) {
                std::string failures = Expect(!write(f.string()), name, "written");
                failures += Expect(ReadFileBytes(f) == old, name, "bytes changed");
                failures += Expect(ModeOf(f) == mode, name, "mode changed");
                failures += Expect(NamesIn(folder) == std::vector<std::string>{"f"}, name, "other files beside");
                return failures;
            }};
}

// f is a link to a file in another folder (relative to its own): the link
// stays and the file it leads to is replaced, keeping its mode; or, when that
// file is missing, nothing is written anywhere.
inline Case Link(const std::filesystem::path& folder, const TestUser& user, const std::string& old, bool targetThere,
                 const std::string& name)
{
    const auto elsewhere = folder / "elsewhere";
    const auto here = folder / "here";
    if (targetThere)
        FolderWithFile(elsewhere, user, 0600, user.uid, user.gid, old);
    else
        std::filesystem::create_directories(elsewhere);
    std::filesystem::create_directories(here);
    std::filesystem::create_symlink("../elsewhere/f", here / "f");
    for (const auto& p : {folder, elsewhere, here, here / "f"}) {
        if (::lchown(p.c_str(), user.uid, user.gid) != 0)
            ADD_FAILURE() << "cannot give " << p << " to " << user.name;
    }
    return {name, [=](const Writer& write) {
                const bool written = write((here / "f").string());
                std::string failures = Expect(written == targetThere, name, written ? "written" : "not written");
                failures += Expect(std::filesystem::is_symlink(here / "f") &&
                                       std::filesystem::read_symlink(here / "f") == "../elsewhere/f",
                                   name, "the link is gone");
                failures += Expect(NamesIn(here) == std::vector<std::string>{"f"}, name, "other files beside the link");
                if (targetThere) {
                    failures += Expect(ReadFileBytes(elsewhere / "f") != old, name, "linked file not replaced");
                    failures += Expect(ModeOf(elsewhere / "f") == 0600, name, "linked file's mode changed");
                    failures += Expect(NamesIn(elsewhere) == std::vector<std::string>{"f"}, name,
                                       "other files beside the linked file");
                } else {
                    failures += Expect(NamesIn(elsewhere).empty(), name, "a file where the link leads");
                }
                return failures;
            }};
}

// The cases for user, in folder, made by the test's own user.
inline std::vector<Case> CasesFor(const std::filesystem::path& folder, const TestUser& user, const std::string& old)
{
    const uid_t u = user.uid;
    const gid_t g = user.gid;
    std::vector<Case> cases = {
        ModeKept(folder / "600", user, old, 0600, u, g, "mode 600"),
        ModeKept(folder / "640", user, old, 0640, u, g, "mode 640"),
        ModeKept(folder / "755", user, old, 0755, u, g, "mode 755"),
        Refused(folder / "444", user, old, 0444, u, g, "mode 444"),
        Refused(folder / "400", user, old, 0400, u, g, "mode 400"),
        Link(folder / "link", user, old, true, "link"),
        Link(folder / "dangling", user, old, false, "link to nothing"),
    };
    // Files of another user need root to make them.
    if (::geteuid() == 0) {
        const TestUser nobody = Nobody();
        if (u == 0)  // root keeps another user's file that user's
            cases.push_back(ModeKept(folder / "other", user, old, 0600, nobody.uid, nobody.gid, "another user's file"));
        else  // the user's folder would let a rename through, the file's bits do not
            cases.push_back(Refused(folder / "other", user, old, 0644, 0, 0, "root's file"));
    }
    return cases;
}

inline std::string RunCases(const std::vector<Case>& cases, const Writer& write)
{
    std::string failures;
    for (const Case& c : cases)
        failures += c.check(write);
    return failures;
}

// Checks every rule on write, in folders under base, each case's file holding
// old before it is written: as this user and, for root, as nobody too.
inline void Check(const std::filesystem::path& base, const std::string& old, const Writer& write)
{
    const TestUser me = CurrentUser();
    EXPECT_EQ(RunCases(CasesFor(base / "self", me, old), write), "") << "as " << me.name;
    if (me.uid != 0)
        return;
    const TestUser nobody = Nobody();
    const std::vector<Case> cases = CasesFor(base / "nobody", nobody, old);
    ::chmod(base.c_str(), 0755);  // a temporary folder may be its maker's alone
    EXPECT_EQ(RunAs(nobody, [&] { return RunCases(cases, write); }), "") << "as nobody";
}

}  // namespace ReplaceRules
