#pragma once
#include <string>

// Turns the store's serial port number n (shown as "COM%d") into a device.
//
// Windows: "\\.\COM%d".
// Linux, fixed ranges so a number keeps its device when others come and go:
//   COM1  - COM4   /dev/ttyS0   - /dev/ttyS3    built-in ports
//   COM5  - COM12  /dev/ttyUSB0 - /dev/ttyUSB7  USB serial adapters
//   COM13 - COM20  /dev/ttyACM0 - /dev/ttyACM7  USB modem-class adapters
//   other numbers  no device unless overridden
// An override wins over the table: SetOverride (the shell feeds it from the
// profile) or the environment variable KVZ_COM<n>, e.g. KVZ_COM3=/dev/pts/4.
class CPortMap {
public:
    // The numbers the port search of the settings dialog tries.
    static constexpr int kSearchFirst = 1;
    static constexpr int kSearchLast = 20;

    // Device name of port n; empty when n has no device.
    static std::string DeviceName(int n);

    // Aims port n at device (an empty device removes the override).
    static void SetOverride(int n, const std::string& device);
};
