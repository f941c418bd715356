/*
 * Runs the command its arguments name on descriptor 1 and returns that command's status.
 */
#include <iostream>
#include <string>
#include <vector>

#include "base/Utf8Arguments.h"
#include "tools/StandardOutput.h"

int main(int argc, char** argv)
{
    std::ios::sync_with_stdio(false);
    const std::vector<std::string> args = Utf8Arguments(argc, argv);
    return RunCommandWithOutput(args, 1, std::cerr);
}
