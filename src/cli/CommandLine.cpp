/*
 * Turns the argument list into a CommandLine in one pass from left to right. A cursor hands out
 * each argument in turn, and a chain of tests matches it to a flag, to an option whose value is in
 * the same or the next argument, or to the inputs. Small converters turn a value's text into an
 * enum, number or size and throw UsageError when it does not fit, so parsing stops at the first
 * bad argument. Whether the options go together is not decided here.
 */
#include "CommandLine.h"

#include <charconv>
#include <cstddef>
#include <cstdlib>
#include <string_view>

namespace esiti {

namespace {

// A cursor over the arguments. It keeps a reference to the caller's vector, which must outlive it,
// and the strings it returns by reference stay valid as it moves on.
class Arguments {
public:
    explicit Arguments(const std::vector<std::string>& args)
        : m_args(args)
    {
    }

    bool done() const { return m_next >= m_args.size(); }
    // Call only when done() is false: the index is not checked here.
    const std::string& next() { return m_args[m_next++]; }

    // The value of an option given as "-o VALUE", "--output VALUE" or "--output=VALUE";
    // nullopt when `arg` is not that option.
    std::optional<std::string> value(
        const std::string& arg, std::string_view shortName, std::string_view longName)
    {
        // The next argument is taken as the value whatever it looks like: "-o --check" names an
        // output "--check". Options without a short name pass "", which cannot match, as the
        // parser sends empty arguments to the inputs first.
        if (arg == shortName || arg == longName) {
            if (done())
                throw UsageError{"option '" + arg + "' needs a value"};
            return next();
        }
        // The size test keeps the index after the name in range, and the '=' keeps a longer name
        // from matching: "--outputs=x" is not "--output". "--output=" gives an empty value, not a
        // missing one.
        if (arg.size() > longName.size() && arg.compare(0, longName.size(), longName) == 0
            && arg[longName.size()] == '=')
            return arg.substr(longName.size() + 1);
        return std::nullopt;
    }

private:
    const std::vector<std::string>& m_args;
    std::size_t m_next = 0;
};

SchemaChoice schemaChoice(const std::string& version)
{
    if (version == "1.0")
        return SchemaChoice::Version10;
    if (version == "1.1")
        return SchemaChoice::Version11;
    throw UsageError{"unknown schema version '" + version + "' (1.0 or 1.1)"};
}

ViewMode viewMode(const std::string& name)
{
    if (name == "esiti")
        return ViewMode::Esiti;
    if (name == "indice")
        return ViewMode::Indice;
    throw UsageError{"unknown stylesheet view '" + name + "' (esiti or indice)"};
}

ExportFormat exportFormat(const std::string& name)
{
    if (name == "xlsx")
        return ExportFormat::Xlsx;
    if (name == "csv")
        return ExportFormat::Csv;
    if (name == "csv-lotti")
        return ExportFormat::CsvLots;
    if (name == "csv-dati")
        return ExportFormat::CsvData;
    if (name == "csv-lotti-dati")
        return ExportFormat::CsvLotsData;
    if (name == "sqlite")
        return ExportFormat::Sqlite;
    throw UsageError{"unknown export format '" + name
        + "' (xlsx, csv, csv-lotti, csv-dati, csv-lotti-dati or sqlite)"};
}

Language language(const std::string& code)
{
    if (const auto named = languageNamed(code))
        return *named;
    throw UsageError{"unknown language '" + code + "' (it or de)"};
}

int portNumber(const std::string& text)
{
    int port = 0;
    // from_chars skips no blanks and stops at the first character that is no digit, so the end has
    // to be checked too: "80a" parses as 80 but is refused for the "a" left over. "-5" parses
    // whole and is refused by the range.
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), port);
    if (error != std::errc() || end != text.data() + text.size() || port < 1 || port > 65535)
        throw UsageError{"invalid port '" + text + "' (1 to 65535)"};
    return port;
}

// The name is kept as text once checked, so later code can compare it with "json" without meeting
// another spelling.
std::string checkFormat(const std::string& name)
{
    if (name != "text" && name != "json")
        throw UsageError{"unknown format '" + name + "' (text or json)"};
    return name;
}

// A whole number from `least` on, for an option such as --parallel.
std::uint64_t wholeNumber(const std::string& option, const std::string& text, std::uint64_t least)
{
    std::uint64_t value = 0;
    // With an unsigned type from_chars takes no minus sign, so "-1" is an error here and does not
    // wrap to a huge number. Empty text and a value too large for 64 bits are errors as well.
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size() || value < least)
        throw UsageError{"option '" + option + "' needs a whole number from "
            + std::to_string(least) + ", not '" + text + "'"};
    return value;
}

// A size in bytes, with K, M or G for kilo-, mega- or gigabytes.
std::uint64_t byteSize(const std::string& text)
{
    std::string digits = text;
    std::uint64_t unit = 1;
    if (!digits.empty()) {
        switch (digits.back()) {
        case 'K':
        case 'k':
            unit = 1024;
            break;
        case 'M':
        case 'm':
            unit = 1024 * 1024;
            break;
        case 'G':
        case 'g':
            unit = 1024ull * 1024 * 1024;
            break;
        }
        // A unit above 1 means a suffix was found, and only then is the last character dropped.
        // "10M" becomes "10" with a unit of 1048576, giving 10485760 bytes; "M" alone leaves no
        // digits and is refused below.
        if (unit > 1)
            digits.pop_back();
    }
    return wholeNumber("--max-size", digits, 1) * unit;
}

