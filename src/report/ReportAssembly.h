#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <string_view>

namespace esiti {

class Document;

// The three texts of a report.
struct ReportText {
    std::string header;
    std::string body;
    std::string footer;
};

// Told about the lots as the report is assembled; both calls may throw, which
// ends the assembly.
class ReportProgress {
public:
    virtual ~ReportProgress() = default;
    // Once for every `data` element, before its first lot.
    virtual void BeginLots(std::size_t count) = 0;
    // Once for every lot, before it is built; the index counts from 0 within its `data`.
    virtual void LotReached(std::size_t index) = 0;
    // Now and then while the file is first read and checked, before any other
    // call: a window can answer its user meanwhile. Nothing by default.
    virtual void StillReading() {}
};

// A progress sink that shows nothing, for callers without a window or terminal.
class NoProgress : public ReportProgress {
public:
    void BeginLots(std::size_t) override {}
    void LotReached(std::size_t) override {}
};

// Reads the esiti file at `path` and builds its report. Throws the reader's
// errors (see ReadXmlFile) before any progress call, and passes on any error the
// progress sink throws.
ReportText AssembleReport(const std::string& path, ReportProgress& progress);

// The same for a file's bytes already read; `uri` names the file in errors. The
// whole text is checked before any progress call, and the document is never held
// whole: memory stays close to the bytes and the report.
ReportText AssembleReportFromBytes(
    std::string_view bytes, const std::string& uri, ReportProgress& progress);

// The same for a document tree already built (the reference for the above).
ReportText AssembleReportFromDocument(const Document& document, ReportProgress& progress);

// The report file's bytes: header, CR LF, body, CR LF, footer, CR LF.
std::string ReportFileBytes(const ReportText& report);

// The same bytes in six pieces, to be written without joining them first.
std::array<std::string_view, 6> ReportFilePieces(const ReportText& report);

} // namespace esiti
