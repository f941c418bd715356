#pragma once
#include <iosfwd>
#include <string>
#include <vector>

// kvztool receive DEVICE-OR-NUMBER [--baud N] [--data-bits N] [--parity N]
//                 [--stop-bits N] [--flow N] OUT.DAT [--name NAME]
// Receives the recorder's memory from a serial port (a device path, or a
// port number mapped as the viewer maps it) until the end of the data,
// printing every progress and error text, and writes the measurements to a
// measurement data file. Nothing is written when the session fails.
int RunReceive(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);
