#pragma once

#include "FileCheck.h"
#include "Language.h"
#include "StylesheetView.h"

#include <cstdint>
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
    // --harvest and its options; the inputs are its lists.
    bool harvest = false;
    std::optional<std::string> files;
    std::optional<std::string> cacert;
    bool insecure = false;
    std::optional<std::string> contact;
    std::optional<long> timeout;
    std::optional<long> stallTimeout;
    std::optional<long> connectTimeout;
    std::optional<std::uint64_t> maxSize;
    std::optional<unsigned> perHost;
    std::optional<unsigned> parallel;
    std::optional<double> pause;
    bool retryFailed = false;
};

// Reads the arguments after the program's name. An option takes its value as
// "-o VALUE", "--output VALUE" or "--output=VALUE"; after "--" every argument
// is an input. Throws UsageError for an unknown option, a missing value or a
// value the option does not know, at the first such argument.
CommandLine parseCommandLine(const std::vector<std::string>& args);

} // namespace esiti
