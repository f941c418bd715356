#pragma once
#include <string>

// What a file handed to the viewer is, by its first bytes (the counted
// signature every store file and measurement data file starts with), never
// by its name.
enum class StoreFileKind { store, measurementData, other, unreadable };

StoreFileKind KindOfFile(const std::string& path);
