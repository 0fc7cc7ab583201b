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

// A file name as JSON writes it (Windows names hold backslashes).
inline std::string jsonName(const std::string& name)
{
    std::string escaped;
    for (char c : name) {
        if (c == '\\' || c == '"')
            escaped += '\\';
        escaped += c;
    }
    return escaped;
}

inline CliRun runInProcess(const std::vector<std::string>& args)
{
    std::ostringstream out;
    std::ostringstream err;
    const int status = runCli(args, out, err);
    return {status, out.str(), err.str()};
}

} // namespace esiti::test
