/*
 * Sorts a command's arguments into positional ones and options, and turns option values into
 * numbers. SplitArgs fills the CommandArgs, which the lookups then read.
 */
#include "tools/CommandArgs.h"

#include <algorithm>
#include <exception>
#include <string_view>

std::string CommandArgs::Option(const std::string& name, const std::string& fallback) const
{
    const auto it = options.find(name);
    return it == options.end() ? fallback : it->second;
}

bool CommandArgs::IntegerOption(const std::string& name, int32_t& value) const
{
    return !Has(name) || ReadInteger(Option(name), value);
}

bool ReadInteger(const std::string& text, int32_t& value)
{
    std::size_t used = 0;
    try {
        // stoi throws when there are no digits or the number is out of range. It stops at trailing
        // text: "12x" gives used = 2 against a size of 3, so the result is false, though value
        // already holds 12.
        value = std::stoi(text, &used);
    } catch (const std::exception&) {
        return false;
    }
    return used == text.size();
}

namespace {

bool Names(std::initializer_list<const char*> names, const std::string& arg)
{
    return std::any_of(names.begin(), names.end(), [&](const char* name) { return arg == name; });
}

}  // namespace

bool SplitArgs(const std::vector<std::string>& args, std::initializer_list<const char*> valueOptions,
               CommandArgs& split, std::initializer_list<const char*> flagOptions)
{
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        if (!arg.starts_with("--")) {
            split.positional.push_back(arg);
            continue;
        }
        if (Names(flagOptions, arg)) {
            split.options.emplace(arg, std::string());
            continue;
        }
        if (!Names(valueOptions, arg) || i + 1 == args.size())
            return false;
        // The next argument is taken whatever it looks like, so a value may itself begin with a
        // dash, as in --measure -1.
        split.options.emplace(arg, args[++i]);
    }
    return true;
}
