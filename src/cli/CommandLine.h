#pragma once

#include "FileCheck.h"
#include "Language.h"
#include "StylesheetView.h"

#include <optional>
#include <string>
#include <vector>

namespace esiti {

// A command line esiti-report refuses; `message` follows "esiti-report: ".
struct UsageError {
    std::string message;
};

enum class ExportFormat { Xlsx, Csv, CsvLots, CsvData, CsvLotsData, Sqlite };

// The command line as typed, options in any order, before a mode makes sense of
// it: which options were given, their values already known to be valid.
struct CommandLine {
    std::vector<std::string> inputs;
    bool help = false;
    bool version = false;
    bool check = false;
    std::optional<std::string> output;
    std::optional<std::string> directory;
    std::optional<ViewMode> stylesheetView;
    std::optional<std::string> format; // "text" or "json"
    std::optional<std::string> html;
    std::optional<std::string> datasets;
    std::optional<SchemaChoice> schema;
    std::optional<ExportFormat> exportFormat;
    std::optional<std::string> archive;
    std::optional<Language> language;
    std::optional<std::string> serve; // the archive --serve browses
    std::optional<int> port;
    std::optional<std::string> listen; // ADDR:PORT
    bool open = false;
};

// Reads the arguments after the program's name. An option takes its value as
// "-o VALUE", "--output VALUE" or "--output=VALUE"; after "--" every argument
// is an input. Throws UsageError for an unknown option, a missing value or a
// value the option does not know, at the first such argument.
CommandLine parseCommandLine(const std::vector<std::string>& args);

} // namespace esiti
