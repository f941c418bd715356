#pragma once
#include <filesystem>
#include <string>
#include <string_view>

// The program keeps paths as UTF-8 text. The system's path type takes them
// here, so that a Japanese name reaches Windows as the same UTF-16 name (a
// narrow path there would be read in the ANSI code page) and stays the same
// bytes elsewhere.
std::filesystem::path PathFromUtf8(std::string_view utf8);
std::string Utf8FromPath(const std::filesystem::path& path);
