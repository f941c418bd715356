#pragma once
#include <cstdint>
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
    bool Has(const std::string& name) const { return options.count(name) != 0; }
    // The option's value as a whole decimal number into value, which stays as
    // it is when the option is absent; false when the value is no such number.
    bool IntegerOption(const std::string& name, int32_t& value) const;
};

// Whether text is a whole decimal number (in the range of int32), into value.
bool ReadInteger(const std::string& text, int32_t& value);

// Splits args; every option named in valueOptions takes the next argument as
// its value, one named in flagOptions stands alone (its value is empty).
// False on any other option or a missing value.
bool SplitArgs(const std::vector<std::string>& args, std::initializer_list<const char*> valueOptions,
               CommandArgs& split, std::initializer_list<const char*> flagOptions = {});