// Seconds, possibly with a fraction: "0.5".
double seconds(const std::string& option, const std::string& text)
{
    char* end = nullptr;
    const double value = std::strtod(text.c_str(), &end);
    // Empty text needs its own test, since strtod then stops at the start, which is also the end.
    // Writing !(value >= 0) refuses NaN along with negative numbers, and the upper limit refuses
    // infinity.
    if (text.empty() || end != text.c_str() + text.size() || !(value >= 0) || value > 86400)
        throw UsageError{"option '" + option + "' needs seconds, not '" + text + "'"};
    return value;
}

} // namespace

// An option given twice keeps its last value, while inputs add up in the order typed.
CommandLine parseCommandLine(const std::vector<std::string>& args)
{
    CommandLine line;
    bool optionsEnded = false;
    Arguments arguments(args);
    while (!arguments.done()) {
        const std::string& arg = arguments.next();
        // A lone "-" and an empty argument count as inputs, as does everything after "--", even
        // when it starts with a dash.
        if (optionsEnded || arg.size() <= 1 || arg[0] != '-') {
            line.inputs.push_back(arg);
        } else if (arg == "--") {
            optionsEnded = true;
        } else if (arg == "-h" || arg == "--help") {
            // Parsing goes on after --help, so an unknown option later on the line is still
            // refused.
            line.help = true;
        } else if (arg == "--version") {
            // Flags are compared whole, so "--version=1" matches nothing in the chain and ends as
            // an unknown option.
            line.version = true;
        } else if (auto output = arguments.value(arg, "-o", "--output")) {
            // value() moves the cursor only when the name matches, so a failed test leaves the
            // next argument for the tests below.
            line.output = *output;
        } else if (auto directory = arguments.value(arg, "-d", "--directory")) {
            line.directory = *directory;
        } else if (auto mode = arguments.value(arg, "", "--stylesheet-view")) {
            line.stylesheetView = viewMode(*mode);
        } else if (arg == "--check") {
            line.check = true;
        } else if (auto format = arguments.value(arg, "", "--format")) {
            line.format = checkFormat(*format);
        } else if (auto html = arguments.value(arg, "", "--html")) {
            line.html = *html;
        } else if (auto datasets = arguments.value(arg, "", "--datasets")) {
            line.datasets = *datasets;
        } else if (auto version = arguments.value(arg, "", "--schema")) {
            line.schema = schemaChoice(*version);
        } else if (auto exported = arguments.value(arg, "", "--export")) {
            line.exportFormat = exportFormat(*exported);
        } else if (auto archive = arguments.value(arg, "", "--archive")) {
            line.archive = *archive;
        } else if (auto served = arguments.value(arg, "", "--serve")) {
            line.serve = *served;
        } else if (auto port = arguments.value(arg, "", "--port")) {
            line.port = portNumber(*port);
        } else if (auto listen = arguments.value(arg, "", "--listen")) {
            line.listen = *listen;
        } else if (arg == "--open") {
            line.open = true;
        } else if (auto code = arguments.value(arg, "", "--lang")) {
            line.language = language(*code);
        } else if (arg == "--harvest") {
            line.harvest = true;
        } else if (auto files = arguments.value(arg, "", "--files")) {
            line.files = *files;
        } else if (auto cacert = arguments.value(arg, "", "--cacert")) {
            line.cacert = *cacert;
        } else if (arg == "--insecure") {
            line.insecure = true;
        } else if (auto contact = arguments.value(arg, "", "--contact")) {
            line.contact = *contact;
        } else if (auto timeout = arguments.value(arg, "", "--timeout")) {
            // The least value of 1 refuses a zero, here and for the other timeouts.
            line.timeout = static_cast<long>(wholeNumber("--timeout", *timeout, 1));
        } else if (auto stall = arguments.value(arg, "", "--stall-timeout")) {
            line.stallTimeout = static_cast<long>(wholeNumber("--stall-timeout", *stall, 1));
        } else if (auto connect = arguments.value(arg, "", "--connect-timeout")) {
            line.connectTimeout = static_cast<long>(wholeNumber("--connect-timeout", *connect, 1));
        } else if (auto size = arguments.value(arg, "", "--max-size")) {
            line.maxSize = byteSize(*size);
        } else if (auto perHost = arguments.value(arg, "", "--per-host")) {
            line.perHost = static_cast<unsigned>(wholeNumber("--per-host", *perHost, 1));
        } else if (auto parallel = arguments.value(arg, "", "--parallel")) {
            line.parallel = static_cast<unsigned>(wholeNumber("--parallel", *parallel, 1));
        } else if (auto pause = arguments.value(arg, "", "--pause")) {
            // Unlike the timeouts, the pause may be zero or a fraction.
            line.pause = seconds("--pause", *pause);
        } else if (arg == "--retry-failed") {
            line.retryFailed = true;
        } else {
            // Joined short forms such as "-oOUT" also end here, as value() wants the short name
            // alone.
            throw UsageError{"unknown option '" + arg + "'"};
        }
    }
    return line;
}

} // namespace esiti
