#pragma once
#include <cstdint>
#include <string>

// The system's own text for one of its error codes, in UTF-8: on Windows
// for a GetLastError() code (in the system's language), elsewhere for an
// errno value.
std::string SystemErrorText(uint32_t code);
