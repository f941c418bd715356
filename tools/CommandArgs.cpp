#include "tools/CommandArgs.h"

#include <algorithm>
#include <string_view>

std::string CommandArgs::Option(const std::string& name, const std::string& fallback) const
{
    const auto it = options.find(name);
    return it == options.end() ? fallback : it->second;
}

bool SplitArgs(const std::vector<std::string>& args, std::initializer_list<const char*> valueOptions,
               CommandArgs& split)
{
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        if (!arg.starts_with("--")) {
            split.positional.push_back(arg);
            continue;
        }
        const bool known = std::any_of(valueOptions.begin(), valueOptions.end(),
                                       [&](const char* name) { return arg == name; });
        if (!known || i + 1 == args.size())
            return false;
        split.options.emplace(arg, args[++i]);
    }
    return true;
}
