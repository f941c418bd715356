#pragma once
#include <initializer_list>
#include <map>
#include <string>
#include <vector>

// A command's arguments: positional ones in order, options with their values.
struct CommandArgs {
    std::vector<std::string> positional;
    std::multimap<std::string, std::string> options;

    // The value of an option given once, or fallback when absent.
    std::string Option(const std::string& name, const std::string& fallback = {}) const;
};

// Splits args; every option named in valueOptions takes the next argument as
// its value, one named in flagOptions stands alone (its value is empty).
// False on any other option or a missing value.
bool SplitArgs(const std::vector<std::string>& args, std::initializer_list<const char*> valueOptions,
               CommandArgs& split, std::initializer_list<const char*> flagOptions = {});
