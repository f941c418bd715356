#pragma once
#include <stdexcept>
#include <string>

// A file's bytes do not form what the reader expects: the file ends too
// early, a length prefix or a count is impossible, or a text cannot be
// written in code page 932. The description is shown to the user.
class CArchiveException : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The file system refused a read, write or open (disk full included).
class CFileException : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};
