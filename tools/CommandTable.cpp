/*
 * Picks the function that runs a command line by its first argument. The table holds each
 * command's name, usage line and function, and the lookup, the usage text and the help all read
 * from it, so a new row shows up in each of them. RunCommand handles the help words and --version
 * itself, then looks in the table and hands the remaining arguments to the function found. Usage
 * that was asked for goes to out with exitOk; usage shown because of a mistake goes to err with
 * exitUsage.
 */
#include <ostream>

#include "tools/Command.h"
#include "tools/ConvertCommand.h"
#include "tools/DumpCommand.h"
#include "tools/ExportCommand.h"
#include "tools/HistoryCommands.h"
#include "tools/ImportCommand.h"
#include "tools/ParseCommand.h"
#include "tools/PrintCommand.h"
#include "tools/ReceiveCommand.h"
#include "tools/SheetCommand.h"

namespace {

// Adding a command: its file pair, and one row here.
constexpr Command kCommands[] = {
    {"parse", "kvztool parse [--trigg-grouping N] [--summary] FILE", &RunParse},
    {"dump", "kvztool dump FILE", &RunDump},
    {"convert", "kvztool convert IN.txt OUT.DAT [--name NAME] [--ch-name K=TEXT ...]", &RunConvert},
    {"import", "kvztool import STORE FILE.DAT --customer NAME", &RunImport},
    {"export", "kvztool export STORE --customer NAME --name MEASNAME OUT.DAT", &RunExport},
    {"sheet", "kvztool sheet FILE [--customer NAME --name MEASNAME] [--measure N] --kind interval|outage|trigger [--order 0|1|2] [--json] [--encoding utf-8|cp932]", &RunSheet},
    {"print", "kvztool print FILE [--customer NAME --name MEASNAME] [--measure N] [--from \"YYYY/MM/DD HH:MM:SS\"] [--to \"YYYY/MM/DD HH:MM:SS\"] [--targets N] [--page-size A4|A3|B5|Letter] [--landscape] [--margins TOP,BOTTOM,LEFT,RIGHT] OUT.pdf", &RunPrint},
    {"compare", "kvztool compare FILE --customer NAME --name MEASNAME [--channels 1,3,5] [--json] [--encoding utf-8|cp932]", &RunCompare},
    {"trend", "kvztool trend FILE --customer NAME --name MEASNAME --channel K [--json] [--encoding utf-8|cp932]", &RunTrend},
    {"receive", "kvztool receive DEVICE-OR-NUMBER [--baud N --data-bits N --parity N --stop-bits N --flow N] OUT.DAT [--name NAME]", &RunReceive},
};

// The help and --version lines are written out here because they have no row in the table.
void PrintUsage(std::ostream& stream)
{
    stream << "usage:\n";
    for (const Command& command : kCommands)
        stream << "  " << command.usage << '\n';
    stream << "  kvztool help [COMMAND]\n"
              "  kvztool --version\n"
              "exit status: 0 success, 1 the data could not be read or written, 2 usage error\n";
}

// Compares the whole name, case included, so neither "Dump" nor "du" finds "dump". The pointer
// returned refers to the static table and stays valid; it is null when there is no such row.
const Command* FindCommand(const std::string& name)
{
    for (const Command& command : kCommands) {
        if (name == command.name)
            return &command;
    }
    return nullptr;
}

// "kvztool help" and "kvztool help COMMAND".
int RunHelp(const std::vector<std::string>& args, std::ostream& out, std::ostream& err)
{
    // args[0] is the help word itself, so "kvztool help dump" arrives as {"help", "dump"} and the
    // command asked about is args[1].
    if (args.size() < 2) {
        PrintUsage(out);
        return exitOk;
    }
    const Command* command = FindCommand(args[1]);
    if (!command || args.size() > 2) {
        err << "kvztool: unknown command: " << args[1] << '\n';
        PrintUsage(err);
        return exitUsage;
    }
    out << "usage: " << command->usage << '\n';
    return exitOk;
}

} // namespace

// The span views the static table, so callers may keep it without copying.
std::span<const Command> CommandTable()
{
    return kCommands;
}

// Gives the start of a message for these arguments: {"dump", "a.DAT"} gives "kvztool dump", while
// no arguments, an unknown word or "help" give plain "kvztool".
std::string CommandPrefix(const std::vector<std::string>& args)
{
    return !args.empty() && FindCommand(args[0]) ? "kvztool " + args[0] : "kvztool";
}

int RunCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err)
{
    // This must come first, as the tests below read args[0].
    if (args.empty()) {
        PrintUsage(err);
        return exitUsage;
    }
    if (args[0] == "help" || args[0] == "--help" || args[0] == "-h")
        return RunHelp(args, out, err);
    if (args[0] == "--version") {
        out << "kvztool " << KVZ_VERSION << '\n';
        return exitOk;
    }
    // The command's own name is cut off before the call: {"dump", "a.DAT"} reaches RunDump as
    // {"a.DAT"}, so a command counts its arguments from 0.
    if (const Command* command = FindCommand(args[0]))
        return command->run(std::vector<std::string>(args.begin() + 1, args.end()), out, err);
    err << "kvztool: unknown command: " << args[0] << '\n';
    PrintUsage(err);
    return exitUsage;
}
