#pragma once

#include "Cli.h"

#include <sstream>
#include <string>
#include <vector>

namespace esiti::test {

// What esiti-report did, run in process.
struct CliRun {
    int status;
    std::string out;
    std::string err;
};

inline CliRun runInProcess(const std::vector<std::string>& args)
{
    std::ostringstream out;
    std::ostringstream err;
    const int status = runCli(args, out, err);
    return {status, out.str(), err.str()};
}

} // namespace esiti::test
