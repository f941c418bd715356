#include <iostream>
#include <string>
#include <vector>

#include "support/Utf8Arguments.h"
#include "tools/Command.h"

int main(int argc, char** argv)
{
    std::ios::sync_with_stdio(false);
    const std::vector<std::string> args = Utf8Arguments(argc, argv);
    const int status = RunCommand(args, std::cout, std::cerr);
    std::cout.flush();
    return status;
}
