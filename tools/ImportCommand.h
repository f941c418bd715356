#pragma once
#include <iosfwd>
#include <string>
#include <vector>

// kvztool import STORE FILE.DAT --customer NAME
// Files a measurement data file under a customer of a store file (both
// created when missing), renamed N1, N2 ... when its name is taken, and
// saves the store atomically. A data file without a measurement, or a store
// that cannot be read, is refused and nothing is written.
int RunImport(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);
