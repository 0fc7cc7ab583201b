#pragma once

#include <iosfwd>
#include <string>
#include <vector>

namespace esiti {

// esiti-report: `args` are the command-line arguments after the program name.
// The report goes to `out` (without -o); messages, and the progress line when
// `showProgress` is set, go to `err`. Returns the exit status: 0, 1 for an error,
// 2 for a usage error.
int runCli(const std::vector<std::string>& args, std::ostream& out, std::ostream& err,
    bool showProgress = false);

} // namespace esiti
