#pragma once
#include <iosfwd>
#include <span>
#include <string>
#include <vector>

// Exit statuses shared by every command.
enum ExitStatus : int { exitOk = 0, exitDataError = 1, exitUsage = 2 };

// One kvztool command: its arguments after the command name, standard
// output (UTF-8 JSON) and standard error (messages for people).
using CommandRun = int (*)(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

struct Command {
    const char* name;
    const char* usage;
    CommandRun run;
};

std::span<const Command> CommandTable();

// "kvztool <command>" when args[0] names a command, otherwise "kvztool":
// how a message about the run begins.
std::string CommandPrefix(const std::vector<std::string>& args);

// Runs the command named by args[0]; prints the usage of all commands when none matches.
int RunCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);
