#include "Cli.h"

#include "AtomicFile.h"
#include "Error.h"
#include "ReportAssembly.h"

#include <algorithm>
#include <new>
#include <optional>
#include <ostream>

#ifndef ESITI_VERSION
#define ESITI_VERSION "unknown"
#endif

namespace esiti {

namespace {

constexpr const char* usage = "Usage: esiti-report FILE.xml [-o OUT.html]\n";

constexpr const char* help
    = "Writes the table report of an ANAC esiti XML file (law 190 procurement dataset)\n"
      "as HTML: the same bytes that esiti-viewer writes as esitiX.html.\n"
      "\n"
      "  -o, --output OUT.html  write the report to OUT.html (replaced whole, only once\n"
      "                         complete) instead of standard output\n"
      "  -h, --help             show this help and exit\n"
      "      --version          show the version and exit\n"
      "\n"
      "Errors are written to standard error; the exit status is 1 for an error and 2\n"
      "for a wrong command line.\n";

struct Options {
    std::string input;
    std::optional<std::string> output;
    bool help = false;
    bool version = false;
};

struct UsageError {
    std::string message;
};

Options parse(const std::vector<std::string>& args)
{
    Options options;
    bool haveInput = false;
    bool optionsEnded = false;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        if (!optionsEnded && arg.size() > 1 && arg[0] == '-') {
            if (arg == "--") {
                optionsEnded = true;
            } else if (arg == "-h" || arg == "--help") {
                options.help = true;
            } else if (arg == "--version") {
                options.version = true;
            } else if (arg == "-o" || arg == "--output") {
                if (i + 1 >= args.size())
                    throw UsageError{"option '" + arg + "' needs a file name"};
                options.output = args[++i];
            } else if (arg.rfind("--output=", 0) == 0) {
                options.output = arg.substr(9);
            } else {
                throw UsageError{"unknown option '" + arg + "'"};
            }
            continue;
        }
        if (haveInput)
            throw UsageError{"only one input file can be given"};
        options.input = arg;
        haveInput = true;
    }
    if (!haveInput && !options.help && !options.version)
        throw UsageError{"no input file given"};
    return options;
}

// "lot 120 of 1220" on one line, rewritten in place and cleared at the end.
class TerminalProgress : public ReportProgress {
public:
    explicit TerminalProgress(std::ostream& err)
        : m_err(err)
    {
    }
    ~TerminalProgress() override { clear(); }

    void BeginLots(std::size_t count) override
    {
        m_total = count;
        m_step = std::max<std::size_t>(1, count / 200);
    }

    void LotReached(std::size_t index) override
    {
        if (index % m_step != 0)
            return;
        const std::string line = "lot " + std::to_string(index) + " of " + std::to_string(m_total);
        m_err << '\r' << line << std::string(m_shown > line.size() ? m_shown - line.size() : 0, ' ')
              << std::flush;
        m_shown = std::max(m_shown, line.size());
    }

private:
    void clear()
    {
        if (m_shown > 0)
            m_err << '\r' << std::string(m_shown, ' ') << '\r' << std::flush;
    }

    std::ostream& m_err;
    std::size_t m_total = 0;
    std::size_t m_step = 1;
    std::size_t m_shown = 0;
};

class NoProgress : public ReportProgress {
public:
    void BeginLots(std::size_t) override {}
    void LotReached(std::size_t) override {}
};

std::string buildReport(const std::string& input, std::ostream& err, bool showProgress)
{
    if (showProgress) {
        TerminalProgress progress(err);
        return ReportFileBytes(AssembleReport(input, progress));
    }
    NoProgress progress;
    return ReportFileBytes(AssembleReport(input, progress));
}

} // namespace

int runCli(
    const std::vector<std::string>& args, std::ostream& out, std::ostream& err, bool showProgress)
{
    Options options;
    try {
        options = parse(args);
    } catch (const UsageError& error) {
        err << "esiti-report: " << error.message << '\n' << usage;
        return 2;
    }
    if (options.help) {
        out << usage << help;
        return 0;
    }
    if (options.version) {
        out << "esiti-report " << ESITI_VERSION << '\n';
        return 0;
    }

    try {
        const std::string bytes = buildReport(options.input, err, showProgress);
        if (options.output) {
            WriteFileAtomically(*options.output, bytes);
        } else {
            out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
            out.flush();
            if (!out)
                throw Error("Unable to write the report to standard output");
        }
    } catch (const Error& error) {
        err << "esiti-report: " << error.what() << '\n';
        return 1;
    } catch (const std::bad_alloc&) {
        err << "esiti-report: Not enough memory to build the report\n";
        return 1;
    }
    return 0;
}

} // namespace esiti
