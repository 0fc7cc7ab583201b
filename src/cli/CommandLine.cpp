#include "CommandLine.h"

#include <charconv>
#include <cstddef>
#include <string_view>

namespace esiti {

namespace {

class Arguments {
public:
    explicit Arguments(const std::vector<std::string>& args)
        : m_args(args)
    {
    }

    bool done() const { return m_next >= m_args.size(); }
    const std::string& next() { return m_args[m_next++]; }

    // The value of an option given as "-o VALUE", "--output VALUE" or "--output=VALUE";
    // nullopt when `arg` is not that option.
    std::optional<std::string> value(
        const std::string& arg, std::string_view shortName, std::string_view longName)
    {
        if (arg == shortName || arg == longName) {
            if (done())
                throw UsageError{"option '" + arg + "' needs a value"};
            return next();
        }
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
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), port);
    if (error != std::errc() || end != text.data() + text.size() || port < 1 || port > 65535)
        throw UsageError{"invalid port '" + text + "' (1 to 65535)"};
    return port;
}

std::string checkFormat(const std::string& name)
{
    if (name != "text" && name != "json")
        throw UsageError{"unknown format '" + name + "' (text or json)"};
    return name;
}

} // namespace

CommandLine parseCommandLine(const std::vector<std::string>& args)
{
    CommandLine line;
    bool optionsEnded = false;
    Arguments arguments(args);
    while (!arguments.done()) {
        const std::string& arg = arguments.next();
        if (optionsEnded || arg.size() <= 1 || arg[0] != '-') {
            line.inputs.push_back(arg);
        } else if (arg == "--") {
            optionsEnded = true;
        } else if (arg == "-h" || arg == "--help") {
            line.help = true;
        } else if (arg == "--version") {
            line.version = true;
        } else if (auto output = arguments.value(arg, "-o", "--output")) {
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
        } else {
            throw UsageError{"unknown option '" + arg + "'"};
        }
    }
    return line;
}

} // namespace esiti
